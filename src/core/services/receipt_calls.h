#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The back office's two forms of an order's receipt, as the print flows fetch them. Order history's
// repository implements them; the flows are handed one.
class ReceiptCalls {
public:
    virtual ~ReceiptCalls() = default;

    // The receipt PDF of the order with this `uniqueId`; `newOrder` adds "neworder" to the query. None
    // for an error status or any failure.
    virtual QCoro::Task<std::optional<QByteArray>> getOrderReceiptPdf(QString orderId,
                                                                      std::optional<int> newOrder) = 0;
    // The receipt as an HTML fragment (the reply's "cartbodybox"); none when the reply has none.
    // Raises with the status and the message when the back office refuses.
    virtual QCoro::Task<std::optional<QString>> printInvoice(QString orderId) = 0;
};
