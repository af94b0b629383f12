/*
 * Applies, confirms and removes an order discount or a split payment, and keeps the controller's
 * money fields in step with the back office's replies. Without a network a discount is worked out
 * from the local subtotal and flagged in m_discountAwaitingServer; _confirmOfflineDiscount later
 * sends it, then adopts the returned figures or takes the discount back. Split payments can only
 * be submitted online, and applying a discount first drops a selected split. The coroutines take a
 * kit::Liveness before their first co_await and test it before touching members again, because the
 * controller may be destroyed while they are suspended.
 */
#include "features/order/controller/order_controller.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "features/order/controller/accepted_reply.h"
#include "features/order/controller/order_notice_colors.h"
#include "features/order/models/split_payment_rules.h"
#include "features/order/order_log.h"
#include "kit/task.h"

#include <algorithm>
#include <exception>

namespace colors = order_notice_colors;

namespace {

// The reply's "message" as text, or `fallback` when it sends none.
QString messageOr(const std::optional<OrderRepository::Json> &reply, const QString &fallback) {
    // A missing reply, a reply that is not an object and one without a message all take the
    // fallback, so callers can pass a refused or empty reply without testing it first.
    if (reply && reply->is_object() && json_fields::present(*reply, "message"))
        return json_fields::text(*reply, "message");
    return fallback;
}

} // namespace

// Works out discount and total from local figures alone. A percentage of 10 on a subtotal of 50
// gives 5; any other type is taken as a flat amount. The discount is held between 0 and the
// subtotal, so a flat 80 on 50 becomes 50 and only the delivery charge is left to pay. The inner
// max matters because std::clamp is undefined when its upper bound is below its lower one, as a
// negative subtotal would make it.
void OrderController::_applyDiscountLocally() {
    const double amount =
        m_discountType == QLatin1String("percentage") ? m_subtotal * m_discountValue / 100 : m_discountValue;
    setDiscountAmount(std::clamp(amount, 0.0, std::max(0.0, m_subtotal)));
    // Reads m_discountAmount, so it has to follow the setter above; with subtotal 50, discount 5
    // and delivery 3 the total is 48.
    setTotalAmount(std::max(0.0, m_subtotal - m_discountAmount + m_deliveryCharge));
}

QCoro::Task<void> OrderController::applyOrderDiscount() {
    const kit::Liveness alive(this);
    if (m_discountType.isEmpty()) {
        showNotice(QStringLiteral("error"), QStringLiteral("please_select_discount_type"), colors::error);
        co_return;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // a plain "<= 0" test would let NaN through.
    if (!(m_discountValue > 0))
        co_return;
    // The split is dropped on the device first and then, when online, at the back office. A failed
    // removal there is only logged, and the discount still goes ahead.
    if (SplitPaymentRules::isSplitMethod(m_selectedPaymentMethod)) {
        setSplitPayments({});
        setSelectedPaymentMethod(QString());
        QString orderId = m_currentOrderId;
        // The member can be empty before loadInitialData has filled it, so the id is then taken
        // from the same read that start-up uses.
        if (orderId.isEmpty())
            orderId = co_await _readCurrentOrderId();
        if (!alive)
            co_return;
        if (_isNetworkAvailable() && !orderId.isEmpty()) {
            try {
                co_await m_orderRepository->removeSplitPayment(orderId);
            } catch (const std::exception &error) {
                qCWarning(lcOrder).noquote()
                    << "Error removing split payment on discount apply: " + errorText(error);
            }
            if (!alive)
                co_return;
        }
    }
    // Asked afresh, since the connection may have changed during the awaits above.
    if (!_isNetworkAvailable()) {
        _applyDiscountLocally();
        // Kept until the back office has confirmed or refused it.
        m_discountAwaitingServer = m_discountAmount > 0;
        closeOpenForm();
        showNotice(QStringLiteral("discount_applied"), QStringLiteral("will_be_confirmed_when_connected"),
                   colors::success);
        co_return;
    }
    // The request names an order, so the cart is synced before the order id is tested; with no id
    // there is nothing to send.
    co_await ensureCartSynced();
    if (!alive || m_currentOrderId.isEmpty())
        co_return;
    setIsLoading(true);
    try {
        // These copies live in the coroutine frame, so the request keeps the values it started
        // with even if the members change while it is awaited.
        const QString type = m_discountType;
        const QString value = json_fields::decimalText(m_discountValue);
        const QString orderId = m_currentOrderId;
        const auto reply = co_await m_orderRepository->applyDiscount(type, value, orderId);
        if (!alive)
            co_return;
        if (!isAcceptedReply(reply)) {
            showNotice(QStringLiteral("failed"), messageOr(reply, QStringLiteral("unable_to_apply_discount")),
                       colors::error);
        } else {
            // The back office has now accepted a discount for this order, so
            // _confirmOfflineDiscount has nothing left to send.
            m_discountAwaitingServer = false;
            // In this reply order_total is stored as the subtotal and total as the amount to pay.
            // A subtotal that does not parse leaves the present one standing, while a discount
            // that does not parse counts as 0.
            if (json_fields::present(*reply, "order_total"))
                if (const auto subtotal = json_fields::decimal(json_fields::member(*reply, "order_total")))
                    setSubtotal(*subtotal);
            if (json_fields::present(*reply, "discount"))
                setDiscountAmount(json_fields::decimal(json_fields::member(*reply, "discount")).value_or(0));
            if (json_fields::present(*reply, "total")) {
                if (const auto total = json_fields::decimal(json_fields::member(*reply, "total")))
                    setTotalAmount(*total);
            } else {
                // Without a total in the reply the cart is fetched again rather than the total
                // being worked out here.
                co_await fetchAndSyncCart(false, true);
                if (!alive)
                    co_return;
            }
            closeOpenForm();
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Apply Discount Error: " + errorText(error);
        if (alive)
            showNotice(QStringLiteral("error"), QStringLiteral("failed_to_apply_discount"), colors::error);
    }
    // Acceptance, refusal and a caught exception all come through here, so the loading flag is
    // lowered in each case.
    if (alive)
        setIsLoading(false);
}

// Sends a discount that applyOrderDiscount could only apply locally. The waiting flag survives an
// exception or a missing reply, so a later call tries again; an accepted or refused answer lowers
// it. No loading flag is raised, and the user hears of it only on refusal.
QCoro::Task<void> OrderController::_confirmOfflineDiscount() {
    const kit::Liveness alive(this);
    if (!m_discountAwaitingServer || !_isNetworkAvailable())
        co_return;
    co_await ensureCartSynced();
    // The flag is tested again because removeOrderDiscount or a successful applyOrderDiscount may
    // have lowered it during the sync.
    if (!alive || !m_discountAwaitingServer || m_currentOrderId.isEmpty())
        co_return;
    // With the type or value gone there is nothing to confirm, so the flag is lowered instead of
    // leading every later call back here.
    if (m_discountType.isEmpty() || !(m_discountValue > 0)) {
        m_discountAwaitingServer = false;
        co_return;
    }
    const QString type = m_discountType;
    const QString value = json_fields::decimalText(m_discountValue);
    const QString orderId = m_currentOrderId;
    std::optional<OrderRepository::Json> reply;
    try {
        reply = co_await m_orderRepository->applyDiscount(type, value, orderId);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Apply Discount Error: " + errorText(error);
        co_return;
    }
    if (!alive)
        co_return;
    if (!reply) {
        // No answer: it is tried again at the next chance.
        co_return;
    }
    // Any answer settles the matter, so the flag goes down before the answer is judged.
    m_discountAwaitingServer = false;
    if (!isAcceptedReply(reply)) {
        // The refused discount is taken out of all three fields before the totals are
        // recalculated, so it cannot linger in the form or the cart.
        setDiscountAmount(0);
        setDiscountType(QString());
        setDiscountValue(0);
        _recalcTotalsLocally();
        showNotice(QStringLiteral("failed"), messageOr(reply, QStringLiteral("unable_to_apply_discount")),
                   colors::error);
        co_return;
    }
    if (json_fields::present(*reply, "discount"))
        setDiscountAmount(json_fields::decimal(json_fields::member(*reply, "discount")).value_or(0));
    // A total that does not parse leaves the figure already shown in place.
    if (const auto total = json_fields::decimal(json_fields::member(*reply, "total")))
        setTotalAmount(*total);
}

// Clears the discount on the device before asking the back office, so the cart changes at once.
// Offline, or with no order id, it ends there with a locally computed total. The silent argument
// only holds back the loading flag; a failed removal is still announced.
QCoro::Task<void> OrderController::removeOrderDiscount(bool closeDialog, bool silent) {
    const kit::Liveness alive(this);
    const auto clearDiscount = [this] {
        setDiscountAmount(0);
        setDiscountType(QString());
        setDiscountValue(0);
    };
    // Leaves the discount out altogether: subtotal 50 and delivery 3 give 53, whatever
    // m_discountAmount holds.
    const auto localTotal = [this] { setTotalAmount(std::max(0.0, m_subtotal + m_deliveryCharge)); };
    clearDiscount();
    // Stops _confirmOfflineDiscount from later sending the discount that was just removed.
    m_discountAwaitingServer = false;
    if (!_isNetworkAvailable() || m_currentOrderId.isEmpty()) {
        localTotal();
        if (closeDialog)
            closeOpenForm();
        co_return;
    }
    if (!silent)
        setIsLoading(true);
    // Stays false on a refusal and on an exception alike, so both are handled by the one failure
    // block below.
    bool removed = false;
    try {
        const QString orderId = m_currentOrderId;
        const auto reply = co_await m_orderRepository->removeDiscount(orderId);
        if (!alive)
            co_return;
        removed = isAcceptedReply(reply);
        if (removed) {
            // Cleared a second time because another coroutine, such as fetchActiveDiscount, may
            // have filled the fields while the request was out.
            clearDiscount();
            co_await fetchAndSyncCart(false, true);
            if (!alive)
                co_return;
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Remove Discount Error: " + errorText(error);
    }
    if (!alive)
        co_return;
    if (!removed) {
        clearDiscount();
        localTotal();
        // The back office may still hold the discount: the form stays and the cart shows its truth.
        showNotice(QStringLiteral("error"), QStringLiteral("failed_to_remove_discount"), colors::error);
        co_await fetchAndSyncCart(false, true);
        if (!alive)
            co_return;
        closeDialog = false;
    }
    if (closeDialog)
        closeOpenForm();
    if (!silent)
        setIsLoading(false);
}

// Reads the order's discount back into the type and value fields only; the discount amount and
// totals are left alone. A refusal or an exception empties both fields, so no earlier discount
// stays in them.
QCoro::Task<void> OrderController::fetchActiveDiscount() {
    const kit::Liveness alive(this);
    if (m_currentOrderId.isEmpty() || !_isNetworkAvailable())
        co_return;
    setIsLoading(true);
    try {
        const QString orderId = m_currentOrderId;
        const auto reply = co_await m_orderRepository->getDiscount(orderId);
        if (!alive)
            co_return;
        if (isAcceptedReply(reply)) {
            const QString type = json_fields::text(*reply, "discount_type");
            setDiscountType(type);
            // The rate of a percentage discount comes under a different key from a flat amount.
            // Reading the wrong one would turn money into a rate, for example 5 off a subtotal of
            // 50 into 5 percent instead of 10.
            const char *key = type == QLatin1String("percentage") ? "discount_percent" : "discount";
            const auto &raw = json_fields::member(*reply, key);
            setDiscountValue(raw.is_null() ? 0 : json_fields::decimal(raw).value_or(0));
        } else {
            setDiscountType(QString());
            setDiscountValue(0);
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Fetch Active Discount Error: " + errorText(error);
        if (alive) {
            setDiscountType(QString());
            setDiscountValue(0);
        }
    }
    if (alive)
        setIsLoading(false);
}

// Returns true only once the back office has accepted the split; until then the local split and
// payment method stay as they were. The amounts are taken by value so that they outlive the
// suspensions.
QCoro::Task<bool> OrderController::submitSplitPayment(OrderRepository::PaymentAmounts amounts) {
    const kit::Liveness alive(this);
    if (!_isNetworkAvailable()) {
        showNotice(QStringLiteral("error"), QStringLiteral("no_internet_connection"), colors::error);
        co_return false;
    }
    if (!SplitPaymentRules::allValid(amounts)) {
        showNotice(QStringLiteral("error"), QStringLiteral("Split amounts must be numbers of 0 or more."),
                   colors::error);
        co_return false;
    }
    co_await ensureCartSynced();
    if (!alive)
        co_return false;
    const QString orderId = co_await _readCurrentOrderId();
    if (!alive)
        co_return false;
    if (orderId.isEmpty()) {
        showNotice(QStringLiteral("error"), QStringLiteral("no_active_order"), colors::error);
        co_return false;
    }
    setIsLoading(true);
    bool done = false;
    try {
        // Read after the cart sync, so the split is sent against the total that stands at that
        // point.
        const double total = m_totalAmount;
        const auto reply = co_await m_orderRepository->applySplitPayment(orderId, amounts, total);
        if (!alive)
            co_return false;
        if (!isAcceptedReply(reply)) {
            showNotice(QStringLiteral("error"),
                       messageOr(reply, QStringLiteral("Failed to apply split payment")), colors::error);
        } else {
            setSplitPayments(amounts);
            // The first pay mode recognised as a split gives its own name, so the selection
            // matches an entry of m_payModes; the literal is used only when none is found.
            QString method = QStringLiteral("split");
            for (const PayModeModel &mode : std::as_const(m_payModes)) {
                if (SplitPaymentRules::isSplitMethod(mode.name)) {
                    method = mode.name;
                    break;
                }
            }
            setSelectedPaymentMethod(method);
            closeOpenForm();
            done = true;
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error submitting split payment: " + errorText(error);
        if (alive)
            showNotice(QStringLiteral("error"), QStringLiteral("error_occurred"), colors::error);
    }
    if (alive)
        setIsLoading(false);
    co_return done;
}

// Unlike applyOrderDiscount, which drops the local split before asking, this keeps it until the
// back office accepts the removal. A refusal or error therefore leaves the split and the form as
// they were and returns false.
QCoro::Task<bool> OrderController::submitRemoveSplitPayment() {
    const kit::Liveness alive(this);
    if (!_isNetworkAvailable()) {
        showNotice(QStringLiteral("error"), QStringLiteral("no_internet_connection"), colors::error);
        co_return false;
    }
    co_await ensureCartSynced();
    if (!alive)
        co_return false;
    const QString orderId = co_await _readCurrentOrderId();
    if (!alive)
        co_return false;
    if (orderId.isEmpty()) {
        showNotice(QStringLiteral("error"), QStringLiteral("no_active_order"), colors::error);
        co_return false;
    }
    setIsLoading(true);
    bool done = false;
    try {
        const auto reply = co_await m_orderRepository->removeSplitPayment(orderId);
        if (!alive)
            co_return false;
        if (!isAcceptedReply(reply)) {
            showNotice(QStringLiteral("error"),
                       messageOr(reply, QStringLiteral("Failed to remove split payment")), colors::error);
        } else {
            setSplitPayments({});
            setSelectedPaymentMethod(QString());
            closeOpenForm();
            showNotice(QStringLiteral("success"), messageOr(reply, QStringLiteral("Split payment removed")),
                       colors::success);
            done = true;
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error removing split payment: " + errorText(error);
        if (alive)
            showNotice(QStringLiteral("error"), QStringLiteral("error_occurred"), colors::error);
    }
    if (alive)
        setIsLoading(false);
    co_return done;
}

double OrderController::totalSplitAmount() const {
    return SplitPaymentRules::sumOf(m_splitPayments);
}

double OrderController::remainingSplitAmount() const {
    return SplitPaymentRules::remaining(m_totalAmount, m_splitPayments);
}

// Collecting 60 for a total of 47.50 gives 12.50 to hand back; the result is negative while less
// than the total has been collected.
double OrderController::cashAmountRefund() const {
    return m_collectedAmount - m_totalAmount;
}
