#include "support/fake_order_repository.h"

QCoro::Task<QList<ProductModel>> FakeOrderRepository::fetchProducts(std::optional<qint64>, qint64) {
    m_calls.append(QStringLiteral("fetchProducts"));
    co_return {};
}

QCoro::Task<QList<ProductModel>> FakeOrderRepository::searchProducts(QString) {
    m_calls.append(QStringLiteral("searchProducts"));
    co_return {};
}

QCoro::Task<QList<ProductModel>> FakeOrderRepository::fetchMostSellingProducts() {
    m_calls.append(QStringLiteral("fetchMostSellingProducts"));
    co_return {};
}

QCoro::Task<QList<ProductModel>> FakeOrderRepository::getCachedProducts(std::optional<qint64>,
                                                                        std::optional<qint64>) {
    m_calls.append(QStringLiteral("getCachedProducts"));
    co_return {};
}

QCoro::Task<std::optional<ProductModel>> FakeOrderRepository::getProductById(qint64) {
    m_calls.append(QStringLiteral("getProductById"));
    co_return {};
}

QCoro::Task<std::optional<CheckoutSourcesResponse>> FakeOrderRepository::fetchPaymentSources() {
    m_calls.append(QStringLiteral("fetchPaymentSources"));
    co_return {};
}

QCoro::Task<std::optional<StaffTablesResponse>> FakeOrderRepository::fetchStaffTables() {
    m_calls.append(QStringLiteral("fetchStaffTables"));
    co_return {};
}

QCoro::Task<std::optional<CartResponseModel>> FakeOrderRepository::loadCart(QString) {
    m_calls.append(QStringLiteral("loadCart"));
    co_return {};
}

QCoro::Task<RepositoryCall<std::optional<QString>>>
FakeOrderRepository::addToCart(std::optional<QString>, std::optional<QString>, qint64, qint64,
                               std::optional<QString>, AddToCartOptions) {
    m_calls.append(QStringLiteral("addToCart"));
    co_return {};
}

QCoro::Task<RepositoryCall<bool>> FakeOrderRepository::updateCartQty(QString, QString, QString, bool) {
    m_calls.append(QStringLiteral("updateCartQty"));
    co_return {};
}

QCoro::Task<RepositoryCall<bool>> FakeOrderRepository::removeCartItem(QString, QString, bool) {
    m_calls.append(QStringLiteral("removeCartItem"));
    co_return {};
}

QCoro::Task<std::optional<OrderRepository::Json>> FakeOrderRepository::setOrderSource(qint64, QString, bool) {
    m_calls.append(QStringLiteral("setOrderSource"));
    co_return {};
}

QCoro::Task<std::optional<OrderRepository::Json>>
FakeOrderRepository::applyStaffDetails(qint64, QString, QString, std::optional<QString>, bool) {
    m_calls.append(QStringLiteral("applyStaffDetails"));
    co_return {};
}

QCoro::Task<std::optional<OrderRepository::Json>>
FakeOrderRepository::applyDeliveryDetails(QString, QString, qint64, QString, bool) {
    m_calls.append(QStringLiteral("applyDeliveryDetails"));
    co_return {};
}

QCoro::Task<std::optional<OrderRepository::Json>> FakeOrderRepository::applyDiscount(QString, QString,
                                                                                     QString) {
    m_calls.append(QStringLiteral("applyDiscount"));
    co_return {};
}

QCoro::Task<std::optional<OrderRepository::Json>> FakeOrderRepository::removeDiscount(QString) {
    m_calls.append(QStringLiteral("removeDiscount"));
    co_return {};
}

QCoro::Task<std::optional<OrderRepository::Json>> FakeOrderRepository::getDiscount(QString) {
    m_calls.append(QStringLiteral("getDiscount"));
    co_return {};
}

QCoro::Task<std::optional<OrderRepository::Json>> FakeOrderRepository::deleteOrder(QString) {
    m_calls.append(QStringLiteral("deleteOrder"));
    co_return {};
}

QCoro::Task<std::optional<OrderRepository::Json>>
FakeOrderRepository::applySplitPayment(QString, PaymentAmounts, double) {
    m_calls.append(QStringLiteral("applySplitPayment"));
    co_return {};
}

QCoro::Task<std::optional<OrderRepository::Json>> FakeOrderRepository::removeSplitPayment(QString) {
    m_calls.append(QStringLiteral("removeSplitPayment"));
    co_return {};
}

QCoro::Task<std::optional<OrderRepository::Json>>
FakeOrderRepository::placeOrder(int, QString, QString, QString, double, double, std::optional<QString>) {
    m_calls.append(QStringLiteral("placeOrder"));
    co_return {};
}

QCoro::Task<RetriedPayment> FakeOrderRepository::payIfStillOpen(int, QString, QString, QString, double,
                                                                double, std::optional<QString>) {
    m_calls.append(QStringLiteral("payIfStillOpen"));
    co_return {};
}

QCoro::Task<std::optional<QByteArray>> FakeOrderRepository::getOrderReceiptPdf(QString) {
    m_calls.append(QStringLiteral("getOrderReceiptPdf"));
    co_return {};
}

QCoro::Task<void> FakeOrderRepository::saveOfflineOrder(SqlRow) {
    m_calls.append(QStringLiteral("saveOfflineOrder"));
    co_return;
}

QCoro::Task<void> FakeOrderRepository::syncOfflineCart() {
    m_calls.append(QStringLiteral("syncOfflineCart"));
    co_return;
}

QCoro::Task<void> FakeOrderRepository::syncOfflineOrders() {
    m_calls.append(QStringLiteral("syncOfflineOrders"));
    co_return;
}
