/*
 * Plays the cart and order endpoints over a FakeBackOffice, keeping carts in memory by order id.
 * Requests enter through handle, which notes the cart the client named, asks the fault plan how to
 * fail, and runs the route's function on the parsed body unless the fault comes first. An add
 * without an order id opens a cart, later calls change it, and a payment places it or a delete
 * marks it gone. Placed and deleted carts stay in the map, so later calls can be refused and the
 * tests' queries can still count them.
 */
#include "support/fake_order_back_office.h"

#include <algorithm>

namespace {

using Json = FakeOrderBackOffice::Json;

Json ok() {
    return {{"status", 200}};
}
// The 422 is a field of the body: handle passes the body on without setting an HTTP status for it,
// unlike the unprocessable fault.
Json refusal(const char *message) {
    return {{"status", 422}, {"message", message}};
}

// Takes the id as text alone: "42" gives 42, while a JSON number, empty text or text that is not a
// number gives no value. An add then opens a new cart, and the calls that need an existing cart
// refuse.
std::optional<qint64> orderIdOf(const Json &body) {
    const Json &id = body.contains("order_id") ? body["order_id"] : Json();
    if (id.is_string() && !id.get<std::string>().empty()) {
        bool ok = false;
        const qint64 value = QString::fromStdString(id.get<std::string>()).toLongLong(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

// A row id sent as a number or as its text.
std::optional<qint64> rowIdOf(const Json &body, const char *key) {
    // The key is checked first because operator[] on a const Json must not be given a key that is
    // absent.
    if (!body.contains(key))
        return std::nullopt;
    const Json &value = body[key];
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        const qint64 id = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
        if (ok)
            return id;
    }
    return std::nullopt;
}

// Clients may send money as a number or as text, so "2.500" and 2.5 both give 2.5; anything
// unreadable counts as 0.
double amountOf(const Json &value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).toDouble();
    return 0;
}

// No value means the field was absent or not text, which callers can tell from a field sent as
// empty text.
std::optional<QString> textOf(const Json &body, const char *key) {
    if (!body.contains(key) || !body[key].is_string())
        return std::nullopt;
    return QString::fromStdString(body[key].get<std::string>());
}

} // namespace

FakeOrderBackOffice::FakeOrderBackOffice(FakeBackOffice &office)
    : m_office(office) {
    // Wraps the work of a route in handle, so that the fault plan and the record of named carts
    // apply to these endpoints alike.
    const auto route = [this](const char *method, const char *path, std::function<Json(const Json &)> work) {
        m_office.respond(method, QString::fromLatin1(path),
                         [this, work](const Request &request) { return handle(request, work); });
    };
    route("POST", "/pos/api/mobile/add-to-cart", [this](const Json &body) { return add(body); });
    route("POST", "/pos/api/mobile/updatecartqty", [this](const Json &body) { return setQuantity(body); });
    route("DELETE", "/pos/api/mobile/removecart", [this](const Json &body) { return removeRow(body); });
    route("POST", "/pos/api/mobile/order_by", [this](const Json &body) {
        return onCart(body, [&](Cart &cart) { cart.orderBy = body.value("order_by", qint64(0)); });
    });
    route("POST", "/pos/api/mobile/applystaffdetails", [this](const Json &body) {
        return onCart(body, [&](Cart &cart) {
            cart.orderBy = body.value("order_by", qint64(0));
            // A field the body leaves out clears the one held, since textOf then gives no value.
            cart.staffName = textOf(body, "staff_name");
            cart.tableNumber = textOf(body, "table_number");
        });
    });
    route("POST", "/pos/api/mobile/applydelivery", [this](const Json &body) { return applyDelivery(body); });
    route("POST", "/pos/api/mobile/apply-discount", [this](const Json &body) { return applyDiscount(body); });
    route("POST", "/pos/api/mobile/remove-discount", [this](const Json &body) {
        return onCart(body, [&](Cart &cart) {
            cart.discount.reset();
            cart.discountType.reset();
        });
    });
    route("GET", "/pos/api/mobile/get-discount", [this](const Json &query) { return readDiscount(query); });
    route("POST", "/pos/api/mobile/removemethod",
          [this](const Json &body) { return onCart(body, [&](Cart &cart) { cart.splits.clear(); }); });
    route("POST", "/pos/api/mobile/paidamountbtn", [this](const Json &body) { return place(body); });
    route("POST", "/pos/api/mobile/applypaymethod", [this](const Json &body) { return split(body); });
    route("GET", "/pos/api/mobile/loadcart", [this](const Json &query) { return load(query); });
    route("POST", "/pos/api/mobile/deleteorder", [this](const Json &body) { return remove(body); });
    route("POST", "/pos/api/mobile/getorderdetails", [this](const Json &body) { return details(body); });
}

FakeOrderBackOffice::~FakeOrderBackOffice() {
    // The routes hold this object's address, so the office's script is cleared before the object
    // goes.
    m_office.clearScript();
}

std::vector<qint64> FakeOrderBackOffice::placedOrders() const {
    std::vector<qint64> placed;
    // Follows the order in which carts were placed, not their ids. A placed cart that deleteCart
    // later marks deleted is still listed.
    for (const qint64 id : m_placingOrder)
        if (const auto found = m_carts.find(id); found != m_carts.end() && found->second.placed)
            placed.push_back(id);
    return placed;
}

int FakeOrderBackOffice::repeatPayments() const {
    int repeats = 0;
    // The first payment is the expected one: three payments count as two repeats, and a cart
    // without payments gives 0, not -1.
    for (const auto &[id, cart] : m_carts)
        repeats += std::max(0, cart.payments - 1);
    return repeats;
}

std::vector<qint64> FakeOrderBackOffice::knownUnplacedCarts() const {
    std::vector<qint64> open;
    for (const auto &[id, cart] : m_carts) {
        // A cart opened by an add whose answer never reached the client stays out of this list
        // until a request names its id; unplacedCarts lists it all the same.
        if (!cart.placed && !cart.deleted && cart.namedByClient)
            open.push_back(id);
    }
    return open;
}

std::vector<qint64> FakeOrderBackOffice::unplacedCarts() const {
    std::vector<qint64> open;
    for (const auto &[id, cart] : m_carts) {
        if (!cart.placed && !cart.deleted)
            open.push_back(id);
    }
    return open;
}

FakeBackOffice::Reply FakeOrderBackOffice::handle(const Request &request,
                                                  const std::function<Json(const Json &)> &work) {
    // A GET carries its arguments in the query; they are read as a body would be.
    Json body = Json::object();
    if (request.method == "GET") {
        // Query values become text, which is the form orderIdOf needs; functions that serve a GET
        // cannot expect numbers.
        for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
            body[key.toStdString()] = value.toStdString();
    } else {
        // A request without readable JSON is treated as an empty object, so the route's function
        // still runs and answers for missing fields.
        body = request.json().value_or(Json::object());
    }
    if (const auto orderId = orderIdOf(body)) {
        // Whether or not the request gets through, the client knew the id it names.
        if (const auto named = m_carts.find(*orderId); named != m_carts.end())
            named->second.namedByClient = true;
        // Counted before the fault is chosen, so payments that are lost on the way are included; a
        // cart's own payments field counts those that place() went on to handle.
        if (request.path.endsWith(QLatin1String("/paidamountbtn")))
            ++m_paymentRequests[*orderId];
    }
    m_fault = m_plan ? m_plan(request) : Fault::none;
    // The faults in this switch answer before the work runs, so the carts stay as they were and a
    // retry is the first call to take effect.
    switch (m_fault) {
    case Fault::lostRequest:
        return FakeBackOffice::Reply::dropped();
    case Fault::serverErrorBefore:
        return FakeBackOffice::Reply::text("<html>Service Unavailable</html>", "text/html", 503);
    case Fault::unprocessable:
        return FakeBackOffice::Reply::json({{"message", refusalMessage().toStdString()}}, 422);
    case Fault::tooManyRequests:
        return FakeBackOffice::Reply::json({{"message", "Too Many Attempts."}}, 429);
    case Fault::errorBody:
        return FakeBackOffice::Reply::json(
            {{"status", "error"}, {"message", errorBodyMessage().toStdString()}});
    default:
        break;
    }
    const Fault fault = m_fault;
    // From here the carts have changed, whatever the client gets to see. The faults below drop,
    // replace, delay or hold the answer, so a client that retries meets work already done.
    FakeBackOffice::Reply reply = FakeBackOffice::Reply::json(work(body));
    if (fault == Fault::closedAfterWork)
        return FakeBackOffice::Reply::dropped();
    if (fault == Fault::serverErrorAfter)
        return FakeBackOffice::Reply::text("<html>Bad Gateway</html>", "text/html", 502);
    if (fault == Fault::lateAnswer)
        reply.delayed(m_lateDelayMs);
    if (fault == Fault::heldAnswer)
        reply.held();
    return reply;
}

Json FakeOrderBackOffice::add(const Json &body) {
    const qint64 productId = body.value("product_id", qint64(0));
    // Checked before an order id is given out, so a refused product neither opens a cart nor uses
    // up a number.
    if (const auto refused = m_refusedProducts.find(productId); refused != m_refusedProducts.end())
        return refused->second;
    qint64 orderId = 0;
    if (const auto given = orderIdOf(body)) {
        // Unknown ids are turned away here because operator[] below would otherwise create a cart
        // for them.
        if (!m_carts.contains(*given))
            return refusal("No such order");
        orderId = *given;
    } else {
        orderId = m_nextOrderId++;
    }
    Cart &cart = m_carts[orderId];
    if (cart.deleted)
        return refusal("No such order");
    if (cart.placed)
        return refusal("Order already placed");
    ++cart.adds;
    Line line{productId, body.value("quantity", qint64(0)), std::nullopt, textOf(body, "sku")};
    if (body.contains("variation_id"))
        line.variationId = body["variation_id"].get<qint64>();
    line.addonIds = textOf(body, "addonids").value_or(QString());
    line.addonQtys = textOf(body, "addonqtys").value_or(QString());
    line.specialRequest = textOf(body, "special_request").value_or(QString());
    // An add naming a row of the cart replaces that row; any other add makes a new one.
    const std::optional<qint64> listId = rowIdOf(body, "list_id");
    // Without a list_id, or with one that matches no row, the search result is end() and the add
    // falls through to a new row.
    const auto named = listId ? std::find_if(cart.lines.begin(), cart.lines.end(),
                                             [&](const Line &held) { return held.rowId == *listId; })
                              : cart.lines.end();
    if (named != cart.lines.end()) {
        // The new line takes over the old row id before it overwrites the row, so the client can
        // go on naming the same row in later calls.
        line.rowId = named->rowId;
        *named = line;
    } else {
        line.rowId = m_nextLineId++;
        cart.lines.push_back(line);
    }
    // Despite its name, cart_id carries the id of the row, which the client sends back as
    // "list_id" in an add or as "id" when it changes or removes the row.
    Json reply = {{"status", 200}, {"cart_id", line.rowId}};
    // The cart exists even when its id is withheld from the answer.
    if (!m_withoutOrderId)
        reply["order_id"] = orderId;
    return reply;
}

// Runs the change on a live cart and refuses otherwise, so callers' lambdas need no checks of
// their own. A placed cart is still accepted, unlike in add, split and remove.
Json FakeOrderBackOffice::onCart(const Json &body, const std::function<void(Cart &)> &change) {
    const auto orderId = orderIdOf(body);
    if (!orderId || !m_carts.contains(*orderId) || m_carts[*orderId].deleted)
        return refusal("No such order");
    change(m_carts[*orderId]);
    return ok();
}

// Paying is repeatable: a second payment for a placed order gets the same 200 and order id, keeps
// the amounts of the first, and shows only in the payments count.
Json FakeOrderBackOffice::place(const Json &body) {
    const auto orderId = orderIdOf(body);
    if (!orderId || !m_carts.contains(*orderId) || m_carts[*orderId].deleted)
        return refusal("No such order");
    Cart &cart = m_carts[*orderId];
    if (cart.lines.empty())
        return refusal("The cart is empty");
    // In this mode a draft is saved but not placed: it adds no payment, records no amounts, and
    // the cart can still be changed and paid later.
    if (m_draftsStayOpen && !cart.placed && body.value("isDraft", 0) == 1) {
        cart.isDraft = 1;
        cart.paymentMethod = textOf(body, "PaymentMethod").value_or(QString());
        cart.placedOrderBy = textOf(body, "order_by").value_or(QString());
        return {{"status", 200}, {"order_id", *orderId}};
    }
    ++cart.payments;
    if (!cart.placed) {
        cart.placed = true;
        // Inside the first-time branch, so an order paid twice is listed once.
        m_placingOrder.push_back(*orderId);
        cart.amountToBePaid = amountOf(body.value("amount_tobe_pay_x", Json()));
        cart.paidAmount = amountOf(body.value("paidamount", Json()));
        cart.isDraft = body.value("isDraft", 0);
        cart.paymentMethod = textOf(body, "PaymentMethod").value_or(QString());
        cart.placedOrderBy = textOf(body, "order_by").value_or(QString());
    }
    return {{"status", 200}, {"order_id", *orderId}};
}

Json FakeOrderBackOffice::split(const Json &body) {
    const auto orderId = orderIdOf(body);
    if (!orderId || !m_carts.contains(*orderId) || m_carts[*orderId].deleted)
        return refusal("No such order");
    Cart &cart = m_carts[*orderId];
    if (cart.placed)
        return refusal("Order already placed");
    // The whole body is kept, and each call adds to the earlier ones until removemethod empties
    // the list.
    cart.splits.push_back(body);
    return {{"status", 200}, {"message", "Payment methods applied"}};
}

qint64 FakeOrderBackOffice::openCart(qint64 orderId) {
    const qint64 id = orderId > 0 ? orderId : m_nextOrderId++;
    // try_emplace leaves an existing cart untouched, so opening a known id again does not lose its
    // lines. An id of 0 or below asks for the next free number.
    m_carts.try_emplace(id);
    return id;
}

bool FakeOrderBackOffice::addLine(qint64 orderId, Line line) {
    const auto found = m_carts.find(orderId);
    if (found == m_carts.end() || found->second.deleted || found->second.placed)
        return false;
    // Any row id the caller set is replaced, so rows added here and rows added by requests share
    // one sequence.
    line.rowId = m_nextLineId++;
    ++found->second.adds;
    found->second.lines.push_back(std::move(line));
    return true;
}

// Unlike the client's delete, this also takes a placed order; an unknown id is ignored.
void FakeOrderBackOffice::deleteCart(qint64 orderId) {
    if (const auto found = m_carts.find(orderId); found != m_carts.end())
        found->second.deleted = true;
}

// The pointer leads into the catalogue and is dead once setCatalogue has replaced it.
const FakeOrderBackOffice::Json *FakeOrderBackOffice::product(qint64 productId) const {
    const auto found = m_catalogue.find(productId);
    return found == m_catalogue.end() ? nullptr : &found->second;
}

void FakeOrderBackOffice::setCatalogue(const Json &products) {
    m_catalogue.clear();
    for (const Json &product : products)
        if (const auto id = rowIdOf(product, "id"))
            m_catalogue[*id] = product;
}

// The line quantity multiplies the price but not the add-ons. Price "1.500" with quantity 2,
// add-ons "60,61" at 0.250 and quantities "2" gives 3 + 0.5 + 0.25 = 3.75, as an add-on without a
// quantity counts once. A product outside the catalogue is worth 0.
double FakeOrderBackOffice::lineAmount(const Line &line) const {
    const auto product = m_catalogue.find(line.productId);
    if (product == m_catalogue.end())
        return 0;
    const Json &known = product->second;
    double amount = amountOf(known.value("price", Json())) * double(line.quantity);
    const QStringList ids = line.addonIds.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList quantities = line.addonQtys.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const double quantity = i < quantities.size() ? quantities.at(i).toDouble() : 1;
        for (const Json &offered : known.value("addons", Json::array()))
            if (offered.value("addons_id", Json()) == Json(ids.at(i).toLongLong()))
                amount += amountOf(offered.value("addons_amount", Json())) * quantity;
    }
    return amount;
}

Json FakeOrderBackOffice::totalsOf(const Cart &cart) const {
    double subtotal = 0;
    for (const Line &line : cart.lines)
        subtotal += lineAmount(line);
    double discount = 0;
    if (cart.discount) {
        const double value = cart.discount->toDouble();
        // On a subtotal of 8, a percentage of "25" takes off 2. Any other type, or none, is an
        // amount.
        discount = cart.discountType == QStringLiteral("percentage") ? subtotal * value / 100 : value;
        // An amount of 10 on a subtotal of 8 is cut to 8, so the total never falls below the
        // delivery charge.
        discount = std::clamp(discount, 0.0, subtotal);
    }
    const double delivery = cart.deliveryAmount ? cart.deliveryAmount->toDouble() : 0;
    return {{"subtotal", subtotal},
            {"discount", discount},
            {"delivery_amount", delivery},
            {"total_payable", subtotal - discount + delivery}};
}

Json FakeOrderBackOffice::applyDiscount(const Json &body) {
    Json reply = onCart(body, [&](Cart &cart) {
        cart.discount = textOf(body, "discount");
        cart.discountType = textOf(body, "discount_type");
    });
    // Totals are added to a 200 only; after a refusal, m_carts[...] could create a cart for an id
    // that does not exist.
    if (const auto orderId = orderIdOf(body); orderId && reply.value("status", 0) == 200) {
        const Json totals = totalsOf(m_carts[*orderId]);
        reply["message"] = "Discount applied";
        reply["order_total"] = totals["subtotal"];
        reply["discount"] = totals["discount"];
        reply["total"] = totals["total_payable"];
    }
    return reply;
}

Json FakeOrderBackOffice::applyDelivery(const Json &body) {
    Json reply = onCart(body, [&](Cart &cart) {
        cart.orderBy = body.value("order_by", qint64(0));
        cart.deliveryAddress = textOf(body, "delivery_address");
        cart.deliveryAmount = textOf(body, "delivery_amount");
    });
    if (const auto orderId = orderIdOf(body); orderId && reply.value("status", 0) == 200) {
        // The total is worked out anew after the change, so it includes a discount applied
        // earlier.
        const Json totals = totalsOf(m_carts[*orderId]);
        reply["delivery_amount"] = totals["delivery_amount"];
        reply["total"] = totals["total_payable"];
    }
    return reply;
}

Json FakeOrderBackOffice::readDiscount(const Json &query) const {
    const auto orderId = orderIdOf(query);
    const auto found = orderId ? m_carts.find(*orderId) : m_carts.end();
    if (found == m_carts.end() || found->second.deleted)
        return refusal("No such order");
    const Cart &cart = found->second;
    const bool percentage = cart.discountType == QStringLiteral("percentage");
    const std::string value = cart.discount.value_or(QString()).toStdString();
    // The value goes into one of two fields and the other stays empty: a percentage of "10" is
    // sent as discount "" and discount_percent "10".
    return {{"status", 200},
            {"discount_type", cart.discountType.value_or(QString()).toStdString()},
            {"discount", percentage ? std::string() : value},
            {"discount_percent", percentage ? value : std::string()}};
}

Json FakeOrderBackOffice::load(const Json &query) const {
    const auto orderId = orderIdOf(query);
    const auto found = orderId ? m_carts.find(*orderId) : m_carts.end();
    if (found == m_carts.end() || found->second.deleted)
        return refusal("No such order");
    // A placed order is no longer a cart: it comes back without lines, unless this back office keeps them.
    const Cart &cart = found->second;
    Json items = Json::array();
    if (cart.placed && !m_placedKeepLines)
        return {{"status", 200},
                {"order_id", *orderId},
                {"cart_items", items},
                {"subtotal", 0},
                {"total_payable", 0}};
    // Stands in for the add-ons of a line that has none, since item["addons"] on a missing key
    // would add a null entry to the reply.
    Json addonsNone = Json::array();
    for (const Line &cartLine : cart.lines) {
        Json item = {
            {"cart_id", cartLine.rowId}, {"product_id", cartLine.productId}, {"quantity", cartLine.quantity}};
        const QStringList ids = cartLine.addonIds.split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QStringList quantities = cartLine.addonQtys.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!ids.isEmpty()) {
            Json addons = Json::array();
            // Quantities pair with ids by position, and an id without one gets 1, the same rule as
            // in lineAmount, so the rows agree with the totals.
            for (qsizetype i = 0; i < ids.size(); ++i)
                addons.push_back({{"addon_id", ids.at(i).toLongLong()},
                                  {"quantity", i < quantities.size() ? quantities.at(i).toLongLong() : 1}});
            item["addons"] = addons;
        }
        if (!cartLine.specialRequest.isEmpty())
            item["special_request"] = cartLine.specialRequest.toStdString();
        // A variation line names its variation, as the back office lists a garment's rows.
        if (cartLine.variationId && *cartLine.variationId > 0)
            item["variation_id"] = *cartLine.variationId;
        if (cartLine.sku && !cartLine.sku->isEmpty())
            item["variation_sku"] = cartLine.sku->toStdString();
        // A product outside the catalogue is still listed, with its ids and quantity but no title
        // or price.
        if (const auto product = m_catalogue.find(cartLine.productId); product != m_catalogue.end()) {
            const Json &known = product->second;
            for (const char *key : {"title", "title_ar", "image"})
                if (known.contains(key))
                    item[key] = known[key];
            item["price"] = amountOf(known.value("price", Json()));
            Json &chosenAddons = item.contains("addons") ? item["addons"] : addonsNone;
            for (Json &chosen : chosenAddons) {
                for (const Json &offered : known.value("addons", Json::array())) {
                    if (offered.value("addons_id", Json()) != chosen["addon_id"])
                        continue;
                    chosen["addons_name"] = offered.value("addons_name", Json(""));
                    chosen["addons_name_ar"] = offered.value("addons_name_ar", Json(""));
                    chosen["price"] = amountOf(offered.value("addons_amount", Json()));
                }
            }
        }
        items.push_back(item);
    }
    Json reply = {{"status", 200}, {"order_id", *orderId}, {"cart_items", items}};
    // Totals are computed from the same lines, so they match the items listed above.
    reply.update(totalsOf(cart));
    return reply;
}

Json FakeOrderBackOffice::details(const Json &body) const {
    const auto orderId = orderIdOf(body);
    const auto found = orderId ? m_carts.find(*orderId) : m_carts.end();
    if (found == m_carts.end() || found->second.deleted)
        return refusal("No such order");
    const Cart &cart = found->second;
    Json payments = Json::array();
    // A placed order shows one payment with the first paid amount, even if split payments were
    // recorded for it.
    if (cart.placed)
        payments.push_back({{"method", cart.paymentMethod.toStdString()}, {"amount", cart.paidAmount}});
    return {{"status", 200},
            {"orderid", std::to_string(*orderId)},
            {"total_amount", cart.amountToBePaid},
            {"payment_details", payments},
            {"items", Json::array()}};
}

Json FakeOrderBackOffice::remove(const Json &body) {
    const auto orderId = orderIdOf(body);
    const auto found = orderId ? m_carts.find(*orderId) : m_carts.end();
    if (found == m_carts.end() || found->second.deleted)
        return refusal("No such order");
    if (found->second.placed)
        return refusal("Order already placed");
    // The cart is marked, not erased, so its id stays known here and later calls naming it are
    // refused.
    found->second.deleted = true;
    return ok();
}

// Gives null for an unknown row and for a cart that is unknown, deleted or placed, so the rows of
// a placed order cannot change through it. The pointer leads into the cart's lines and must be
// used before they are added to or erased.
FakeOrderBackOffice::Line *FakeOrderBackOffice::rowOf(const Json &body) {
    const auto orderId = orderIdOf(body);
    const auto rowId = rowIdOf(body, "id");
    const auto found = orderId ? m_carts.find(*orderId) : m_carts.end();
    if (!rowId || found == m_carts.end() || found->second.deleted || found->second.placed)
        return nullptr;
    auto &lines = found->second.lines;
    const auto row =
        std::find_if(lines.begin(), lines.end(), [&](const Line &line) { return line.rowId == *rowId; });
    return row == lines.end() ? nullptr : &*row;
}

Json FakeOrderBackOffice::setQuantity(const Json &body) {
    // A row it does not hold is answered as done, as the back office does.
    if (Line *row = rowOf(body)) {
        bool ok = false;
        const qint64 quantity = QString::fromStdString(body.value("qty", std::string())).toLongLong(&ok);
        // Text that is not a number leaves the quantity as it was. A quantity of "0" is stored,
        // and the row stays in the cart.
        if (ok)
            row->quantity = quantity;
    }
    return ok();
}

Json FakeOrderBackOffice::removeRow(const Json &body) {
    if (const Line *row = rowOf(body)) {
        // A row was found, so the body holds a valid order id and the cart exists; both can be
        // used without further checks.
        auto &lines = m_carts[*orderIdOf(body)].lines;
        // Copied first because remove_if moves lines over the one that row points to, which would
        // change the id during the comparison.
        const qint64 rowId = row->rowId;
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [rowId](const Line &line) { return line.rowId == rowId; }),
                    lines.end());
    }
    return ok();
}
