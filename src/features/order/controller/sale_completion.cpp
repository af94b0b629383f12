/*
 * Closes an accepted order in a fixed sequence. complete first copies the cart's lines, totals and
 * payment into the snapshot, because a later step empties the cart they are read from. It then
 * clears the cart and the persisted order id, starts the refreshes, leaves checkout and hands the
 * snapshot to the receipt queue after a pause. The table release and the refreshes are spawned as
 * tasks of their own, so the close does not wait for them. Drafts and parked orders take the same
 * path without the table release and the notice.
 */
#include "features/order/controller/sale_completion.h"

#include "core/platform/error_text.h"
#include "core/services/order_history_refresher.h"
#include "core/services/table_cart_access.h"
#include "features/order/controller/order_catalogue.h"
#include "features/order/controller/order_checkout.h"
#include "features/order/controller/order_notice_colors.h"
#include "features/order/controller/product_list_model.h"
#include "features/order/controller/receipt_queue.h"
#include "features/order/controller/sale_completion_host.h"
#include "features/order/order_log.h"
#include "kit/registry.h"
#include "kit/scheduler.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <exception>

using Json = json_fields::Json;

namespace {

// Add-on quantities count for the whole line and are not multiplied by its quantity: 2 units at
// 3.000 with an add-on of 0.500 taken 3 times give 6 + 1.5 = 7.5.
Json receiptLineOf(const ProductModel &line) {
    const double price = line.getEffectivePrice();
    double total = double(line.cartQuantity) * price;
    Json addons = Json::array();
    for (const AddonModel &addon : line.addons) {
        // An add-on with a quantity below 1 is neither listed nor charged.
        if (addon.qty < 1)
            continue;
        addons.push_back({{"title", json_fields::toStd(addon.title)},
                          {"price", json_fields::toStd(json_fields::fixed(addon.price, 3))},
                          {"qty", addon.qty}});
        total += addon.price * double(addon.qty);
    }
    Json receiptLine;
    receiptLine["id"] = line.id;
    receiptLine["product_name"] = json_fields::toStd(line.title);
    receiptLine["price"] = price;
    receiptLine["quantity"] = line.cartQuantity;
    // The add-ons travel as JSON text inside the line, and as an empty string, not "[]", when
    // there are none.
    receiptLine["addon_text"] = addons.empty() ? std::string() : addons.dump();
    receiptLine["total"] = total;
    receiptLine["is_refunded"] = 0;
    receiptLine["image"] = json_fields::toStd(line.thumb.value_or(QString()));
    return receiptLine;
}

// The parameters are taken by value because the spawned coroutine may still run after complete has
// moved its snapshot away.
QCoro::Task<void> releaseTableAfterOrder(QString orderId, QString tableNumber) {
    auto *tables = kit::Registry::instance().findImplementation<TableCartAccess>();
    if (!tables) {
        qCInfo(lcOrder).noquote() << "No table cart is registered; order " + orderId + " frees no table.";
        co_return;
    }
    try {
        co_await tables->releaseTableForOrder(orderId, tableNumber);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "❌ Error releasing table after order: " + errorText(error);
    }
}

// The two lists are read by separate tasks, so a failure of one leaves the other running.
void refreshHistory() {
    if (auto *history = kit::Registry::instance().findImplementation<OrderHistoryRefresher>()) {
        kit::spawn(history->fetchDraftHistoryTask(true), QStringLiteral("Error refreshing drafts: "));
        kit::spawn(history->fetchHistoryTask(true), QStringLiteral("Error refreshing history: "));
    } else {
        qCInfo(lcOrder).noquote() << "No order history is registered; its lists are not refreshed.";
    }
}

} // namespace

SaleCompletion::SaleCompletion(SaleCompletionHost &host, const ProductListModel &lines,
                               const OrderCheckout &checkout, OrderCatalogue &catalogue,
                               ReceiptQueue &receipts)
    : m_host(host)
    , m_lines(lines)
    , m_checkout(checkout)
    , m_catalogue(catalogue)
    , m_receipts(receipts) {}

void SaleCompletion::fillReceipt(OrderSubmissionSnapshot &snapshot) const {
    for (const ProductModel &line : m_lines.items())
        snapshot.lines.push_back(receiptLineOf(line));
    snapshot.subtotal = m_host.subtotal();
    snapshot.discount = m_host.discountAmount();
    snapshot.total = m_host.totalAmount();
    // Drafts and parked orders are recorded as cash, whatever is selected at checkout.
    snapshot.payment = snapshot.isDraft || snapshot.isParkOrder
                           ? QStringLiteral("cash")
                           : m_checkout.selectedPaymentMethod().toLower();
    snapshot.deliveryAddress = m_checkout.deliveryAddress();
    // The amount is held as text; blank or unreadable text counts as 0.
    snapshot.deliveryAmount = json_fields::parseDecimal(m_checkout.deliveryAmount().trimmed()).value_or(0);
    for (const auto &entry : m_checkout.splitPayments())
        snapshot.splitPayments.append(PaymentDetail{entry.first, entry.second});
    snapshot.userName = m_host.userName();
}

QCoro::Task<void> SaleCompletion::complete(OrderSubmissionSnapshot snapshot, QString cartOrderId) {
    const kit::Liveness alive(this);
    fillReceipt(snapshot);
    const bool placed = !snapshot.isDraft && !snapshot.isParkOrder;
    if (placed)
        kit::spawn(releaseTableAfterOrder(cartOrderId, snapshot.table),
                   QStringLiteral("❌ Error releasing table after order: "));
    m_host.setSubmissionLoading(false);
    m_host.clearCart();
    if (placed) {
        const auto &translator = kit::Translator::instance();
        m_host._showSafeSnackbar(translator.text(QStringLiteral("success")),
                                 translator.text(QStringLiteral("order_placed_number"),
                                                 {{QStringLiteral("order"), snapshot.orderId}}),
                                 order_notice_colors::success);
    }
    // The only await in this method: the snapshot is filled and the cart emptied before it can
    // suspend, and the members are used again only if the object outlived it.
    co_await m_host._persistCurrentOrderId(QString());
    if (!alive)
        co_return;
    refreshHistory();
    m_host.returnAfterOrder();
    kit::spawn(m_catalogue.refreshProductsAfterOrder(),
               QStringLiteral("Error during post-order product refresh: "));
    m_host.setIsSubmitting(false);
    // The callback owns the snapshot and is mutable so that it can move it on to the queue. Drafts
    // and parked orders are queued as well; ReceiptQueue::print drops them.
    kit::Scheduler::current().schedule(
        receiptPrintDelay, this,
        [this, snapshot = std::move(snapshot)]() mutable { m_receipts.enqueue(std::move(snapshot)); });
}
