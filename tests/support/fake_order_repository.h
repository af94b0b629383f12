#pragma once

#include "features/order/repository/order_repository.h"

#include <QStringList>

// An order repository that answers every call with nothing and notes the call's name, so that the cart
// engine runs without the back office or the local database and a test can see what it asked for.
class FakeOrderRepository : public OrderRepository {
    Q_OBJECT
public:
    using OrderRepository::OrderRepository;

    // Names of the calls made, in order.
    const QStringList &calls() const { return m_calls; }

    QCoro::Task<QList<ProductModel>> fetchProducts(std::optional<qint64> categoryId, qint64 page) override;
    QCoro::Task<QList<ProductModel>> searchProducts(QString text) override;
    QCoro::Task<QList<ProductModel>> fetchMostSellingProducts() override;
    QCoro::Task<QList<ProductModel>> getCachedProducts(std::optional<qint64> categoryId,
                                                       std::optional<qint64> page) override;
    QCoro::Task<std::optional<ProductModel>> getProductById(qint64 productId) override;
    QCoro::Task<std::optional<CheckoutSourcesResponse>> fetchPaymentSources() override;
    QCoro::Task<std::optional<StaffTablesResponse>> fetchStaffTables() override;

    QCoro::Task<std::optional<CartResponseModel>> loadCart(QString orderId) override;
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
    QCoro::Task<std::optional<Json>> applySplitPayment(QString orderId, PaymentAmounts amounts,
                                                       double totalAmount) override;
    QCoro::Task<std::optional<Json>> removeSplitPayment(QString orderId) override;
    QCoro::Task<std::optional<Json>> placeOrder(int isDraft, QString orderBy, QString orderId,
                                                QString paymentMethod, double amountToBePaid,
                                                double paidAmount,
                                                std::optional<QString> branchId = std::nullopt) override;
    QCoro::Task<RetriedPayment> payIfStillOpen(int isDraft, QString orderBy, QString orderId,
                                               QString paymentMethod, double amountToBePaid,
                                               double paidAmount,
                                               std::optional<QString> branchId = std::nullopt) override;
    QCoro::Task<std::optional<QByteArray>> getOrderReceiptPdf(QString orderId) override;

    QCoro::Task<void> saveOfflineOrder(SqlRow row) override;
    QCoro::Task<void> syncOfflineCart() override;
    QCoro::Task<void> syncOfflineOrders() override;

    bool hasMore() const override { return false; }
    bool usedCacheFallback() const override { return false; }

private:
    QStringList m_calls;
};
