#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

class ReceiptCalls;

// The one door through which finished PDF documents reach paper: the chosen thermal printer when
// there is one, else the desktop printer; and the back office's receipt flows for the desktop.
class ServerInvoicePrinter {
public:
    // The translation key of the notice title of a receipt that did not print.
    static QString invoiceFailure() { return QStringLiteral("could_not_print_invoice"); }

    // Every copy handed to the thermal printer or the desktop path. Never raises; a copy that no way
    // printed is reported under `failureKey` and ends the run of copies.
    static QCoro::Task<void> openPdfPreview(QString jobName, QByteArray pdf, int copies = 1,
                                            QString failureKey = invoiceFailure());
    // The back office's receipt PDF of the order, else its HTML receipt. Never raises.
    static QCoro::Task<void> printPdf(QString uniqueId, ReceiptCalls *repository);
    // The back office's HTML receipt on an 80 mm roll. Never raises.
    static QCoro::Task<void> printHtml(QString uniqueId, ReceiptCalls *repository, int copies = 1);

    // At least 50 bytes with "%PDF-" starting at an offset below 100.
    static bool isValidPdf(const QByteArray &bytes);
    // The print-error notice: "Could not print invoice: " (the text of `failureKey`) and the reason,
    // red, at the bottom.
    static void showError(const QString &message, const QString &failureKey = invoiceFailure());
    // No printer at all: where to choose one, instead of the technical failure.
    static void showNoPrinter(const QString &failureKey = invoiceFailure());
    // The fixed page the back office's receipt fragment is printed in.
    static QString receiptHtmlPage(const QString &fragment);

    // The pause between two copies of one receipt, on every route.
    static constexpr std::chrono::milliseconds pauseBetweenCopies{300};
};
