/*
 * Plays the back office's order calls in memory, keeping carts by order id so that tests can
 * inspect what a client's requests really did. The constructor registers a handler for each path,
 * and each request goes through handle(), which asks the fault plan first and then runs the
 * handler's work. An add without an order id opens a cart, later calls change that cart by its id,
 * and placing marks it as placed. Refusals are told in the reply's body, as a status of 422.
 */
#include "fake_order_back_office.h"

namespace {

using Json = FakeOrderBackOffice::Json;

Json ok() {
    return {{"status", 200}};
}
Json refusal(const char *message) {
    return {{"status", 422}, {"message", message}};
}

std::optional<qint64> orderIdOf(const Json &body) {
    // The const operator[] may not be used with an absent key, hence the contains() test. A null,
    // a number, blank text or text that is no integer all give nullopt, which add() takes as a
    // request for a new cart and onCart() and place() refuse.
    const Json &id = body.contains("order_id") ? body["order_id"] : Json();
    if (id.is_string() && !id.get<std::string>().empty()) {
        bool ok = false;
        const qint64 value = QString::fromStdString(id.get<std::string>()).toLongLong(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

std::optional<QString> textOf(const Json &body, const char *key) {
    if (!body.contains(key) || !body[key].is_string())
        return std::nullopt;
    return QString::fromStdString(body[key].get<std::string>());
}

} // namespace

FakeOrderBackOffice::FakeOrderBackOffice(FakeBackOffice &office)
    : m_office(office) {
    // The handler keeps its own copy of work, since the route outlives this constructor call. It
    // also holds this, which is why the destructor clears the script.
    const auto route = [this](const char *method, const char *path, std::function<Json(const Json &)> work) {
        m_office.respond(method, QString::fromLatin1(path),
                         [this, work](const Request &request) { return handle(request, work); });
    };
    route("POST", "/pos/api/mobile/add-to-cart", [this](const Json &body) { return add(body); });
    route("POST", "/pos/api/mobile/updatecartqty", [](const Json &) { return ok(); });
    route("DELETE", "/pos/api/mobile/removecart", [](const Json &) { return ok(); });
    route("POST", "/pos/api/mobile/order_by", [this](const Json &body) {
        // A missing order_by is stored as 0, so the field is set once the call has been made.
        return onCart(body, [&](Cart &cart) { cart.orderBy = body.value("order_by", qint64(0)); });
    });
    route("POST", "/pos/api/mobile/applystaffdetails", [this](const Json &body) {
        return onCart(body, [&](Cart &cart) { cart.staffName = textOf(body, "staff_name"); });
    });
    route("POST", "/pos/api/mobile/applydelivery", [this](const Json &body) {
        return onCart(body, [&](Cart &cart) { cart.deliveryAddress = textOf(body, "delivery_address"); });
    });
    route("POST", "/pos/api/mobile/apply-discount", [this](const Json &body) {
        return onCart(body, [&](Cart &cart) {
            cart.discount = textOf(body, "discount");
            cart.discountType = textOf(body, "discount_type");
        });
    });
    route("POST", "/pos/api/mobile/paidamountbtn", [this](const Json &body) { return place(body); });
}

FakeOrderBackOffice::~FakeOrderBackOffice() {
    m_office.clearScript();
}

std::vector<qint64> FakeOrderBackOffice::placedOrders() const {
    std::vector<qint64> placed;
    for (const auto &[id, cart] : m_carts) {
        if (cart.placed)
            placed.push_back(id);
    }
    return placed;
}

FakeBackOffice::Reply FakeOrderBackOffice::handle(const Request &request,
                                                  const std::function<Json(const Json &)> &work) {
    // A lost request is dropped before work() runs and leaves the carts unchanged. A late or held
    // answer comes after work() has run: the cart has changed although the client has not heard of
    // it. The replay tests depend on this difference.
    const Fault fault = m_plan ? m_plan(request) : Fault::none;
    if (fault == Fault::lostRequest)
        return FakeBackOffice::Reply::dropped();
    // A request without readable JSON is handled as an empty object, because value() throws on
    // anything that is not an object.
    const Json body = request.json().value_or(Json::object());
    FakeBackOffice::Reply reply = FakeBackOffice::Reply::json(work(body));
    if (fault == Fault::lateAnswer)
        reply.delayed(m_lateDelayMs);
    if (fault == Fault::heldAnswer)
        reply.held();
    return reply;
}

Json FakeOrderBackOffice::add(const Json &body) {
    const qint64 productId = body.value("product_id", qint64(0));
    // Checked before a cart is opened, so a refused first line uses up no order id and leaves no
    // empty cart behind.
    if (const auto refused = m_refusedProducts.find(productId); refused != m_refusedProducts.end())
        return refused->second;
    qint64 orderId = 0;
    if (const auto given = orderIdOf(body)) {
        if (!m_carts.contains(*given))
            return refusal("No such order");
        orderId = *given;
    } else {
        orderId = m_nextOrderId++;
        // operator[] creates the empty cart under the new id; the lookup below then finds it like
        // one that was already there.
        m_carts[orderId];
    }
    Cart &cart = m_carts[orderId];
    if (cart.placed)
        return refusal("Order already placed");
    Line line{productId, body.value("quantity", qint64(0)), std::nullopt, textOf(body, "sku")};
    if (body.contains("variation_id"))
        line.variationId = body["variation_id"].get<qint64>();
    cart.lines.push_back(line);
    // The line id is counted across all carts, so two carts do not share one.
    Json reply = {{"status", 200}, {"cart_id", m_nextLineId++}};
    if (!m_withoutOrderId)
        reply["order_id"] = orderId;
    return reply;
}

Json FakeOrderBackOffice::onCart(const Json &body, const std::function<void(Cart &)> &change) {
    const auto orderId = orderIdOf(body);
    if (!orderId || !m_carts.contains(*orderId))
        return refusal("No such order");
    change(m_carts[*orderId]);
    return ok();
}

Json FakeOrderBackOffice::place(const Json &body) {
    const auto orderId = orderIdOf(body);
    if (!orderId || !m_carts.contains(*orderId))
        return refusal("No such order");
    Cart &cart = m_carts[*orderId];
    if (cart.lines.empty())
        return refusal("The cart is empty");
    // Placing an order again is answered with success too, but the draft flag, method and source
    // of the first placement are kept.
    if (!cart.placed) {
        cart.placed = true;
        cart.isDraft = body.value("isDraft", 0);
        cart.paymentMethod = textOf(body, "PaymentMethod").value_or(QString());
        cart.placedOrderBy = textOf(body, "order_by").value_or(QString());
    }
    return {{"status", 200}, {"order_id", *orderId}};
}
