/*
 * Reads and edits an order's cart at the back office, and keeps edits whose result is unknown as
 * rows in the local database. An edit builds its JSON body, takes a cart ticket and is sent once;
 * the answer becomes a CartApiOutcome that tells success, refusal and unknown result apart. A
 * refusal goes back to the caller, while an unknown result is queued unless the call is a sync run
 * or the ticket has gone stale. Adding has its own path, quantity changes and removals share
 * _editCart, and both leave their outcome in m_lastCartOutcome. Reads queue nothing and leave that
 * slot alone.
 */
#include "features/order/order_log.h"
#include "features/order/repository/order_repository_impl.h"

#include "core/database/database_helper.h"
#include "core/services/api/api_answer.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_url.h"
#include "features/order/repository/order_repository_support.h"
#include "kit/task.h"

using namespace order_repository_support;

namespace {

const QString loadCartPath = QStringLiteral("/pos/api/mobile/loadcart");
const QString addToCartPath = QStringLiteral("/pos/api/mobile/add-to-cart");
const QString updateQtyPath = QStringLiteral("/pos/api/mobile/updatecartqty");
const QString removeCartPath = QStringLiteral("/pos/api/mobile/removecart");

QString cartUrl(const QString &orderId) {
    return ApiUrl::of(loadCartPath, {{QStringLiteral("order_id"), orderId}});
}

// The back-office row of an added line: the first of the keys that is there, as a whole number.
std::optional<qint64> lineIdOf(const Json &reply) {
    // The order of the keys is their priority: a reply with cart_id 41 and list_id 7 gives 41. The
    // first key present settles it, so if its value is no whole number the result is empty and the
    // later keys are not tried.
    for (const char *key : {"cart_id", "list_id", "cart_item_id"}) {
        if (json_fields::present(reply, key))
            return json_fields::parseWhole(json_fields::textForm(json_fields::member(reply, key)));
    }
    return std::nullopt;
}

// JSON is built in plain functions, outside the coroutines (the GCC 12 rule, docs/ARCHITECTURE.md).

Json addBody(const std::optional<QString> &addonIds, const std::optional<QString> &addonQtys,
             qint64 productId, qint64 quantity, const std::optional<QString> &specialRequest,
             const AddToCartOptions &options) {
    // The add-on lists and the special request are sent in every add, as empty text when the
    // caller gave none, while the variation, SKU and barcode keys below are left out when they
    // have no value.
    Json body = {
        {"product_id", productId},
        {"quantity", quantity},
        {"order_id", textOrNull(options.orderId)},
        {"list_id", textOrNull(options.listId)},
        {"addonids", json_fields::toStd(addonIds.value_or(QString()))},
        {"addonqtys", json_fields::toStd(addonQtys.value_or(QString()))},
        {"special_request", json_fields::toStd(specialRequest.value_or(QString()))},
    };
    // A variation id of zero or below counts as no variation, so the key is left out instead of
    // being sent as 0.
    if (options.variationId && *options.variationId > 0)
        body["variation_id"] = *options.variationId;
    if (nonEmpty(options.sku))
        body["sku"] = json_fields::toStd(*options.sku);
    if (nonEmpty(options.barcode))
        body["barcode"] = json_fields::toStd(*options.barcode);
    return body;
}

// A quantity change ("id", "qty", "order_id") or, without a quantity, a removal ("id", "order_id").
Json cartEditBody(const QString &cartItemId, const std::optional<QString> &quantity, const QString &orderId) {
    Json body = {{"id", json_fields::toStd(cartItemId)}};
    // The quantity goes out as the text the caller gave. For a removal the key is missing
    // altogether, not null.
    if (quantity)
        body["qty"] = json_fields::toStd(*quantity);
    body["order_id"] = json_fields::toStd(orderId);
    return body;
}

// Builds the queue row for an action that could not be confirmed. Details the action does not have
// become null, so an edit and an add fill the same set of columns. The creation time is taken
// here, after the request has failed, not when the user acted.
Json offlineActionRow(const QString &actionType, const std::optional<QString> &orderId, qint64 productId,
                      qint64 quantity, const OfflineActionDetails &details) {
    return {
        {"action_type", json_fields::toStd(actionType)},
        {"product_id", productId},
        {"quantity", quantity},
        {"cart_item_id", json_fields::orNull(details.listId)},
        {"order_id", json_fields::orNull(orderId)},
        {"addon_ids", json_fields::orNull(details.addonIds)},
        {"addon_qtys", json_fields::orNull(details.addonQtys)},
        {"special_request", json_fields::orNull(details.specialRequest)},
        {"payload", json_fields::orNull(details.payload)},
        {"variation_id", details.variationId ? Json(*details.variationId) : Json()},
        {"variation_sku", json_fields::orNull(details.sku)},
        {"created_at", json_fields::toStd(utcNow())},
    };
}

} // namespace

// Gives the trimmed "message" of a JSON object, so a body holding "  Sold out " yields "Sold out".
// Text that is not JSON, JSON that is not an object, and a missing or blank message all give
// nullopt, which lets callers choose their own fallback.
std::optional<QString> OrderRepositoryImpl::_extractBodyMessage(const QString &text) {
    const auto decoded = json_fields::parse(text);
    if (!decoded || !decoded->is_object() || !json_fields::present(*decoded, "message"))
        return std::nullopt;
    const QString message = json_fields::textForm(decoded->at("message")).trimmed();
    if (message.isEmpty())
        return std::nullopt;
    return message;
}

// A reply can arrive as a success and still report an error in its body, so the senders ask this
// before they set success.
bool OrderRepositoryImpl::_hasExplicitJsonError(const Json &decoded) {
    return api_answer::bodySaysError(decoded);
}

// Turns a failed request into an outcome. The second field, read elsewhere as isNetworkError,
// means that the request may have taken effect; it decides whether an edit is queued or handed
// back as refused.
CartApiOutcome OrderRepositoryImpl::_failureOutcome(const ApiFailure &failure,
                                                    std::optional<QString> orderId) {
    // The back office's own message wins over the raw failure text. The raw text is used only when
    // no message can be read from it, and an empty text leaves the outcome without a message.
    std::optional<QString> message = _extractBodyMessage(failure.message);
    if (!message && !failure.message.isEmpty())
        message = failure.message;
    // A try-again answer says no more of the request than no answer at all; a turned-away session is
    // the request watch's business.
    const bool notKnown =
        api_answer::mayHaveHappened(api_answer::ofStatus(failure.statusCode)) && !refusesSession(failure);
    return {false, notKnown, std::move(orderId), std::nullopt, std::move(message), failure.neverSent};
}

// Works from its parameters alone and reads no field of the repository, because it can run after a
// wait during which the repository was destroyed.
QCoro::Task<void> OrderRepositoryImpl::_saveOfflineAction(DatabaseHelper &database, CartCallTicket ticket,
                                                          QString actionType, std::optional<QString> orderId,
                                                          qint64 productId, qint64 quantity,
                                                          OfflineActionDetails details) {
    // The ticket was taken before the request went out. If the cart has become an offline order
    // since then, a separate row for this action is dropped here.
    if (ticket.stale()) {
        qCInfo(lcOrder).noquote() << QStringLiteral("A ") + actionType +
                                         QStringLiteral(" of a cart kept as an offline order is not queued");
        co_return;
    }
    const Json row = offlineActionRow(actionType, orderId, productId, quantity, details);
    co_await database.insertOfflineCartAction(row);
}

// An empty result does not say why the cart is missing. Callers that must tell an unknown order
// from other failures use readCart, whose result carries orderUnknown.
QCoro::Task<std::optional<CartResponseModel>> OrderRepositoryImpl::loadCart(QString orderId) {
    const auto call = co_await _loadCartCall(std::move(orderId));
    co_return call.result.cart;
}

QCoro::Task<CartRead> OrderRepositoryImpl::readCart(QString orderId) {
    const auto call = co_await _loadCartCall(std::move(orderId));
    co_return call.result;
}

// Shared by both cart reads and by the payment retry, which also needs the outcome. Standard
// exceptions end here as an unknown result, so callers look at the outcome instead of catching.
QCoro::Task<RepositoryCall<CartRead>> OrderRepositoryImpl::_loadCartCall(QString orderId) {
    // The call starts as a plain refusal, with neither success nor unknown result set. A branch
    // that sets nothing more therefore reports a refusal.
    RepositoryCall<CartRead> call{{}, {false, false, orderId}};
    // Unprocessable: the order id is all the read sends. A 404 may be a missing route as well.
    const auto namesNoOrder = [](std::optional<qint64> status) { return status == 422; };
    try {
        const ApiResult result = co_await ApiClient::request(APIType::get, cartUrl(orderId));
        if (const ApiSuccess *success = result.success()) {
            const Json reply = decodeBody(success->body);
            const Json &object = json_fields::requireObject(reply, "the cart reply");
            call.outcome.success = !_hasExplicitJsonError(reply);
            if (call.outcome.success) {
                // The cart is filled in only on this path, so a cart in the result means that the
                // read succeeded. Success is already set when the model is built; if building it
                // throws, the catch below takes that back.
                call.result.cart = CartResponseModel::fromJson(object);
            } else {
                call.outcome.message = _extractBodyMessage(success->body);
                // The refusal may come in the body of a successful HTTP answer, so "status": 422
                // there is treated like an HTTP 422. Other values leave orderUnknown false.
                call.result.orderUnknown =
                    namesNoOrder(json_fields::wholeNumber(json_fields::member(object, "status")));
            }
        } else {
            const ApiFailure &failure = *result.failure();
            call.outcome = _failureOutcome(failure, orderId);
            call.sessionRefused = refusesSession(failure);
            // Both conditions must hold: the outcome counts as a rejection and the HTTP status is
            // 422. A 404 leaves the flag false.
            call.result.orderUnknown = call.outcome.isRejection() && namesNoOrder(failure.statusCode);
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << QStringLiteral("Error loading cart: ") + errorText(error);
        // Drops whatever was filled in before the exception, so that no half-read cart goes out
        // with a failed outcome.
        call.result = {};
        call.outcome = {false, true, orderId, std::nullopt, errorText(error)};
    }
    co_return call;
}

QCoro::Task<RepositoryCall<std::optional<QString>>>
OrderRepositoryImpl::addToCart(std::optional<QString> addonIds, std::optional<QString> addonQtys,
                               qint64 productId, qint64 quantity, std::optional<QString> specialRequest,
                               AddToCartOptions options) {
    // The queue lives in the database, which outlives this repository; only the outcome slot needs it.
    kit::Liveness alive(this);
    // Taken before the first co_await, as the repository's fields must not be touched afterwards
    // without asking alive.
    DatabaseHelper &database = m_database;
    // Clears the outcome of the previous call, so that nobody reads it as this call's while the
    // request is under way.
    m_lastCartOutcome.reset();
    const CartCallTicket ticket = _cartCallTicket();
    const Json body = addBody(addonIds, addonQtys, productId, quantity, specialRequest, options);

    // Copied up front so that a queued add carries the caller's original values. The empty field
    // is the payload, which adds do not use.
    const OfflineActionDetails queued{options.listId, addonIds,    addonQtys,          specialRequest,
                                      std::nullopt,   options.sku, options.variationId};
    RepositoryCall<std::optional<QString>> call{std::nullopt, {false, false, options.orderId}};
    // C++ does not allow co_await inside a catch handler, and queueing the action has to wait for
    // the database. The exception is therefore carried out of the handler and dealt with below.
    std::exception_ptr thrown;
    try {
        ApiClient::Options request;
        request.body = body;
        // A second add is a second row: an add without an answer is queued, and the replay and the
        // cart engine find out whether it landed; the network layer never sends it again on its own.
        request.sendOnce = true;
        const ApiResult result =
            co_await ApiClient::request(APIType::post, ApiUrl::of(addToCartPath), std::move(request));
        if (const ApiSuccess *success = result.success()) {
            const Json reply = decodeBody(success->body);
            if (_hasExplicitJsonError(reply)) {
                call.outcome.message = _extractBodyMessage(success->body);
            } else {
                // A reply without an order id leaves the cart's id as the caller knew it: no
                // stand-in text ever takes the place of an order id.
                std::optional<QString> newOrderId = nonEmpty(json_fields::optionalText(reply, "order_id"));
                if (!newOrderId)
                    newOrderId = nonEmpty(options.orderId);
                // Success does not depend on an order id. If neither the reply nor the caller has
                // one, the result is empty while the outcome says success, so callers must judge
                // by the outcome. With order "A7" known and a reply of only cart_id 12, the result
                // is "A7" and the line id 12.
                call.outcome = {true, false, newOrderId, lineIdOf(reply), std::nullopt};
                call.result = newOrderId;
            }
        } else {
            call.outcome = _failureOutcome(*result.failure(), options.orderId);
            call.sessionRefused = refusesSession(*result.failure());
            // Only an unknown result is queued; a refused add would be refused again. A sync run
            // adds no row and leaves the decision to its caller through the outcome.
            if (call.outcome.isNetworkError && !options.isSync) {
                co_await _saveOfflineAction(database, ticket, QStringLiteral("add"), options.orderId,
                                            productId, quantity, queued);
                call.result = options.orderId;
            }
        }
    } catch (...) {
        thrown = std::current_exception();
    }
    if (thrown) {
        const QString text = errorText(thrown);
        qCWarning(lcOrder).noquote() << QStringLiteral("Error adding to cart: ") + text;
        call.outcome = {false, true, options.orderId, std::nullopt, text};
        // Stored before the rethrow, which skips the assignment at the end, and before the save,
        // which may suspend again.
        if (alive)
            m_lastCartOutcome = call.outcome;
        // A sync run gets the exception itself and no new row; an ordinary add is queued and
        // returns the order id it started with.
        if (options.isSync)
            std::rethrow_exception(thrown);
        co_await _saveOfflineAction(database, ticket, QStringLiteral("add"), options.orderId, productId,
                                    quantity, queued);
        call.result = options.orderId;
    }
    // Asked again because saving the row may have suspended, and the repository can go away during
    // that wait too.
    if (alive)
        m_lastCartOutcome = call.outcome;
    co_return call;
}

QCoro::Task<RepositoryCall<bool>> OrderRepositoryImpl::updateCartQty(QString cartItemId, QString orderId,
                                                                     QString quantity, bool isSync) {
    const Json body = cartEditBody(cartItemId, quantity, orderId);
    // The queue row holds a number, so "3" becomes 3 and text that is no whole number becomes 0.
    // The request itself still carries the text unchanged.
    const qint64 rowQuantity = json_fields::parseWhole(quantity).value_or(0);
    co_return co_await _editCart(QStringLiteral("update"), APIType::post, updateQtyPath, body, cartItemId,
                                 orderId, rowQuantity, isSync,
                                 QStringLiteral("Error updating cart quantity: "));
}

QCoro::Task<RepositoryCall<bool>> OrderRepositoryImpl::removeCartItem(QString cartItemId, QString orderId,
                                                                      bool isSync) {
    const Json body = cartEditBody(cartItemId, std::nullopt, orderId);
    // A removal is sent as a DELETE with a JSON body, and its queue row has quantity 0.
    co_return co_await _editCart(QStringLiteral("remove"), APIType::delete_, removeCartPath, body, cartItemId,
                                 orderId, 0, isSync, QStringLiteral("Error removing cart item: "));
}

// Common path for changing and removing a line, with the same order of steps as addToCart: ticket
// first, one request, then the queue. The parameters are taken by value so that they live in the
// coroutine frame across the waits.
QCoro::Task<RepositoryCall<bool>> OrderRepositoryImpl::_editCart(QString actionType, APIType type,
                                                                 QString path, Json body, QString cartItemId,
                                                                 QString orderId, qint64 rowQuantity,
                                                                 bool isSync, QString errorLabel) {
    kit::Liveness alive(this);
    DatabaseHelper &database = m_database;
    m_lastCartOutcome.reset();
    const CartCallTicket ticket = _cartCallTicket();
    // The line id is the only detail an edit keeps; offlineActionRow writes it as cart_item_id.
    const OfflineActionDetails queued{.listId = cartItemId};
    RepositoryCall<bool> call{false, {false, false, orderId}};
    std::exception_ptr thrown;
    try {
        ApiClient::Options request;
        request.body = body;
        request.sendOnce = true;
        const ApiResult result = co_await ApiClient::request(type, ApiUrl::of(path), std::move(request));
        if (const ApiSuccess *success = result.success()) {
            if (_hasExplicitJsonError(decodeBody(success->body))) {
                call.outcome.message = _extractBodyMessage(success->body);
            } else {
                call.outcome.success = true;
                call.result = true;
            }
        } else {
            call.outcome = _failureOutcome(*result.failure(), orderId);
            call.sessionRefused = refusesSession(*result.failure());
            // Product id 0 goes into the row, since an edit names its line and not a product. The
            // result stays false although the action is queued; isNetworkError in the outcome
            // tells this apart from a refusal.
            if (call.outcome.isNetworkError && !isSync)
                co_await _saveOfflineAction(database, ticket, actionType, orderId, 0, rowQuantity, queued);
        }
    } catch (...) {
        thrown = std::current_exception();
    }
    if (thrown) {
        const QString text = errorText(thrown);
        qCWarning(lcOrder).noquote() << errorLabel + text;
        call.outcome = {false, true, orderId, std::nullopt, text};
        if (alive)
            m_lastCartOutcome = call.outcome;
        // As with an add, the outcome is stored first, then a sync run rethrows and an ordinary
        // edit goes on to the queue.
        if (isSync)
            std::rethrow_exception(thrown);
        co_await _saveOfflineAction(database, ticket, actionType, orderId, 0, rowQuantity, queued);
    }
    if (alive)
        m_lastCartOutcome = call.outcome;
    co_return call;
}
