#pragma once

#include "core/platform/thermal_printer/thermal_printer_device.h"
#include "core/printing/server_invoice_printer.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class ReceiptCalls;

// Receipts and reports on the chosen 80 mm ESC/POS printer: every PDF page rendered at 203 dpi,
// trimmed, cut into raster bands, then fed and cut; and the back office's receipt flows for it.
class ThermalInvoicePrinter {
public:
    static constexpr int renderDpi = 203;

    // Renders once and sends every copy, 300 ms apart. Errors are shown under `failureKey` (what
    // could not be printed) and swallowed, except that with `rethrowOnError` they reach the caller
    // after being logged.
    static QCoro::Task<void> printPdfBytes(QByteArray pdf, ThermalPrinterDevice printer, int copies = 1,
                                           bool rethrowOnError = false,
                                           QString failureKey = ServerInvoicePrinter::invoiceFailure());
    // The ESC/POS job of a PDF; raises when the document will not open. Empty when no page made a
    // band.
    static QByteArray escPosForPdf(const QByteArray &pdf);

    // The PDF cut out of surrounding junk; `bytes` itself when nothing needs cutting; none when
    // there are fewer than 10 bytes or no "%PDF-" in the first 4096.
    static std::optional<QByteArray> sanitizePdfBytes(const QByteArray &bytes);

    // The back office's receipt PDF of the order, else its HTML receipt. Never raises.
    static QCoro::Task<void> printPdf(QString uniqueId, ReceiptCalls *repository);
    // The back office's HTML receipt on an 80 x 400 mm page. Never raises.
    static QCoro::Task<void> printHtml(QString uniqueId, ReceiptCalls *repository, int copies = 1);

    // The text-mode hardware test slip, without any PDF or picture step: over TCP to a LAN printer
    // (its address, else the saved one, on the saved port), through the service to any other.
    // Reports success and failure itself; never raises.
    static QCoro::Task<void> printRawTestSlip(ThermalPrinterDevice printer);
    // The slip's bytes for a printer reached as `type` at `address` and `port`, dated `printedAt`.
    static QByteArray rawTestSlip(PrinterConnectionType type, const QString &address, int port,
                                  const QDateTime &printedAt);
    static QCoro::Task<void> _sendToNetworkPrinter(QString ip, int port, QByteArray bytes);
    // The green "Test slip printed successfully!" notice.
    static void _showSuccess();
};
