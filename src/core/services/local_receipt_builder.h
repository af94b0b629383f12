#pragma once

#include "core/json_fields/json_fields.h"
#include "core/records/order_history_item.h"

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include <optional>

// The receipt PDF built on this machine when the back office gives none for a placed order. History
// owns the receipt layout and registers the implementation; the cart engine finds it with
// `kit::Registry::findImplementation<LocalReceiptBuilder>()` and logs its absence.
class LocalReceiptBuilder {
public:
    virtual ~LocalReceiptBuilder() = default;
    // `lines`: a JSON list of order lines under the order-details keys ("id", "product_name", "price",
    // "quantity", "addon_text", "total", "is_refunded", "image"). `header`: the stored print header;
    // none, or one that does not read as a header, gives the built-in header. Raises when no PDF can be
    // made.
    virtual QCoro::Task<QByteArray> buildReceipt(json_fields::Json lines, OrderHistoryItem order,
                                                 std::optional<json_fields::Json> header) = 0;
};
