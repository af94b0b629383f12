#include "features/history/controller/history_controller.h"

#include "core/database/database_helper.h"
#include "core/services/cart_order_access.h"
#include "core/services/connectivity_service.h"
#include "core/utils/error_text.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QDebug>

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
    const std::optional<Json> lines = json_fields::parse(found->get<std::string>());
    if (!lines || !lines->is_array())
        return 0.0;
    double total = 0.0;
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
    item.uniqueId = QStringLiteral("LOCAL-") + QString::number(item.id);
    item.orderTotal = snapshotTotal(row);
    item.discount = discount;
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

bool HistoryController::_isOnline() const {
    const ConnectivityService *service = ConnectivityService::to();
    return service ? service->isOnline() : true;
}

void HistoryController::placePage(OrderHistoryListModel *list, QList<int> &pageStarts, int page,
                                  const QList<OrderHistoryItem> &rows) {
    if (page <= 1 || pageStarts.isEmpty()) {
        list->setItems(rows);
        pageStarts = {0};
        return;
    }
    if (page <= pageStarts.size()) {
        // The page is listed already (a reload of the current page): its rows, and any after it, go.
        const int first = pageStarts.at(page - 1);
        list->replaceRange(first, list->size() - first, rows);
        pageStarts.resize(page);
        return;
    }
    pageStarts.append(list->size());
    list->append(rows);
}

QCoro::Task<QList<OrderHistoryItem>> HistoryController::cachedRows(bool isArchived, QString search) const {
    co_return co_await DatabaseHelper::instance().getCachedOrderHistory(isArchived, search.trimmed());
}

void HistoryController::fetchHistory(bool refresh) {
    kit::spawn(fetchHistoryTask(refresh), QStringLiteral("Error loading order history: "));
}

void HistoryController::fetchArchivedHistory(bool refresh) {
    kit::spawn(fetchArchivedHistoryTask(refresh), QStringLiteral("Error loading archived orders: "));
}

void HistoryController::fetchDraftHistory(bool refresh) {
    kit::spawn(fetchDraftHistoryTask(refresh), QStringLiteral("Error loading draft orders: "));
}

void HistoryController::refreshData() {
    kit::spawn(refreshDataTask(), QStringLiteral("Error refreshing order history: "));
}

void HistoryController::loadPendingOfflineOrders() {
    kit::spawn(loadPendingOfflineOrdersTask());
}

void HistoryController::fetchPaymentSources() {
    kit::spawn(fetchPaymentSourcesTask(), QStringLiteral("Error fetching payment sources: "));
}

QCoro::Task<void> HistoryController::fetchHistoryTask(bool refresh) {
    const kit::Liveness alive(this);
    if (refresh) {
        setPage(m_currentPage, 1);
        setErrorMessage(QString());
    }
    const quint64 generation = ++m_historyGeneration;
    const int page = m_currentPage;
    setLoadingFlag(page == 1 ? m_isLoading : m_isLoadingMore, true);
    const auto isLatest = [this, generation] { return generation == m_historyGeneration; };

    std::exception_ptr cacheFailure;
    const bool online = co_await ConnectivityService::isConnected();
    if (!alive)
        co_return;
    std::optional<QString> serverFailure;
    if (!online) {
        qDebug().noquote() << "Offline: Loading order history from local cache";
    } else {
        const OrderHistoryFilter filter = [this] {
            OrderHistoryFilter shared = sharedFilter();
            shared.isDraft = QStringLiteral("0");
            return shared;
        }();
        auto fetch = fetchServerPage(Mode::Completed, filter, page, isLatest);
        serverFailure = co_await std::move(fetch);
        if (!alive)
            co_return;
    }
    if ((!online || serverFailure) && isLatest()) {
        if (page == 1 || !online) {
            try {
                const QList<OrderHistoryItem> cached = co_await cachedRows(false, m_searchQuery);
                if (!alive)
                    co_return;
                QList<OrderHistoryItem> shown;
                for (const OrderHistoryItem &row : cached)
                    if (matchesSelectedOrderType(row))
                        shown.append(row);
                if (isLatest()) {
                    if (!online || !shown.isEmpty()) {
                        m_orders->setItems(std::move(shown));
                        m_pageStarts = {0};
                    } else {
                        setErrorMessage(*serverFailure);
                    }
                    rebuildShownRows();
                }
            } catch (...) {
                cacheFailure = std::current_exception();
            }
            if (!alive)
                co_return;
        } else {
            // The page that failed is asked again by the next loadMore.
            setPage(m_currentPage, page - 1);
        }
    }
    co_await loadPendingOfflineOrdersTask();
    if (!alive)
        co_return;
    if (isLatest()) {
        setLoadingFlag(m_isLoading, false);
        setLoadingFlag(m_isLoadingMore, false);
    }
    if (cacheFailure)
        std::rethrow_exception(cacheFailure);
}

QCoro::Task<std::optional<QString>> HistoryController::fetchServerPage(Mode mode, OrderHistoryFilter filter,
                                                                       int page,
                                                                       std::function<bool()> isLatest) {
    const kit::Liveness alive(this);
    const bool archived = mode == Mode::Archived;
    const QString listName = archived ? QStringLiteral("archived orders") : QStringLiteral("order history");
    const bool cacheable = m_searchQuery.isEmpty() && !m_selectedPaymentMethod;
    std::optional<QString> failure;
    try {
        auto request = m_repository->fetchOrderHistory(filter, page);
        const OrderHistoryResponseModel reply = co_await std::move(request);
        if (!alive)
            co_return std::nullopt;
        if (isLatest()) {
            QList<OrderHistoryItem> rows;
            rows.reserve(reply.data.size());
            for (const OrderHistoryItem &row : reply.data)
                rows.append(archived ? row.copyWith({.isArchived = true}) : row);
            placePage(archived ? m_archivedOrders : m_orders, archived ? m_archivedPageStarts : m_pageStarts,
                      page, rows);
            if (reply.pagination) {
                setPage(archived ? m_archivedLastPage : m_lastPage, int(reply.pagination->lastPage));
                setCount(archived ? m_archivedCount : m_totalCount, int(reply.pagination->total));
            }
            rebuildShownRows();
            if (page == 1 && cacheable) {
                // A cache that cannot be written leaves the fresh rows on screen.
                try {
                    auto save = DatabaseHelper::instance().saveOrderHistoryCache(rows, archived);
                    co_await std::move(save);
                } catch (const std::exception &error) {
                    qWarning().noquote() << "Error caching " + listName + ": " + errorText(error);
                }
            }
        }
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (alive && failure)
        qDebug().noquote() << "Server fetch failed for " + listName + ": " + *failure +
                                  ", falling back to local";
    co_return failure;
}

QCoro::Task<void> HistoryController::fetchArchivedHistoryTask(bool refresh) {
    const kit::Liveness alive(this);
    if (refresh)
        setPage(m_archivedPage, 1);
    const quint64 generation = ++m_archivedGeneration;
    const int page = m_archivedPage;
    setLoadingFlag(page == 1 ? m_isLoadingArchived : m_isLoadingMoreArchived, true);
    const auto isLatest = [this, generation] { return generation == m_archivedGeneration; };

    std::exception_ptr cacheFailure;
    const bool online = co_await ConnectivityService::isConnected();
    if (!alive)
        co_return;
    std::optional<QString> serverFailure;
    if (!online) {
        qDebug().noquote() << "Offline: Loading archived orders from local cache";
    } else {
        OrderHistoryFilter filter = sharedFilter();
        filter.eventId.reset();
        filter.isDeleted = QStringLiteral("1");
        auto fetch = fetchServerPage(Mode::Archived, filter, page, isLatest);
        serverFailure = co_await std::move(fetch);
        if (!alive)
            co_return;
    }
    if ((!online || serverFailure) && isLatest()) {
        if (page == 1 || !online) {
            try {
                QList<OrderHistoryItem> cached = co_await cachedRows(true, m_searchQuery);
                if (!alive)
                    co_return;
                if (isLatest() && (!online || !cached.isEmpty())) {
                    m_archivedOrders->setItems(std::move(cached));
                    m_archivedPageStarts = {0};
                    rebuildShownRows();
                }
            } catch (...) {
                cacheFailure = std::current_exception();
            }
            if (!alive)
                co_return;
        } else {
            setPage(m_archivedPage, page - 1);
        }
    }
    if (isLatest()) {
        setLoadingFlag(m_isLoadingArchived, false);
        setLoadingFlag(m_isLoadingMoreArchived, false);
    }
    if (cacheFailure)
        std::rethrow_exception(cacheFailure);
}

QCoro::Task<void> HistoryController::fetchDraftHistoryTask(bool refresh) {
    const kit::Liveness alive(this);
    if (refresh)
        setPage(m_draftPage, 1);
    const quint64 generation = ++m_draftGeneration;
    const int page = m_draftPage;
    setLoadingFlag(page == 1 ? m_isLoadingDrafts : m_isLoadingMoreDrafts, true);
    const auto isLatest = [this, generation] { return generation == m_draftGeneration; };

    if (_isOnline()) {
        OrderHistoryFilter filter = sharedFilter();
        filter.isDraft = QStringLiteral("1");
        std::optional<QString> failure;
        try {
            const OrderHistoryResponseModel reply = co_await m_repository->fetchOrderHistory(filter, page);
            if (!alive)
                co_return;
            if (isLatest()) {
                const QString openOrder = cartOrderId();
                QList<OrderHistoryItem> rows;
                for (const OrderHistoryItem &row : reply.data)
                    if (openOrder.isEmpty() ||
                        (row.uniqueId != openOrder && QString::number(row.id) != openOrder))
                        rows.append(row);
                placePage(m_draftOrders, m_draftPageStarts, page, rows);
                if (reply.pagination) {
                    setPage(m_draftLastPage, int(reply.pagination->lastPage));
                    setCount(m_draftCount, m_draftOrders->size());
                }
                rebuildShownRows();
            }
        } catch (const std::exception &error) {
            failure = errorText(error);
        }
        if (!alive)
            co_return;
        if (failure) {
            qDebug().noquote() << "Error fetching draft history: " + *failure;
            if (isLatest() && page > 1)
                setPage(m_draftPage, page - 1);
        }
    }
    if (isLatest()) {
        setLoadingFlag(m_isLoadingDrafts, false);
        setLoadingFlag(m_isLoadingMoreDrafts, false);
    }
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

void HistoryController::loadMoreOf(Mode mode) {
    if (!_isOnline())
        return;
    switch (mode) {
    case Mode::Completed:
        if (m_isLoading || m_isLoadingMore || m_currentPage >= m_lastPage)
            return;
        setPage(m_currentPage, m_currentPage + 1);
        fetchHistory(false);
        return;
    case Mode::Archived:
        if (m_isLoadingArchived || m_isLoadingMoreArchived || m_archivedPage >= m_archivedLastPage)
            return;
        setPage(m_archivedPage, m_archivedPage + 1);
        fetchArchivedHistory(false);
        return;
    case Mode::Drafts:
        if (m_isLoadingDrafts || m_isLoadingMoreDrafts || m_draftPage >= m_draftLastPage)
            return;
        setPage(m_draftPage, m_draftPage + 1);
        fetchDraftHistory(false);
        return;
    }
}

QCoro::Task<void> HistoryController::loadPendingOfflineOrdersTask() {
    const kit::Liveness alive(this);
    const quint64 generation = ++m_pendingGeneration;
    std::optional<QString> failure;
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
        qDebug().noquote() << "Error loading pending offline orders: " + *failure;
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
    if (!alive || !sources)
        co_return;
    m_paymentMethods = sources->orderspaymode;
    m_orderSources = sources->ordersource;
    emit paymentSourcesChanged();
}
