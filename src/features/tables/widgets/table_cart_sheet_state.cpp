/*
 * Feeds a table's order sheet from two sources: the table copied at opening, which serves the
 * header and the button actions, and the controller's cart, which is read afresh for the lines and
 * amounts. Changes to the cart, the busy state or the language all end in `changed`. The buttons
 * ask for the sheet to close through `closeRequested`, and the next dialog is asked for by a
 * further signal that carries the table. Cancelling alone waits for its result before it closes
 * anything.
 */
#include "features/tables/widgets/table_cart_sheet_state.h"

#include "core/services/currency_service.h"
#include "features/tables/controller/table_cart_controller.h"
#include "features/tables/widgets/table_label.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QVariantMap>

TableCartSheetState::TableCartSheetState(RestaurantTableModel table, TableCartController *controller,
                                         QObject *parent)
    : QObject(parent)
    , m_table(std::move(table))
    , m_controller(controller) {
    if (m_controller) {
        connect(m_controller, &TableCartController::busyChanged, this, &TableCartSheetState::changed);
        connect(m_controller, &TableCartController::tableCartChanged, this, &TableCartSheetState::changed);
    }
    // The title and the note prefix are translated here in C++, so QML must read them again when
    // the language changes.
    connect(&kit::Translator::instance(), &kit::Translator::languageChanged, this,
            &TableCartSheetState::changed);
}

QString TableCartSheetState::title() const {
    return tableLabel(m_table.tableNumber);
}

bool TableCartSheetState::isLoading() const {
    return m_controller && m_controller->isLoadingCart();
}

QString TableCartSheetState::noteText(const std::optional<QString> &specialRequest) {
    if (!specialRequest)
        return {};
    // The suffix goes before the "null" test, so "null, pos" ends up empty while "No onions, pos"
    // becomes "No onions". The test is case-sensitive.
    QString note = *specialRequest;
    note.remove(QStringLiteral(", pos"));
    note = note.trimmed();
    return note == QLatin1String("null") ? QString() : note;
}

QVariantList TableCartSheetState::lines() const {
    QVariantList shown;
    if (!m_controller || !m_controller->tableCart())
        return shown;
    for (const TableCartItemModel &item : m_controller->tableCart()->items) {
        QVariantList subproducts;
        for (const TableCartSubproductModel &sub : item.subproducts) {
            QString label = QStringLiteral("+ ") + sub.name;
            if (sub.qty > 1)
                label += QStringLiteral(" (%1x)").arg(sub.qty);
            // The amount is the price times the sub-product's own count: 0.25 with a count of 3
            // gives 0.75 and a label ending in "(3x)". The line's quantity is not multiplied in.
            subproducts.append(QVariantMap{
                {QStringLiteral("label"), label},
                {QStringLiteral("amount"), CurrencyService::formatMoney(sub.price * double(sub.qty))}});
        }
        const QString note = noteText(item.specialRequest);
        shown.append(
            QVariantMap{{QStringLiteral("quantity"), QStringLiteral("%1x").arg(item.quantity)},
                        {QStringLiteral("name"), item.itemName},
                        {QStringLiteral("total"), CurrencyService::formatMoney(item.total)},
                        {QStringLiteral("subproducts"), subproducts},
                        {QStringLiteral("note"), note.isEmpty() ? QString()
                                                                : kit::translated(QStringLiteral("note")) +
                                                                      QStringLiteral(": ") + note}});
    }
    return shown;
}

QString TableCartSheetState::subtotal() const {
    // The two branches differ in type, so the result is a temporary optional holding a copy of the
    // cart. The const reference keeps it alive until the function returns. No cart shows as zero.
    const auto &cart = m_controller ? m_controller->tableCart() : std::nullopt;
    return CurrencyService::formatMoney(cart ? cart->subtotal : 0);
}

QString TableCartSheetState::tax() const {
    const auto &cart = m_controller ? m_controller->tableCart() : std::nullopt;
    return CurrencyService::formatMoney(cart ? cart->tax : 0);
}

QString TableCartSheetState::total() const {
    const auto &cart = m_controller ? m_controller->tableCart() : std::nullopt;
    return CurrencyService::formatMoney(cart ? cart->total : 0);
}

void TableCartSheetState::refresh() {
    if (m_controller)
        kit::spawn(m_controller->refreshCart(), QStringLiteral("Error refreshing table cart: "));
}

void TableCartSheetState::addItems() {
    // Copied before the close, since closing schedules this object for deletion. That deletion is
    // deferred, so the second signal can still be sent, and it comes after the close so that the
    // next dialog does not open over the sheet.
    const RestaurantTableModel table = m_table;
    emit closeRequested();
    emit addItemsRequested(table);
}

void TableCartSheetState::accept() {
    const RestaurantTableModel table = m_table;
    emit closeRequested();
    emit acceptRequested(table);
}

void TableCartSheetState::checkout() {
    // The controller and table are held as locals, so the hand-over after the close reads no
    // members of this object.
    QPointer<TableCartController> controller = m_controller;
    // The controller's selected table is preferred to the copy from the opening, which serves only
    // when none is selected.
    const RestaurantTableModel table =
        controller && controller->selectedTable() ? *controller->selectedTable() : m_table;
    emit closeRequested();
    if (controller)
        kit::spawn(controller->transferToFullPos(table), QStringLiteral("Error handing over the order: "));
}

void TableCartSheetState::cancelOrder() {
    kit::spawn(cancelAndClose(), QStringLiteral("Error cancelling table order: "));
}

// A failed cancel returns false and leaves the sheet open. The sheet may also be dismissed during
// the wait, so `alive` is checked before the signal is sent.
QCoro::Task<bool> TableCartSheetState::cancelAndClose() {
    if (!m_controller)
        co_return false;
    const kit::Liveness alive(this);
    auto request = m_controller->cancelOrder(m_table);
    const bool cancelled = co_await std::move(request);
    if (alive && cancelled)
        emit closeRequested();
    co_return cancelled;
}
