#pragma once

#include "core/json_fields/json_fields.h"
#include "core/printing/receipt_calls.h"
#include "features/history/models/order_details_response_model.h"
#include "features/history/models/order_history_response_model.h"
#include "features/history/repository/order_history_filter.h"
#include "features/order/models/checkout_sources_response.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The back-office calls of order history. Only the list, the details and the HTML receipt raise; every
// other call answers none on failure and logs why.
class HistoryRepository : public QObject, public ReceiptCalls {
    Q_OBJECT
public:
    using QObject::QObject;

    // Raises "Unexpected API response" for a 2xx other than 200, "Failed to load history (<status>):
    // <message>" for a failure, and the read error of a reply that is not a page.
    virtual QCoro::Task<OrderHistoryResponseModel> fetchOrderHistory(OrderHistoryFilter filter, int page) = 0;
    // The spreadsheet's bytes.
    virtual QCoro::Task<std::optional<QByteArray>> exportOrderHistory(OrderHistoryFilter filter) = 0;
    // `orderId` is the order's `uniqueId`. Raises as the list does, with "Failed to load order details".
    virtual QCoro::Task<OrderDetailsResponseModel> getOrderDetails(QString orderId) = 0;
    // The decoded reply whatever its shape; the caller judges its "status" and "message".
    virtual QCoro::Task<std::optional<json_fields::Json>> refundOrder(QString lineId) = 0;
    virtual QCoro::Task<std::optional<json_fields::Json>> deleteOrder(QString orderId) = 0;
    // The pay modes and order sources offered as filters; none unless the reply's status is 200.
    virtual QCoro::Task<std::optional<CheckoutSourcesResponse>> fetchPaymentSources() = 0;
};
