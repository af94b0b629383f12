#pragma once

#include "core/records/order_history_item.h"
#include "core/services/order_history_refresher.h"
#include "features/history/controller/history_order_actions.h"
#include "features/history/controller/history_order_actions_host.h"
#include "features/history/controller/order_history_list_model.h"
#include "features/history/controller/order_receipt_printer.h"
#include "features/history/controller/order_receipt_printer_host.h"
#include "features/history/models/order_details_response_model.h"
#include "features/history/repository/history_repository.h"
#include "features/order/models/order_source_model.h"
#include "features/order/models/pay_mode_model.h"
#include "kit/controller.h"
#include "kit/scheduler.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The state of the order history page: the completed, archived and draft lists with their paging,
// filters and search, the local cache behind the first pages, the orders still waiting offline, and
// the actions on one order (details, delete, refund, restore, print) or on a shown list (export). The
// screens read the observable values and models and call the operations; the controller checks no
// permission and needs no window.
//
// Every operation a screen calls is a Q_INVOKABLE that starts the work and returns at once; the same
// work as an awaitable task carries the suffix "Task" for callers and tests that wait for its end.
class HistoryController : public kit::Controller,
                          public OrderHistoryRefresher,
                          private HistoryOrderActionsHost,
                          private OrderReceiptPrinterHost {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by HistoryBinding")

    // The lists as received (completed, archived, drafts) and the rows built from the offline queue.
    Q_PROPERTY(OrderHistoryListModel *orders READ orders CONSTANT)
    Q_PROPERTY(OrderHistoryListModel *archivedOrders READ archivedOrders CONSTANT)
    Q_PROPERTY(OrderHistoryListModel *draftOrders READ draftOrders CONSTANT)
    Q_PROPERTY(OrderHistoryListModel *pendingOfflineOrders READ pendingOfflineOrders CONSTANT)
    // What each mode's screen lists, in order: the mode's pending rows (completed: not drafts; drafts:
    // drafts; archived: none), then the mode's rows; rows failing the order-type filter and, for
    // drafts, the order open in the cart are left out. Pending rows carry the role isPending.
    Q_PROPERTY(OrderHistoryListModel *shownOrders READ shownOrders CONSTANT)
    Q_PROPERTY(OrderHistoryListModel *shownArchivedOrders READ shownArchivedOrders CONSTANT)
    Q_PROPERTY(OrderHistoryListModel *shownDraftOrders READ shownDraftOrders CONSTANT)
    // Pending rows among the shown ones of the completed and draft modes (the footer adds them).
    Q_PROPERTY(int shownPendingCount READ shownPendingCount NOTIFY shownRowsChanged)
    Q_PROPERTY(int shownPendingDraftCount READ shownPendingDraftCount NOTIFY shownRowsChanged)

    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingArchived READ isLoadingArchived NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingMoreArchived READ isLoadingMoreArchived NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingDrafts READ isLoadingDrafts NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingMoreDrafts READ isLoadingMoreDrafts NOTIFY loadingChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pagesChanged)
    Q_PROPERTY(int lastPage READ lastPage NOTIFY pagesChanged)
    Q_PROPERTY(int archivedPage READ archivedPage NOTIFY pagesChanged)
    Q_PROPERTY(int archivedLastPage READ archivedLastPage NOTIFY pagesChanged)
    Q_PROPERTY(int draftPage READ draftPage NOTIFY pagesChanged)
    Q_PROPERTY(int draftLastPage READ draftLastPage NOTIFY pagesChanged)
    // Completed and archived: the reply's pagination total; drafts: the rows in draftOrders.
    Q_PROPERTY(int totalCount READ totalCount NOTIFY countsChanged)
    Q_PROPERTY(int archivedCount READ archivedCount NOTIFY countsChanged)
    Q_PROPERTY(int draftCount READ draftCount NOTIFY countsChanged)
    // The last failed load of the completed list that found nothing in the cache; "" otherwise.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

    // Filters and search. The custom dates are invalid when unset; the source id and the payment
    // method are null when unset.
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString selectedDateRange READ selectedDateRange NOTIFY filtersChanged)
    Q_PROPERTY(QDateTime customStartDate READ customStartDate NOTIFY filtersChanged)
    Q_PROPERTY(QDateTime customEndDate READ customEndDate NOTIFY filtersChanged)
    Q_PROPERTY(QString selectedOrderType READ selectedOrderType NOTIFY filtersChanged)
    Q_PROPERTY(QString selectedOrderTypeLabel READ selectedOrderTypeLabel NOTIFY filtersChanged)
    Q_PROPERTY(QVariant selectedOrderSourceId READ selectedOrderSourceIdValue NOTIFY filtersChanged)
    Q_PROPERTY(QVariant selectedPaymentMethod READ selectedPaymentMethodValue NOTIFY filtersChanged)
    // Each pay mode as a map: "name" (the filter value), "name_ar", "localizedName", "imageUrl" (full
    // address or ""), "thumbUrl".
    Q_PROPERTY(QVariantList paymentMethods READ paymentMethodsForView NOTIFY paymentSourcesChanged)
    // Each order source as a map: "id" (the filter value), "name", "name_ar", "localizedName",
    // "imageUrl".
    Q_PROPERTY(QVariantList orderSources READ orderSourcesForView NOTIFY paymentSourcesChanged)
    Q_PROPERTY(QString currentEventId READ currentEventId NOTIFY sessionValuesChanged)
    Q_PROPERTY(QString baseWebsiteUrl READ baseWebsiteUrl NOTIFY sessionValuesChanged)
    // The server order open in the cart, "" when none (drafts leave it out).
    Q_PROPERTY(QString cartOrderId READ cartOrderId NOTIFY shownRowsChanged)

    // The opened order's details as a map, null when none: "orderId", "createdAt", "subtotal",
    // "discount", "deliveryAmount", "refundTotal", "totalAmount", "staffName", "tableNo", "orderType",
    // "orderNotes" (null when absent), "splitPayments" (maps with "payment_method", "amount") and
    // "items" (maps with "id", "productName", "price", "quantity", "addonText", "total",
    // "isRefunded", "image", "variationName", "specialRequest"; the last two null when absent).
    Q_PROPERTY(QVariant orderDetails READ orderDetailsForView NOTIFY orderDetailsChanged)
    Q_PROPERTY(bool isLoadingDetails READ isLoadingDetails NOTIFY isLoadingDetailsChanged)
    // Order line id (as text) to true while that line's refund runs.
    Q_PROPERTY(QVariantMap refundingItems READ refundingItemsForView NOTIFY refundingItemsChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY isDeletingChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    Q_PROPERTY(bool isPrinting READ isPrinting NOTIFY isPrintingChanged)

public:
    static constexpr std::chrono::milliseconds searchDebounceDelay{500};
    static constexpr std::chrono::milliseconds receiptPdfLimit = OrderReceiptPrinter::receiptPdfLimit;
    // Windows at least this wide open the details as the dialog, narrower ones as the phone page.
    static constexpr int dialogDetailsWidth = 600;

    // `repository` is owned by the controller.
    explicit HistoryController(HistoryRepository *repository, QObject *parent = nullptr);
    ~HistoryController() override;

    void onInit() override;
    void onClose() override;

    OrderHistoryListModel *orders() const { return m_completed.rows; }
    OrderHistoryListModel *archivedOrders() const { return m_archived.rows; }
    OrderHistoryListModel *draftOrders() const { return m_drafts.rows; }
    OrderHistoryListModel *pendingOfflineOrders() const { return m_pendingOfflineOrders; }
    OrderHistoryListModel *shownOrders() const { return m_shownOrders; }
    OrderHistoryListModel *shownArchivedOrders() const { return m_shownArchivedOrders; }
    OrderHistoryListModel *shownDraftOrders() const { return m_shownDraftOrders; }
    int shownPendingCount() const { return m_shownPendingCount; }
    int shownPendingDraftCount() const { return m_shownPendingDraftCount; }
    // The shown model of a screen's mode; drafts win over archived as the page's flags do.
    Q_INVOKABLE OrderHistoryListModel *shownRows(bool isArchived, bool isDraft) const;

    bool isLoading() const { return m_completed.isLoading; }
    bool isLoadingMore() const { return m_completed.isLoadingMore; }
    bool isLoadingArchived() const { return m_archived.isLoading; }
    bool isLoadingMoreArchived() const { return m_archived.isLoadingMore; }
    bool isLoadingDrafts() const { return m_drafts.isLoading; }
    bool isLoadingMoreDrafts() const { return m_drafts.isLoadingMore; }
    int currentPage() const { return m_completed.page; }
    int lastPage() const { return m_completed.lastPage; }
    int archivedPage() const { return m_archived.page; }
    int archivedLastPage() const { return m_archived.lastPage; }
    int draftPage() const { return m_drafts.page; }
    int draftLastPage() const { return m_drafts.lastPage; }
    int totalCount() const { return m_completed.count; }
    int archivedCount() const { return m_archived.count; }
    int draftCount() const { return m_drafts.count; }
    QString errorMessage() const { return m_errorMessage; }

    QString searchQuery() const { return m_searchQuery; }
    QString selectedDateRange() const { return m_selectedDateRange; }
    QDateTime customStartDate() const { return m_customStartDate; }
    QDateTime customEndDate() const { return m_customEndDate; }
    QString selectedOrderType() const { return m_selectedOrderType; }
    QString selectedOrderTypeLabel() const;
    std::optional<qint64> selectedOrderSourceId() const { return m_selectedOrderSourceId; }
    std::optional<QString> selectedPaymentMethod() const { return m_selectedPaymentMethod; }
    QVariant selectedOrderSourceIdValue() const;
    QVariant selectedPaymentMethodValue() const;
    const QList<PayModeModel> &paymentMethods() const { return m_paymentMethods; }
    const QList<OrderSourceModel> &orderSources() const { return m_orderSources; }
    QVariantList paymentMethodsForView() const;
    QVariantList orderSourcesForView() const;
    QString currentEventId() const { return m_currentEventId; }
    QString baseWebsiteUrl() const { return m_baseWebsiteUrl; }
    QString cartOrderId() const;

    const std::optional<OrderDetailsResponseModel> &orderDetails() const override { return m_orderDetails; }
    QVariant orderDetailsForView() const;
    bool isLoadingDetails() const { return m_isLoadingDetails; }
    const QHash<qint64, bool> &refundingItems() const { return m_orderActions->refundingItems(); }
    QVariantMap refundingItemsForView() const { return m_orderActions->refundingItemsForView(); }
    Q_INVOKABLE bool isRefunding(qint64 lineId) const { return refundingItems().contains(lineId); }
    bool isDeleting() const { return m_orderActions->isDeleting(); }
    bool isExporting() const { return m_isExporting; }
    bool isPrinting() const { return m_receiptPrinter->isPrinting(); }

    // Loading. `refresh` starts the list over at page 1.
    Q_INVOKABLE void fetchHistory(bool refresh = false);
    Q_INVOKABLE void fetchArchivedHistory(bool refresh = false);
    Q_INVOKABLE void fetchDraftHistory(bool refresh = false) override;
    // The three lists from page 1 at the same time.
    Q_INVOKABLE void refreshData() override;
    // The mode's next page, unless offline, a load of that list runs or it is at its last page.
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void loadMoreArchived();
    Q_INVOKABLE void loadMoreDraft();
    Q_INVOKABLE void loadPendingOfflineOrders();
    Q_INVOKABLE void fetchPaymentSources();
    QCoro::Task<void> fetchHistoryTask(bool refresh) override;
    QCoro::Task<void> fetchArchivedHistoryTask(bool refresh) override;
    QCoro::Task<void> fetchDraftHistoryTask(bool refresh) override;
    QCoro::Task<void> refreshDataTask() override;
    QCoro::Task<void> loadPendingOfflineOrdersTask() override;

    // Filters; none of these loads anything unless said.
    Q_INVOKABLE void selectDateRange(const QString &value);
    Q_INVOKABLE void setCustomDateRange(const QDateTime &start, const QDateTime &end);
    // The wide custom-range dialog remembers the date filter when it opens and puts it back on Cancel.
    Q_INVOKABLE void beginCustomDateRange();
    Q_INVOKABLE void cancelCustomDateRange();
    Q_INVOKABLE void togglePaymentMethod(const QString &name);
    Q_INVOKABLE void toggleOrderSource(qint64 id);
    // Sets the order type and reloads the three lists.
    Q_INVOKABLE void selectOrderType(const QString &value);
    // The phone filter sheet's choice of type: set at once, loaded only when the sheet applies.
    Q_INVOKABLE void setSelectedOrderType(const QString &value);
    Q_INVOKABLE bool matchesSelectedOrderType(const QVariantMap &row) const;
    bool matchesSelectedOrderType(const OrderHistoryItem &order) const;
    // Sets the search at once and reloads the mode's list after 500 ms without a further change.
    Q_INVOKABLE void onSearchChanged(const QString &query, bool isArchived, bool isDraft);
    // Filters back to their defaults, the search kept, then the three lists reloaded.
    Q_INVOKABLE void clearFilters();
    // Search and filters back to their defaults, nothing loaded.
    Q_INVOKABLE void resetSearchAndFilters() override;
    // Empties the lists, the details and the counts; filters and pages stay.
    Q_INVOKABLE void clearData() override;
    // "dd/MMM/yyyy to dd/MMM/yyyy" for the date filter at this moment, or "" when it sends none.
    QString buildDateFilter() const;

    // Actions on one order (named by its uniqueId) or on a mode's list.
    Q_INVOKABLE void fetchOrderDetails(const QString &orderId) override;
    // Loads the details, then opens them as the dialog in a window 600 wide or more, else as the phone
    // page. `row` is a list row as the models' `get` gives it.
    Q_INVOKABLE void goToOrderDetails(const QVariantMap &row);
    // Asks for confirmation first.
    Q_INVOKABLE void deleteOrder(const QString &orderId);
    Q_INVOKABLE void refundItem(qint64 lineId, const QString &orderId);
    // Closes the restore confirmation that called it, makes the draft the cart's order and shows the
    // order tab.
    Q_INVOKABLE void restoreDraftOrder(const QString &orderId);
    Q_INVOKABLE void exportHistory(bool isArchived, bool isDraft);
    QCoro::Task<void> fetchOrderDetailsTask(QString orderId);
    QCoro::Task<void> goToOrderDetailsTask(QVariantMap row);
    QCoro::Task<void> deleteOrderTask(QString orderId);
    QCoro::Task<void> refundItemTask(qint64 lineId, QString orderId);
    QCoro::Task<void> restoreDraftOrderTask(QString orderId);
    QCoro::Task<void> exportHistoryTask(bool isArchived, bool isDraft);

    // Printing a past order's receipt: the back office's PDF (7 s at most), else one built here from
    // the order's details, else the back office's own fallbacks. A print while one runs is ignored.
    Q_INVOKABLE void printOrderReceipt(const QString &orderId);
    QCoro::Task<void> printOrderReceiptTask(QString orderId);
    QCoro::Task<void> printInvoice(QList<OrderDetailsItemModel> lines, OrderHistoryItem order);

    // Where the wide details dialog comes from.
    static const QUrl tabletOrderDetailsPage;

signals:
    void shownRowsChanged();
    void loadingChanged();
    void pagesChanged();
    void countsChanged();
    void errorMessageChanged();
    void searchQueryChanged();
    void filtersChanged();
    void paymentSourcesChanged();
    void sessionValuesChanged();
    void orderDetailsChanged();
    void isLoadingDetailsChanged();
    void refundingItemsChanged();
    void isDeletingChanged();
    void isExportingChanged();
    void isPrintingChanged();
    // The wide screen's search box is to be emptied.
    void searchControllerCleared();

private:
    enum class Mode { Completed, Archived, Drafts };
    // One list with its paging and busy flags.
    struct PagedList {
        OrderHistoryListModel *rows = nullptr;
        bool isLoading = false;
        bool isLoadingMore = false;
        int page = 1;
        int lastPage = 1;
        // Completed and archived: the reply's pagination total; drafts: the rows listed.
        int count = 0;
        // The first row of each listed page, so a page fetched again replaces its own rows.
        QList<int> pageStarts;
        // Names the latest load: only it applies its reply and clears the busy flags.
        quint64 generation = 0;
    };
    struct DateFilter {
        QString selectedDateRange;
        QDateTime customStartDate;
        QDateTime customEndDate;
    };

    // A day as the filters show and send it: "dd/MMM/yyyy" in English months in every language.
    static QString formatFilterDate(const QDateTime &moment);
    QCoro::Task<void> fetchPaymentSourcesTask();
    QCoro::Task<void> _loadBaseUrl();
    QCoro::Task<void> _loadEventId();
    OrderHistoryFilter sharedFilter() const;
    bool _isOnline() const;
    PagedList &listOf(Mode mode);
    void loadList(Mode mode, bool refresh);
    // The one loader of the completed, archived and draft lists: the page from the back office, else
    // (completed and archived) the offline copy; page 1 of an unfiltered list becomes that copy.
    QCoro::Task<void> loadListTask(Mode mode, bool refresh);
    void loadMoreOf(Mode mode);
    OrderHistoryFilter filterOf(Mode mode) const;
    // Puts a page's rows into the list: page 1 replaces it, a page already listed replaces its rows
    // and those after it, a later one appends.
    static void placePage(PagedList &list, int page, const QList<OrderHistoryItem> &rows);
    QCoro::Task<QList<OrderHistoryItem>> cachedRows(bool isArchived, QString search) const;
    // One page of the list from the back office, applied while `isLatest` holds; the failure's text
    // when the back office did not give the page.
    QCoro::Task<std::optional<QString>> fetchServerPage(Mode mode, OrderHistoryFilter filter, int page,
                                                        std::function<bool()> isLatest);
    void rebuildShownRows();
    void setLoadingFlag(bool &flag, bool value);
    void setPage(int &page, int value);
    void setCount(int &count, int value);
    void setErrorMessage(const QString &message);
    void setSearchQuery(const QString &query);
    void setFilters(const DateFilter &dates);
    void setOrderDetails(std::optional<OrderDetailsResponseModel> details);
    void setIsLoadingDetails(bool value);
    void setIsExporting(bool value);
    void cancelSearchDebounce();
    void removeMatchingDrafts(const QString &orderId);
    void dropDeletedOrder(const QString &orderId) override;
    void dropRestoredDraft(const QString &orderId) override;
    std::optional<OrderHistoryItem> findRow(const QString &uniqueId) const override;

    HistoryRepository *m_repository;
    PagedList m_completed;
    PagedList m_archived;
    PagedList m_drafts;
    OrderHistoryListModel *m_pendingOfflineOrders;
    OrderHistoryListModel *m_shownOrders;
    OrderHistoryListModel *m_shownArchivedOrders;
    OrderHistoryListModel *m_shownDraftOrders;
    int m_shownPendingCount = 0;
    int m_shownPendingDraftCount = 0;
    // Only the latest load of the offline queue's rows applies.
    quint64 m_pendingGeneration = 0;
    QString m_errorMessage;

    QString m_searchQuery;
    kit::Scheduler::TimerId m_searchDebounce = kit::Scheduler::NoTimer;
    QString m_selectedDateRange = QStringLiteral("today");
    QDateTime m_customStartDate;
    QDateTime m_customEndDate;
    std::optional<DateFilter> m_dateFilterBeforeCustomRange;
    QString m_selectedOrderType = QStringLiteral("all");
    std::optional<qint64> m_selectedOrderSourceId;
    std::optional<QString> m_selectedPaymentMethod;
    QList<PayModeModel> m_paymentMethods;
    QList<OrderSourceModel> m_orderSources;
    QString m_currentEventId;
    QString m_baseWebsiteUrl;

    std::optional<OrderDetailsResponseModel> m_orderDetails;
    quint64 m_detailsGeneration = 0;
    bool m_isLoadingDetails = false;
    bool m_isExporting = false;
    std::unique_ptr<HistoryOrderActions> m_orderActions;
    std::unique_ptr<OrderReceiptPrinter> m_receiptPrinter;
};
