/*
 * Parses an order's JSON lines and its optional stored header, then has InvoicePdfGenerator build
 * the PDF; a header that can't be read is replaced, while a failing line or a failing generator
 * reaches whoever awaits the task.
 */
#include "features/history/utils/invoice_receipt_builder.h"

#include "core/platform/error_text.h"
#include "features/history/history_log.h"
#include "features/history/models/order_details_item_model.h"
#include "features/history/utils/invoice_pdf_generator.h"

#include <exception>

ReportHeadModel InvoiceReceiptBuilder::fallbackHeader() {
    ReportHeadModel header;
    header.name = QStringLiteral("The Valdrin");
    header.ordersummary = QStringLiteral("Order Summary");
    header.thankyou = QStringLiteral("Thank You");
    return header;
}

QCoro::Task<QByteArray> InvoiceReceiptBuilder::buildReceipt(json_fields::Json lines, OrderHistoryItem order,
                                                            std::optional<json_fields::Json> header) {
    QList<OrderDetailsItemModel> receiptLines;
    for (const json_fields::Json &line : lines)
        receiptLines.append(OrderDetailsItemModel::fromJson(line));
    ReportHeadModel printHeader = fallbackHeader();
    if (header) {
        try {
            // The assignment happens only once parsing has returned, so a throw leaves the
            // fallback header whole. A header that does parse replaces it entirely, with no
            // merging field by field.
            printHeader = ReportHeadModel::fromJson(*header);
        } catch (const std::exception &error) {
            qCInfo(lcHistory).noquote()
                << "The stored print header is unreadable; the built-in one is used: " + errorText(error);
        }
    }
    co_return co_await InvoicePdfGenerator::generateInvoice(std::move(receiptLines), std::move(order),
                                                            std::move(printHeader));
}
