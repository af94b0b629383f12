/*
 * Lets the user choose which cashier takes a table's order, then sends the accept. Loading asks
 * the controller for cashiers, falls back to the table list's staff and then to the signed-in
 * user, and preselects an entry. The accept goes out only once loading has ended and an entry is
 * selected, and success is signalled if the dialog still exists.
 */
#include "features/tables/widgets/accept_order_dialog_state.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/tables/controller/table_cart_controller.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/widgets/table_label.h"
#include "kit/task.h"

#include <QVariantMap>

namespace {

// The entry chosen at first: the signed-in user's by id, else by name, else the first.
std::optional<TableStaffModel> preselected(const QList<TableStaffModel> &cashiers, const QString &userId,
                                           const QString &userName) {
    // The whole list is searched by id before any name is compared. With entries (3, "Till") and
    // (7, "Bar"), user id "7" named "till" gets Bar, while id "9" with that name gets Till.
    if (const auto id = json_fields::parseWhole(userId))
        for (const TableStaffModel &cashier : cashiers)
            if (cashier.id == *id)
                return cashier;
    const QString wanted = userName.trimmed().toLower();
    // A blank user name skips this pass, so it cannot match an entry whose own name is blank.
    if (!wanted.isEmpty())
        for (const TableStaffModel &cashier : cashiers)
            if (cashier.name.trimmed().toLower() == wanted)
                return cashier;
    return cashiers.isEmpty() ? std::nullopt : std::optional(cashiers.first());
}

} // namespace

AcceptOrderDialogState::AcceptOrderDialogState(RestaurantTableModel table, TableCartController *controller,
                                               QObject *parent)
    : QObject(parent)
    , m_table(std::move(table))
    , m_controller(controller) {
    // The accepting state lives in the controller, so its busy signal is passed on for isAccepting
    // and canAccept to be read again.
    if (m_controller)
        connect(m_controller, &TableCartController::busyChanged, this, &AcceptOrderDialogState::changed);
}

QVariantList AcceptOrderDialogState::cashierEntries() const {
    QVariantList entries;
    for (const TableStaffModel &cashier : m_cashiers)
        entries.append(
            QVariantMap{{QStringLiteral("id"), cashier.id}, {QStringLiteral("name"), cashier.name}});
    return entries;
}

int AcceptOrderDialogState::selectedIndex() const {
    // The selection is kept as a copy of the entry, so its position is looked up by equality; -1
    // means nothing is selected.
    return m_selectedCashier ? int(m_cashiers.indexOf(*m_selectedCashier)) : -1;
}

bool AcceptOrderDialogState::isAccepting() const {
    return m_controller && m_controller->isAcceptingOrder();
}

bool AcceptOrderDialogState::canAccept() const {
    return m_controller && !m_isLoading && m_selectedCashier && !isAccepting();
}

void AcceptOrderDialogState::load() {
    kit::spawn(fetchCashiers(), QStringLiteral("Error loading cashiers: "));
}

QCoro::Task<void> AcceptOrderDialogState::fetchCashiers() {
    const kit::Liveness alive(this);
    m_isLoading = true;
    m_error.clear();
    emit changed();
    try {
        QList<TableStaffModel> cashiers;
        if (m_controller) {
            auto request = m_controller->getCashiersForAccept(m_table.orderKey());
            cashiers = co_await std::move(request);
            if (!alive)
                co_return;
        }
        // Only an empty answer leads to the fallbacks. A request that throws goes to the catch and
        // shows its error instead.
        if (cashiers.isEmpty())
            if (const TableController *list = TableController::to())
                cashiers = list->staff();
        auto readUserId = SharedPref::getUserId();
        const QString userId = co_await std::move(readUserId);
        auto readUserName = SharedPref::getUserName();
        const QString userName = co_await std::move(readUserName);
        if (!alive)
            co_return;
        // The last resort keeps the list from being empty: id "12" without a name gives (12,
        // "Cashier"), and an unreadable id becomes 1.
        if (cashiers.isEmpty())
            cashiers.append(TableStaffModel{json_fields::parseWhole(userId).value_or(1),
                                            userName.isEmpty() ? QStringLiteral("Cashier") : userName});
        // The selection is made before the list is moved from, and both are in place before
        // changed is emitted.
        m_selectedCashier = preselected(cashiers, userId, userName);
        m_cashiers = std::move(cashiers);
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        m_error = errorText(error);
    }
    m_isLoading = false;
    emit changed();
}

void AcceptOrderDialogState::select(int index) {
    // An index outside the list, such as -1 for no choice, keeps the current selection.
    if (index < 0 || index >= m_cashiers.size())
        return;
    m_selectedCashier = m_cashiers.at(index);
    emit changed();
}

void AcceptOrderDialogState::accept() {
    kit::spawn(acceptChosen(), QStringLiteral("Error accepting order: "));
}

QCoro::Task<bool> AcceptOrderDialogState::acceptChosen() {
    // This test also guards the dereferences of the selection and controller below, and turns away
    // a second accept while one is running.
    if (!canAccept())
        co_return false;
    const kit::Liveness alive(this);
    // Copied so that the name and id sent belong to the same entry, whatever is selected during
    // the wait.
    const TableStaffModel chosen = *m_selectedCashier;
    auto request = m_controller->acceptOrder(m_table, chosen.name, chosen.id);
    const bool done = co_await std::move(request);
    // Closed meanwhile: nothing of the dialog is left to close.
    if (alive && done)
        emit accepted();
    // The caller gets the outcome even when the dialog is gone and no signal was sent.
    co_return done;
}
