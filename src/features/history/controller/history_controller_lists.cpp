/*
 * Fills the completed, archived and draft lists page by page, along with the orders still waiting
 * in the offline queue and the payment sources. A load goes through loadList() to loadListTask(),
 * which asks fetchServerPage() for the current page and, for completed and archived orders, can
 * fall back to the local cache. The three lists share one code path and differ by Mode, each with
 * its own PagedList of rows, page numbers, flags and generation. The generation number lets a
 * newer load overrule an older one still waiting, so it must be checked after a wait before rows
 * are changed.
 */
#include "features/history/controller/history_controller.h"

#include "core/database/database_helper.h"
#include "core/platform/error_text.h"
#include "core/services/cart_order_access.h"
#include "core/services/connectivity_service.h"
#include "features/history/history_log.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <exception>
#include <utility>
#include <vector>

namespace {

using json_fields::Json;

// The offline queue's cart lines summed the way the queue's rows were priced: price (0 when missing)
// times quantity (1 when missing); a line with a price or quantity that is no number ends the sum.
double snapshotTotal(const Json &row) {
    const auto found = row.find("cart_snapshot");
    if (found == row.end() || !found->is_string())
        return 0.0;
    // The cart is stored as JSON text inside the row, so it needs a parse of its own. Text that
    // cannot be read, or that is not an array, counts as 0.
    const std::optional<Json> lines = json_fields::parse(found->get<std::string>());
    if (!lines || !lines->is_array())
        return 0.0;
    double total = 0.0;
    // Lines of 5 x 2 and 3 with no quantity give 10 + 3 = 13. If the next line has the price "x",
    // the sum stops there and 13 is returned, without the lines after it.
    for (const Json &line : *lines) {
        if (!line.is_object())
            break;
        const auto price = line.find("price");
        const auto quantity = line.find("quantity");
        const bool priceMissing = price == line.end() || price->is_null();
        const bool quantityMissing = quantity == line.end() || quantity->is_null();
        if ((!priceMissing && !price->is_number()) || (!quantityMissing && !quantity->is_number()))
            break;
        total +=
            (priceMissing ? 0.0 : price->get<double>()) * (quantityMissing ? 1.0 : quantity->get<double>());
    }
    return total;
}

// A text column, "" when missing; raises when it holds another kind.
QString textColumn(const Json &row, const char *key) {
    const auto found = row.find(key);
    if (found == row.end() || found->is_null())
        return {};
    if (!found->is_string())
        throw json_fields::ReadError(std::string("\"") + key + "\" is not text");
    return QString::fromStdString(found->get<std::string>());
}

// Turns one queued order into a history row. A missing or non-integer id, or a column of the wrong
// kind, raises ReadError, whereas a missing discount or text falls back to 0 or "".
OrderHistoryItem pendingRowOf(const Json &row, const QString &pendingStatus, const QString &failedStatus) {
    const auto id = row.find("id");
    if (id == row.end() || !id->is_number_integer())
        throw json_fields::ReadError("\"id\" is not an integer");
    double discount = 0.0;
    if (const auto value = row.find("discount_value"); value != row.end() && !value->is_null()) {
        if (!value->is_number())
            throw json_fields::ReadError("\"discount_value\" is not a number");
        discount = value->get<double>();
    }
    const QString actionType = textColumn(row, "action_type");
    const QString status = textColumn(row, "status");

    OrderHistoryItem item;
    item.id = id->get<qint64>();
    // The prefix marks the row as local: queue id 7 becomes "LOCAL-7".
    item.uniqueId = QStringLiteral("LOCAL-") + QString::number(item.id);
    item.orderTotal = snapshotTotal(row);
    item.discount = discount;
    // A cart sum of 13 with a discount of 3 gives a total of 10.
    item.total = item.orderTotal - discount;
    item.orderStatus = status == QLatin1String("failed") ? failedStatus : pendingStatus;
    // A refused order shows why, so the cashier can act on it.
    if (const QString reason = textColumn(row, "failure_reason");
        status == QLatin1String("failed") && !reason.isEmpty())
        item.orderStatus += QStringLiteral(": ") + reason;
    item.paymentType = textColumn(row, "payment_method");
    item.isDraft = actionType == QLatin1String("draft") ? QStringLiteral("1") : QStringLiteral("0");
    item.createdAt = textColumn(row, "created_at");
    item.orderFrom = QStringLiteral("pos");
    item.isVoid = QStringLiteral("no");
    item.isArchived = false;
    return item;
}

} // namespace

// Without a connectivity service the app counts as online, so requests are still tried.
bool HistoryController::_isOnline() const {
    const ConnectivityService *service = ConnectivityService::to();
    return service ? service->isOnline() : true;
}

// The reference points into this controller. A coroutine that keeps it across a wait must check
// liveness before using it again.
HistoryController::PagedList &HistoryController::listOf(Mode mode) {
    switch (mode) {
    case Mode::Archived:
        return m_archived;
    case Mode::Drafts:
        return m_drafts;
    case Mode::Completed:
        break;
    }
    return m_completed;
}

OrderHistoryFilter HistoryController::filterOf(Mode mode) const {
    OrderHistoryFilter filter = sharedFilter();
    switch (mode) {
    case Mode::Completed:
        filter.isDraft = QStringLiteral("0");
        break;
    case Mode::Archived:
        // Archived orders are asked for without the event limit that the shared filter may carry.
        filter.eventId.reset();
        filter.isDeleted = QStringLiteral("1");
        break;
    case Mode::Drafts:
        filter.isDraft = QStringLiteral("1");
        break;
    }
    return filter;
}

// pageStarts holds the index of the first row of each listed page, with pages counted from 1. With
// 20 rows a page it reads {0, 20} after two pages, and page 3 adds 40. Loading page 2 again then
// replaces everything from row 20 on and cuts the starts back to {0, 20}, so page 3 has to be
// loaded anew.
void HistoryController::placePage(PagedList &list, int page, const QList<OrderHistoryItem> &rows) {
    if (page <= 1 || list.pageStarts.isEmpty()) {
        list.rows->setItems(rows);
        list.pageStarts = {0};
        return;
    }
    if (page <= list.pageStarts.size()) {
        // The page is listed already (a reload of the current page): its rows, and any after it, go.
        const int first = list.pageStarts.at(page - 1);
        list.rows->replaceRange(first, list.rows->size() - first, rows);
        list.pageStarts.resize(page);
        return;
    }
    // The start must be noted before the rows are appended, since it is the size of the list at
    // that moment.
    list.pageStarts.append(list.rows->size());
    list.rows->append(rows);
}

QCoro::Task<QList<OrderHistoryItem>> HistoryController::cachedRows(bool isArchived, QString search) const {
    co_return co_await DatabaseHelper::instance().getCachedOrderHistory(isArchived, search.trimmed());
}

void HistoryController::fetchHistory(bool refresh) {
    loadList(Mode::Completed, refresh);
}

void HistoryController::fetchArchivedHistory(bool refresh) {
    loadList(Mode::Archived, refresh);
}

void HistoryController::fetchDraftHistory(bool refresh) {
    loadList(Mode::Drafts, refresh);
}

void HistoryController::loadList(Mode mode, bool refresh) {
    QString failurePrefix = QStringLiteral("Error loading order history: ");
    if (mode == Mode::Archived)
        failurePrefix = QStringLiteral("Error loading archived orders: ");
    else if (mode == Mode::Drafts)
        failurePrefix = QStringLiteral("Error loading draft orders: ");
    kit::spawn(loadListTask(mode, refresh), failurePrefix);
}

void HistoryController::refreshData() {
    kit::spawn(refreshDataTask(), QStringLiteral("Error refreshing order history: "));
}

void HistoryController::loadPendingOfflineOrders() {
    // No error prefix is given, because the task catches and logs a std::exception itself.
    kit::spawn(loadPendingOfflineOrdersTask());
}

void HistoryController::fetchPaymentSources() {
    kit::spawn(fetchPaymentSourcesTask(), QStringLiteral("Error fetching payment sources: "));
}

QCoro::Task<void> HistoryController::fetchHistoryTask(bool refresh) {
    return loadListTask(Mode::Completed, refresh);
}

QCoro::Task<void> HistoryController::fetchArchivedHistoryTask(bool refresh) {
    return loadListTask(Mode::Archived, refresh);
}

QCoro::Task<void> HistoryController::fetchDraftHistoryTask(bool refresh) {
    return loadListTask(Mode::Drafts, refresh);
}

QCoro::Task<void> HistoryController::loadListTask(Mode mode, bool refresh) {
    const kit::Liveness alive(this);
    PagedList &list = listOf(mode);
    if (refresh) {
        setPage(list.page, 1);
        if (mode == Mode::Completed)
            setErrorMessage(QString());
    }
    // Counted per list, so a new load of the drafts does not make a running load of the archive
    // outdated. The page is copied before the first wait, because list.page may change meanwhile.
    const quint64 generation = ++list.generation;
    const int page = list.page;
    setLoadingFlag(page == 1 ? list.isLoading : list.isLoadingMore, true);
    // Captures the list by reference, so it may only be called once the controller is known to be
    // alive.
    const auto isLatest = [&list, generation] { return generation == list.generation; };

    // Drafts have no offline copy, so they go by the last known state instead of asking the network.
    bool online = true;
    if (mode == Mode::Drafts) {
        online = _isOnline();
    } else {
        online = co_await ConnectivityService::isConnected();
        if (!alive)
            co_return;
    }
    std::optional<QString> serverFailure;
    if (online) {
        auto fetch = fetchServerPage(mode, filterOf(mode), page, isLatest);
        serverFailure = co_await std::move(fetch);
        if (!alive)
            co_return;
    } else if (mode == Mode::Completed) {
        qCDebug(lcHistory).noquote() << "Offline: Loading order history from local cache";
    } else if (mode == Mode::Archived) {
        qCDebug(lcHistory).noquote() << "Offline: Loading archived orders from local cache";
    }

    std::exception_ptr cacheFailure;
    // Offline, any page of completed or archived orders is answered from the cache. Online, only a
    // failed first page is, since the cached rows replace the whole list and would throw away
    // pages already shown. An outdated load does neither.
    if ((!online || serverFailure) && isLatest()) {
        if (mode != Mode::Drafts && (page == 1 || !online)) {
            try {
                const QList<OrderHistoryItem> cached =
                    co_await cachedRows(mode == Mode::Archived, m_searchQuery);
                if (!alive)
                    co_return;
                QList<OrderHistoryItem> shown;
                for (const OrderHistoryItem &row : cached)
                    if (mode == Mode::Archived || matchesSelectedOrderType(row))
                        shown.append(row);
                if (isLatest()) {
                    // Offline the cache is the only source, so even an empty result replaces the
                    // list. Online after a failed request, an empty cache leaves the old rows in
                    // place and completed orders show the error instead. serverFailure holds a
                    // text in that branch, because being online with no failure never gets this
                    // far.
                    if (!online || !shown.isEmpty()) {
                        list.rows->setItems(std::move(shown));
                        list.pageStarts = {0};
                        rebuildShownRows();
                    } else if (mode == Mode::Completed) {
                        setErrorMessage(*serverFailure);
                        rebuildShownRows();
                    }
                }
            } catch (...) {
                // Held back until the end so that the loading flags are still cleared, then thrown
                // again for the caller.
                cacheFailure = std::current_exception();
            }
            if (!alive)
                co_return;
        } else if (online && page > 1) {
            // The page that failed is asked again by the next loadMore.
            setPage(list.page, page - 1);
        }
    }
    if (mode == Mode::Completed) {
        // Queued orders are read on each load of the completed list, before the flags are cleared,
        // so the list counts as loading until the queue has been read too.
        co_await loadPendingOfflineOrdersTask();
        if (!alive)
            co_return;
    }
    // Both flags are cleared because this load may have overruled one that set the other. If
    // loading more took generation 4 and a refresh took 5, the first ends without touching the
    // flags and the refresh resets both.
    if (isLatest()) {
        setLoadingFlag(list.isLoading, false);
        setLoadingFlag(list.isLoadingMore, false);
    }
    if (cacheFailure)
        std::rethrow_exception(cacheFailure);
}

// Returns the error text when the request fails and nothing otherwise, so the caller picks the
// fallback without catching exceptions. The filter and the check are taken by value and live as
// long as the coroutine.
QCoro::Task<std::optional<QString>> HistoryController::fetchServerPage(Mode mode, OrderHistoryFilter filter,
                                                                       int page,
                                                                       std::function<bool()> isLatest) {
    const kit::Liveness alive(this);
    PagedList &list = listOf(mode);
    const QString listName =
        mode == Mode::Archived ? QStringLiteral("archived orders") : QStringLiteral("order history");
    // Decided before the wait, while the search and payment method still match the request. A list
    // narrowed by either is not cached, as it would later pass for the full history.
    const bool cacheable = mode != Mode::Drafts && m_searchQuery.isEmpty() && !m_selectedPaymentMethod;
    std::optional<QString> failure;
    try {
        auto request = m_repository->fetchOrderHistory(filter, page);
        const OrderHistoryResponseModel reply = co_await std::move(request);
        if (!alive)
            co_return std::nullopt;
        if (isLatest()) {
            // Drafts leave out the order whose id cartOrderId() gives, compared with both the
            // unique id and the numeric id as text. An empty id leaves out nothing, which also
            // lets all completed rows through.
            const QString openOrder = mode == Mode::Drafts ? cartOrderId() : QString();
            QList<OrderHistoryItem> rows;
            rows.reserve(reply.data.size());
            for (const OrderHistoryItem &row : reply.data) {
                if (mode == Mode::Archived)
                    rows.append(row.copyWith({.isArchived = true}));
                else if (openOrder.isEmpty() ||
                         (row.uniqueId != openOrder && QString::number(row.id) != openOrder))
                    rows.append(row);
            }
            placePage(list, page, rows);
            if (reply.pagination) {
                setPage(list.lastPage, int(reply.pagination->lastPage));
                // For drafts the rows listed so far are counted, because the server's total would
                // include the draft left out above. A reply without pagination keeps the previous
                // last page and count.
                setCount(list.count, mode == Mode::Drafts ? list.rows->size() : int(reply.pagination->total));
            }
            rebuildShownRows();
            if (page == 1 && cacheable) {
                // A cache that cannot be written leaves the fresh rows on screen.
                try {
                    // The inner try matters for control flow too: an error reaching the outer one
                    // would count as a failed request and set off the fallback to the cache.
                    auto save =
                        DatabaseHelper::instance().saveOrderHistoryCache(rows, mode == Mode::Archived);
                    co_await std::move(save);
                } catch (const std::exception &error) {
                    qCWarning(lcHistory).noquote() << "Error caching " + listName + ": " + errorText(error);
                }
            }
        }
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (alive && failure) {
        if (mode == Mode::Drafts)
            qCDebug(lcHistory).noquote() << "Error fetching draft history: " + *failure;
        else
            qCDebug(lcHistory).noquote()
                << "Server fetch failed for " + listName + ": " + *failure + ", falling back to local";
    }
    co_return failure;
}

QCoro::Task<void> HistoryController::refreshDataTask() {
    // Started together; the first failure, if any, is passed on once all three have ended.
    std::vector<QCoro::Task<void>> loads;
    loads.push_back(fetchHistoryTask(true));
    loads.push_back(fetchArchivedHistoryTask(true));
    loads.push_back(fetchDraftHistoryTask(true));
    std::exception_ptr failure;
    for (auto &load : loads) {
        try {
            // Each wait has its own try, so one failed list does not cut short the waiting for the
            // others. "First" follows the order of the vector, not time: if archive and drafts
            // both fail, the archive's error is passed on.
            co_await std::move(load);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void HistoryController::loadMore() {
    loadMoreOf(Mode::Completed);
}

void HistoryController::loadMoreArchived() {
    loadMoreOf(Mode::Archived);
}

void HistoryController::loadMoreDraft() {
    loadMoreOf(Mode::Drafts);
}

// Does nothing offline, during a load of this list, or on the last page. With page 2 of 3 it moves
// to 3 and loads, and the next call stops at 3 >= 3.
void HistoryController::loadMoreOf(Mode mode) {
    PagedList &list = listOf(mode);
    if (!_isOnline() || list.isLoading || list.isLoadingMore || list.page >= list.lastPage)
        return;
    // The page is moved on first because loadListTask() reads it from the list. Passing refresh as
    // true would set it back to 1.
    setPage(list.page, list.page + 1);
    loadList(mode, false);
}

QCoro::Task<void> HistoryController::loadPendingOfflineOrdersTask() {
    const kit::Liveness alive(this);
    // Separate from the lists' generations, since this can be started on its own as well as by a
    // load of completed orders.
    const quint64 generation = ++m_pendingGeneration;
    std::optional<QString> failure;
    // Rows are gathered here and handed over only when all have been read, so a queue row that
    // raises leaves the earlier pending rows in place.
    QList<OrderHistoryItem> rows;
    try {
        const SqlRows queued = co_await DatabaseHelper::instance().getUnsentOfflineOrders();
        if (!alive)
            co_return;
        auto &translator = kit::Translator::instance();
        const QString pendingStatus = translator.text(QStringLiteral("pending_sync"));
        const QString failedStatus = translator.text(QStringLiteral("failed"));
        for (const SqlRow &row : queued)
            rows.append(pendingRowOf(row, pendingStatus, failedStatus));
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return;
    if (failure) {
        qCDebug(lcHistory).noquote() << "Error loading pending offline orders: " + *failure;
        co_return;
    }
    if (generation != m_pendingGeneration)
        co_return;
    m_pendingOfflineOrders->setItems(std::move(rows));
    rebuildShownRows();
}

QCoro::Task<void> HistoryController::fetchPaymentSourcesTask() {
    const kit::Liveness alive(this);
    const std::optional<CheckoutSourcesResponse> sources = co_await m_repository->fetchPaymentSources();
    // Without a reply the earlier payment methods and order sources stay and no signal is sent.
    // Otherwise both are stored before the single signal, so a slot sees them change together.
    if (!alive || !sources)
        co_return;
    m_paymentMethods = sources->orderspaymode;
    m_orderSources = sources->ordersource;
    emit paymentSourcesChanged();
}
