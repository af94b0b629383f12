/*
 * Prints an order's receipt, preferring the PDF made by the server and falling back to an invoice
 * generated locally from the order's lines. The bytes go to the active thermal printer, or to a
 * preview when there is none. One printing flag is shared by both entry points and turns away a
 * second request while a job runs, so it has to be lowered before one entry point calls the other.
 * A spinner covers the preparation and is closed before anything is printed or previewed.
 */
#include "features/history/controller/order_receipt_printer.h"

#include "core/platform/error_text.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "core/printing/server_invoice_printer.h"
#include "core/printing/thermal_invoice_printer.h"
#include "core/records/receipt_record.h"
#include "core/utils/answer_within.h"
#include "features/history/controller/history_notice.h"
#include "features/history/controller/order_receipt_printer_host.h"
#include "features/history/history_log.h"
#include "features/history/repository/history_repository.h"
#include "features/history/utils/invoice_pdf_generator.h"
#include "features/report/models/report_head_reader.h"
#include "kit/dialogs.h"
#include "kit/task.h"
#include "kit/translator.h"

using kit::translated;

namespace {

// Translated texts handed to the header reader as its defaults.
ReportHeadModel defaultPrintHeader() {
    ReportHeadModel header;
    header.name = translated(QStringLiteral("report_fallback_name"));
    header.ordersummary = translated(QStringLiteral("order_summary"));
    header.thankyou = translated(QStringLiteral("thank_you"));
    return header;
}

// A spinner over the screen while the receipt is prepared; closed by its own id, once.
class ProgressDialog {
public:
    ProgressDialog()
        : m_id(kit::Dialogs::instance().openDialog(
              QUrl(QStringLiteral("qrc:/Valdrin/Core/widgets/BusyDialog.qml")),
              {{QStringLiteral("blocking"), true}})) {}
    ~ProgressDialog() { close(); }
    // A copy would hold the same id and close the dialog a second time.
    ProgressDialog(const ProgressDialog &) = delete;
    ProgressDialog &operator=(const ProgressDialog &) = delete;

    void close() {
        // Zero marks a dialog already closed, so the destructor can follow an explicit close.
        // Through the destructor the spinner also goes on early returns and exceptions.
        if (m_id == 0)
            return;
        kit::Dialogs::instance().close(m_id);
        m_id = 0;
    }

private:
    int m_id;
};

// Builds a row from fetched details for an order that is in none of the loaded lists. The payment
// type is "split" when there are split payments and empty otherwise.
OrderHistoryItem rowFromDetails(const OrderDetailsResponseModel &details) {
    return receiptRecord(
        {.orderId = details.orderId,
         .subtotal = details.subtotal,
         .discount = details.discount,
         .total = details.totalAmount,
         .paymentType = details.splitPayments.isEmpty() ? QString() : QStringLiteral("split"),
         .refundedTotal = details.refundTotal,
         .createdAt = details.createdAt,
         .orderType = details.orderType,
         .staffName = details.staffName,
         .tableNo = details.tableNo,
         .deliveryAmount = details.deliveryAmount,
         .splitPayments = details.splitPayments});
}

} // namespace

OrderReceiptPrinter::OrderReceiptPrinter(OrderReceiptPrinterHost &host, HistoryRepository &repository)
    : m_host(host)
    , m_repository(repository) {}

void OrderReceiptPrinter::setIsPrinting(bool value) {
    if (m_isPrinting == value)
        return;
    m_isPrinting = value;
    emit isPrintingChanged();
}

// Fetches the server's PDF within a time limit. Timeout, error and unusable bytes are logged and
// all come back as nullopt, so callers have a single case to fall back on.
QCoro::Task<std::optional<QByteArray>> OrderReceiptPrinter::serverReceipt(QString uniqueId) {
    const kit::Liveness alive(this);
    qCDebug(lcHistory).noquote() << "HistoryController: Attempting to fetch server receipt PDF for order " +
                                        uniqueId;
    auto call = m_repository.getOrderReceiptPdf(uniqueId, std::nullopt);
    auto fetching = answerWithin(this, std::move(call), receiptPdfLimit);
    const TimedAnswer<std::optional<QByteArray>> answer = co_await std::move(fetching);
    if (!alive)
        co_return std::nullopt;
    if (!answer.answered) {
        qCDebug(lcHistory).noquote() << "HistoryController: Server receipt PDF timed out after 7 seconds";
        co_return std::nullopt;
    }
    if (answer.error) {
        qCDebug(lcHistory).noquote() << "HistoryController: Server receipt PDF failed: " + *answer.error;
        co_return std::nullopt;
    }
    // Flattens two levels of optional: no value at all and an answer holding no PDF both become
    // nullopt.
    const std::optional<QByteArray> bytes = answer.value.value_or(std::nullopt);
    if (!bytes || !ServerInvoicePrinter::isValidPdf(*bytes)) {
        qCDebug(lcHistory).noquote() << "HistoryController: Server receipt PDF was null or invalid";
        co_return std::nullopt;
    }
    // If sanitizing yields nothing, the bytes are used as received, since they have already passed
    // the validity check.
    co_return ThermalInvoicePrinter::sanitizePdfBytes(*bytes).value_or(*bytes);
}

// Lets printing errors through to the caller; both callers catch them.
QCoro::Task<void> OrderReceiptPrinter::printBytes(QByteArray pdf, QString uniqueId) {
    if (const auto printer = ThermalPrinterManager::findOrCreate().activePrinter())
        co_await ThermalInvoicePrinter::printPdfBytes(pdf, *printer, 1);
    else
        co_await ServerInvoicePrinter::openPdfPreview(QStringLiteral("receipt_") + uniqueId, pdf, 1);
}

// Tries in turn the server's PDF, an invoice from the details already open, an invoice from
// freshly fetched details, and finally the server invoice printer. Each step runs only if those
// before it could not be used.
QCoro::Task<void> OrderReceiptPrinter::printOrderReceipt(QString orderId) {
    const kit::Liveness alive(this);
    if (m_isPrinting)
        co_return;
    setIsPrinting(true);
    {
        // Lives in its own block, so it is gone before printInvoice opens a spinner of its own.
        ProgressDialog progress;
        const std::optional<QByteArray> pdf = co_await serverReceipt(orderId);
        if (!alive)
            co_return;
        if (pdf) {
            // Closed first, so the blocking spinner does not cover a preview.
            progress.close();
            std::optional<QString> failure;
            try {
                co_await printBytes(*pdf, orderId);
            } catch (const std::exception &error) {
                failure = errorText(error);
            }
            if (!alive)
                co_return;
            if (!failure) {
                setIsPrinting(false);
                co_return;
            }
            qCDebug(lcHistory).noquote()
                << "HistoryController.printOrderReceipt: Server PDF attempt failed: " + *failure;
        }
    }
    // Must be lowered before the fallback: printInvoice returns at once while the flag is set, and
    // nothing would be printed.
    setIsPrinting(false);
    qCDebug(lcHistory).noquote()
        << "HistoryController.printOrderReceipt: Falling back to local offline invoice generator...";

    const std::optional<OrderDetailsResponseModel> &opened = m_host.orderDetails();
    // The open details save a request, but only if they belong to this order, have lines and a
    // loaded row exists to go with them.
    if (opened && opened->orderId == orderId && !opened->items.isEmpty()) {
        if (const std::optional<OrderHistoryItem> row = m_host.findRow(orderId)) {
            co_await printInvoice(opened->items, *row);
            co_return;
        }
    }

    std::optional<OrderDetailsResponseModel> details;
    try {
        details = co_await m_repository.getOrderDetails(orderId);
    } catch (const std::exception &error) {
        // Only logged, because the last resort below can still print without details.
        qCDebug(lcHistory).noquote() << "Could not fetch details for local PDF: " + errorText(error);
    }
    if (!alive)
        co_return;
    if (details && !details->items.isEmpty()) {
        // A row from the loaded lists wins over one rebuilt from the details.
        const OrderHistoryItem row = m_host.findRow(orderId).value_or(rowFromDetails(*details));
        co_await printInvoice(details->items, row);
        co_return;
    }

    // Raised again because printInvoice, which sets the flag itself, is not part of this path.
    setIsPrinting(true);
    co_await ServerInvoicePrinter::printPdf(orderId, &m_repository);
    if (!alive)
        co_return;
    setIsPrinting(false);
}

// Takes lines and order by value, so the coroutine keeps its own copies if the page moves to
// another order while it is suspended.
QCoro::Task<void> OrderReceiptPrinter::printInvoice(QList<OrderDetailsItemModel> lines,
                                                    OrderHistoryItem order) {
    const kit::Liveness alive(this);
    if (m_isPrinting)
        co_return;
    // Checked before the flag and spinner are set, so this exit has nothing to undo.
    if (lines.isEmpty()) {
        history_notice::show(QStringLiteral("error"), translated(QStringLiteral("no_items_to_print")),
                             history_notice::warningColour);
        co_return;
    }
    setIsPrinting(true);
    ProgressDialog progress;
    std::optional<QString> failure;
    try {
        const ReportHeadModel header = co_await ReportHeadReader::read(defaultPrintHeader());
        if (!alive)
            co_return;
        // If the same order is open in the details, its type, staff, table and split payments
        // replace those of the row; the other fields, such as the totals, stay as passed in.
        OrderHistoryItem row = order;
        if (const std::optional<OrderDetailsResponseModel> &opened = m_host.orderDetails();
            opened && opened->orderId == order.uniqueId)
            row = order.copyWith({.orderType = opened->orderType,
                                  .staffName = opened->staffName,
                                  .tableNo = opened->tableNo,
                                  .splitPayments = opened->splitPayments});
        std::optional<QByteArray> pdf;
        // Without an id there is nothing to ask the server for, so the invoice is generated
        // locally.
        if (!row.uniqueId.isEmpty()) {
            pdf = co_await serverReceipt(row.uniqueId);
            if (!alive)
                co_return;
        }
        if (!pdf || pdf->isEmpty()) {
            qCDebug(lcHistory).noquote()
                << "HistoryController.printInvoice: Generating local offline invoice PDF as fallback...";
            pdf = co_await InvoicePdfGenerator::generateInvoice(lines, row, header);
            if (!alive)
                co_return;
        }
        progress.close();
        co_await printBytes(*pdf, row.uniqueId);
        if (!alive)
            co_return;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    // An exception can also arrive after this object is gone, so the guard is tested once more
    // before the flag is touched.
    if (!alive)
        co_return;
    if (failure) {
        // Needed when the failure came before printing began and the spinner is still up;
        // otherwise it does nothing.
        progress.close();
        history_notice::show(QStringLiteral("error"),
                             translated(QStringLiteral("could_not_print_invoice")) + QStringLiteral(": ") +
                                 *failure,
                             history_notice::errorColour);
    }
    // Shared by success and failure, so the next request is accepted either way.
    setIsPrinting(false);
}
