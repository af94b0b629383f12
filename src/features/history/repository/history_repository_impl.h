/*
 * Declares the repository that reaches the back office through ApiClient. The coroutines take
 * their arguments by value, so a caller need not keep them alive while a call is pending.
 */
#pragma once

#include "features/history/repository/history_repository.h"

// Holds nothing between calls; calls may overlap freely.
class HistoryRepositoryImpl final : public HistoryRepository {
    Q_OBJECT
public:
    using HistoryRepository::HistoryRepository;

    QCoro::Task<OrderHistoryResponseModel> fetchOrderHistory(OrderHistoryFilter filter, int page) override;
    QCoro::Task<std::optional<QByteArray>> exportOrderHistory(OrderHistoryFilter filter) override;
    QCoro::Task<OrderDetailsResponseModel> getOrderDetails(QString orderId) override;
    QCoro::Task<std::optional<json_fields::Json>> refundOrder(QString lineId) override;
    // A refusal is answered as a reply with the failure's status code, not as none.
    QCoro::Task<std::optional<json_fields::Json>> deleteOrder(QString orderId) override;
    QCoro::Task<std::optional<CheckoutSourcesResponse>> fetchPaymentSources() override;
    QCoro::Task<std::optional<QByteArray>> getOrderReceiptPdf(QString orderId,
                                                              std::optional<int> newOrder) override;
    // Logs and raises on failure, while getOrderReceiptPdf answers none.
    QCoro::Task<std::optional<QString>> printInvoice(QString orderId) override;
};
