/*
 * Carries an order through checkout at the back office: its source, staff and delivery details,
 * discounts, split payments, placing, deletion and the receipt. The public methods build a body
 * and hand it to one of three senders, which differ in what a failure becomes.
 * _sendCheckoutDetails queues a call without an answer and lets checkout go on, _sendForReply
 * returns an empty result, and _sendPayment sends once and returns the failure as a reply with a
 * status. Each sender also fills an outcome, which many public methods drop. payIfStillOpen reads
 * the cart and then the order details before it pays, so that an order already placed is not paid
 * again.
 */
#include "features/order/order_log.h"
#include "features/order/repository/order_repository_impl.h"

#include "core/database/database_helper.h"
#include "core/services/api/api_answer.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_url.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/repository/order_repository_support.h"
#include "kit/task.h"

#include <cmath>

using namespace order_repository_support;

namespace {

const QString orderSourcePath = QStringLiteral("/pos/api/mobile/order_by");
const QString staffDetailsPath = QStringLiteral("/pos/api/mobile/applystaffdetails");
const QString deliveryPath = QStringLiteral("/pos/api/mobile/applydelivery");
const QString applyDiscountPath = QStringLiteral("/pos/api/mobile/apply-discount");
const QString removeDiscountPath = QStringLiteral("/pos/api/mobile/remove-discount");
const QString getDiscountPath = QStringLiteral("/pos/api/mobile/get-discount");
const QString splitPaymentPath = QStringLiteral("/pos/api/mobile/applypaymethod");
const QString removeSplitPath = QStringLiteral("/pos/api/mobile/removemethod");
const QString placeOrderPath = QStringLiteral("/pos/api/mobile/paidamountbtn");
const QString deleteOrderPath = QStringLiteral("/pos/api/mobile/deleteorder");
const QString receiptPath = QStringLiteral("/pos/api/mobile/order-receipt-pdf");
const QString orderDetailsPath = QStringLiteral("/pos/api/mobile/getorderdetails");

// Sent with payments, deletion and the order details; the discount and checkout detail calls go
// without it.
const ApiClient::Headers acceptJson{{QStringLiteral("Accept"), QStringLiteral("application/json")}};

// What the order source and its details answer while the back office is out of reach, so that
// checkout goes on; the call waits in the queue meanwhile.
Json savedOffline() {
    return {{"status", 200}, {"message", "Saved Offline"}};
}

Json failureReply(int status, const QString &message) {
    return {{"status", status}, {"message", json_fields::toStd(message)}};
}

// JSON is built in plain functions, outside the coroutines (the GCC 12 rule, docs/ARCHITECTURE.md).

Json orderIdBody(const QString &orderId) {
    return {{"order_id", json_fields::toStd(orderId)}};
}

Json orderSourceBody(const QString &orderId, qint64 orderBy) {
    return {{"order_id", json_fields::toStd(orderId)}, {"order_by", orderBy}};
}

// The table number is optional: when it is missing or empty the key is left out, not sent as null.
Json staffDetailsBody(qint64 orderBy, const QString &orderId, const QString &staffName,
                      const std::optional<QString> &tableNumber) {
    Json body = {{"order_id", json_fields::toStd(orderId)},
                 {"order_by", orderBy},
                 {"staff_name", json_fields::toStd(staffName)}};
    if (nonEmpty(tableNumber))
        body["table_number"] = json_fields::toStd(*tableNumber);
    return body;
}

Json deliveryDetailsBody(const QString &address, const QString &amount, qint64 orderBy,
                         const QString &orderId) {
    return {{"order_id", json_fields::toStd(orderId)},
            {"order_by", orderBy},
            {"delivery_address", json_fields::toStd(address)},
            {"delivery_amount", json_fields::toStd(amount)}};
}

Json discountBody(const QString &discountType, const QString &discount, const QString &orderId) {
    return {{"order_id", json_fields::toStd(orderId)},
            {"discount_type", json_fields::toStd(discountType)},
            {"discount", json_fields::toStd(discount)}};
}

// Puts each payment method into the body as a key of its own, next to the order id and the total.
// The total is text with three decimals, so 12.5 goes as "12.500", while the amounts of the
// methods are JSON numbers.
Json splitPaymentBody(const QString &orderId, const OrderRepositoryImpl::PaymentAmounts &amounts,
                      double total) {
    Json body = {{"order_id", json_fields::toStd(orderId)},
                 {"amount", json_fields::toStd(json_fields::fixed(total, 3))}};
    // A later method whose lower-case name is already a key replaces that key's amount in place.
    // Whole amounts go as whole numbers: 5, not 5.0.
    for (const auto &[method, amount] : amounts) {
        Json &entry = body[json_fields::toStd(method.toLower())];
        // Below 2 to the power of 53 a double holds whole numbers exactly, so the cast to qint64
        // loses nothing. 5.0 is sent as 5 and 5.25 stays as it is; larger values, infinity and NaN
        // fail the test and stay doubles, as casting them could be undefined.
        if (std::trunc(amount) == amount && std::fabs(amount) < 9007199254740992.0)
            entry = qint64(amount);
        else
            entry = amount;
    }
    return body;
}

// Here order_by is text, while the order source and staff bodies send it as a number. Both amounts
// go as numbers, unlike the total of a split payment.
Json placeOrderBody(int isDraft, const QString &orderBy, const QString &orderId, const QString &paymentMethod,
                    double amountToBePaid, double paidAmount, const QString &branch) {
    return {{"order_id", json_fields::toStd(orderId)},
            {"PaymentMethod", json_fields::toStd(paymentMethod)},
            {"order_by", json_fields::toStd(orderBy)},
            {"amount_tobe_pay_x", amountToBePaid},
            {"paidamount", paidAmount},
            {"isDraft", isDraft},
            {"branch_id", json_fields::toStd(branch)}};
}

QString discountUrl(const QString &orderId) {
    return ApiUrl::of(getDiscountPath, {{QStringLiteral("order_id"), orderId}});
}

// The order id is one segment of the address, whatever it holds.
QString receiptUrl(const QString &orderId) {
    return ApiUrl::of(receiptPath + QLatin1Char('/') + ApiUrl::encode(orderId),
                      {{QStringLiteral("neworder"), QStringLiteral("1")}});
}

} // namespace

QCoro::Task<std::optional<Json>> OrderRepositoryImpl::setOrderSource(qint64 orderBy, QString orderId,
                                                                     bool isSync) {
    const auto call = co_await _orderSourceCall(orderBy, orderId, isSync);
    co_return call.result;
}

// Replies and failures follow the same rules as in setOrderSource, as both go through
// _sendCheckoutDetails.
QCoro::Task<std::optional<Json>> OrderRepositoryImpl::applyStaffDetails(qint64 orderBy, QString orderId,
                                                                        QString staffName,
                                                                        std::optional<QString> tableNumber,
                                                                        bool isSync) {
    const auto call = co_await _staffDetailsCall(orderBy, orderId, staffName, tableNumber, isSync);
    co_return call.result;
}

QCoro::Task<std::optional<Json>> OrderRepositoryImpl::applyDeliveryDetails(QString deliveryAddress,
                                                                           QString deliveryAmount,
                                                                           qint64 orderBy, QString orderId,
                                                                           bool isSync) {
    const auto call =
        co_await _deliveryDetailsCall(deliveryAddress, deliveryAmount, orderBy, orderId, isSync);
    co_return call.result;
}

QCoro::Task<RepositoryCall<std::optional<Json>>>
OrderRepositoryImpl::_orderSourceCall(qint64 orderBy, QString orderId, bool isSync) {
    const Json body = orderSourceBody(orderId, orderBy);
    // The database and the ticket are fetched here, before the request goes out. The sender then
    // reads no field of the repository after its wait, and the ticket reflects the cart as it was
    // when the call began.
    co_return co_await _sendCheckoutDetails(m_database, _cartCallTicket(), QStringLiteral("order_source"),
                                            orderSourcePath, body, orderId, isSync,
                                            QStringLiteral("Error setting order source: "));
}

QCoro::Task<RepositoryCall<std::optional<Json>>>
OrderRepositoryImpl::_staffDetailsCall(qint64 orderBy, QString orderId, QString staffName,
                                       std::optional<QString> tableNumber, bool isSync) {
    const Json body = staffDetailsBody(orderBy, orderId, staffName, tableNumber);
    // "apply_staff" becomes the action_type of the queue row if the call has to wait, so it must
    // stay in step with whatever reads the queue.
    co_return co_await _sendCheckoutDetails(m_database, _cartCallTicket(), QStringLiteral("apply_staff"),
                                            staffDetailsPath, body, orderId, isSync,
                                            QStringLiteral("Error applying staff details: "));
}

// The delivery amount stays text all the way, in the request as well as in the queued payload.
QCoro::Task<RepositoryCall<std::optional<Json>>>
OrderRepositoryImpl::_deliveryDetailsCall(QString deliveryAddress, QString deliveryAmount, qint64 orderBy,
                                          QString orderId, bool isSync) {
    const Json body = deliveryDetailsBody(deliveryAddress, deliveryAmount, orderBy, orderId);
    co_return co_await _sendCheckoutDetails(m_database, _cartCallTicket(), QStringLiteral("apply_delivery"),
                                            deliveryPath, body, orderId, isSync,
                                            QStringLiteral("Error applying delivery details: "));
}

// Sends one checkout detail and decides between four endings: accepted, refused in the body,
// refused by status, or result unknown. Only the last one is queued, and only outside a sync run.
QCoro::Task<RepositoryCall<std::optional<Json>>>
OrderRepositoryImpl::_sendCheckoutDetails(DatabaseHelper &database, CartCallTicket ticket, QString actionType,
                                          QString path, Json body, QString orderId, bool isSync,
                                          QString errorLabel) {
    // The whole request body is stored as JSON text, because the queue row has no columns for
    // values such as the staff name or the delivery address.
    const OfflineActionDetails queued{.payload = json_fields::toQString(body.dump())};
    RepositoryCall<std::optional<Json>> call{std::nullopt, {false, false, orderId}};
    std::exception_ptr thrown;
    try {
        ApiClient::Options request;
        request.body = body;
        const ApiResult result =
            co_await ApiClient::request(APIType::post, ApiUrl::of(path), std::move(request));
        if (const ApiSuccess *success = result.success()) {
            // The reply is kept even when its body reports an error, so the caller can show it;
            // the outcome then stays unsuccessful and carries the message.
            call.result = decodeBody(success->body);
            if (_hasExplicitJsonError(*call.result))
                call.outcome.message = _extractBodyMessage(success->body);
            else
                call.outcome.success = true;
        } else {
            const ApiFailure &failure = *result.failure();
            call.outcome = _failureOutcome(failure, orderId);
            call.sessionRefused = refusesSession(failure);
            // Only a call that never reached the back office waits in the queue; a refusal goes
            // back to the caller with its message, as queueing it would only refuse it again later.
            if (!isSync && call.outcome.isNetworkError) {
                co_await _saveOfflineAction(database, ticket, actionType, orderId, 0, 0, queued);
                // The result now reads like an accepted call, with status 200, but the outcome
                // still says isNetworkError and not success. Code that must know whether the back
                // office really took the details has to use the outcome.
                call.result = savedOffline();
            } else if (!isSync) {
                // A refused session ends here as well, since it does not count as a network error.
                // A refusal without a message gives an empty text. In a sync run the result stays
                // empty and only the outcome tells of the failure.
                call.result = failureReply(failure.statusCode, call.outcome.message.value_or(QString()));
            }
        }
    } catch (...) {
        // Kept for later because the save below needs co_await, which a catch handler does not
        // allow.
        thrown = std::current_exception();
    }
    if (thrown) {
        const QString text = errorText(thrown);
        qCWarning(lcOrder).noquote() << errorLabel + text;
        call.outcome = {false, true, orderId, std::nullopt, text};
        // Leaves before the save, so a failing sync run adds no row to the queue. Outside a sync
        // run the exception goes no further than the log and the outcome.
        if (isSync)
            std::rethrow_exception(thrown);
        co_await _saveOfflineAction(database, ticket, actionType, orderId, 0, 0, queued);
        call.result = savedOffline();
    }
    co_return call;
}

QCoro::Task<std::optional<Json>> OrderRepositoryImpl::applyDiscount(QString discountType, QString discount,
                                                                    QString orderId) {
    const auto call = co_await _applyDiscountCall(discountType, discount, orderId);
    co_return call.result;
}

QCoro::Task<RepositoryCall<std::optional<Json>>>
OrderRepositoryImpl::_applyDiscountCall(QString discountType, QString discount, QString orderId) {
    const Json body = discountBody(discountType, discount, orderId);
    // The false means that no Accept header is sent with the discount.
    co_return co_await _sendForReply(APIType::post, ApiUrl::of(applyDiscountPath), body, false, orderId,
                                     QStringLiteral("Error applying discount: "));
}

QCoro::Task<std::optional<Json>> OrderRepositoryImpl::removeDiscount(QString orderId) {
    const auto call =
        co_await _sendForReply(APIType::post, ApiUrl::of(removeDiscountPath), orderIdBody(orderId), false,
                               orderId, QStringLiteral("Error removing discount: "));
    co_return call.result;
}

QCoro::Task<std::optional<Json>> OrderRepositoryImpl::getDiscount(QString orderId) {
    // A read without a body: the order id travels in the address, and nullopt leaves the request
    // body unset.
    const auto call = co_await _sendForReply(APIType::get, discountUrl(orderId), std::nullopt, false, orderId,
                                             QStringLiteral("Error getting discount: "));
    co_return call.result;
}

QCoro::Task<std::optional<Json>> OrderRepositoryImpl::deleteOrder(QString orderId) {
    const auto call = co_await _deleteOrderCall(std::move(orderId));
    co_return call.result;
}

// Not a coroutine itself: it passes on the task of _sendForReply, whose by-value parameters keep
// the arguments alive for as long as the request runs.
QCoro::Task<RepositoryCall<std::optional<Json>>> OrderRepositoryImpl::_deleteOrderCall(QString orderId) {
    // The order id is copied and not moved, because it is used twice in one call and the order in
    // which arguments are evaluated is not fixed. A move could empty it before orderIdBody reads
    // it.
    return _sendForReply(APIType::post, ApiUrl::of(deleteOrderPath), orderIdBody(orderId), true, orderId,
                         QStringLiteral("Error deleting order: "));
}

// For calls that make sense only with a live answer. Nothing is queued or rethrown: a failed
// answer or a standard exception leaves the result empty, and the outcome tells a refusal from an
// unknown result.
QCoro::Task<RepositoryCall<std::optional<Json>>>
OrderRepositoryImpl::_sendForReply(APIType type, QString url, std::optional<Json> body, bool acceptsJson,
                                   QString orderId, QString errorLabel) {
    RepositoryCall<std::optional<Json>> call{std::nullopt, {false, false, orderId}};
    try {
        ApiClient::Options request;
        request.body = std::move(body);
        if (acceptsJson)
            request.headers = acceptJson;
        const ApiResult result = co_await ApiClient::request(type, url, std::move(request));
        if (const ApiSuccess *success = result.success()) {
            call.result = decodeBody(success->body);
            // A reply that reports an error is still returned, so a filled result alone does not
            // mean success.
            call.outcome.success = !_hasExplicitJsonError(*call.result);
            if (!call.outcome.success)
                call.outcome.message = _extractBodyMessage(success->body);
        } else {
            call.outcome = _failureOutcome(*result.failure(), orderId);
            call.sessionRefused = refusesSession(*result.failure());
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << errorLabel + errorText(error);
        // The reply may already have been decoded when the exception came; it is dropped so that
        // an unknown result never carries one.
        call.result.reset();
        call.outcome = {false, true, orderId, std::nullopt, errorText(error)};
    }
    co_return call;
}

QCoro::Task<std::optional<Json>>
OrderRepositoryImpl::applySplitPayment(QString orderId, PaymentAmounts amounts, double totalAmount) {
    const auto call = co_await _applySplitPaymentCall(std::move(orderId), std::move(amounts), totalAmount);
    co_return call.result;
}

// Uses the payment sender, so the split is sent once and a failure comes back as a reply with a
// status and a message.
QCoro::Task<RepositoryCall<std::optional<Json>>>
OrderRepositoryImpl::_applySplitPaymentCall(QString orderId, PaymentAmounts amounts, double totalAmount) {
    const Json body = splitPaymentBody(orderId, amounts, totalAmount);
    co_return co_await _sendPayment(
        splitPaymentPath, body, orderId, QStringLiteral("Apply split payment failed: "),
        QStringLiteral("Error applying split payment: "), QStringLiteral("Internal Error: "));
}

QCoro::Task<std::optional<Json>> OrderRepositoryImpl::removeSplitPayment(QString orderId) {
    // Taking a split payment back follows the same rules as applying one, including the single
    // send. Only the path, the body and the log labels differ.
    const auto call = co_await _sendPayment(
        removeSplitPath, orderIdBody(orderId), orderId, QStringLiteral("Remove split payment failed: "),
        QStringLiteral("Error removing split payment: "), QStringLiteral("Internal Error: "));
    co_return call.result;
}

// Takes the amount due and the amount paid separately, so they may differ, and sets no time limit
// of its own.
QCoro::Task<std::optional<Json>> OrderRepositoryImpl::placeOrder(int isDraft, QString orderBy,
                                                                 QString orderId, QString paymentMethod,
                                                                 double amountToBePaid, double paidAmount,
                                                                 std::optional<QString> branchId) {
    const auto call = co_await _placeOrderCall(isDraft, orderBy, orderId, paymentMethod, amountToBePaid,
                                               paidAmount, branchId, std::nullopt);
    co_return call.result;
}

// The one amount serves as both the amount due and the amount paid. The active branch is used, and
// unlike placeOrder the caller sets the time limit and gets the full outcome.
QCoro::Task<RepositoryCall<std::optional<Json>>>
OrderRepositoryImpl::sendPayment(int isDraft, QString orderBy, QString orderId, QString paymentMethod,
                                 double amount, std::chrono::milliseconds timeout) {
    return _placeOrderCall(isDraft, std::move(orderBy), std::move(orderId), std::move(paymentMethod), amount,
                           amount, std::nullopt, timeout);
}

// All ways of placing an order meet here. The branch has to be settled first, because it is part
// of the body.
QCoro::Task<RepositoryCall<std::optional<Json>>> OrderRepositoryImpl::_placeOrderCall(
    int isDraft, QString orderBy, QString orderId, QString paymentMethod, double amountToBePaid,
    double paidAmount, std::optional<QString> branchId, std::optional<std::chrono::milliseconds> timeout) {
    QString branch;
    // A branch named by the caller is used as it stands. The saved active branch is looked up only
    // when none was passed, so a payment retried later can keep the branch it was made for.
    if (branchId)
        branch = *branchId;
    else
        branch = co_await SharedPref::getActiveBranchId();
    const Json body =
        placeOrderBody(isDraft, orderBy, orderId, paymentMethod, amountToBePaid, paidAmount, branch);
    co_return co_await _sendPayment(placeOrderPath, body, orderId, QStringLiteral("Place order failed: "),
                                    QStringLiteral("Error placing order: "),
                                    QStringLiteral("Internal Server Error: "), timeout);
}

// Retries a payment whose earlier fate is unknown. It pays only after the cart has been read with
// lines in it and the order details list no payment; any earlier doubt ends the run without
// paying. The kind in the result says why, and the text beside it gives the evidence.
QCoro::Task<RetriedPayment> OrderRepositoryImpl::payIfStillOpen(int isDraft, QString orderBy, QString orderId,
                                                                QString paymentMethod,
                                                                std::optional<QString> branchId) {
    kit::Liveness alive(this);
    const auto cart = co_await _loadCartCall(orderId);
    const QString about = QStringLiteral("the cart of order %1: ").arg(orderId);
    const QString said = cart.outcome.message.value_or(QStringLiteral("no message"));
    // Neither a missing answer nor a refused session says anything about the order, so the run
    // stops here as unreachable instead of taking the order for open or refused.
    if (cart.outcome.isNetworkError || cart.sessionRefused)
        co_return RetriedPayment{RetriedPayment::Kind::unreachable, std::nullopt, about + said};
    // Only a definite 2xx without lines says the order was placed.
    if (cart.result.cart && cart.result.cart->cartItems.isEmpty())
        co_return RetriedPayment{RetriedPayment::Kind::alreadyPlaced, std::nullopt,
                                 about + QStringLiteral("no lines")};
    // The repository may have been destroyed while the cart was being read, and the steps below
    // call its members. The order id and the texts live in the coroutine frame and stay valid.
    if (!alive)
        co_return RetriedPayment{RetriedPayment::Kind::unreachable, std::nullopt,
                                 QStringLiteral("the repository went away")};
    // A back office may keep the lines of a placed order readable, or stop knowing the cart: the
    // order's details say whether it was paid.
    const PaymentListed listed = co_await _orderDetailsListPayment(orderId);
    // Without the details it is not known whether the order was paid, so even a cart that still
    // has lines is not paid now.
    if (listed == PaymentListed::unreachable)
        co_return RetriedPayment{RetriedPayment::Kind::unreachable, std::nullopt,
                                 QStringLiteral("the details of order %1: no answer").arg(orderId)};
    if (listed == PaymentListed::yes)
        co_return RetriedPayment{RetriedPayment::Kind::alreadyPlaced, std::nullopt,
                                 QStringLiteral("the details of order %1 list its payment").arg(orderId)};
    // Checked only after the details, so an order that was paid and whose cart is gone counts as
    // already placed. What remains is an order the back office does not know, which takes a 422,
    // or some other refusal of the cart.
    if (!cart.result.cart) {
        const RetriedPayment::Kind kind =
            cart.result.orderUnknown ? RetriedPayment::Kind::orderUnknown : RetriedPayment::Kind::refused;
        co_return RetriedPayment{kind, std::nullopt, about + said};
    }
    if (!alive)
        co_return RetriedPayment{RetriedPayment::Kind::unreachable, std::nullopt,
                                 QStringLiteral("the repository went away")};
    // Paid with what the back office itself counts for the order, as a live payment of it would be.
    const double amount = cart.result.cart->totalPayable;
    // The order id is copied because the message below still needs it; the other texts are not
    // used again and are moved. The amount is passed twice, so a total of 12.5 is both due and
    // paid.
    const auto call = co_await _placeOrderCall(isDraft, std::move(orderBy), orderId, std::move(paymentMethod),
                                               amount, amount, std::move(branchId), std::nullopt);
    const QString placing = QStringLiteral("placing order %1: ").arg(orderId);
    // Either sign is enough: an outcome without an error, or a reply that paymentAccepted takes as
    // a payment.
    if (call.outcome.success || paymentAccepted(call.result))
        co_return RetriedPayment{RetriedPayment::Kind::paid, call.result, {}};
    // The payment may have gone through even so. That is why the kind is unreachable and not
    // refused: a further run starts again with the cart and the details and can find the order
    // placed.
    if (call.outcome.isNetworkError || call.sessionRefused)
        co_return RetriedPayment{RetriedPayment::Kind::unreachable, call.result,
                                 placing + call.outcome.message.value_or(QStringLiteral("no answer"))};
    co_return RetriedPayment{RetriedPayment::Kind::refused, call.result,
                             placing + call.outcome.message.value_or(QStringLiteral("refused"))};
}

// Asks the order details whether a payment is listed. The three-way answer keeps "no answer" apart
// from "no payment", as only the second lets the retry go on to pay.
QCoro::Task<OrderRepositoryImpl::PaymentListed>
OrderRepositoryImpl::_orderDetailsListPayment(QString orderId) {
    ApiClient::Options request;
    request.body = orderIdBody(orderId);
    request.headers = acceptJson;
    const ApiResult result =
        co_await ApiClient::request(APIType::post, ApiUrl::of(orderDetailsPath), std::move(request));
    switch (api_answer::of(result)) {
    case ApiAnswer::unknown:
    case ApiAnswer::retryLater:
        co_return PaymentListed::unreachable;
    // A refusal is an answer, so it counts as no payment listed. The retry then decides by what
    // the cart read said.
    case ApiAnswer::refused:
        co_return PaymentListed::no;
    case ApiAnswer::done:
        break;
    }
    // Only a finished answer gets this far, so there is a success body to read. Details that are
    // not a JSON object list no payment.
    const auto details = json_fields::parse(result.success()->body);
    if (!details || !details->is_object())
        co_return PaymentListed::no;
    // The list may stand under any of these keys, and the first non-empty array settles it. An
    // empty splitpayments next to a payment_details with one entry still gives yes, while a value
    // that is not an array is passed over.
    for (const char *key : {"splitpayments", "split_payments", "payment_details"}) {
        const Json &payments = json_fields::member(*details, key);
        if (payments.is_array() && !payments.empty())
            co_return PaymentListed::yes;
    }
    co_return PaymentListed::no;
}

// Sends the same request as deleteOrder but keeps the outcome, so the caller can tell a refused
// deletion from one without an answer.
QCoro::Task<RepositoryCall<std::optional<Json>>> OrderRepositoryImpl::deleteOrderWithAnswer(QString orderId) {
    return _deleteOrderCall(std::move(orderId));
}

// Sends a payment or its removal and gives a reply even for failures, so callers can read a status
// and a message in each failed case. Nothing is queued here; whether to try again is for the
// caller to decide by the outcome.
QCoro::Task<RepositoryCall<std::optional<Json>>>
OrderRepositoryImpl::_sendPayment(QString path, Json body, QString orderId, QString failedLabel,
                                  QString errorLabel, QString internalPrefix,
                                  std::optional<std::chrono::milliseconds> timeout) {
    RepositoryCall<std::optional<Json>> call{std::nullopt, {false, false, orderId}};
    try {
        ApiClient::Options request;
        request.body = body;
        request.headers = acceptJson;
        // A payment sent twice could be booked twice, so the network layer must not repeat it on
        // its own.
        request.sendOnce = true;
        request.timeout = timeout;
        const ApiResult result =
            co_await ApiClient::request(APIType::post, ApiUrl::of(path), std::move(request));
        if (const ApiSuccess *success = result.success()) {
            Json reply = decodeBody(success->body);
            // A null reply is let through and leaves the result empty; whether it counts as
            // success then depends only on the error check below.
            if (!reply.is_null())
                call.result = json_fields::requireObject(reply, "the reply");
            call.outcome.success = !_hasExplicitJsonError(reply);
            if (!call.outcome.success)
                call.outcome.message = _extractBodyMessage(success->body);
        } else {
            const ApiFailure &failure = *result.failure();
            qCWarning(lcOrder).noquote()
                << failedLabel + QString::number(failure.statusCode) + QLatin1Char(' ') + failure.message;
            call.outcome = _failureOutcome(failure, orderId);
            call.sessionRefused = refusesSession(failure);
            // The reply carries the raw failure text, while the outcome prefers the message inside
            // it. For a body of {"message": "Closed"} the outcome says "Closed" and the reply
            // holds the whole JSON text.
            call.result = failureReply(failure.statusCode, failure.message);
        }
    } catch (const std::exception &error) {
        const QString text = errorText(error);
        qCWarning(lcOrder).noquote() << errorLabel + text;
        call.outcome = {false, true, orderId, std::nullopt, text};
        // The 500 is made up here and did not come from the back office. The outcome marks the
        // result as unknown, which a caller must check before treating this as a refusal.
        call.result = failureReply(500, internalPrefix + text);
    }
    co_return call;
}

// Gives nullopt when the download throws a standard exception; the reason goes to the log only.
QCoro::Task<std::optional<QByteArray>> OrderRepositoryImpl::getOrderReceiptPdf(QString orderId) {
    try {
        // The co_await has to stay inside the try: handing the task on unawaited would let its
        // exceptions pass this handler by.
        co_return co_await ApiClient::downloadFile(APIType::get, receiptUrl(orderId));
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << QStringLiteral("Error downloading order receipt PDF: ") +
                                            errorText(error);
    }
    co_return std::nullopt;
}
