#pragma once

#include "kit/controller.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What the cart engine asks of printing for the receipt of an order it has just placed. Printing
// registers its implementation at start-up under this type; the caller finds it with
// `kit::Registry::instance().find<ReceiptPrinter>()` and logs its absence.
class ReceiptPrinter : public kit::Controller {
    Q_OBJECT
public:
    using kit::Controller::Controller;

    // At least 50 bytes with "%PDF-" starting within the first 100: the back office sent a PDF.
    virtual bool isValidPdf(const QByteArray &bytes) const = 0;
    // The PDF cut out of junk around it (before "%PDF-", after the last "%%EOF" and its line
    // breaks); none when no PDF start is found.
    virtual std::optional<QByteArray> sanitizePdfBytes(const QByteArray &bytes) const = 0;
    // One copy of the order's receipt PDF on the chosen thermal printer, else on the desktop printer
    // under the job "receipt_<orderId>". Failures are shown to the user here; never raises.
    virtual QCoro::Task<void> printReceipt(QString orderId, QByteArray pdf) = 0;
};
