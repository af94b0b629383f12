#pragma once

#include "features/order/repository/order_repository.h"
#include "kit/signal_wait.h"

#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <any>
#include <memory>
#include <vector>

// An order repository that notes every call with its arguments, so that the cart engine runs without
// the back office or the local database and a test can see what it asked for. A call answers at once
// with nothing (or its standing answer), except the held kinds: those wait until the test settles them,
// one by one. The back-office cart calls are held unless a test says otherwise.
class FakeOrderRepository : public OrderRepository {
    Q_OBJECT
public:
    struct Call {
        QString name;
        // The arguments by their names in the interface ("productId", "quantity", "orderId", ...).
        QVariantMap args;
        bool held = false;
        bool settled = false;
        std::any answer;
        std::shared_ptr<kit::SignalWait> gate;
    };

    FakeOrderRepository();
    ~FakeOrderRepository() override;

    // Names of the calls made, in order.
    const QStringList &calls() const { return m_calls; }
    const Call &call(int index) const { return *m_log.at(std::size_t(index)); }
    int callCount() const { return int(m_log.size()); }
    // Indexes of the calls of that name (every call when empty), in order.
    QList<int> callsNamed(const QString &name) const;
    // Indexes of the calls still waiting for their answer, in order.
    QList<int> heldCalls(const QString &name = {}) const;

    // Calls of that name wait for settle() (or answer at once when `on` is false).
    void hold(const QString &name, bool on = true);
    // The answer of the calls of that name that are not held; its type is the call's result type.
    void answerAtOnce(const QString &name, std::any answer);
    // Answers a held call; the caller resumes inside this call.
    void settle(int index, std::any answer);

    // Answers for the cart calls.
    static RepositoryCall<std::optional<QString>> added(const QString &orderId, qint64 cartId);
    static RepositoryCall<bool> done();
    static RepositoryCall<bool> refused(const QString &message);
    static RepositoryCall<bool> unreachable();
    static RepositoryCall<std::optional<QString>> addRefused(const QString &message);
    static RepositoryCall<std::optional<QString>> addUnreachable(std::optional<QString> orderId);

    QCoro::Task<QList<ProductModel>> fetchProducts(std::optional<qint64> categoryId, qint64 page) override;
    QCoro::Task<QList<ProductModel>> searchProducts(QString text) override;
    QCoro::Task<QList<ProductModel>> searchCachedProducts(QString text) override;
    QCoro::Task<void> prepareCachedSearch() override;
    QCoro::Task<QList<ProductModel>> fetchMostSellingProducts() override;
    QCoro::Task<QList<ProductModel>> getCachedProducts(std::optional<qint64> categoryId,
                                                       std::optional<qint64> page) override;
    QCoro::Task<std::optional<ProductModel>> getProductById(qint64 productId) override;
    QCoro::Task<std::optional<CheckoutSourcesResponse>> fetchPaymentSources() override;
    QCoro::Task<std::optional<StaffTablesResponse>> fetchStaffTables() override;

    QCoro::Task<std::optional<CartResponseModel>> loadCart(QString orderId) override;
    // The "loadCart" answer, never naming an order the back office lost.
    QCoro::Task<CartRead> readCart(QString orderId) override;
    QCoro::Task<RepositoryCall<std::optional<QString>>>
    addToCart(std::optional<QString> addonIds, std::optional<QString> addonQtys, qint64 productId,
              qint64 quantity, std::optional<QString> specialRequest, AddToCartOptions options = {}) override;
    QCoro::Task<RepositoryCall<bool>> updateCartQty(QString cartItemId, QString orderId, QString quantity,
                                                    bool isSync = false) override;
    QCoro::Task<RepositoryCall<bool>> removeCartItem(QString cartItemId, QString orderId,
                                                     bool isSync = false) override;
    std::optional<CartApiOutcome> lastCartOutcome() const override { return std::nullopt; }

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
    // The "deleteOrder" answer, a missing one as a call that got none.
    QCoro::Task<RepositoryCall<std::optional<Json>>> deleteOrderWithAnswer(QString orderId) override;
    QCoro::Task<std::optional<Json>> applySplitPayment(QString orderId, PaymentAmounts amounts,
                                                       double totalAmount) override;
    QCoro::Task<std::optional<Json>> removeSplitPayment(QString orderId) override;
    // The "sendPayment" answer as the reply; a missing one is a call that got no answer.
    QCoro::Task<RepositoryCall<std::optional<Json>>> sendPayment(int isDraft, QString orderBy,
                                                                 QString orderId, QString paymentMethod,
                                                                 double amount,
                                                                 std::chrono::milliseconds timeout) override;
    QCoro::Task<std::optional<QByteArray>> getOrderReceiptPdf(QString orderId) override;

    QCoro::Task<void> saveOfflineOrder(SqlRow row, std::optional<QString> cartOrderId) override;
    QCoro::Task<bool> cartHasQueuedCalls(QString orderId) override;
    QCoro::Task<void> syncOfflineCart() override;
    QCoro::Task<void> syncOfflineOrders() override;

    bool hasMore() const override { return false; }
    bool usedCacheFallback() const override { return false; }

private:
    template <typename T> QCoro::Task<T> answer(QString name, QVariantMap args, T fallback);
    QCoro::Task<void> answerVoid(QString name);

    QStringList m_calls;
    std::vector<std::shared_ptr<Call>> m_log;
    QSet<QString> m_held;
    QHash<QString, std::any> m_standing;
};
