#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The two back-office receipt calls that the print flows make. Order history's repository
// implements them; the flows are handed that repository and use nothing else of it.
class ReceiptCalls {
public:
    virtual ~ReceiptCalls() = default;

    // GET "/pos/api/mobile/order-receipt-pdf/<orderId>", with "?neworder=<n>" when `newOrder` is
    // given: the PDF bytes, or none on any failure. Never raises.
    virtual QCoro::Task<std::optional<QByteArray>> getOrderReceiptPdf(QString orderId,
                                                                      std::optional<int> newOrder) = 0;
    // POST "/pos/api/mobile/printinvoice": the reply's "cartbodybox" HTML fragment, or none when the
    // reply has none. Raises a std::exception naming the status and body when the back office refuses.
    virtual QCoro::Task<std::optional<QString>> printInvoice(QString orderId) = 0;
};
