/*
 * Gets an order's receipt from the back office, as a PDF or as HTML turned into one, and prints
 * it. Both flows first ask for an active thermal printer and, when there is one, leave the whole
 * job to ThermalInvoicePrinter. Otherwise they end in openPdfPreview(), which looks for a thermal
 * printer once more and then sends the copies one by one. Caught exceptions and failures that come
 * back as results both end as a notice on screen.
 */
#include "core/printing/server_invoice_printer.h"

#include "core/platform/desktop_print/desktop_printer_service.h"
#include "core/platform/error_text.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "core/printing/html_pdf_converter.h"
#include "core/printing/printing_log.h"
#include "core/printing/receipt_calls.h"
#include "core/printing/thermal_invoice_printer.h"
#include "kit/notices.h"
#include "kit/scheduler.h"
#include "kit/translator.h"

namespace {

// The head stops inside the open body element, so the fragment and then `receiptPageTail` must
// follow it. By CSS rules, `!important` lets these sizes and colours win over the fragment's own
// styles.
const QString receiptPageHead = QStringLiteral(
    "<!DOCTYPE html>\n"
    "<html>\n"
    "<head>\n"
    "  <meta charset=\"utf-8\">\n"
    "  <style>\n"
    "    * {\n"
    "      box-sizing: border-box !important;\n"
    "      -webkit-print-color-adjust: exact !important;\n"
    "    }\n"
    "    html, body {\n"
    "      width: 100% !important;\n"
    "      margin: 0 !important;\n"
    "      padding: 4px !important;\n"
    "      font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, 'Amiri', Tahoma, sans-serif "
    "!important;\n"
    "      font-size: 8pt !important;\n"
    "      line-height: 1.25 !important;\n"
    "      color: #000 !important;\n"
    "      background: #fff !important;\n"
    "    }\n"
    "    table {\n"
    "      width: 100% !important;\n"
    "      border-collapse: collapse !important;\n"
    "    }\n"
    "    th, td {\n"
    "      padding: 2px 2px !important;\n"
    "      font-size: 8pt !important;\n"
    "    }\n"
    "    img {\n"
    "      max-width: 60px !important;\n"
    "      height: auto !important;\n"
    "      display: block !important;\n"
    "      margin: 0 auto !important;\n"
    "    }\n"
    "    hr {\n"
    "      border: 0.5px dashed #000 !important;\n"
    "      margin: 4px 0 !important;\n"
    "    }\n"
    "    @media print {\n"
    "      body { margin: 0 !important; padding: 4px !important; }\n"
    "    }\n"
    "  </style>\n"
    "</head>\n"
    "<body>\n"
    "  ");

const QString receiptPageTail = QStringLiteral("\n</body>\n</html>\n");

} // namespace

bool ServerInvoicePrinter::isValidPdf(const QByteArray &bytes) {
    if (bytes.size() < 50)
        return false;
    // The bound `size() - 4` leaves room for the five bytes of the marker: with 50 bytes, the last
    // offset tried is 45.
    for (qsizetype i = 0; i < 100 && i < bytes.size() - 4; ++i) {
        if (bytes.at(i) == '%' && bytes.mid(i, 5) == "%PDF-")
            return true;
    }
    return false;
}

void ServerInvoicePrinter::showError(const QString &message, const QString &failureKey) {
    const auto &translator = kit::Translator::instance();
    kit::Notice notice;
    notice.title = translator.text(QStringLiteral("error"));
    notice.message = translator.text(failureKey) + ": " + message;
    notice.background = QColor(244, 67, 54);
    notice.textColor = Qt::white;
    notice.position = kit::Notice::Position::Bottom;
    kit::Notices::instance().show(notice);
}

// The failure text goes in the title here, which leaves the message free to name the settings path
// in the user's language.
void ServerInvoicePrinter::showNoPrinter(const QString &failureKey) {
    const auto &translator = kit::Translator::instance();
    kit::Notice notice;
    notice.title = translator.text(failureKey);
    notice.message = QStringLiteral("No printer is set up. Choose one in %1 → %2.")
                         .arg(translator.text(QStringLiteral("settings")),
                              translator.text(QStringLiteral("select_default_printer")));
    notice.background = QColor(244, 67, 54);
    notice.textColor = Qt::white;
    notice.position = kit::Notice::Position::Bottom;
    kit::Notices::instance().show(notice);
}

QString ServerInvoicePrinter::receiptHtmlPage(const QString &fragment) {
    return receiptPageHead + fragment + receiptPageTail;
}

// The strings and the PDF are taken by value, so they stay alive while the coroutine is suspended.
// With `copies` below 1, the desktop loop sends nothing and shows nothing.
QCoro::Task<void> ServerInvoicePrinter::openPdfPreview(QString jobName, QByteArray pdf, int copies,
                                                       QString failureKey) {
    // Looked up here too, since the function is public and the printer may have changed while a
    // caller awaited the receipt.
    const auto printer = ThermalPrinterManager::findOrCreate().activePrinter();
    if (printer) {
        qCDebug(lcPrinting).noquote()
            << "ServerInvoicePrinter: Routing directly to thermal printer: " + printer->displayName() + " (" +
                   printer->address + ", copies: " + QString::number(copies) + ")";
        // With `false`, printPdfBytes() reports its own errors, so a failed thermal job is not
        // tried on the desktop printer.
        co_await ThermalInvoicePrinter::printPdfBytes(pdf, *printer, copies, false, failureKey);
        co_return;
    }
    // A failure on copy 2 of 3 leaves copy 1 printed and never starts copy 3.
    for (int copy = 1; copy <= copies; ++copy) {
        const DesktopPrinterService::Result result =
            co_await DesktopPrinterService::printViaNativeOs(jobName, pdf);
        if (!result.printed) {
            // Sending more copies the same way would fail the same way.
            if (result.noPrinter) {
                qCWarning(lcPrinting).noquote()
                    << "ServerInvoicePrinter: no printer is set up: " + result.error;
                showNoPrinter(failureKey);
            } else {
                showError(result.error, failureKey);
            }
            co_return;
        }
        // Three copies get two pauses, none after the last.
        if (copy < copies)
            co_await kit::Scheduler::current().sleep(pauseBetweenCopies);
    }
}

// `repository` is a bare pointer used across suspensions, so the caller must keep it alive until
// the task ends.
QCoro::Task<void> ServerInvoicePrinter::printPdf(QString uniqueId, ReceiptCalls *repository) {
    QString failure;
    try {
        // Checked before downloading, as the thermal flow fetches the receipt itself.
        if (ThermalPrinterManager::findOrCreate().activePrinter()) {
            co_await ThermalInvoicePrinter::printPdf(uniqueId, repository);
            co_return;
        }
        const std::optional<QByteArray> bytes =
            co_await repository->getOrderReceiptPdf(uniqueId, std::nullopt);
        // The reply can hold something other than a PDF, and such bytes must not be sent to a
        // printer as a document; a missing or invalid PDF leads to the HTML receipt instead.
        if (bytes && isValidPdf(*bytes)) {
            co_await openPdfPreview("receipt_" + uniqueId, *bytes, 1);
            co_return;
        }
        qCDebug(lcPrinting).noquote()
            << "ServerInvoicePrinter: pdfBytes is null or not a valid PDF, falling back to printHtml...";
        co_await printHtml(uniqueId, repository, 1);
        co_return;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    qCDebug(lcPrinting).noquote() << "Error printing PDF from server: " + failure;
    showError(failure);
}

QCoro::Task<void> ServerInvoicePrinter::printHtml(QString uniqueId, ReceiptCalls *repository, int copies) {
    QString failure;
    try {
        if (ThermalPrinterManager::findOrCreate().activePrinter()) {
            co_await ThermalInvoicePrinter::printHtml(uniqueId, repository, copies);
            co_return;
        }
        const std::optional<QString> fragment = co_await repository->printInvoice(uniqueId);
        // An absent fragment and an empty one are treated alike, since either would print a blank
        // page.
        if (!fragment || fragment->isEmpty()) {
            showError(QStringLiteral("Empty HTML content received from server"));
            co_return;
        }
        // This format has no fixed height, so the receipt comes out as one page as long as its
        // content.
        const QByteArray pdf =
            HtmlPdfConverter::convert(receiptHtmlPage(*fragment), HtmlPdfConverter::desktopFormat());
        if (pdf.isEmpty()) {
            showError(QStringLiteral("Failed to convert HTML receipt to PDF"));
            co_return;
        }
        co_await openPdfPreview("receipt_" + uniqueId, pdf, copies);
        co_return;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    qCDebug(lcPrinting).noquote() << "Error printing HTML from server: " + failure;
    showError(failure);
}
