/*
 * Takes an order from the button press to a paid order or to one kept on the device. submit checks
 * the cart and raises the busy flags, send waits for the cart to reach the back office, and pay
 * sends the payment with the time that is left. Both waits run on detached tasks that report
 * through shared objects, so a slow answer can be abandoned without leaving a dangling reference.
 * Every path that gives up ends in keep or fail, which lower the busy flags again; after an
 * accepted payment completeSubmission takes over.
 */
#include "features/order/controller/order_submission.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/services/connectivity_service.h"
#include "features/order/controller/order_notice_colors.h"
#include "features/order/order_log.h"
#include "features/order/repository/order_repository_support.h"
#include "kit/scheduler.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <exception>
#include <stdexcept>

namespace colors = order_notice_colors;
using Json = OrderRepository::Json;

namespace {

QString placedOrderIdOf(const Json &reply, const QString &sent) {
    // The first key present wins: a reply with order_id 9 and id 7 gives "9". If none is there,
    // the id that was sent is used.
    for (const char *key : {"order_id", "orderid", "id"})
        if (json_fields::present(reply, key))
            return json_fields::text(reply, key);
    return sent;
}

QString offlineActionOf(bool isDraft) {
    return isDraft ? QStringLiteral("draft") : QStringLiteral("place_order");
}

QString translated(const QString &key) {
    return kit::Translator::instance().text(key);
}

} // namespace

OrderSubmission::OrderSubmission(OrderSubmissionHost &host, OrderRepository &repository)
    : m_host(host)
    , m_repository(repository) {}

OrderSubmission::~OrderSubmission() = default;

QCoro::Task<void> OrderSubmission::submit(bool isDraft, bool isParkOrder) {
    const kit::Liveness alive(this);
    if (m_host.isSubmitting()) {
        qCInfo(lcOrder).noquote() << "A submission runs already; the press is ignored.";
        co_return;
    }
    // Taken before the first wait, so that staff, table and order type are those of the moment of
    // the press.
    OrderSubmissionSnapshot snapshot = m_host.takeSnapshot(isDraft, isParkOrder);
    qCInfo(lcOrder).noquote() << "Submitting order: orderType=" + snapshot.orderType +
                                     ", staff=" + snapshot.staff + ", table=" + snapshot.table;
    // Runs before the busy flag goes up, so a refusal has nothing to undo and the next press is
    // accepted.
    if (!passesChecks(isDraft, isParkOrder))
        co_return;

    m_host.setIsSubmitting(true);
    // Both waits are measured from this moment; together they share one bound instead of getting
    // one each.
    const qint64 pressedAt = kit::Scheduler::current().nowMs();
    if (!m_host.isNetworkAvailable()) {
        // No order id is passed along, because no payment was attempted under one.
        co_await m_host._saveOrderOffline(offlineActionOf(isDraft), std::nullopt);
        if (alive)
            m_host.setIsSubmitting(false);
        co_return;
    }

    m_host.setSubmissionLoading(true);
    try {
        co_await send(std::move(snapshot), pressedAt);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Submit Order Error: " + errorText(error);
        // The exception can surface after the submission was destroyed, and fail would then use a
        // host reference that is no longer there.
        if (!alive)
            co_return;
        fail(QStringLiteral("error"), translated(QStringLiteral("failed_to_submit_order")));
    }
}

bool OrderSubmission::passesChecks(bool isDraft, bool isParkOrder) {
    const SubmissionRules::Verdict verdict =
        SubmissionRules::check(m_host.submissionCart(), isDraft, isParkOrder);
    if (verdict.refusal) {
        m_host._showSafeSnackbar(translated(QStringLiteral("error")), translated(*verdict.refusal),
                                 colors::error);
        return false;
    }
    // The rules return the method to use, which is written back so that pay reads the same one
    // from the cart summary.
    m_host.setSelectedPaymentMethod(verdict.paymentMethod);
    return true;
}

QCoro::Task<void> OrderSubmission::send(OrderSubmissionSnapshot snapshot, qint64 pressedAt) {
    const kit::Liveness alive(this);
    const std::optional<std::chrono::milliseconds> left =
        co_await cartReached(offlineActionOf(snapshot.isDraft), pressedAt);
    // An empty result means the order was already kept or the submission is gone; in both cases
    // nothing remains to be done here.
    if (!left || !alive)
        co_return;
    // Asked again, since the sync may have reloaded the cart and changed it after the first check.
    const bool emptied = m_host.submissionCart().isEmpty;
    const QString orderId = m_host.currentOrderId();
    if (emptied || orderId.isEmpty()) {
        fail(QStringLiteral("error"),
             translated(emptied ? QStringLiteral("cart_is_empty") : QStringLiteral("no_active_order")));
        co_return;
    }
    co_await pay(std::move(snapshot), orderId, *left);
}

QCoro::Task<std::optional<std::chrono::milliseconds>> OrderSubmission::cartReached(QString offlineAction,
                                                                                   qint64 pressedAt) {
    const kit::Liveness alive(this);
    // The order is placed with its lines, source and details on the back office, not ahead of
    // them; but a back office that does not answer must not hold the sale past the bound.
    const auto settled = std::make_shared<kit::SignalWait>();
    // Shared with the detached task, which may still write here after this coroutine has given up
    // and returned.
    const auto failure = std::make_shared<QString>();
    kit::spawn(settleCheckout(settled, failure), QStringLiteral("Submit Order Error: "));
    auto waiting = settled->wait(waitBound);
    const bool inTime = co_await std::move(waiting);
    if (!alive)
        co_return std::nullopt;
    // Turns the text left by the detached task back into an exception, so that submit reports it
    // like any other failure.
    if (!failure->isEmpty())
        throw std::runtime_error(failure->toStdString());
    // Calls of this cart that got no answer wait in the offline table: the back office's cart
    // lacks them, so placing it would lose them.
    bool incomplete = m_host.hasUnsentCartLines();
    // The offline table is asked only while its answer can still change the outcome.
    if (!incomplete && inTime) {
        incomplete = co_await m_repository.cartHasQueuedCalls(m_host.currentOrderId());
        if (!alive)
            co_return std::nullopt;
    }
    const std::chrono::milliseconds left = leftOfBound(pressedAt);
    // The query above takes time as well, so the bound can run out even though the checkout
    // settled within it.
    const bool outOfTime = !inTime || left.count() <= 0;
    if (outOfTime || !m_host.isNetworkAvailable() || incomplete) {
        qCWarning(lcOrder).noquote() << (outOfTime
                                             ? QStringLiteral("The back office did not answer in time; "
                                                              "the order is kept on this device.")
                                             : QStringLiteral("The back office did not get the whole cart; "
                                                              "the order is kept on this device."));
        // No payment has been sent at this point, so the kept order carries no id under which it
        // might already be paid.
        co_await keep(offlineAction, std::nullopt, outOfTime);
        co_return std::nullopt;
    }
    co_return left;
}

QCoro::Task<void> OrderSubmission::pay(OrderSubmissionSnapshot snapshot, QString orderId,
                                       std::chrono::milliseconds left) {
    const kit::Liveness alive(this);
    const SubmissionRules::Cart cart = m_host.submissionCart();
    const QString orderBy = m_host.submissionOrderBy(snapshot.isDraft, snapshot.isParkOrder);
    // An empty method is sent as cash, and others in lower case.
    const QString method =
        cart.paymentMethod.isEmpty() ? QStringLiteral("cash") : cart.paymentMethod.toLower();
    const QString offlineAction = offlineActionOf(snapshot.isDraft);

    // The payment gets what is left of the bound. Past it the sale is kept, and a late answer
    // changes nothing: the kept order is checked with the back office before it is paid.
    const auto paid = std::make_shared<kit::SignalWait>();
    const auto call = std::make_shared<PaymentCall>();
    kit::spawn(sendPayment(paid, call, snapshot.isDraft ? 1 : 0, orderBy, orderId, method, cart.total, left),
               QStringLiteral("Submit Order Error: "));
    auto paying = paid->wait(left);
    const bool answeredInTime = co_await std::move(paying);
    if (!alive)
        co_return;
    if (!answeredInTime) {
        qCWarning(lcOrder).noquote() << "The payment of order " + orderId +
                                            " got no answer within the bound; the order is kept.";
        // The payment may have gone through without its answer arriving, so the order id is kept
        // with the sale for that check.
        co_await keep(offlineAction, orderId, true);
        co_return;
    }
    // Either sign of acceptance is enough, the outcome of the call or the content of the reply.
    if (call->outcome.success || order_repository_support::paymentAccepted(call->result)) {
        snapshot.orderId = placedOrderIdOf(*call->result, orderId);
        co_await m_host.completeSubmission(std::move(snapshot), orderId);
        co_return;
    }
    // Tested ahead of the network error below: a call that was not sent cannot have been booked,
    // so the order must not be marked as possibly paid.
    if (call->outcome.neverSent) {
        // Nothing reached the back office: kept as when it is offline.
        co_await keep(offlineAction, std::nullopt, false);
        co_return;
    }
    // The call went out without a usable answer, so the order id goes along as possibly paid.
    // Passing false lets keep try to send the order right away.
    if (call->outcome.isNetworkError || call->sessionRefused) {
        co_await keep(offlineAction, orderId, false);
        co_return;
    }
    // What remains is a refusal by the back office; its own message is shown if it gave one.
    fail(QStringLiteral("failed"),
         call->outcome.message.value_or(translated(QStringLiteral("unable_to_place_order"))));
}

QCoro::Task<void> OrderSubmission::sendPayment(std::shared_ptr<kit::SignalWait> done,
                                               std::shared_ptr<PaymentCall> call, int draftFlag,
                                               QString orderBy, QString orderId, QString method, double total,
                                               std::chrono::milliseconds timeout) {
    // Only the shared results are touched after the wait: the submission may have stopped waiting,
    // and may be gone.
    auto sending = m_repository.sendPayment(draftFlag, std::move(orderBy), std::move(orderId),
                                            std::move(method), total, timeout);
    *call = co_await std::move(sending);
    // Settled after the result is stored, since the waiter reads it as soon as it wakes. If the
    // call throws, this line is not reached and pay runs into its bound.
    done->settle();
}

QCoro::Task<void> OrderSubmission::settleCheckout(std::shared_ptr<kit::SignalWait> ready,
                                                  std::shared_ptr<QString> failure) {
    // As with the payment: only the shared results are touched after the wait.
    try {
        // Nobody awaits this task directly, so an error is caught here and passed on as text.
        co_await m_host.settleCheckout();
    } catch (const std::exception &error) {
        *failure = errorText(error);
    }
    // Settled after a failure too, otherwise the waiter would sit out the whole bound before it
    // could report the error.
    ready->settle();
}

QCoro::Task<void> OrderSubmission::keep(QString actionType, std::optional<QString> mayBePaidAs,
                                        bool unanswered) {
    const kit::Liveness alive(this);
    // The loading display ends at once, but the busy flag stays up until the order is stored, so a
    // second press in between is ignored.
    m_host.setSubmissionLoading(false);
    co_await m_host._saveOrderOffline(actionType, mayBePaidAs);
    if (!alive)
        co_return;
    m_host.setIsSubmitting(false);
    // Too slow counts as out of reach, so that its probe finds it again and the kept order is sent;
    // one that answers sends it now.
    auto *connectivity = ConnectivityService::to();
    // Reporting the missing answer takes the place of an immediate resend, which would meet the
    // same slow back office.
    if (connectivity && unanswered)
        connectivity->noteBackOfficeAnswer(false);
    else if (m_host.isNetworkAvailable())
        kit::spawn(m_host.onConnectionRestored(), QStringLiteral("Sync error after reconnect:"));
}

void OrderSubmission::fail(const QString &titleKey, const QString &message) {
    // Both flags must go down, or the next press would be ignored as a submission still running.
    m_host.setSubmissionLoading(false);
    m_host.setIsSubmitting(false);
    m_host._showSafeSnackbar(translated(titleKey), message, colors::error);
}

std::chrono::milliseconds OrderSubmission::leftOfBound(qint64 pressedAt) const {
    // With a bound of 10000 ms and 3000 ms gone since the press, 7000 ms remain. The result can be
    // zero or negative, which cartReached treats as out of time.
    return std::chrono::milliseconds{waitBound.count() - (kit::Scheduler::current().nowMs() - pressedAt)};
}
