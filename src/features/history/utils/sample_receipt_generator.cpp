/*
 * Builds a test receipt by the same generator as a real one: the print header is read first, then
 * a made-up order and its lines are laid out under it. The order's time is taken at the call. Its
 * amounts are constants that have to agree with the lines.
 */
#include "features/history/utils/sample_receipt_generator.h"

#include "core/platform/app_settings.h"
#include "features/history/utils/invoice_pdf_generator.h"
#include "features/report/models/report_head_reader.h"

namespace {

OrderDetailsItemModel sampleLine(qint64 id, const QString &name, double price) {
    OrderDetailsItemModel line;
    line.id = id;
    line.productName = name;
    line.price = price;
    line.quantity = 1;
    // Equal to the unit price only because the quantity is fixed at 1.
    line.total = price;
    line.isRefunded = 0;
    return line;
}

} // namespace

QCoro::Task<QByteArray> SampleReceiptGenerator::sampleReceiptPdf() {
    auto reading = ReportHeadReader::read(defaultHeader());
    ReportHeadModel header = co_await std::move(reading);
    // The generator takes its parameters by value, so the temporary lines and order live on inside
    // its coroutine until the next statement awaits it.
    auto building = InvoicePdfGenerator::generateInvoice(
        sampleLines(), sampleOrder(QDateTime::currentDateTimeUtc()), header);
    const QByteArray pdf = co_await std::move(building);
    co_return pdf;
}

ReportHeadModel SampleReceiptGenerator::defaultHeader() {
    ReportHeadModel header;
    header.name = AppSettings::defaultStoreName();
    header.ordersummary = QStringLiteral("Order Summary");
    header.thankyou = QStringLiteral("Thank you for visiting");
    header.mobile = AppSettings::defaultStorePhone();
    header.address = AppSettings::defaultStoreAddress();
    return header;
}

OrderHistoryItem SampleReceiptGenerator::sampleOrder(const QDateTime &createdAt) {
    OrderHistoryItem order;
    order.id = 26031;
    order.uniqueId = QStringLiteral("26031");
    // Nothing adds the lines up: 1.5 + 1.75 = 3.25, with no discount and no delivery amount, so a
    // changed sample price must be carried into both totals here.
    order.orderTotal = 3.25;
    order.discount = 0;
    order.total = 3.25;
    order.orderStatus = QStringLiteral("completed");
    order.paymentType = QStringLiteral("Online");
    order.paymentStatus = QStringLiteral("paid");
    order.isVoid = QStringLiteral("no");
    order.refundedTotal = 0;
    order.isDraft = QStringLiteral("0");
    order.username = QStringLiteral("posadmin");
    order.name = QStringLiteral("Customer");
    // Converted before formatting so the text ends in Z whatever zone the caller used: 12:30 at
    // UTC+3 is written as 09:30:00.000Z.
    order.createdAt = createdAt.toUTC().toString(Qt::ISODateWithMs);
    order.orderFrom = QStringLiteral("pos");
    order.orderType = QStringLiteral("Online");
    order.staffName = QStringLiteral("posadmin");
    order.deliveryAddress = AppSettings::sampleDeliveryAddress();
    order.deliveryAmount = 0;
    order.isArchived = false;
    return order;
}

QList<OrderDetailsItemModel> SampleReceiptGenerator::sampleLines() {
    return {sampleLine(1, QStringLiteral("Iced Rose Lemonade"), 1.5),
            sampleLine(2, QStringLiteral("Iced Rose Latte"), 1.75)};
}
