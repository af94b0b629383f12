/*
 * Turns repository calls into log entries that a test can inspect and answer. Interface methods
 * pack their arguments into a map and go through answer(), which logs the call and then either
 * returns a standing answer or a fallback at once, or suspends on a gate until settle() opens it.
 * Answers travel as std::any, so the type a test supplies must match the result type of the
 * answer() call exactly. The held set and the standing answers are read when a call is made, so
 * both must be set up beforehand.
 */
#include "support/fake_order_repository.h"

#include "features/order/repository/order_repository_support.h"

#include <chrono>

namespace {

// An absent text becomes an invalid QVariant, while an empty but present one stays a valid
// QVariant holding an empty string, so a test can tell the two apart in the logged arguments.
QVariant optionalText(const std::optional<QString> &text) {
    return text ? QVariant(*text) : QVariant();
}

QVariant optionalNumber(const std::optional<qint64> &number) {
    return number ? QVariant(*number) : QVariant();
}

// A scripted reply as a call: "status" 200 is done, another status a refusal, none no answer.
RepositoryCall<std::optional<OrderRepository::Json>>
repositoryCallOf(std::optional<OrderRepository::Json> reply, const QString &orderId) {
    // The reply is copied here, not moved, because the lines below still read it. The
    // network-error flag is set just when there is no reply at all; a refusal is a reply and
    // leaves it false.
    RepositoryCall<std::optional<OrderRepository::Json>> call{reply, {false, !reply, orderId}};
    call.outcome.success = order_repository_support::paymentAccepted(reply);
    // The type checks come before the read because get<std::string>() throws on a value that is
    // not a string. For example, {"status": 422, "message": "No"} gives success false with message
    // "No", while a refusal without a text message keeps the outcome's message as it was.
    if (reply && !call.outcome.success && reply->is_object() && reply->contains("message") &&
        (*reply)["message"].is_string())
        call.outcome.message = QString::fromStdString((*reply)["message"].get<std::string>());
    return call;
}

} // namespace

// These four kinds start out held, so a caller awaiting one of them stays suspended until the test
// settles it. Other kinds answer at once unless hold() names them.
FakeOrderRepository::FakeOrderRepository()
    : m_held{QStringLiteral("loadCart"), QStringLiteral("addToCart"), QStringLiteral("updateCartQty"),
             QStringLiteral("removeCartItem")} {}

// Calls never settled stay suspended; their frames go with the test process.
FakeOrderRepository::~FakeOrderRepository() = default;

// The indexes are positions in m_log, which only grows, so an index stays good for call() and
// settle() however many calls follow.
QList<int> FakeOrderRepository::callsNamed(const QString &name) const {
    QList<int> found;
    for (std::size_t i = 0; i < m_log.size(); ++i) {
        if (name.isEmpty() || m_log[i]->name == name)
            found.append(int(i));
    }
    return found;
}

QList<int> FakeOrderRepository::heldCalls(const QString &name) const {
    QList<int> found;
    for (std::size_t i = 0; i < m_log.size(); ++i) {
        // A call that answered at once has held false, and a settled one keeps held true, so both
        // flags are needed to find the calls still waiting.
        if (m_log[i]->held && !m_log[i]->settled && (name.isEmpty() || m_log[i]->name == name))
            found.append(int(i));
    }
    return found;
}

// Affects later calls only, since each call copies its held state when it is made. Turning a kind
// off does not release those already waiting; they still need settle().
void FakeOrderRepository::hold(const QString &name, bool on) {
    if (on)
        m_held.insert(name);
    else
        m_held.remove(name);
}

// A second answer for the same name replaces the first, and one answer serves any number of calls.
// It is not consulted while the kind is held: a standing "loadCart" answer takes effect only after
// hold("loadCart", false).
void FakeOrderRepository::answerAtOnce(const QString &name, std::any answer) {
    m_standing.insert(name, std::move(answer));
}

void FakeOrderRepository::settle(int index, std::any answer) {
    // The shared pointer is copied because the resumed caller may make new calls, which can
    // reallocate m_log while this method is still running. An index out of range, negative ones
    // included, throws from at().
    const std::shared_ptr<Call> call = m_log.at(std::size_t(index));
    // A call can be settled once, and only if it was held: a call that answered at once never got
    // a gate.
    Q_ASSERT(call->held && !call->settled);
    // The flag and the answer must be stored before the gate opens, because the caller resumes
    // inside gate->settle() and reads the answer there. A heldCalls() made during that resumption
    // then no longer lists this call.
    call->settled = true;
    call->answer = std::move(answer);
    call->gate->settle();
}

// The parameters are taken by value so that they live in the coroutine frame across the
// suspension. A QCoro task starts running when it is called, so the call is logged even before the
// caller awaits the returned task.
template <typename T> QCoro::Task<T> FakeOrderRepository::answer(QString name, QVariantMap args, T fallback) {
    auto call = std::make_shared<Call>();
    call->name = name;
    call->args = std::move(args);
    call->held = m_held.contains(name);
    // Both logs are appended together and before any suspension, so position i in m_calls and in
    // m_log is the same call.
    m_calls.append(name);
    m_log.push_back(call);
    if (!call->held) {
        // The cast copies the stored value, leaving it for the next call. It throws
        // std::bad_any_cast unless the std::any holds exactly T: for an optional result, the test
        // must store the std::optional itself, not the bare value inside it.
        const auto standing = m_standing.constFind(name);
        co_return standing == m_standing.cend() ? fallback : std::any_cast<T>(standing.value());
    }
    call->gate = std::make_shared<kit::SignalWait>();
    // The local copy keeps the gate alive in the frame for as long as this coroutine waits on it.
    const std::shared_ptr<kit::SignalWait> gate = call->gate;
    // The negative duration asks for a wait without a time limit, so only settle() ends it.
    co_await gate->wait(std::chrono::milliseconds(-1));
    // Settling with an empty std::any yields the fallback, which is how a test says that a held
    // call got nothing back.
    co_return call->answer.has_value() ? std::any_cast<T>(call->answer) : fallback;
}

// Runs as a bool call whose value is dropped, so a standing or settled answer for a void method
// must be a bool; an empty std::any also works for settle(). No arguments are logged.
QCoro::Task<void> FakeOrderRepository::answerVoid(QString name) {
    co_await answer<bool>(std::move(name), QVariantMap(), true);
}

// The order id goes into both the result and the outcome, so a caller reading either one sees the
// same cart.
RepositoryCall<std::optional<QString>> FakeOrderRepository::added(const QString &orderId, qint64 cartId) {
    RepositoryCall<std::optional<QString>> made;
    made.result = orderId;
    made.outcome = CartApiOutcome{.success = true, .orderId = orderId, .cartItemId = cartId};
    return made;
}

RepositoryCall<bool> FakeOrderRepository::done() {
    return RepositoryCall<bool>{.result = true, .outcome = CartApiOutcome{.success = true}};
}

// A refusal differs from unreachable() in both parts: the result is false and the network-error
// flag is not set here.
RepositoryCall<bool> FakeOrderRepository::refused(const QString &message) {
    return RepositoryCall<bool>{.result = false, .outcome = CartApiOutcome{.message = message}};
}

RepositoryCall<bool> FakeOrderRepository::unreachable() {
    // What the repository answers once it has stored the call for the offline replay.
    return RepositoryCall<bool>{.result = true, .outcome = CartApiOutcome{.isNetworkError = true}};
}

// The result stays without an order id, as the add opened no cart.
RepositoryCall<std::optional<QString>> FakeOrderRepository::addRefused(const QString &message) {
    RepositoryCall<std::optional<QString>> made;
    made.outcome = CartApiOutcome{.message = message};
    return made;
}

// The order id may be absent, and then neither the result nor the outcome names an order. The
// network-error flag is what sets this apart from addRefused().
RepositoryCall<std::optional<QString>> FakeOrderRepository::addUnreachable(std::optional<QString> orderId) {
    RepositoryCall<std::optional<QString>> made;
    made.result = orderId;
    made.outcome = CartApiOutcome{.isNetworkError = true, .orderId = orderId};
    return made;
}

// Not a coroutine itself: it hands back the task from answer(), as most of the methods below do.
// The trailing {} is the fallback, here an empty list.
QCoro::Task<QList<ProductModel>> FakeOrderRepository::fetchProducts(std::optional<qint64> categoryId,
                                                                    qint64 page) {
    return answer<QList<ProductModel>>(QStringLiteral("fetchProducts"),
                                       {{"categoryId", optionalNumber(categoryId)}, {"page", page}}, {});
}

QCoro::Task<QList<ProductModel>> FakeOrderRepository::searchProducts(QString text) {
    return answer<QList<ProductModel>>(QStringLiteral("searchProducts"), {{"text", text}}, {});
}

QCoro::Task<QList<ProductModel>> FakeOrderRepository::searchCachedProducts(QString text) {
    return answer<QList<ProductModel>>(QStringLiteral("searchCachedProducts"), {{"text", text}}, {});
}

QCoro::Task<void> FakeOrderRepository::prepareCachedSearch() {
    return answerVoid(QStringLiteral("prepareCachedSearch"));
}

QCoro::Task<QList<ProductModel>> FakeOrderRepository::fetchMostSellingProducts() {
    return answer<QList<ProductModel>>(QStringLiteral("fetchMostSellingProducts"), {}, {});
}

QCoro::Task<QList<ProductModel>> FakeOrderRepository::getCachedProducts(std::optional<qint64> categoryId,
                                                                        std::optional<qint64> page) {
    return answer<QList<ProductModel>>(
        QStringLiteral("getCachedProducts"),
        {{"categoryId", optionalNumber(categoryId)}, {"page", optionalNumber(page)}}, {});
}

QCoro::Task<std::optional<ProductModel>> FakeOrderRepository::getProductById(qint64 productId) {
    return answer<std::optional<ProductModel>>(QStringLiteral("getProductById"), {{"productId", productId}},
                                               {});
}

QCoro::Task<std::optional<CheckoutSourcesResponse>> FakeOrderRepository::fetchPaymentSources() {
    return answer<std::optional<CheckoutSourcesResponse>>(QStringLiteral("fetchPaymentSources"), {}, {});
}

QCoro::Task<std::optional<StaffTablesResponse>> FakeOrderRepository::fetchStaffTables() {
    return answer<std::optional<StaffTablesResponse>>(QStringLiteral("fetchStaffTables"), {}, {});
}

QCoro::Task<std::optional<CartResponseModel>> FakeOrderRepository::loadCart(QString orderId) {
    return answer<std::optional<CartResponseModel>>(QStringLiteral("loadCart"), {{"orderId", orderId}}, {});
}

// Logged and held as "loadCart", so no "readCart" entry appears, and a test must hold, answer or
// settle it under that name.
QCoro::Task<CartRead> FakeOrderRepository::readCart(QString orderId) {
    auto loading = loadCart(std::move(orderId));
    std::optional<CartResponseModel> loaded = co_await std::move(loading);
    co_return CartRead{std::move(loaded), false};
}

QCoro::Task<RepositoryCall<std::optional<QString>>>
FakeOrderRepository::addToCart(std::optional<QString> addonIds, std::optional<QString> addonQtys,
                               qint64 productId, qint64 quantity, std::optional<QString> specialRequest,
                               AddToCartOptions options) {
    // The options are flattened into the same map as the other arguments, so a test reads
    // "orderId" or "sku" directly. Answers come from added(), addRefused() or addUnreachable();
    // done() and its kin have another type and would fail the cast.
    return answer<RepositoryCall<std::optional<QString>>>(
        QStringLiteral("addToCart"),
        {{"addonIds", optionalText(addonIds)},
         {"addonQtys", optionalText(addonQtys)},
         {"productId", productId},
         {"quantity", quantity},
         {"specialRequest", optionalText(specialRequest)},
         {"orderId", optionalText(options.orderId)},
         {"listId", optionalText(options.listId)},
         {"variationId", optionalNumber(options.variationId)},
         {"sku", optionalText(options.sku)},
         {"barcode", optionalText(options.barcode)},
         {"isSync", options.isSync}},
        {});
}

// The row id and the quantity are logged as the strings they arrive as, so a row that added()
// numbered 7 shows here as whatever text the caller made of it. Settle it with done(), refused()
// or unreachable().
QCoro::Task<RepositoryCall<bool>> FakeOrderRepository::updateCartQty(QString cartItemId, QString orderId,
                                                                     QString quantity, bool isSync) {
    return answer<RepositoryCall<bool>>(
        QStringLiteral("updateCartQty"),
        {{"cartItemId", cartItemId}, {"orderId", orderId}, {"quantity", quantity}, {"isSync", isSync}}, {});
}

QCoro::Task<RepositoryCall<bool>> FakeOrderRepository::removeCartItem(QString cartItemId, QString orderId,
                                                                      bool isSync) {
    return answer<RepositoryCall<bool>>(
        QStringLiteral("removeCartItem"),
        {{"cartItemId", cartItemId}, {"orderId", orderId}, {"isSync", isSync}}, {});
}

QCoro::Task<std::optional<OrderRepository::Json>>
FakeOrderRepository::setOrderSource(qint64 orderBy, QString orderId, bool isSync) {
    return answer<std::optional<Json>>(QStringLiteral("setOrderSource"),
                                       {{"orderBy", orderBy}, {"orderId", orderId}, {"isSync", isSync}}, {});
}

QCoro::Task<std::optional<OrderRepository::Json>>
FakeOrderRepository::applyStaffDetails(qint64 orderBy, QString orderId, QString staffName,
                                       std::optional<QString> tableNumber, bool isSync) {
    return answer<std::optional<Json>>(QStringLiteral("applyStaffDetails"),
                                       {{"orderBy", orderBy},
                                        {"orderId", orderId},
                                        {"staffName", staffName},
                                        {"tableNumber", optionalText(tableNumber)},
                                        {"isSync", isSync}},
                                       {});
}

QCoro::Task<std::optional<OrderRepository::Json>>
FakeOrderRepository::applyDeliveryDetails(QString deliveryAddress, QString deliveryAmount, qint64 orderBy,
                                          QString orderId, bool isSync) {
    return answer<std::optional<Json>>(QStringLiteral("applyDeliveryDetails"),
                                       {{"deliveryAddress", deliveryAddress},
                                        {"deliveryAmount", deliveryAmount},
                                        {"orderBy", orderBy},
                                        {"orderId", orderId},
                                        {"isSync", isSync}},
                                       {});
}

QCoro::Task<std::optional<OrderRepository::Json>>
FakeOrderRepository::applyDiscount(QString discountType, QString discount, QString orderId) {
    return answer<std::optional<Json>>(
        QStringLiteral("applyDiscount"),
        {{"discountType", discountType}, {"discount", discount}, {"orderId", orderId}}, {});
}

QCoro::Task<std::optional<OrderRepository::Json>> FakeOrderRepository::removeDiscount(QString orderId) {
    return answer<std::optional<Json>>(QStringLiteral("removeDiscount"), {{"orderId", orderId}}, {});
}

QCoro::Task<std::optional<OrderRepository::Json>> FakeOrderRepository::getDiscount(QString orderId) {
    return answer<std::optional<Json>>(QStringLiteral("getDiscount"), {{"orderId", orderId}}, {});
}

QCoro::Task<std::optional<OrderRepository::Json>> FakeOrderRepository::deleteOrder(QString orderId) {
    return answer<std::optional<Json>>(QStringLiteral("deleteOrder"), {{"orderId", orderId}}, {});
}

QCoro::Task<RepositoryCall<std::optional<OrderRepository::Json>>>
FakeOrderRepository::deleteOrderWithAnswer(QString orderId) {
    // Shares the "deleteOrder" name with the plain delete, so callsNamed("deleteOrder") finds
    // both. The answer to supply is the optional Json reply, not a RepositoryCall; the wrapping
    // happens after it arrives.
    auto answering = answer<std::optional<Json>>(QStringLiteral("deleteOrder"), {{"orderId", orderId}}, {});
    std::optional<Json> answered = co_await std::move(answering);
    co_return repositoryCallOf(std::move(answered), orderId);
}

// The split amounts are not logged, and the total appears under "total" rather than its parameter
// name.
QCoro::Task<std::optional<OrderRepository::Json>>
FakeOrderRepository::applySplitPayment(QString orderId, PaymentAmounts, double totalAmount) {
    return answer<std::optional<Json>>(QStringLiteral("applySplitPayment"),
                                       {{"orderId", orderId}, {"total", totalAmount}}, {});
}

QCoro::Task<std::optional<OrderRepository::Json>> FakeOrderRepository::removeSplitPayment(QString orderId) {
    return answer<std::optional<Json>>(QStringLiteral("removeSplitPayment"), {{"orderId", orderId}}, {});
}

// The amount and the time-out are ignored: neither is logged, and a held payment waits past any
// time-out the caller passed. To play a time-out, settle with an empty std::any, which comes back
// as a network error for this order.
QCoro::Task<RepositoryCall<std::optional<OrderRepository::Json>>>
FakeOrderRepository::sendPayment(int isDraft, QString orderBy, QString orderId, QString paymentMethod, double,
                                 std::chrono::milliseconds) {
    const QVariantMap args{
        {"isDraft", isDraft}, {"orderBy", orderBy}, {"orderId", orderId}, {"paymentMethod", paymentMethod}};
    auto answering = answer<std::optional<Json>>(QStringLiteral("sendPayment"), args, {});
    std::optional<Json> answered = co_await std::move(answering);
    co_return repositoryCallOf(std::move(answered), orderId);
}

QCoro::Task<std::optional<QByteArray>> FakeOrderRepository::getOrderReceiptPdf(QString orderId) {
    return answer<std::optional<QByteArray>>(QStringLiteral("getOrderReceiptPdf"), {{"orderId", orderId}},
                                             {});
}

// Only the name is logged, so a test can check that an order was saved and when among the other
// calls, but not what its row held.
QCoro::Task<void> FakeOrderRepository::saveOfflineOrder(SqlRow, std::optional<QString>) {
    return answerVoid(QStringLiteral("saveOfflineOrder"));
}

// Answers false unless the test gives a bool, so by default a cart has no calls waiting for
// replay. The order id is not logged, and a standing answer applies to all carts alike.
QCoro::Task<bool> FakeOrderRepository::cartHasQueuedCalls(QString) {
    return answer<bool>(QStringLiteral("cartHasQueuedCalls"), QVariantMap(), false);
}

QCoro::Task<void> FakeOrderRepository::syncOfflineCart() {
    return answerVoid(QStringLiteral("syncOfflineCart"));
}

QCoro::Task<void> FakeOrderRepository::syncOfflineOrders() {
    return answerVoid(QStringLiteral("syncOfflineOrders"));
}
