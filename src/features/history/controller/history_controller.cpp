/*
 * Holds the filter, search and list state of the order history and turns it into the rows the
 * screens show and the filter the requests carry. Rows arrive in three received lists and one list
 * of offline orders, and rebuildShownRows copies the matching ones into three separate shown
 * models. Because those are copies, a change to a source list, the order type or the cart's order
 * shows only after rebuildShownRows runs. Filter setters announce their change through
 * filtersChanged, and sharedFilter reads the same fields when a request is built. A search load
 * waits on one timer, which a further keystroke, a reset or closing cancels.
 */
#include "features/history/controller/history_controller.h"

#include "core/platform/error_text.h"
#include "core/services/cart_order_access.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/widgets/date_range_selection.h"
#include "features/history/history_log.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QLocale>

#include <algorithm>
#include <utility>

namespace {

bool sameText(const QString &a, const char *b) {
    return a == QLatin1String(b);
}

// Matches by substring and is case-sensitive, so the caller lower-cases first: "table_qr" and
// "qr_menu" pass, "Table" does not.
bool isMenuLike(const QString &value) {
    return sameText(value, "menus") || value.contains(QLatin1String("menu")) ||
           value.contains(QLatin1String("table")) || value.contains(QLatin1String("qr"));
}

// Compares whole items, not ids, so a row whose content changed under the same id counts as
// different and rebuildShownRows does not mistake the list for one that merely grew.
bool sameRows(const OrderHistoryItem &a, const OrderHistoryItem &b) {
    return a == b;
}

} // namespace

const QUrl HistoryController::tabletOrderDetailsPage =
    QUrl(QStringLiteral("qrc:/Valdrin/History/views/TabletOrderDetailsView.qml"));

// Members are initialised in the header's declaration order, which puts m_completed before
// m_orderActions; the completed model therefore exists when it is handed over by reference. The
// completed list starts out as loading, so isLoading is already true before onInit starts the
// first fetch.
HistoryController::HistoryController(HistoryRepository *repository, QObject *parent)
    : kit::Controller(parent)
    , m_repository(repository)
    , m_completed{.rows = new OrderHistoryListModel(this), .isLoading = true}
    , m_archived{.rows = new OrderHistoryListModel(this)}
    , m_drafts{.rows = new OrderHistoryListModel(this)}
    , m_pendingOfflineOrders(new OrderHistoryListModel(this))
    , m_shownOrders(new OrderHistoryListModel(this))
    , m_shownArchivedOrders(new OrderHistoryListModel(this))
    , m_shownDraftOrders(new OrderHistoryListModel(this))
    , m_orderActions(std::make_unique<HistoryOrderActions>(static_cast<HistoryOrderActionsHost &>(*this),
                                                           *repository, *m_completed.rows))
    , m_receiptPrinter(
          std::make_unique<OrderReceiptPrinter>(static_cast<OrderReceiptPrinterHost &>(*this), *repository)) {
    // Parenting hands the repository to QObject's child cleanup, which runs after the members are
    // destroyed. The two helpers that were given a reference to it are thus gone before it is
    // deleted.
    m_repository->setParent(this);
    connect(m_orderActions.get(), &HistoryOrderActions::isDeletingChanged, this,
            &HistoryController::isDeletingChanged);
    connect(m_orderActions.get(), &HistoryOrderActions::refundingItemsChanged, this,
            &HistoryController::refundingItemsChanged);
    connect(m_receiptPrinter.get(), &OrderReceiptPrinter::isPrintingChanged, this,
            &HistoryController::isPrintingChanged);
}

// Cancels here as well as in onClose, so destruction without a prior close leaves no timer
// pending; after a close the second call does nothing.
HistoryController::~HistoryController() {
    cancelSearchDebounce();
}

// Starts the first loads without waiting for any of them, so they may finish in any order. The
// draft list is not fetched here.
void HistoryController::onInit() {
    // The cart is optional: without one no order counts as open and no draft is hidden. With one,
    // a change of its order must rebuild the rows, because the open draft leaves the list and the
    // previous one returns.
    if (auto *cart = kit::Registry::instance().findImplementation<CartOrderAccess>())
        cart->observeCurrentOrderId(this, [this] { rebuildShownRows(); });
    kit::spawn(_loadBaseUrl(), QStringLiteral("Error reading the base website URL: "));
    kit::spawn(_loadEventId(), QStringLiteral("Error reading the current event id: "));
    fetchPaymentSources();
    fetchHistory();
    fetchArchivedHistory();
    loadPendingOfflineOrders();
}

void HistoryController::onClose() {
    cancelSearchDebounce();
}

QCoro::Task<void> HistoryController::_loadBaseUrl() {
    // The controller may be destroyed while the task is suspended, so the guard is taken before
    // the first co_await and checked before any member is touched.
    const kit::Liveness alive(this);
    const QString url = co_await SharedPref::getBaseWebsiteUrl();
    if (!alive)
        co_return;
    qCDebug(lcHistory).noquote() << "baseWebsiteUrl " + url;
    if (m_baseWebsiteUrl != url) {
        m_baseWebsiteUrl = url;
        emit sessionValuesChanged();
        // The pay mode and order source maps build their image addresses from the base URL when
        // they are read, so views have to read them again once it changes.
        emit paymentSourcesChanged();
    }
}

// Follows the same liveness rule as _loadBaseUrl. The id reaches requests through sharedFilter, so
// it affects filters built after this point; its arrival starts no reload by itself.
QCoro::Task<void> HistoryController::_loadEventId() {
    const kit::Liveness alive(this);
    const QString eventId = co_await SharedPref::getCurrentEventId();
    if (!alive)
        co_return;
    if (m_currentEventId != eventId) {
        m_currentEventId = eventId;
        emit sessionValuesChanged();
    }
}

OrderHistoryListModel *HistoryController::shownRows(bool isArchived, bool isDraft) const {
    if (isDraft)
        return m_shownDraftOrders;
    return isArchived ? m_shownArchivedOrders : m_shownOrders;
}

QString HistoryController::cartOrderId() const {
    auto &registry = kit::Registry::instance();
    auto *cart = registry.findImplementation<CartOrderAccess>();
    return cart ? cart->currentOrderId() : QString();
}

// Rebuilds the three shown lists from scratch out of the four source lists. Pending offline rows
// are added first, which puts them above the received rows and lets them be counted on the way.
void HistoryController::rebuildShownRows() {
    const QString openOrder = cartOrderId();
    // The cart may name its order by unique id or by numeric id in text form: an open order "42"
    // matches a row whose id is 42. The empty check keeps rows without a unique id from matching
    // when no order is open.
    const auto isOpenOrder = [&openOrder](const OrderHistoryItem &row) {
        return !openOrder.isEmpty() && (row.uniqueId == openOrder || QString::number(row.id) == openOrder);
    };
    QList<OrderHistoryItem> completed;
    QList<OrderHistoryItem> drafts;
    QList<OrderHistoryItem> archived;
    int pendingCompleted = 0;
    int pendingDrafts = 0;
    for (const OrderHistoryItem &row : m_pendingOfflineOrders->items()) {
        if (!matchesSelectedOrderType(row))
            continue;
        // The draft flag is text, and only "1" means draft; any other value, the empty string
        // included, puts the pending row among the completed ones.
        if (row.isDraft == QLatin1String("1")) {
            if (!isOpenOrder(row)) {
                drafts.append(row);
                ++pendingDrafts;
            }
        } else {
            completed.append(row);
            ++pendingCompleted;
        }
    }
    for (const OrderHistoryItem &row : m_completed.rows->items())
        if (matchesSelectedOrderType(row))
            completed.append(row);
    for (const OrderHistoryItem &row : m_drafts.rows->items())
        if (!isOpenOrder(row) && matchesSelectedOrderType(row))
            drafts.append(row);
    for (const OrderHistoryItem &row : m_archived.rows->items())
        if (matchesSelectedOrderType(row))
            archived.append(row);

    // A list that only grew at its end is announced as appended rows, so a view keeps its place.
    const auto update = [](OrderHistoryListModel *model, QList<OrderHistoryItem> rows) {
        const QList<OrderHistoryItem> &old = model->items();
        // The size test has to come first, because std::equal reads as many new rows as there are
        // old ones. With 20 old rows and 30 new ones starting with the same 20, rows 20 to 29 are
        // appended. A new pending row at the top breaks the match, and the whole list is set
        // again.
        if (old.size() <= rows.size() && std::equal(old.begin(), old.end(), rows.begin(), sameRows)) {
            model->append(rows.mid(old.size()));
            return;
        }
        model->setItems(std::move(rows));
    };
    update(m_shownOrders, std::move(completed));
    update(m_shownDraftOrders, std::move(drafts));
    update(m_shownArchivedOrders, std::move(archived));
    m_shownPendingCount = pendingCompleted;
    m_shownPendingDraftCount = pendingDrafts;
    // Sent even when both counts are unchanged, because cartOrderId notifies through this signal
    // too. The counts are stored beforehand so that handlers read the new values.
    emit shownRowsChanged();
}

QString HistoryController::selectedOrderTypeLabel() const {
    auto &translator = kit::Translator::instance();
    if (sameText(m_selectedOrderType, "pos"))
        return translator.text(QStringLiteral("pos_orders"));
    if (sameText(m_selectedOrderType, "menus") || sameText(m_selectedOrderType, "table_qr"))
        return translator.text(QStringLiteral("table_qr"));
    if (sameText(m_selectedOrderType, "website"))
        return translator.text(QStringLiteral("website"));
    return translator.text(QStringLiteral("all_orders"));
}

QVariant HistoryController::selectedOrderSourceIdValue() const {
    return m_selectedOrderSourceId ? QVariant(*m_selectedOrderSourceId) : QVariant();
}

QVariant HistoryController::selectedPaymentMethodValue() const {
    return m_selectedPaymentMethod ? QVariant(*m_selectedPaymentMethod) : QVariant();
}

QVariantList HistoryController::paymentMethodsForView() const {
    QVariantList list;
    for (const PayModeModel &mode : m_paymentMethods)
        list.append(QVariantMap{
            {QStringLiteral("name"), mode.name},
            {QStringLiteral("name_ar"), mode.name_ar},
            {QStringLiteral("localizedName"), mode.localizedName()},
            {QStringLiteral("imageUrl"), mode.getFullImageUrl(m_baseWebsiteUrl).value_or(QString())},
            {QStringLiteral("thumbUrl"), mode.getFullThumbUrl(m_baseWebsiteUrl).value_or(QString())},
        });
    return list;
}

QVariantList HistoryController::orderSourcesForView() const {
    QVariantList list;
    for (const OrderSourceModel &source : m_orderSources)
        list.append(QVariantMap{
            {QStringLiteral("id"), source.id},
            {QStringLiteral("name"), source.name},
            {QStringLiteral("name_ar"), source.name_ar},
            {QStringLiteral("localizedName"), source.localizedName()},
            {QStringLiteral("imageUrl"), source.getFullImageUrl(m_baseWebsiteUrl).value_or(QString())},
        });
    return list;
}

// Custom dates survive only under "custom"; another range clears them, so switching from a custom
// range to "today" leaves no old dates behind.
void HistoryController::selectDateRange(const QString &value) {
    DateFilter dates{value, m_customStartDate, m_customEndDate};
    if (value != QLatin1String("custom")) {
        dates.customStartDate = {};
        dates.customEndDate = {};
    }
    setFilters(dates);
}

void HistoryController::setCustomDateRange(const QDateTime &start, const QDateTime &end) {
    setFilters({QStringLiteral("custom"), start, end});
}

void HistoryController::beginCustomDateRange() {
    m_dateFilterBeforeCustomRange = DateFilter{m_selectedDateRange, m_customStartDate, m_customEndDate};
}

// The remembered filter is used once: it is copied out, since reset destroys the stored one, and
// then applied. With nothing remembered the range falls back to "today".
void HistoryController::cancelCustomDateRange() {
    if (!m_dateFilterBeforeCustomRange) {
        selectDateRange(QStringLiteral("today"));
        return;
    }
    const DateFilter before = *m_dateFilterBeforeCustomRange;
    m_dateFilterBeforeCustomRange.reset();
    setFilters(before);
}

// Changes the three date fields together and emits once, so no handler sees a new range name with
// old dates. An identical filter emits nothing.
void HistoryController::setFilters(const DateFilter &dates) {
    if (m_selectedDateRange == dates.selectedDateRange && m_customStartDate == dates.customStartDate &&
        m_customEndDate == dates.customEndDate)
        return;
    m_selectedDateRange = dates.selectedDateRange;
    m_customStartDate = dates.customStartDate;
    m_customEndDate = dates.customEndDate;
    emit filtersChanged();
}

// Choosing the selected method again clears it. An unset optional equals no name, so the first
// choice always sets it; toggleOrderSource works the same way.
void HistoryController::togglePaymentMethod(const QString &name) {
    if (m_selectedPaymentMethod == name)
        m_selectedPaymentMethod.reset();
    else
        m_selectedPaymentMethod = name;
    emit filtersChanged();
}

void HistoryController::toggleOrderSource(qint64 id) {
    if (m_selectedOrderSourceId == id)
        m_selectedOrderSourceId.reset();
    else
        m_selectedOrderSourceId = id;
    emit filtersChanged();
}

// The rows already loaded are filtered at once, then the lists are reloaded. The reload also
// happens when the type is unchanged, because the early return in setSelectedOrderType ends only
// that method.
void HistoryController::selectOrderType(const QString &value) {
    setSelectedOrderType(value);
    refreshData();
}

void HistoryController::setSelectedOrderType(const QString &value) {
    if (m_selectedOrderType == value)
        return;
    m_selectedOrderType = value;
    emit filtersChanged();
    rebuildShownRows();
}

bool HistoryController::matchesSelectedOrderType(const QVariantMap &row) const {
    return matchesSelectedOrderType(OrderHistoryListModel::fromMap(row));
}

// Compares in lower case and accepts a match in either the origin or the type of the order. The
// "website" filter takes any value containing "web", the two menu filters share isMenuLike, and an
// unlisted filter needs an exact match.
bool HistoryController::matchesSelectedOrderType(const OrderHistoryItem &order) const {
    const QString filter = m_selectedOrderType.toLower();
    const QString from = order.orderFrom.toLower();
    const QString type = order.orderType.toLower();
    if (filter.isEmpty() || filter == QLatin1String("all"))
        return true;
    if (filter == QLatin1String("pos"))
        return from == QLatin1String("pos") || type == QLatin1String("pos");
    if (filter == QLatin1String("menus") || filter == QLatin1String("table_qr"))
        return isMenuLike(from) || isMenuLike(type);
    if (filter == QLatin1String("website"))
        return from.contains(QLatin1String("web")) || type.contains(QLatin1String("web"));
    return from == filter || type == filter;
}

// Each call replaces the waiting timer, so keystrokes at 0, 200 and 400 ms lead to one load at
// about 900 ms. The callback keeps the mode of the last call but not the text, which sharedFilter
// takes from m_searchQuery.
void HistoryController::onSearchChanged(const QString &query, bool isArchived, bool isDraft) {
    setSearchQuery(query);
    cancelSearchDebounce();
    m_searchDebounce =
        kit::Scheduler::current().schedule(searchDebounceDelay, this, [this, isArchived, isDraft] {
            // The timer has fired, so its id is dropped before the fetch; otherwise a later
            // cancelSearchDebounce would try to cancel a timer that is already spent.
            m_searchDebounce = kit::Scheduler::NoTimer;
            if (isArchived)
                fetchArchivedHistory(true);
            else if (isDraft)
                fetchDraftHistory(true);
            else
                fetchHistory(true);
        });
}

// Sets all the fields before the single signal, and rebuilds the shown rows from what is already
// loaded so the list follows the new filter before the replies arrive.
void HistoryController::clearFilters() {
    m_selectedDateRange = QStringLiteral("today");
    m_customStartDate = {};
    m_customEndDate = {};
    m_selectedPaymentMethod.reset();
    m_selectedOrderSourceId.reset();
    m_selectedOrderType = QStringLiteral("all");
    emit filtersChanged();
    rebuildShownRows();
    refreshData();
}

void HistoryController::resetSearchAndFilters() {
    // Cancelled first, so a search typed just before the reset cannot start a load afterwards.
    cancelSearchDebounce();
    setSearchQuery(QString());
    emit searchControllerCleared();
    m_selectedDateRange = QStringLiteral("today");
    m_customStartDate = {};
    m_customEndDate = {};
    m_selectedPaymentMethod.reset();
    m_selectedOrderSourceId.reset();
    m_selectedOrderType = QStringLiteral("all");
    emit filtersChanged();
    rebuildShownRows();
}

// Empties the search text along with the lists. The shown models are rebuilt last because they are
// derived from the four lists cleared here.
void HistoryController::clearData() {
    cancelSearchDebounce();
    setSearchQuery(QString());
    emit searchControllerCleared();
    m_completed.rows->clear();
    m_archived.rows->clear();
    m_drafts.rows->clear();
    m_pendingOfflineOrders->clear();
    // The page starts are row positions in the lists just emptied, so they must go with the rows;
    // a kept start would point past the end.
    m_completed.pageStarts.clear();
    m_archived.pageStarts.clear();
    m_drafts.pageStarts.clear();
    setOrderDetails(std::nullopt);
    m_completed.count = 0;
    m_archived.count = 0;
    m_drafts.count = 0;
    emit countsChanged();
    rebuildShownRows();
}

QString HistoryController::formatFilterDate(const QDateTime &moment) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(moment, QStringLiteral("dd/MMM/yyyy"));
}

// Reads the clock once, so both ends of a range come from the same moment. On 10 March "last7days"
// goes back 604800 seconds, seven days, and names 03/Mar to 10/Mar. A custom range with either
// date invalid, or an unknown range name, gives an empty string.
QString HistoryController::buildDateFilter() const {
    const QDateTime now = DateRangeSelection::now();
    const auto range = [](const QDateTime &start, const QDateTime &end) {
        return formatFilterDate(start) + QStringLiteral(" to ") + formatFilterDate(end);
    };
    if (sameText(m_selectedDateRange, "today"))
        return range(now, now);
    if (sameText(m_selectedDateRange, "yesterday")) {
        const QDateTime day = now.addSecs(-86400);
        return range(day, day);
    }
    if (sameText(m_selectedDateRange, "last7days"))
        return range(now.addSecs(-604800), now);
    if (sameText(m_selectedDateRange, "custom")) {
        if (!m_customStartDate.isValid() || !m_customEndDate.isValid())
            return {};
        return range(m_customStartDate, m_customEndDate);
    }
    return {};
}

// Only chosen values are filled in; the rest keep the defaults of OrderHistoryFilter. The type
// "all" is left out rather than sent, and the source id travels as text in orderBy.
OrderHistoryFilter HistoryController::sharedFilter() const {
    OrderHistoryFilter filter;
    filter.dates = buildDateFilter();
    if (m_selectedOrderSourceId)
        filter.orderBy = QString::number(*m_selectedOrderSourceId);
    if (m_selectedOrderType != QLatin1String("all"))
        filter.orderFrom = m_selectedOrderType;
    filter.paymentType = m_selectedPaymentMethod;
    filter.search = m_searchQuery;
    if (!m_currentEventId.isEmpty())
        filter.eventId = m_currentEventId;
    return filter;
}

// Takes the flag by reference so that one setter serves the busy flags of all three lists, which
// share the loadingChanged signal. setPage and setCount follow the same pattern with their own
// signals.
void HistoryController::setLoadingFlag(bool &flag, bool value) {
    if (flag == value)
        return;
    flag = value;
    emit loadingChanged();
}

void HistoryController::setPage(int &page, int value) {
    if (page == value)
        return;
    page = value;
    emit pagesChanged();
}

void HistoryController::setCount(int &count, int value) {
    if (count == value)
        return;
    count = value;
    emit countsChanged();
}

void HistoryController::setErrorMessage(const QString &message) {
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void HistoryController::setSearchQuery(const QString &query) {
    if (m_searchQuery == query)
        return;
    m_searchQuery = query;
    emit searchQueryChanged();
}

// Resetting the id makes repeated calls harmless, which onClose followed by the destructor relies
// on.
void HistoryController::cancelSearchDebounce() {
    if (m_searchDebounce == kit::Scheduler::NoTimer)
        return;
    kit::Scheduler::current().cancel(m_searchDebounce);
    m_searchDebounce = kit::Scheduler::NoTimer;
}
