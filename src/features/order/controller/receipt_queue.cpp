/*
 * Prints receipts one at a time. enqueue puts a snapshot at the back of a deque and starts a
 * draining coroutine only when the host's auto-printing flag is down, so that flag alone keeps a
 * second drain from starting. The drain awaits print for the front snapshot until none is left.
 * print checks the preference, asks the repository for a PDF within a time limit and otherwise has
 * the local builder make one. The coroutines test a liveness guard before they touch members
 * again, since the queue may be destroyed while they are suspended.
 */
#include "features/order/controller/receipt_queue.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/records/receipt_record.h"
#include "core/services/local_receipt_builder.h"
#include "core/services/receipt_printer.h"
#include "core/utils/answer_within.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/order_log.h"
#include "features/order/repository/order_repository.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <QDateTime>
#include <QPointer>

#include <exception>

namespace {

// The creation time is taken here, in UTC with milliseconds, so a receipt that waited in the queue
// bears the time its own printing began, not that of the sale.
OrderHistoryItem receiptRecordOf(const OrderSubmissionSnapshot &snapshot) {
    return receiptRecord({.orderId = snapshot.orderId,
                          .subtotal = snapshot.subtotal,
                          .discount = snapshot.discount,
                          .total = snapshot.total,
                          .paymentType = snapshot.payment,
                          .username = snapshot.userName,
                          .createdAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
                          .orderType = snapshot.orderType,
                          .staffName = snapshot.staff,
                          .tableNo = snapshot.table,
                          .deliveryAddress = snapshot.deliveryAddress,
                          .deliveryAmount = snapshot.deliveryAmount,
                          .splitPayments = snapshot.splitPayments});
}

} // namespace

ReceiptQueue::ReceiptQueue(ReceiptQueueHost &host, OrderRepository &repository)
    : m_host(host)
    , m_repository(repository) {}

ReceiptQueue::~ReceiptQueue() = default;

void ReceiptQueue::enqueue(OrderSubmissionSnapshot snapshot) {
    m_waiting.push_back(std::move(snapshot));
    // The snapshot is already in the deque, and the running drain tests for more after each print,
    // so it needs no second start.
    if (m_host.isAutoPrinting())
        return;
    // Raised before the spawn: an enqueue that arrives while the first print is suspended must
    // find it set.
    m_host.setIsAutoPrinting(true);
    kit::spawn(printQueued(), QStringLiteral("Auto-print error: "));
}

QCoro::Task<void> ReceiptQueue::printQueued() {
    const kit::Liveness alive(this);
    while (alive && !m_waiting.empty()) {
        // Moved out and popped before the await, because enqueue may push to the deque during the
        // suspension.
        OrderSubmissionSnapshot next = std::move(m_waiting.front());
        m_waiting.pop_front();
        co_await print(std::move(next));
    }
    // Nothing suspends between the loop's last test and this line, so no snapshot is left behind
    // with the flag down.
    if (alive)
        m_host.setIsAutoPrinting(false);
}

// Standard exceptions end in a log line here, so one failed receipt does not keep the drain from
// the next.
QCoro::Task<void> ReceiptQueue::print(OrderSubmissionSnapshot snapshot) {
    const kit::Liveness alive(this);
    try {
        const auto enabled =
            co_await SharedPref::getSharedPreferenceBool(QStringLiteral("IsAutoPrintInvoiceEnabled"));
        // An empty answer counts as on; only an explicit false turns printing off.
        if (!alive || (enabled && !*enabled) || snapshot.isDraft || snapshot.isParkOrder)
            co_return;
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Auto-print error: " + errorText(error);
        co_return;
    }
    try {
        std::optional<json_fields::Json> header;
        const QString stored = co_await SharedPref::getReportHeadData();
        if (!alive)
            co_return;
        // The header stays unset when the stored text is empty, does not parse or is not a JSON
        // object.
        if (!stored.isEmpty())
            if (const auto parsed = json_fields::parse(stored); parsed && parsed->is_object())
                header = *parsed;
        const OrderHistoryItem record = receiptRecordOf(snapshot);

        auto &registry = kit::Registry::instance();
        ReceiptPrinter *printer =
            registry.isRegistered<ReceiptPrinter>() ? registry.find<ReceiptPrinter>() : nullptr;
        // Checked before the fetch, so no request goes out for a receipt that nothing can print.
        if (!printer) {
            qCInfo(lcOrder).noquote() << "No receipt printer is registered; the receipt of order " +
                                             snapshot.orderId + " is not printed.";
            co_return;
        }
        // Turns null if the printer is destroyed during an await; the raw pointer would dangle.
        const QPointer<ReceiptPrinter> printerAlive(printer);

        qCDebug(lcOrder).noquote() << "OrderController: Attempting to fetch server receipt PDF for order " +
                                          snapshot.orderId + "...";
        auto call = m_repository.getOrderReceiptPdf(snapshot.orderId);
        auto fetching = answerWithin(this, std::move(call), serverReceiptTimeout);
        const TimedAnswer<std::optional<QByteArray>> answer = co_await std::move(fetching);
        if (!alive || !printerAlive)
            co_return;
        // Flattens two optionals: no answer and an answer without a PDF both become nullopt.
        const std::optional<QByteArray> bytes = answer.value.value_or(std::nullopt);

        QByteArray pdf;
        if (!answer.answered || answer.error) {
            qCDebug(lcOrder).noquote()
                << "OrderController: Failed to fetch server receipt PDF: " +
                       answer.error.value_or(QStringLiteral("no answer within 7 seconds")) +
                       ". Falling back to offline local generator.";
        } else if (bytes && printer->isValidPdf(*bytes)) {
            pdf = printer->sanitizePdfBytes(*bytes).value_or(*bytes);
            qCDebug(lcOrder).noquote()
                << QStringLiteral("OrderController: Server receipt PDF downloaded successfully (%1 bytes)")
                       .arg(pdf.size());
        } else {
            qCDebug(lcOrder).noquote()
                << "OrderController: Server receipt PDF was null or invalid. Falling back to "
                   "offline local generator.";
        }

        // Emptiness is the one signal for the fallback, so a sanitized PDF that came out empty is
        // replaced too.
        if (pdf.isEmpty()) {
            qCDebug(lcOrder).noquote()
                << "OrderController: Generating local offline invoice PDF as fallback...";
            auto *builder = registry.findImplementation<LocalReceiptBuilder>();
            if (!builder) {
                qCInfo(lcOrder).noquote() << "No local receipt builder is registered; the receipt of order " +
                                                 snapshot.orderId + " is not printed.";
                co_return;
            }
            pdf = co_await builder->buildReceipt(snapshot.lines, record, header);
            if (!alive || !printerAlive)
                co_return;
        }
        if (!pdf.isEmpty())
            co_await printer->printReceipt(snapshot.orderId, pdf);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "OrderController: Invoice generation/print failed: " +
                                            errorText(error);
    }
}
