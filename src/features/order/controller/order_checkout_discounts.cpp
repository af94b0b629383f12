/*
 * Computes, sends and takes back the order's discount and split payment, keeping the host's totals
 * in step. Each network step is a coroutine that can outlive the checkout: a kit::Liveness taken
 * at the start is tested after a wait, before members or the host are touched again. Online, the
 * back office's figures replace the local ones. Offline, a discount is worked out locally and
 * m_discountAwaitingServer stays set until confirmOfflineDiscount gets an answer. The two split
 * calls share sendSplitCall and differ only in the request they make and in what an accepted reply
 * changes.
 */
#include "features/order/controller/order_checkout.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "features/order/controller/accepted_reply.h"
#include "features/order/controller/order_notice_colors.h"
#include "features/order/models/checkout_rules.h"
#include "features/order/models/split_payment_rules.h"
#include "features/order/order_log.h"
#include "kit/dialogs.h"
#include "kit/task.h"

#include <algorithm>
#include <exception>

namespace colors = order_notice_colors;

namespace {

// The reply's "message" as text, or `fallback` when it sends none.
QString messageOr(const std::optional<OrderRepository::Json> &reply, const QString &fallback) {
    // The object test comes first because a reply can be missing or be some other JSON value,
    // which has no fields to look up.
    if (reply && reply->is_object() && json_fields::present(*reply, "message"))
        return json_fields::text(*reply, "message");
    return fallback;
}

} // namespace

// Goes by position, not by kind of form: the last dialog in the open list is closed, and with none
// open nothing happens.
void OrderCheckout::closeOpenForm() {
    auto &dialogs = kit::Dialogs::instance();
    if (!dialogs.open().empty())
        dialogs.close(dialogs.open().back().id);
}

// The total reads the discount amount set just before it, so the order of the two steps matters.
// With a subtotal of 100, a discount of 10 and delivery of 5 the total is 95; a discount of 30 on
// 20 plus 5 would give -5 and is held at 0.
void OrderCheckout::applyDiscountLocally() {
    m_host.setDiscountAmount(
        CheckoutRules::discountAmount(m_discountType, m_discountValue, m_host.subtotal()));
    m_host.setTotalAmount(
        std::max(0.0, m_host.subtotal() - m_host.discountAmount() + m_host.deliveryCharge()));
}

// Resets the amount, type and value only. The total and m_discountAwaitingServer stay as they
// were, so callers bring those up to date themselves.
void OrderCheckout::clearDiscount() {
    m_host.setDiscountAmount(0);
    setDiscountType(QString());
    setDiscountValue(0);
}

// The local split and pay mode go first, whatever the back office says later. A failed removal
// call is only logged, and the caller carries on with the discount.
QCoro::Task<void> OrderCheckout::dropSplitPaymentForDiscount() {
    const kit::Liveness alive(this);
    setSplitPayments({});
    setSelectedPaymentMethod(QString());
    // An order without a current id may still get one from the host, which can mean a wait; hence
    // the liveness test that follows, placed ahead of the host calls in the same condition.
    QString orderId = m_host.currentOrderId();
    if (orderId.isEmpty())
        orderId = co_await m_host.checkoutOrderId();
    if (!alive || !m_host.isNetworkAvailable() || orderId.isEmpty())
        co_return;
    try {
        co_await m_repository.removeSplitPayment(orderId);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error removing split payment on discount apply: " + errorText(error);
    }
}

// Sends the chosen discount, or applies it locally when offline. A refusal or a failure leaves the
// form open with the type and value still in place, so the cashier can correct them and try again.
QCoro::Task<void> OrderCheckout::applyOrderDiscount() {
    const kit::Liveness alive(this);
    if (m_discountType.isEmpty()) {
        m_host.showCheckoutNotice(QStringLiteral("error"), QStringLiteral("please_select_discount_type"),
                                  colors::error);
        co_return;
    }
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // values.
    if (!(m_discountValue > 0))
        co_return;
    if (SplitPaymentRules::isSplitMethod(m_selectedPaymentMethod)) {
        co_await dropSplitPaymentForDiscount();
        if (!alive)
            co_return;
    }
    // Asked only after the split payment has been dropped, since that step can wait on the network
    // and the connection may have changed meanwhile.
    if (!m_host.isNetworkAvailable()) {
        applyDiscountLocally();
        // Kept until the back office has confirmed or refused it.
        m_discountAwaitingServer = m_host.discountAmount() > 0;
        closeOpenForm();
        m_host.showCheckoutNotice(QStringLiteral("discount_applied"),
                                  QStringLiteral("will_be_confirmed_when_connected"), colors::success);
        co_return;
    }
    // Cart edits must arrive first, or the discount would be applied to an outdated order. The id
    // is looked at only afterwards, because it may be empty until then.
    co_await m_host.cartReachedBackOffice();
    if (!alive || m_host.currentOrderId().isEmpty())
        co_return;
    m_host.showCheckoutLoading(true);
    try {
        // Local copies keep the request's values fixed while the coroutine is suspended, even if
        // the cashier changes the fields.
        const QString type = m_discountType;
        const QString value = json_fields::decimalText(m_discountValue);
        const QString orderId = m_host.currentOrderId();
        const auto reply = co_await m_repository.applyDiscount(type, value, orderId);
        if (!alive)
            co_return;
        if (!isAcceptedReply(reply)) {
            m_host.showCheckoutNotice(QStringLiteral("failed"),
                                      messageOr(reply, QStringLiteral("unable_to_apply_discount")),
                                      colors::error);
        } else {
            // An accepted discount also settles one applied earlier offline, so
            // confirmOfflineDiscount will not send it a second time.
            m_discountAwaitingServer = false;
            // A subtotal that is missing or unreadable leaves the current one in place, whereas a
            // "discount" that is sent but unreadable counts as 0.
            if (json_fields::present(*reply, "order_total"))
                if (const auto subtotal = json_fields::decimal(json_fields::member(*reply, "order_total")))
                    m_host.setSubtotal(*subtotal);
            if (json_fields::present(*reply, "discount"))
                m_host.setDiscountAmount(
                    json_fields::decimal(json_fields::member(*reply, "discount")).value_or(0));
            // Only a reply without "total" triggers a reload of the cart; a total that is sent but
            // cannot be read leaves the present one.
            if (json_fields::present(*reply, "total")) {
                if (const auto total = json_fields::decimal(json_fields::member(*reply, "total")))
                    m_host.setTotalAmount(*total);
            } else {
                co_await m_host.reloadCartTotals();
                if (!alive)
                    co_return;
            }
            closeOpenForm();
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Apply Discount Error: " + errorText(error);
        if (alive)
            m_host.showCheckoutNotice(QStringLiteral("error"), QStringLiteral("failed_to_apply_discount"),
                                      colors::error);
    }
    if (alive)
        m_host.showCheckoutLoading(false);
}

// Does nothing unless a discount is waiting and the network is back. An exception or a missing
// reply keeps the flag, so a later call tries again; any actual reply, accepted or refused, ends
// the waiting.
QCoro::Task<void> OrderCheckout::confirmOfflineDiscount() {
    const kit::Liveness alive(this);
    if (!m_discountAwaitingServer || !m_host.isNetworkAvailable())
        co_return;
    co_await m_host.cartReachedBackOffice();
    // The flag is tested again because the discount may have been removed or confirmed during the
    // wait for the cart.
    if (!alive || !m_discountAwaitingServer || m_host.currentOrderId().isEmpty())
        co_return;
    // Nothing is left to confirm once the type or value has been emptied, so the flag is dropped
    // without a call.
    if (m_discountType.isEmpty() || !(m_discountValue > 0)) {
        m_discountAwaitingServer = false;
        co_return;
    }
    const QString type = m_discountType;
    const QString value = json_fields::decimalText(m_discountValue);
    const QString orderId = m_host.currentOrderId();
    std::optional<OrderRepository::Json> reply;
    try {
        reply = co_await m_repository.applyDiscount(type, value, orderId);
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
    m_discountAwaitingServer = false;
    if (!isAcceptedReply(reply)) {
        // The discount is cleared before the totals are recalculated, so that the new totals start
        // without it.
        clearDiscount();
        m_host.recalcTotals();
        m_host.showCheckoutNotice(QStringLiteral("failed"),
                                  messageOr(reply, QStringLiteral("unable_to_apply_discount")),
                                  colors::error);
        co_return;
    }
    if (json_fields::present(*reply, "discount"))
        m_host.setDiscountAmount(json_fields::decimal(json_fields::member(*reply, "discount")).value_or(0));
    if (const auto total = json_fields::decimal(json_fields::member(*reply, "total")))
        m_host.setTotalAmount(*total);
}

// Clears the discount on screen before asking the back office. Offline or without an order id the
// work ends there, with a locally computed total. `silent` hides only the loading state; a failed
// removal is still announced.
QCoro::Task<void> OrderCheckout::removeOrderDiscount(bool closeDialog, bool silent) {
    const kit::Liveness alive(this);
    // The total with no discount: a subtotal of 40 and delivery of 5 give 45.
    const auto localTotal = [this] {
        m_host.setTotalAmount(std::max(0.0, m_host.subtotal() + m_host.deliveryCharge()));
    };
    clearDiscount();
    m_discountAwaitingServer = false;
    if (!m_host.isNetworkAvailable() || m_host.currentOrderId().isEmpty()) {
        localTotal();
        if (closeDialog)
            closeOpenForm();
        co_return;
    }
    if (!silent)
        m_host.showCheckoutLoading(true);
    // Carries the outcome out of the try block, because C++ does not allow co_await inside a catch
    // handler and the failure path below has to wait for a reload. It also stays true if that
    // first reload throws after an accepted removal.
    bool removed = false;
    try {
        const QString orderId = m_host.currentOrderId();
        const auto reply = co_await m_repository.removeDiscount(orderId);
        if (!alive)
            co_return;
        removed = isAcceptedReply(reply);
        if (removed) {
            // Cleared a second time because a type or value may have been set while the call was
            // under way.
            clearDiscount();
            co_await m_host.reloadCartTotals();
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
        // Gives the cart a consistent total at once, before the reload brings the back office's
        // figures.
        localTotal();
        // The back office may still hold the discount: the form stays and the cart shows its truth.
        m_host.showCheckoutNotice(QStringLiteral("error"), QStringLiteral("failed_to_remove_discount"),
                                  colors::error);
        co_await m_host.reloadCartTotals();
        if (!alive)
            co_return;
        closeDialog = false;
    }
    if (closeDialog)
        closeOpenForm();
    if (!silent)
        m_host.showCheckoutLoading(false);
}

// Fills the type and value from the discount held by the back office; the discount amount and the
// totals are not touched. A refused or failed call leaves no discount selected.
QCoro::Task<void> OrderCheckout::fetchActiveDiscount() {
    const kit::Liveness alive(this);
    if (m_host.currentOrderId().isEmpty() || !m_host.isNetworkAvailable())
        co_return;
    m_host.showCheckoutLoading(true);
    try {
        const QString orderId = m_host.currentOrderId();
        const auto reply = co_await m_repository.getDiscount(orderId);
        if (!alive)
            co_return;
        if (isAcceptedReply(reply)) {
            const QString type = json_fields::text(*reply, "discount_type");
            setDiscountType(type);
            // The value has to match its type: for "percentage" with a discount_percent of 10 and
            // a discount of 4, the value becomes 10, while for another type it would be 4.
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
        m_host.showCheckoutLoading(false);
}

// Returns true only when the reply was accepted and `accepted` ran to its end. Both callbacks are
// parameters, so they live in the coroutine's frame and their captures last through the waits.
QCoro::Task<bool> OrderCheckout::sendSplitCall(SplitSend send, QString refusal, QString failure,
                                               SplitAccepted accepted) {
    const kit::Liveness alive(this);
    const std::optional<QString> orderId = co_await orderIdForCall(MissingOrder::notice);
    // No order and an order still without an id both end here, before the loading state is
    // switched on.
    if (!alive || !orderId || orderId->isEmpty())
        co_return false;
    m_host.showCheckoutLoading(true);
    bool done = false;
    try {
        auto sending = send(*orderId);
        const std::optional<OrderRepository::Json> reply = co_await std::move(sending);
        if (!alive)
            co_return false;
        if (!isAcceptedReply(reply)) {
            m_host.showCheckoutNotice(QStringLiteral("error"), messageOr(reply, refusal), colors::error);
        } else {
            // Runs before `done` is set, so an exception thrown in the callback is reported as a
            // failure.
            accepted(reply);
            done = true;
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << failure + errorText(error);
        if (alive)
            m_host.showCheckoutNotice(QStringLiteral("error"), QStringLiteral("error_occurred"),
                                      colors::error);
    }
    if (alive)
        m_host.showCheckoutLoading(false);
    co_return done;
}

QCoro::Task<bool> OrderCheckout::submitSplitPayment(OrderRepository::PaymentAmounts amounts) {
    // Offline, the order's lookup says so before the amounts are looked at.
    if (m_host.isNetworkAvailable() && !SplitPaymentRules::allValid(amounts)) {
        m_host.showCheckoutNotice(QStringLiteral("error"),
                                  QStringLiteral("Split amounts must be numbers of 0 or more."),
                                  colors::error);
        co_return false;
    }
    // The total is read when the request is made, after the wait for cart edits, so the split is
    // sent against the up-to-date total and not the one shown when the form was submitted.
    SplitSend send = [this, amounts](QString orderId) {
        return m_repository.applySplitPayment(std::move(orderId), amounts, m_host.totalAmount());
    };
    // The amounts and pay mode are stored only on acceptance; a refused split leaves the earlier
    // choice and the open form alone.
    SplitAccepted accepted = [this, amounts](const std::optional<OrderRepository::Json> &) {
        setSplitPayments(amounts);
        setSelectedPaymentMethod(CheckoutRules::splitMethodOf(m_payModes));
        closeOpenForm();
    };
    auto call = sendSplitCall(std::move(send), QStringLiteral("Failed to apply split payment"),
                              QStringLiteral("Error submitting split payment: "), std::move(accepted));
    co_return co_await std::move(call);
}

// The stored split and the pay mode are emptied only once the back office agrees, unlike
// dropSplitPaymentForDiscount, which empties them first.
QCoro::Task<bool> OrderCheckout::submitRemoveSplitPayment() {
    SplitSend send = [this](QString orderId) { return m_repository.removeSplitPayment(std::move(orderId)); };
    SplitAccepted accepted = [this](const std::optional<OrderRepository::Json> &reply) {
        setSplitPayments({});
        setSelectedPaymentMethod(QString());
        closeOpenForm();
        m_host.showCheckoutNotice(QStringLiteral("success"),
                                  messageOr(reply, QStringLiteral("Split payment removed")), colors::success);
    };
    auto call = sendSplitCall(std::move(send), QStringLiteral("Failed to remove split payment"),
                              QStringLiteral("Error removing split payment: "), std::move(accepted));
    co_return co_await std::move(call);
}

double OrderCheckout::totalSplitAmount() const {
    return SplitPaymentRules::sumOf(m_splitPayments);
}

// Measured against the host's current total, so the result moves when a discount or delivery
// charge changes it.
double OrderCheckout::remainingSplitAmount() const {
    return SplitPaymentRules::remaining(m_host.totalAmount(), m_splitPayments);
}

// Not limited to zero: 50 collected for a total of 45 gives 5 to hand back, while 40 gives -5, the
// sum still owed.
double OrderCheckout::cashAmountRefund() const {
    return m_collectedAmount - m_host.totalAmount();
}
