/*
 * Turns receipts into ESC/POS raster jobs and sends them over the network or through the platform
 * printer. printPdf() fetches the order's PDF, checks and trims it, and turns to printHtml() when
 * the PDF is missing, invalid or raises an error. printHtml() converts the HTML receipt to a PDF,
 * and both hand their PDF to printPdfBytes(), which builds the job once and sends it for each
 * copy. The test slip is built as text instead, without a PDF. Errors become notices, except where
 * printPdfBytes() is asked to rethrow so that printPdf() can try the other route.
 */
#include "core/printing/thermal_invoice_printer.h"

#include "core/platform/error_text.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "core/platform/thermal_printer/thermal_printer_platform.h"
#include "core/printing/esc_pos_builder.h"
#include "core/printing/html_pdf_converter.h"
#include "core/printing/pdf_page_renderer.h"
#include "core/printing/printing_log.h"
#include "core/printing/receipt_calls.h"
#include "core/printing/server_invoice_printer.h"
#include "core/printing/thermal_raster.h"
#include "kit/notices.h"
#include "kit/scheduler.h"
#include "kit/translator.h"

#include <stdexcept>

namespace {

void log(const QString &line) {
    qCDebug(lcPrinting).noquote() << "ThermalInvoicePrinter: " + line;
}

// Reads exactly five bytes of `needle`, the length of both markers used here; a shorter one would
// be read past its end.
qsizetype find(const QByteArray &bytes, const char *needle, qsizetype from) {
    return bytes.indexOf(QByteArrayView(needle, 5), from);
}

const QString noPrinter = QStringLiteral("No thermal printer connected. Open settings to scan & connect.");

} // namespace

// Throws when the PDF cannot be opened, but returns an empty array when it opens and no page gives
// a band. Pages that fail to render are skipped, so the rest still print.
QByteArray ThermalInvoicePrinter::escPosForPdf(const QByteArray &pdf) {
    PdfPageRenderer renderer;
    if (const QString failure = renderer.open(pdf); !failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    EscPosBuilder builder;
    builder.initialise();
    int bands = 0;
    for (int page = 0; page < renderer.pageCount(); ++page) {
        const int counter = page + 1;
        // Each page becomes its own slip: three pages get a cut before the second and the third,
        // and one after the last. initialise() after the cut also resets the builder's flags, so
        // the next image sends its centring again.
        if (counter > 1)
            builder.feed(3).cut().initialise();
        const QImage image = renderer.renderPage(page, renderDpi);
        if (image.isNull()) {
            log("Failed to render page " + QString::number(counter));
            continue;
        }
        bands += ThermalRaster::appendPage(builder, image, counter);
    }
    // Counted in bands: the page separators alone would pass any byte-count test.
    if (bands == 0)
        return QByteArray();
    builder.feed(3).cut();
    return builder.bytes();
}

// An empty job and a missing network address are shown as notices and end the task normally, even
// with `rethrowOnError`; only exceptions are passed on.
QCoro::Task<void> ThermalInvoicePrinter::printPdfBytes(QByteArray pdf, ThermalPrinterDevice printer,
                                                       int copies, bool rethrowOnError, QString failureKey) {
    log("Rasterizing PDF bytes (" + QString::number(pdf.size()) +
        " bytes, copies: " + QString::number(copies) + ")...");
    std::exception_ptr failure;
    try {
        const QByteArray job = escPosForPdf(pdf);
        if (job.isEmpty()) {
            ServerInvoicePrinter::showError(QStringLiteral("Failed to generate printer commands from PDF."),
                                            failureKey);
            co_return;
        }
        log("Sending " + QString::number(job.size()) + " bytes of ESC/POS data to printer (" +
            printer.typeName() + ")...");
        for (int copy = 1; copy <= copies; ++copy) {
            if (printer.connectionType == PrinterConnectionType::NETWORK) {
                // The address is worked out again for each copy, so a saved address changed during
                // the pause applies to the next one. The port comes from the saved settings in
                // either case.
                const QString ip =
                    printer.address.isEmpty() ? ThermalPrinterManager::savedIp() : printer.address;
                if (ip.isEmpty()) {
                    ServerInvoicePrinter::showError(QStringLiteral("Invalid LAN printer IP address"),
                                                    failureKey);
                    co_return;
                }
                co_await ThermalPrinterPlatform::sendToNetworkPrinter(ip, ThermalPrinterManager::savedPort(),
                                                                      job);
            } else {
                co_await ThermalPrinterPlatform::instance().printData(printer, job, true);
            }
            if (copy < copies) {
                log("Sent slip " + QString::number(copy) + "/" + QString::number(copies) +
                    ", waiting before next slip...");
                co_await kit::Scheduler::current().sleep(ServerInvoicePrinter::pauseBetweenCopies);
            }
        }
        log("Print command sent successfully (" + QString::number(copies) + " slip(s))!");
        co_return;
    } catch (...) {
        // Held as an exception_ptr so that an exception of any type can be rethrown unchanged
        // after the handler.
        failure = std::current_exception();
    }
    log("error printing bytes: " + errorText(failure));
    if (rethrowOnError)
        std::rethrow_exception(failure);
    ServerInvoicePrinter::showError("Print error: " + errorText(failure), failureKey);
}

// Cuts away what surrounds the PDF and gives nullopt when no header is found near the front. With
// two stray bytes before the header, `start` is 2 and the copy begins there; text after the end
// marker is dropped.
std::optional<QByteArray> ThermalInvoicePrinter::sanitizePdfBytes(const QByteArray &bytes) {
    const qsizetype n = bytes.size();
    if (n < 10)
        return std::nullopt;
    qsizetype start = -1;
    for (qsizetype s = 0; s < n - 5 && s < 4096; ++s) {
        // A result equal to `s` means the marker starts right here. The '%' test comes first so
        // that the rest of the data is not searched at each byte.
        if (bytes.at(s) == '%' && find(bytes, "%PDF-", s) == s) {
            start = s;
            break;
        }
    }
    if (start < 0)
        return std::nullopt;
    qsizetype end = n;
    // An "%%EOF" inside the header would cut the document to nothing: only one after the start counts.
    const qsizetype lowest = std::max({qsizetype(0), n - 4096, start + 5});
    // Searches backwards so that the last marker wins, since an updated PDF can hold several. With
    // 10,000 bytes it looks from offset 9,995 down to 5,904 at the lowest; when no marker is found
    // there, the tail is kept.
    for (qsizetype e = n - 5; e >= lowest; --e) {
        if (bytes.at(e) == '%' && find(bytes, "%%EOF", e) == e) {
            end = e + 5;
            // Line ends and spaces after the marker are kept, so a normal PDF with a final newline
            // comes back unchanged.
            while (end < n && (bytes.at(end) == '\n' || bytes.at(end) == '\r' || bytes.at(end) == ' '))
                ++end;
            break;
        }
    }
    if (start == 0 && end == n)
        return bytes;
    log("Sanitized PDF: trimmed " + QString::number(start) + " bytes before %PDF-, " +
        QString::number(n - end) + " bytes after %%EOF");
    return bytes.mid(start, end - start);
}

QCoro::Task<void> ThermalInvoicePrinter::printPdf(QString uniqueId, ReceiptCalls *repository) {
    QString failure;
    try {
        const auto printer = ThermalPrinterManager::findOrCreate().activePrinter();
        if (!printer) {
            ServerInvoicePrinter::showError(noPrinter);
            co_return;
        }
        std::optional<QByteArray> bytes;
        // A failed download is only logged, leaving `bytes` empty so that the HTML receipt is
        // tried below.
        try {
            bytes = co_await repository->getOrderReceiptPdf(uniqueId, std::nullopt);
        } catch (const std::exception &error) {
            log("Receipt PDF fetch failed: " + errorText(error));
        }
        if (bytes && ServerInvoicePrinter::isValidPdf(*bytes)) {
            const QByteArray pdf = sanitizePdfBytes(*bytes).value_or(*bytes);
            std::optional<QString> rasterFailure;
            try {
                // Rethrowing is on here, so a failure to open the PDF or to send the job arrives
                // as an exception and leads to the HTML receipt instead of a notice.
                co_await printPdfBytes(pdf, *printer, 1, true);
            } catch (const std::exception &error) {
                rasterFailure = errorText(error);
            }
            // Also taken when printPdfBytes() has shown a notice and returned, so no HTML receipt
            // follows then.
            if (!rasterFailure)
                co_return;
            log("Server PDF failed to raster (" + *rasterFailure + "). Falling back to HTML receipt...");
        } else {
            // The first 60 bytes show what came instead of a PDF; line feeds become spaces to keep
            // the log entry on one line.
            const QByteArray head = bytes ? bytes->left(60) : QByteArray();
            log("Receipt endpoint returned HTML or an error instead of a PDF (" +
                QString::number(bytes ? bytes->size() : 0) +
                " bytes): " + QString::fromLatin1(head).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
        co_await printHtml(uniqueId, repository, 1);
        co_return;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    qCDebug(lcPrinting).noquote() << "Error printing PDF from server via thermal: " + failure;
    ServerInvoicePrinter::showError(failure);
}

QCoro::Task<void> ThermalInvoicePrinter::printHtml(QString uniqueId, ReceiptCalls *repository, int copies) {
    QString failure;
    try {
        const auto printer = ThermalPrinterManager::findOrCreate().activePrinter();
        if (!printer) {
            ServerInvoicePrinter::showError(noPrinter);
            co_return;
        }
        const std::optional<QString> fragment = co_await repository->printInvoice(uniqueId);
        if (!fragment || fragment->isEmpty()) {
            ServerInvoicePrinter::showError(QStringLiteral("Empty HTML content received from server"));
            co_return;
        }
        // Pages are a fixed 400 mm here: a 900 mm receipt gives three, which escPosForPdf() cuts
        // apart.
        const QByteArray pdf = HtmlPdfConverter::convert(ServerInvoicePrinter::receiptHtmlPage(*fragment),
                                                         HtmlPdfConverter::thermalFormat());
        if (pdf.isEmpty()) {
            ServerInvoicePrinter::showError(QStringLiteral("Failed to convert HTML receipt to PDF"));
            co_return;
        }
        co_await printPdfBytes(pdf, *printer, copies);
        co_return;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    qCDebug(lcPrinting).noquote() << "Error printing HTML from server: " + failure;
    ServerInvoicePrinter::showError(failure);
}

// Builds the slip from its arguments alone, the time included, so the same input gives the same
// bytes.
QByteArray ThermalInvoicePrinter::rawTestSlip(PrinterConnectionType type, const QString &address, int port,
                                              const QDateTime &printedAt) {
    using Style = EscPosBuilder::TextStyle;
    const Style centred{.centred = true};
    const Style boldCentred{.bold = true, .centred = true};
    EscPosBuilder builder;
    builder.initialise();
    builder.textLine(QStringLiteral("VALDRIN POS"), {.bold = true, .centred = true, .doubleSize = true});
    builder.feed(1);
    // Bold and centring carry over from the title, so only the command for normal size is sent
    // before this text.
    builder.textLine(QStringLiteral("*** HARDWARE TEST SLIP ***"), boldCentred);
    builder.textLine(QStringLiteral("Model: Epson TM-T20III"), centred);
    builder.textLine("Connection: " + connectionTypeName(type), centred);
    builder.textLine("IP: " + address + " : " + QString::number(port), centred);
    // The default style brings the printer back to left alignment.
    builder.textLine(QString(48, QLatin1Char('-')));
    builder.textLine(QStringLiteral("Status: CONNECTED & PRINTING OK"), boldCentred);
    builder.textLine(printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), centred);
    builder.feed(3);
    builder.cut();
    return builder.bytes();
}

QCoro::Task<void> ThermalInvoicePrinter::printRawTestSlip(ThermalPrinterDevice printer) {
    QString failure;
    try {
        const QString address =
            printer.address.isEmpty() ? ThermalPrinterManager::savedIp() : printer.address;
        const int port = ThermalPrinterManager::savedPort();
        const QByteArray slip =
            rawTestSlip(printer.connectionType, address, port, QDateTime::currentDateTime());
        if (printer.connectionType == PrinterConnectionType::NETWORK)
            co_await _sendToNetworkPrinter(address, port, slip);
        else
            co_await ThermalPrinterPlatform::instance().printData(printer, slip, false);
        // Reached only when the awaited send has not thrown.
        _showSuccess();
        co_return;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    log("Raw test slip error: " + failure);
    ServerInvoicePrinter::showError("Test slip failed: " + failure);
}

QCoro::Task<void> ThermalInvoicePrinter::_sendToNetworkPrinter(QString ip, int port, QByteArray bytes) {
    co_await ThermalPrinterPlatform::sendToNetworkPrinter(ip, port, bytes);
}

void ThermalInvoicePrinter::_showSuccess() {
    kit::Notice notice;
    notice.title = kit::Translator::instance().text(QStringLiteral("success"));
    notice.message = QStringLiteral("Test slip printed successfully!");
    notice.background = QColor(76, 175, 80);
    notice.textColor = Qt::white;
    notice.position = kit::Notice::Position::Bottom;
    notice.durationMs = 3000;
    kit::Notices::instance().show(notice);
}
