#include "features/history/controller/history_controller.h"

#include "core/platform/error_text.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "core/printing/server_invoice_printer.h"
#include "core/printing/thermal_invoice_printer.h"
#include "core/records/receipt_record.h"
#include "core/utils/answer_within.h"
#include "features/history/history_log.h"
#include "features/history/utils/invoice_pdf_generator.h"
#include "features/report/models/report_head_reader.h"
#include "kit/dialogs.h"
#include "kit/notices.h"
#include "kit/task.h"
#include "kit/translator.h"

using kit::translated;

namespace {

void showPrintNotice(const QString &message, const QColor &background) {
    kit::Notice notice;
    notice.title = translated(QStringLiteral("error"));
    notice.message = message;
    notice.background = background;
    notice.textColor = Qt::white;
    notice.position = kit::Notice::Position::Bottom;
    kit::Notices::instance().show(notice);
}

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
    ProgressDialog(const ProgressDialog &) = delete;
    ProgressDialog &operator=(const ProgressDialog &) = delete;

    void close() {
        if (m_id == 0)
            return;
        kit::Dialogs::instance().close(m_id);
        m_id = 0;
    }

private:
    int m_id;
};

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

void HistoryController::setIsPrinting(bool value) {
    if (m_isPrinting == value)
        return;
    m_isPrinting = value;
    emit isPrintingChanged();
}

std::optional<OrderHistoryItem> HistoryController::findRow(const QString &uniqueId) const {
    for (const OrderHistoryListModel *list : {m_completed.rows, m_drafts.rows, m_archived.rows})
        for (const OrderHistoryItem &row : list->items())
            if (row.uniqueId == uniqueId)
                return row;
    return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> HistoryController::serverReceipt(QString uniqueId) {
    const kit::Liveness alive(this);
    qCDebug(lcHistory).noquote() << "HistoryController: Attempting to fetch server receipt PDF for order " +
                                        uniqueId;
    auto call = m_repository->getOrderReceiptPdf(uniqueId, std::nullopt);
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
    const std::optional<QByteArray> bytes = answer.value.value_or(std::nullopt);
    if (!bytes || !ServerInvoicePrinter::isValidPdf(*bytes)) {
        qCDebug(lcHistory).noquote() << "HistoryController: Server receipt PDF was null or invalid";
        co_return std::nullopt;
    }
    co_return ThermalInvoicePrinter::sanitizePdfBytes(*bytes).value_or(*bytes);
}

QCoro::Task<void> HistoryController::printBytes(QByteArray pdf, QString uniqueId) {
    if (const auto printer = ThermalPrinterManager::findOrCreate().activePrinter())
        co_await ThermalInvoicePrinter::printPdfBytes(pdf, *printer, 1);
    else
        co_await ServerInvoicePrinter::openPdfPreview(QStringLiteral("receipt_") + uniqueId, pdf, 1);
}

void HistoryController::printOrderReceipt(const QString &orderId) {
    kit::spawn(printOrderReceiptTask(orderId), QStringLiteral("Error printing receipt: "));
}

QCoro::Task<void> HistoryController::printOrderReceiptTask(QString orderId) {
    const kit::Liveness alive(this);
    if (m_isPrinting)
        co_return;
    setIsPrinting(true);
    {
        ProgressDialog progress;
        const std::optional<QByteArray> pdf = co_await serverReceipt(orderId);
        if (!alive)
            co_return;
        if (pdf) {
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
    setIsPrinting(false);
    qCDebug(lcHistory).noquote()
        << "HistoryController.printOrderReceipt: Falling back to local offline invoice generator...";

    if (m_orderDetails && m_orderDetails->orderId == orderId && !m_orderDetails->items.isEmpty()) {
        if (const std::optional<OrderHistoryItem> row = findRow(orderId)) {
            co_await printInvoice(m_orderDetails->items, *row);
            co_return;
        }
    }

    std::optional<OrderDetailsResponseModel> details;
    try {
        details = co_await m_repository->getOrderDetails(orderId);
    } catch (const std::exception &error) {
        qCDebug(lcHistory).noquote() << "Could not fetch details for local PDF: " + errorText(error);
    }
    if (!alive)
        co_return;
    if (details && !details->items.isEmpty()) {
        const OrderHistoryItem row = findRow(orderId).value_or(rowFromDetails(*details));
        co_await printInvoice(details->items, row);
        co_return;
    }

    setIsPrinting(true);
    co_await ServerInvoicePrinter::printPdf(orderId, m_repository);
    if (!alive)
        co_return;
    setIsPrinting(false);
}

QCoro::Task<void> HistoryController::printInvoice(QList<OrderDetailsItemModel> lines,
                                                  OrderHistoryItem order) {
    const kit::Liveness alive(this);
    if (m_isPrinting)
        co_return;
    if (lines.isEmpty()) {
        showPrintNotice(translated(QStringLiteral("no_items_to_print")), QColor(255, 152, 0));
        co_return;
    }
    setIsPrinting(true);
    ProgressDialog progress;
    std::optional<QString> failure;
    try {
        const ReportHeadModel header = co_await ReportHeadReader::read(defaultPrintHeader());
        if (!alive)
            co_return;
        OrderHistoryItem row = order;
        if (m_orderDetails && m_orderDetails->orderId == order.uniqueId)
            row = order.copyWith({.orderType = m_orderDetails->orderType,
                                  .staffName = m_orderDetails->staffName,
                                  .tableNo = m_orderDetails->tableNo,
                                  .splitPayments = m_orderDetails->splitPayments});
        std::optional<QByteArray> pdf;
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
    if (!alive)
        co_return;
    if (failure) {
        progress.close();
        showPrintNotice(translated(QStringLiteral("could_not_print_invoice")) + QStringLiteral(": ") +
                            *failure,
                        QColor(244, 67, 54));
    }
    setIsPrinting(false);
}
