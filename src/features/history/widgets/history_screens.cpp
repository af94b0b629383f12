/*
 * Supplies QML with history texts and starts history loads. Text calls fetch the current history
 * controller through controller(), read its filters, counts or details, and hand plain values to
 * HistoryScreenRules for the wording. When controller() finds another instance than before, it
 * calls follow(), which ties that controller's signals and row lists to bump(); each bump moves
 * the revision so that bindings evaluate again. The load calls pick a controller method by the
 * isArchived and isDraft flags, and pull-to-refresh runs as a coroutine that signals its end.
 */
#include "features/history/widgets/history_screens.h"

#include "core/services/currency_service.h"
#include "features/history/controller/history_controller.h"
#include "features/history/widgets/history_screen_rules.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QQmlEngine>
#include <QScopeGuard>
#include <QTimer>

#include <optional>

namespace {

OrderHistoryItem rowItem(const QVariantMap &row) {
    return OrderHistoryListModel::fromMap(row);
}

// An invalid or null variant becomes nullopt, so the rules can tell an absent value from a text
// that is present but empty.
std::optional<QString> optionalText(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

// Compares the flag as text: asked for "1", rows flagged "1", "0" and "1" give 2. A row with some
// other flag value is counted in neither mode.
int pendingRowsOf(const OrderHistoryListModel *pending, const QString &isDraft) {
    int count = 0;
    for (const OrderHistoryItem &row : pending->items())
        count += int(row.isDraft == isDraft);
    return count;
}

} // namespace

HistoryScreens::HistoryScreens(QObject *parent)
    : QObject(parent) {
    // The texts depend on the language as well as on the controller, so a language switch and
    // newly loaded translations both count as a change.
    connect(&kit::Translator::instance(), &kit::Translator::languageChanged, this, &HistoryScreens::bump);
    connect(&kit::Translator::instance(), &kit::Translator::textsChanged, this, &HistoryScreens::bump);
}

HistoryScreens *HistoryScreens::create(QQmlEngine *, QJSEngine *) {
    auto *screens = new HistoryScreens;
    // The object has no C++ parent, so the engine is made its owner and deletes it; C++ code must
    // not.
    QQmlEngine::setObjectOwnership(screens, QQmlEngine::JavaScriptOwnership);
    return screens;
}

// Looks the controller up afresh at each call, so one that was removed and registered again with
// its route is noticed. The registration test comes first, which makes null the answer outside
// those routes.
HistoryController *HistoryScreens::controller() {
    auto &registry = kit::Registry::instance();
    auto *found = registry.isRegistered<HistoryController>() ? registry.find<HistoryController>() : nullptr;
    // m_followed turns null by itself when its controller is destroyed, so a new controller counts
    // as new even if it was created at the same address.
    if (found != m_followed)
        follow(found);
    return found;
}

// Cuts the connections to the former controller before it makes new ones; otherwise a change could
// bump once for each time that controller had been followed. Null only clears the connections.
void HistoryScreens::follow(HistoryController *controller) {
    for (const auto &connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_followed = controller;
    if (controller) {
        // The braced list works only while these signals share one signature; a signal with other
        // parameters needs a connect of its own.
        for (auto signal :
             {&HistoryController::shownRowsChanged, &HistoryController::countsChanged,
              &HistoryController::filtersChanged, &HistoryController::orderDetailsChanged,
              &HistoryController::paymentSourcesChanged, &HistoryController::sessionValuesChanged})
            m_connections.push_back(connect(controller, signal, this, &HistoryScreens::bump));
        // The lists are watched as models too: pendingRowsOf() counts the offline rows, so an
        // insert or removal there changes the footer.
        for (auto *list : {controller->orders(), controller->archivedOrders(), controller->draftOrders(),
                           controller->pendingOfflineOrders()}) {
            m_connections.push_back(
                connect(list, &QAbstractItemModel::modelReset, this, &HistoryScreens::bump));
            m_connections.push_back(
                connect(list, &QAbstractItemModel::rowsInserted, this, &HistoryScreens::bump));
            m_connections.push_back(
                connect(list, &QAbstractItemModel::rowsRemoved, this, &HistoryScreens::bump));
            m_connections.push_back(
                connect(list, &QAbstractItemModel::dataChanged, this, &HistoryScreens::bump));
        }
    }
    // Found while a binding reads the texts: the bindings learn of the new controller after it.
    QTimer::singleShot(0, this, &HistoryScreens::bump);
}

// The number has no meaning of its own. It only has to differ from the last one when the signal
// goes out.
void HistoryScreens::bump() {
    ++m_revision;
    emit revisionChanged();
}

// Reading the revision also looks the controller up, so a binding that reads nothing else still
// starts to follow a newly registered one. The number returned is the one before the bump that
// follow() has queued.
int HistoryScreens::revision() {
    controller();
    return m_revision;
}

QString HistoryScreens::money(double amount) {
    return CurrencyService::formatMoney(amount);
}

QString HistoryScreens::plainAmount(double amount) {
    return HistoryScreenRules::plainAmount(amount);
}

QString HistoryScreens::currency() {
    return CurrencyService::current();
}

QString HistoryScreens::discountCell(double discount) {
    return HistoryScreenRules::discountCell(discount);
}

QString HistoryScreens::totalCell(double total) {
    return HistoryScreenRules::totalCell(total);
}

QString HistoryScreens::orderByText(const QVariantMap &row) {
    return HistoryScreenRules::orderByText(rowItem(row));
}

QString HistoryScreens::statusKey(const QVariantMap &row) {
    return HistoryScreenRules::statusKey(rowItem(row));
}

QString HistoryScreens::statusText(const QString &orderStatus) {
    return HistoryScreenRules::statusText(orderStatus);
}

QStringList HistoryScreens::attributeLines(const QVariant &variationName) {
    return HistoryScreenRules::attributeLines(optionalText(variationName));
}

QString HistoryScreens::visibleNote(const QVariant &text) {
    return HistoryScreenRules::visibleNote(optionalText(text)).value_or(QString());
}

QString HistoryScreens::footerText(bool isArchived, bool isDraft) {
    auto *history = controller();
    if (!history)
        return HistoryScreenRules::footerText(0, 0, 0);
    const int shown = history->shownRows(isArchived, isDraft)->size();
    // Archived wins when both flags are set. It passes 0 pending rows, because offline rows are
    // counted for the normal and draft modes alone.
    if (isArchived)
        return HistoryScreenRules::footerText(shown, 0, history->archivedCount());
    const QString draftFlag = isDraft ? QStringLiteral("1") : QStringLiteral("0");
    const int pending = pendingRowsOf(history->pendingOfflineOrders(), draftFlag);
    return HistoryScreenRules::footerText(shown, pending,
                                          isDraft ? history->draftCount() : history->totalCount());
}

int HistoryScreens::activeFilterCount() {
    auto *history = controller();
    if (!history)
        return 0;
    return HistoryScreenRules::activeFilterCount(
        history->selectedDateRange(), history->selectedPaymentMethod().has_value(),
        history->selectedOrderSourceId().has_value(), history->selectedOrderType());
}

QString HistoryScreens::dateFilterText() {
    auto *history = controller();
    if (!history)
        return {};
    return HistoryScreenRules::dateFilterText(history->selectedDateRange(), history->customStartDate(),
                                              history->customEndDate());
}

// Takes the payments from the loaded details, else from the row's own list, else builds one entry
// from the row's gateway or type. A row of type "card" with no gateway and no payments gives one
// entry labelled "card" with an empty amount.
QVariantList HistoryScreens::paymentRows(const QVariantMap &row) {
    auto *history = controller();
    QList<PaymentDetail> payments;
    // The details' payments come before the row's, so the row passed must be the order whose
    // details the controller holds.
    if (history && history->orderDetails() && !history->orderDetails()->splitPayments.isEmpty()) {
        payments = history->orderDetails()->splitPayments;
    } else {
        // A missing key gives an empty list, and an amount that is no number is read as 0.
        for (const QVariant &entry : row.value(QStringLiteral("splitPayments")).toList()) {
            const QVariantMap payment = entry.toMap();
            payments.append({payment.value(QStringLiteral("payment_method")).toString(),
                             payment.value(QStringLiteral("amount")).toDouble()});
        }
    }
    const QList<PayModeModel> modes = history ? history->paymentMethods() : QList<PayModeModel>{};
    const QString base = history ? history->baseWebsiteUrl() : QString();
    const auto entry = [&](const QString &method, const QString &label, const QString &amount) {
        const QString picture = HistoryScreenRules::paymentPicture(method, modes, base);
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("amount"), amount},
                           {QStringLiteral("imageUrl"), picture},
                           {QStringLiteral("icon"), HistoryScreenRules::paymentIconName(method)}};
    };
    QVariantList rows;
    // Either sign is enough. A type containing "split" in any case, but with no payments found,
    // gives an empty result and not a single entry.
    const bool split =
        row.value(QStringLiteral("paymentType")).toString().toLower().contains(QLatin1String("split")) ||
        !payments.isEmpty();
    if (split) {
        for (const PaymentDetail &payment : payments) {
            // Only the label is translated. The picture and icon are looked up by the raw method
            // name, as a translated one would no longer match the pay modes.
            const QString label = kit::Translator::instance().lookup(payment.method).value_or(payment.method);
            rows.append(entry(payment.method, label, CurrencyService::formatMoney(payment.amount)));
        }
        return rows;
    }
    const QString gateway = row.value(QStringLiteral("paymentGateway")).toString();
    const QString method = gateway.isEmpty() ? row.value(QStringLiteral("paymentType")).toString() : gateway;
    rows.append(entry(method, method, QString()));
    return rows;
}

// Pass at most one flag as true: with both set, this method and refresh() take archived, while
// firstLoad() takes draft.
void HistoryScreens::loadNextPage(bool isArchived, bool isDraft) {
    auto *history = controller();
    if (!history)
        return;
    if (isArchived)
        history->loadMoreArchived();
    else if (isDraft)
        history->loadMoreDraft();
    else
        history->loadMore();
}

void HistoryScreens::pullToRefresh(bool isArchived, bool isDraft) {
    kit::spawn(refresh(isArchived, isDraft), QStringLiteral("History pull-to-refresh failed:"));
}

QCoro::Task<void> HistoryScreens::refresh(bool isArchived, bool isDraft) {
    // Either object can be destroyed while the load is awaited, so both are held by guarded
    // pointers.
    QPointer<HistoryScreens> self(this);
    QPointer<HistoryController> history(controller());
    // The spinner stops however the load ends.
    const auto finished = qScopeGuard([self] {
        // This runs when the coroutine ends, by return or by exception, and the object may be gone
        // by then.
        if (self)
            emit self->pullRefreshFinished();
    });
    // The guard above is already in place, so the finish signal goes out even when there is no
    // controller to load from.
    if (!history)
        co_return;
    if (isArchived)
        co_await history->fetchArchivedHistoryTask(true);
    else if (isDraft)
        co_await history->fetchDraftHistoryTask(true);
    else
        co_await history->refreshDataTask();
}

void HistoryScreens::firstLoad(bool isArchived, bool isDraft) {
    if (!kit::Registry::instance().isRegistered<HistoryController>())
        return;
    auto *history = controller();
    // Reset before the fetch, so that the first page is requested without filters left from an
    // earlier visit.
    history->resetSearchAndFilters();
    if (isDraft)
        history->fetchDraftHistory(true);
    else if (isArchived)
        history->fetchArchivedHistory(true);
    else
        history->fetchHistory(true);
}
