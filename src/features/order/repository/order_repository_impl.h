#pragma once

#include "core/services/api/api_failure.h"
#include "core/services/api/api_result.h"
#include "core/services/api/api_type.h"
#include "features/order/repository/offline_action_details.h"
#include "features/order/repository/offline_replay_step.h"
#include "features/order/repository/order_repository.h"
#include "features/order/repository/retried_payment.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class DatabaseHelper;

// The one back-office repository of the order path, with the local database as its copy.
class OrderRepositoryImpl : public OrderRepository {
    Q_OBJECT
public:
    explicit OrderRepositoryImpl(DatabaseHelper &database, QObject *parent = nullptr);
    ~OrderRepositoryImpl() override;

    QCoro::Task<QList<ProductModel>> fetchProducts(std::optional<qint64> categoryId, qint64 page) override;
    QCoro::Task<CataloguePage> fetchCataloguePage(qint64 page) override;
    QCoro::Task<QList<ProductModel>> searchProducts(QString text) override;
    QCoro::Task<QList<ProductModel>> searchCachedProducts(QString text) override;
    QCoro::Task<ProductHits> searchProductsFirst(QString text, qsizetype first) override;
    QCoro::Task<ProductHits> searchCachedProductsFirst(QString text, qsizetype first) override;
    QCoro::Task<QList<ProductModel>> getCachedProductsWithIds(QList<qint64> ids) override;
    QCoro::Task<QSet<qint64>> getCachedAddonProductIds() override;
    QCoro::Task<void> prepareCachedSearch() override;
    QCoro::Task<QList<ProductModel>> fetchMostSellingProducts() override;
    QCoro::Task<ProductsReadAgain>
    getCachedProductsAgain(std::optional<qint64> categoryId, QList<ProductModel> shown,
                           std::optional<qsizetype> first = std::nullopt) override;
    QCoro::Task<std::optional<ProductModel>>
    findCachedProductAmong(QList<qint64> ids, std::function<bool(const ProductModel &)> wanted) override;
    QCoro::Task<std::optional<ProductModel>>
    findCachedProductWithCode(QString normalisedCode,
                              std::function<bool(const ProductModel &)> wanted) override;
    QCoro::Task<QList<ProductModel>> getCachedProducts(std::optional<qint64> categoryId,
                                                       std::optional<qint64> page) override;
    QCoro::Task<std::optional<ProductModel>> getProductById(qint64 productId) override;
    QCoro::Task<std::optional<CheckoutSourcesResponse>> fetchPaymentSources() override;
    QCoro::Task<std::optional<StaffTablesResponse>> fetchStaffTables() override;

    bool hasMore() const override { return m_hasMore; }
    bool usedCacheFallback() const override { return m_usedCacheFallback; }

    QCoro::Task<std::optional<CartResponseModel>> loadCart(QString orderId) override;
    QCoro::Task<CartRead> readCart(QString orderId) override;
    QCoro::Task<RepositoryCall<std::optional<QString>>>
    addToCart(std::optional<QString> addonIds, std::optional<QString> addonQtys, qint64 productId,
              qint64 quantity, std::optional<QString> specialRequest, AddToCartOptions options = {}) override;
    QCoro::Task<RepositoryCall<bool>> updateCartQty(QString cartItemId, QString orderId, QString quantity,
                                                    bool isSync = false) override;
    QCoro::Task<RepositoryCall<bool>> removeCartItem(QString cartItemId, QString orderId,
                                                     bool isSync = false) override;
    std::optional<CartApiOutcome> lastCartOutcome() const override { return m_lastCartOutcome; }

    QCoro::Task<std::optional<Json>> setOrderSource(qint64 orderBy, QString orderId,
                                                    bool isSync = false) override;
    QCoro::Task<std::optional<Json>> applyStaffDetails(qint64 orderBy, QString orderId, QString staffName,
                                                       std::optional<QString> tableNumber,
                                                       bool isSync = false) override;
    QCoro::Task<std::optional<Json>> applyDeliveryDetails(QString deliveryAddress, QString deliveryAmount,
                                                          qint64 orderBy, QString orderId,
                                                          bool isSync = false) override;
    QCoro::Task<std::optional<Json>> applyDiscount(QString discountType, QString discount,
                                                   QString orderId) override;
    QCoro::Task<std::optional<Json>> removeDiscount(QString orderId) override;
    QCoro::Task<std::optional<Json>> getDiscount(QString orderId) override;
    QCoro::Task<std::optional<Json>> deleteOrder(QString orderId) override;
    QCoro::Task<RepositoryCall<std::optional<Json>>> deleteOrderWithAnswer(QString orderId) override;
    QCoro::Task<std::optional<Json>> applySplitPayment(QString orderId, PaymentAmounts amounts,
                                                       double totalAmount) override;
    QCoro::Task<std::optional<Json>> removeSplitPayment(QString orderId) override;
    QCoro::Task<RepositoryCall<std::optional<Json>>> sendPayment(int isDraft, QString orderBy,
                                                                 QString orderId, QString paymentMethod,
                                                                 double amount,
                                                                 std::chrono::milliseconds timeout) override;
    // Without a branch, the active branch of the session.
    QCoro::Task<std::optional<Json>> placeOrder(int isDraft, QString orderBy, QString orderId,
                                                QString paymentMethod, double amountToBePaid,
                                                double paidAmount,
                                                std::optional<QString> branchId = std::nullopt);
    // Pays again an order whose earlier payment request may have reached the back office (no
    // answer, a time-out, a crash after sending), with the cart's own total: only when its cart is
    // still open with its lines and its details list no payment. A cart that reads, in a 2xx, with no
    // lines, or details that list a payment, count as placed and nothing is sent.
    QCoro::Task<RetriedPayment> payIfStillOpen(int isDraft, QString orderBy, QString orderId,
                                               QString paymentMethod,
                                               std::optional<QString> branchId = std::nullopt);
    QCoro::Task<std::optional<QByteArray>> getOrderReceiptPdf(QString orderId) override;

    QCoro::Task<void> saveOfflineOrder(SqlRow row, std::optional<QString> cartOrderId) override;
    QCoro::Task<bool> cartHasQueuedCalls(QString orderId) override;
    QCoro::Task<void> syncOfflineCart() override;
    QCoro::Task<void> syncOfflineOrders() override;

    // The wait between two tries at one queued row, given the failed tries so far.
    using ReplayPause = std::function<QCoro::Task<void>(int failedAttempts)>;
    // Tests replace the pause; by default it grows by a second per failed try.
    void setReplayPause(ReplayPause pause);
    static QCoro::Task<void> defaultReplayPause(int failedAttempts);

    static constexpr qint64 localPageSize = 20;

private:
    static std::optional<QString> _extractBodyMessage(const QString &text);
    static bool _hasExplicitJsonError(const Json &decoded);
    static CartApiOutcome _failureOutcome(const ApiFailure &failure, std::optional<QString> orderId);
    // Taken when a cart or checkout call starts. Once its cart is captured as an offline order, which
    // holds the cart's lines and details itself, a call that began before queues nothing when it fails:
    // its row would otherwise be replayed into whatever cart is open then.
    struct CartCallTicket {
        std::shared_ptr<const quint64> captures;
        quint64 taken = 0;
        bool stale() const { return *captures != taken; }
    };
    CartCallTicket _cartCallTicket() const { return {m_captures, *m_captures}; }
    // Writes one row of the offline action queue, unless the ticket went stale; a failed insert reaches
    // the caller. It takes the database, not the repository, so that a call whose repository went away
    // still queues itself.
    static QCoro::Task<void> _saveOfflineAction(DatabaseHelper &database, CartCallTicket ticket,
                                                QString actionType, std::optional<QString> orderId,
                                                qint64 productId, qint64 quantity,
                                                OfflineActionDetails details);

    static QCoro::Task<RepositoryCall<CartRead>> _loadCartCall(QString orderId);
    enum class PaymentListed { yes, no, unreachable };
    // Whether the back office's details of the order list a payment; a refusal lists none.
    static QCoro::Task<PaymentListed> _orderDetailsListPayment(QString orderId);
    QCoro::Task<RepositoryCall<bool>> _editCart(QString actionType, APIType type, QString path, Json body,
                                                QString cartItemId, QString orderId, qint64 rowQuantity,
                                                bool isSync, QString errorLabel);

    QCoro::Task<RepositoryCall<std::optional<Json>>> _orderSourceCall(qint64 orderBy, QString orderId,
                                                                      bool isSync);
    QCoro::Task<RepositoryCall<std::optional<Json>>> _staffDetailsCall(qint64 orderBy, QString orderId,
                                                                       QString staffName,
                                                                       std::optional<QString> tableNumber,
                                                                       bool isSync);
    QCoro::Task<RepositoryCall<std::optional<Json>>> _deliveryDetailsCall(QString deliveryAddress,
                                                                          QString deliveryAmount,
                                                                          qint64 orderBy, QString orderId,
                                                                          bool isSync);
    static QCoro::Task<RepositoryCall<std::optional<Json>>>
    _sendCheckoutDetails(DatabaseHelper &database, CartCallTicket ticket, QString actionType, QString path,
                         Json body, QString orderId, bool isSync, QString errorLabel);
    QCoro::Task<RepositoryCall<std::optional<Json>>> _applyDiscountCall(QString discountType,
                                                                        QString discount, QString orderId);
    static QCoro::Task<RepositoryCall<std::optional<Json>>> _deleteOrderCall(QString orderId);
    static QCoro::Task<RepositoryCall<std::optional<Json>>> _sendForReply(APIType type, QString url,
                                                                          std::optional<Json> body,
                                                                          bool acceptsJson, QString orderId,
                                                                          QString errorLabel);
    QCoro::Task<RepositoryCall<std::optional<Json>>>
    _placeOrderCall(int isDraft, QString orderBy, QString orderId, QString paymentMethod,
                    double amountToBePaid, double paidAmount, std::optional<QString> branchId,
                    std::optional<std::chrono::milliseconds> timeout);
    QCoro::Task<RepositoryCall<std::optional<Json>>>
    _applySplitPaymentCall(QString orderId, PaymentAmounts amounts, double totalAmount);
    static QCoro::Task<RepositoryCall<std::optional<Json>>>
    _sendPayment(QString path, Json body, QString orderId, QString failedLabel, QString errorLabel,
                 QString internalPrefix, std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    // What one run of the cart replay knows of the back-office carts it sends to: their rows as they
    // stood when the run first needed them, and the rows the run added itself.
    struct CartReplayView {
        QHash<QString, QList<ProductModel>> linesByOrder;
        QSet<qint64> addedByRun;
    };
    // One try at one row of the offline action queue.
    QCoro::Task<OfflineReplayStep> _replayCartAction(SqlRow row, QString currentOrderId,
                                                     CartReplayView *view);
    // The kinds of queued call, each sent again from its row as read.
    QCoro::Task<OfflineReplayStep> _replayAdd(SqlRow row, qint64 productId, qint64 quantity,
                                              std::optional<qint64> variationId, QString orderId,
                                              CartReplayView *view);
    QCoro::Task<OfflineReplayStep> _replayCartEdit(SqlRow row, QString actionType, qint64 quantity,
                                                   QString orderId);
    QCoro::Task<OfflineReplayStep> _replayCheckoutCall(QString actionType, Json payload, QString orderId);
    // An add of a line the back-office cart holds already: done when the line got there before the
    // run (its answer was lost, or a later edit sent it), else the run's own row to change.
    QCoro::Task<std::optional<OfflineReplayStep>> _matchReplayedAdd(QString orderId, ProductModel added,
                                                                    CartReplayView *view,
                                                                    std::optional<QString> *listId);
    // Builds one offline order as a new back-office cart and places it.
    QCoro::Task<OfflineReplayStep> _rebuildOfflineOrder(SqlRow row, Json snapshot);
    // An order kept with a back-office order that may be paid already: that order paid if it is still
    // open, else none, with the cart an earlier run opened for it in `openCart`, to be built afresh.
    QCoro::Task<std::optional<OfflineReplayStep>> _retryPlacedPayment(SqlRow row, QString placement,
                                                                      std::optional<QString> *openCart);
    // The rebuilt order's cart, opened with its first line and noted on its row: done with its id.
    QCoro::Task<OfflineReplayStep> _openRebuiltCart(qint64 id, Json firstLine);
    // Pays the rebuilt cart with its own total, the stored split applied first.
    QCoro::Task<OfflineReplayStep> _payRebuiltCart(SqlRow row, QString orderId, PaymentAmounts split);
    // Adds the further lines of a rebuilt order to its cart, with its source, discount and details.
    QCoro::Task<OfflineReplayStep> _fillRebuiltCart(SqlRow row, Json snapshot, QString builtOrderId);
    // Applies a split captured offline to the rebuilt cart, on the total the cart reads with; that
    // total comes back in `amount` for the payment.
    QCoro::Task<OfflineReplayStep> _applyStoredSplit(QString orderId, PaymentAmounts split, double *amount);
    // Puts a rebuild's cart out of the way: deleted, or noted to be deleted by a later run.
    static QCoro::Task<void> _abandonCart(DatabaseHelper &database, qint64 id, QString orderId);
    // Deletes the carts earlier runs could not; stops at the first that gets no answer.
    static QCoro::Task<void> _deleteAbandonedCarts(DatabaseHelper &database);
    // The offline orders waiting to be placed, those a cut-short run left "syncing" among them; none
    // when they cannot be read.
    static QCoro::Task<std::optional<SqlRows>> _pendingOfflineOrders(DatabaseHelper &database);
    static QCoro::Task<void> _discardOfflineCancel(DatabaseHelper &database, qint64 id);
    // One claimed offline order built and placed; none when it had no lines and was removed.
    QCoro::Task<std::optional<OfflineReplayStep>> _replayClaimedOrder(DatabaseHelper &database, SqlRow row);
    // Records how the order's replay ended; false when the run has to stop.
    static QCoro::Task<bool> _settleOfflineOrder(DatabaseHelper &database, qint64 id, QString actionType,
                                                 OfflineReplayStep step);

    QCoro::Task<void> _cacheProducts(SqlRows rows);
    // A product page asked for and, when it came back as a 2xx, read; the next page is asked for
    // ahead as soon as its reply names one.
    struct FetchedProductPage;
    QCoro::Task<FetchedProductPage> _fetchProductPage(qint64 page, quint64 run, bool withRecords);
    // A page of the back office read and being written to the local table: its records with
    // `withRecords`, else what the catalogue download keeps of it. None when the back office did not
    // answer it with products (hasMore() and usedCacheFallback() say so).
    struct ParsedPage {
        QList<ProductModel> products;
        CataloguePage kept;
    };
    QCoro::Task<std::optional<ParsedPage>> _productPage(qint64 page, bool withRecords);
    void _askAheadForProductPage(qint64 page, quint64 run);
    // Forgets the pages asked for ahead: the download they belong to stopped.
    void _dropPagesAhead();
    // The products of a 2xx reply that has them, written to the local table; none for any other answer.
    QCoro::Task<std::optional<QList<ProductModel>>> _fetchAndCacheProducts(QString url);
    // The back office's search; none when it did not answer with products.
    QCoro::Task<std::optional<QList<ProductModel>>> _searchBackOffice(QString text);
    QCoro::Task<std::optional<CheckoutSourcesResponse>> _getCheckoutSourcesFromCache();
    QCoro::Task<std::optional<StaffTablesResponse>> _loadStaffTablesFromCache();

    DatabaseHelper &m_database;
    bool m_hasMore = false;
    bool m_usedCacheFallback = false;
    // Every caller of fetchProducts or fetchCataloguePage goes on to the next page while one follows, so
    // pages are asked for and read ahead of it (at most `pagesAhead` beyond the page it asked for last):
    // fetching, reading and writing a catalogue overlap.
    static constexpr qint64 pagesAhead = 3;
    struct PagesAhead;
    std::unique_ptr<PagesAhead> m_pagesAhead;
    std::optional<CartApiOutcome> m_lastCartOutcome;
    std::shared_ptr<quint64> m_captures = std::make_shared<quint64>(0);
    ReplayPause m_replayPause = &OrderRepositoryImpl::defaultReplayPause;
};
