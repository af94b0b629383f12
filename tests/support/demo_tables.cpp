/*
 * Seats six fixed tables in memory and answers the till's dining-room requests from them, so what
 * one request changes is seen by the next. The constructor fills the tables, opens their starting
 * bills as carts and then registers the handlers with the fake office. Each handler finds its
 * table by order, table id or QR token, changes its flag, staff name or order, and builds the
 * reply from the table as it then stands. Bill lines live in the shared order back office, and a
 * table holds just the cart's id, as text. Flags 0 and 1 (free, booked) go with no order, 2 to 4
 * with one.
 */
#include "support/demo_tables.h"

#include <algorithm>

namespace {

using Json = DemoTables::Json;
using Reply = FakeBackOffice::Reply;
using Line = FakeOrderBackOffice::Line;

const QString mobile = QStringLiteral("/pos/api/mobile/");

// Three decimals as text, so 2.5 becomes "2.500"; bills send their amounts this way.
std::string money(double amount) {
    return QString::number(amount, 'f', 3).toStdString();
}

Json ok(const char *message) {
    return {{"status", 200}, {"valid", true}, {"message", message}};
}

// Ids and amounts may arrive as JSON strings or numbers: both "101" and 101 give 101 as text, so
// they compare equal. Null gives an empty string.
QString textOf(const Json &value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

// Reads 1.5 and "1.5" alike. Null, a missing field's default, and text that is no number give 0,
// which callers rely on instead of checking first.
double amountOf(const Json &value) {
    return value.is_number() ? value.get<double>() : textOf(value).toDouble();
}

// An order's line of `quantity` of the product, without add-ons.
Line line(qint64 productId, qint64 quantity) {
    Line made;
    made.productId = productId;
    made.quantity = quantity;
    return made;
}

} // namespace

// `menu` is kept by reference, so later changes to that list show in the item search, while
// `staff` is the tables' own copy. The handlers registered at the end capture `this`, so the
// object has to live as long as the office may call them.
DemoTables::DemoTables(FakeBackOffice &office, FakeOrderBackOffice &orders, const Json &menu, Json staff,
                       qint64 branchId)
    : m_office(office)
    , m_orders(orders)
    , m_menu(menu)
    , m_staff(std::move(staff))
    , m_branchId(branchId) {
    // The order ids here must match the carts opened below: tableCart answers 422 for a table
    // whose order has no cart. Table 4 is booked, so it has a staff name but no order yet.
    m_tables = {
        {1, QStringLiteral("1"), 0, {}, {}, 2},
        {2, QStringLiteral("2"), 2, QStringLiteral("7101"), {}, 4},
        {3, QStringLiteral("3"), 3, QStringLiteral("7102"), QStringLiteral("sara"), 4},
        {4, QStringLiteral("4"), 1, {}, QStringLiteral("omar"), 6},
        {5, QStringLiteral("5"), 4, QStringLiteral("7103"), QStringLiteral("cashier"), 4},
        {6, QStringLiteral("6"), 0, {}, {}, 8},
    };
    // Two cappuccinos and a croissant, an iced latte and two date cakes, three black teas.
    const std::vector<std::pair<qint64, std::vector<Line>>> bills{
        {7101, {line(101, 2), line(105, 1)}}, {7102, {line(103, 1), line(106, 2)}}, {7103, {line(102, 3)}}};
    // The cart is opened under its fixed id before its lines go in, since addLine finds it by that
    // id and its result is not looked at here.
    for (const auto &[orderId, lines] : bills) {
        m_orders.openCart(orderId);
        for (const Line &each : lines)
            m_orders.addLine(orderId, each);
    }
    serve();
    serveItems();
}

// The flag is sent twice, as a word and as the number: flag 3 gives "active" and 3. A table
// without an order or staff name sends null for them, not an empty string.
Json DemoTables::tableJson(const Table &table) const {
    static const char *types[] = {"free", "booked", "pending", "active", "billing"};
    // In flag order, 0 to 4. The clamp below keeps the index inside these five words for any flag.
    return {{"id", table.id},
            {"table_number", table.number.toStdString()},
            {"table_type", types[std::clamp<qint64>(table.flag, 0, 4)]},
            {"table_flage", table.flag},
            {"order_id", table.orderId.isEmpty() ? Json() : Json(table.orderId.toStdString())},
            {"capacity", table.capacity},
            {"staff_name", table.staffName.isEmpty() ? Json() : Json(table.staffName.toStdString())},
            {"branch_id", m_branchId},
            {"is_active", "yes"}};
}

Json DemoTables::list() const {
    Json tables = Json::array();
    for (const Table &table : m_tables)
        tables.push_back(tableJson(table));
    return tables;
}

// A table with an order answers to both keys: "7102" and "3" each find table 3. An empty key finds
// none, as the order is compared only when there is one. The pointer stays good because the table
// list is not resized after construction.
DemoTables::Table *DemoTables::byOrderOrId(const QString &key) {
    for (Table &table : m_tables)
        if ((!table.orderId.isEmpty() && table.orderId == key) || QString::number(table.id) == key)
            return &table;
    return nullptr;
}

// The whole token has to match, in either case: "tbl4" finds table 4, while "4" alone finds none.
DemoTables::Table *DemoTables::byToken(const QString &token) {
    for (Table &table : m_tables)
        if (token.compare(QStringLiteral("TBL") + table.number, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// A path ending in a slash gives an empty key, which matches no table.
QString DemoTables::keyOf(const Request &request) {
    return request.path.section(QLatin1Char('/'), -1);
}

// Add-on ids and quantities are two comma lists paired by position: ids "7,9" with quantities "2"
// give 2 of add-on 7 and 1 of add-on 9. Names and prices come from what the product offers, so an
// id it does not offer is left out of the list. The total is the order back office's own, not a
// sum of what is listed here.
Json DemoTables::billLine(const Line &line) const {
    const Json *product = m_orders.product(line.productId);
    // A product no longer known becomes an empty object, so its line still appears, with an empty
    // name and a price of "0.000".
    const Json known = product ? *product : Json::object();
    Json subproducts = Json::array();
    const QStringList ids = line.addonIds.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList quantities = line.addonQtys.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < ids.size(); ++i)
        for (const Json &offered : known.value("addons", Json::array()))
            if (textOf(offered.value("addons_id", Json())) == ids.at(i))
                subproducts.push_back({{"id", ids.at(i).toLongLong()},
                                       {"name", offered.value("addons_name", Json(""))},
                                       {"price", money(amountOf(offered.value("addons_amount", Json())))},
                                       {"qty", i < quantities.size() ? quantities.at(i).toLongLong() : 1}});
    return {{"name", known.value("title", Json(""))},
            {"qty", line.quantity},
            {"price", money(amountOf(known.value("price", Json())))},
            {"total", money(m_orders.lineAmount(line))},
            {"subproducts", subproducts},
            {"special_request", line.specialRequest.toStdString()}};
}

// The outcome is told by the "status" in the body: 200 with the bill, 404 for an unknown table,
// 422 when its cart is gone. A table without an order is no error and gives an empty bill with
// totals of "0.000".
std::optional<Json> DemoTables::tableCart(const Request &request) const {
    const QString tableId = request.query.queryItemValue(QStringLiteral("table_id"));
    if (tableId.isEmpty())
        return std::nullopt;
    for (const Table &table : m_tables) {
        if (QString::number(table.id) != tableId)
            continue;
        Json items = Json::array();
        double subtotal = 0;
        if (!table.orderId.isEmpty()) {
            const auto cart = m_orders.carts().find(table.orderId.toLongLong());
            // A deleted cart can still be in the map with its mark set, so finding it is not
            // enough.
            if (cart == m_orders.carts().end() || cart->second.deleted)
                return Json{{"status", 422}, {"message", "No such order"}};
            for (const Line &each : cart->second.lines) {
                items.push_back(billLine(each));
                subtotal += m_orders.lineAmount(each);
            }
        }
        // No tax is added, so total equals subtotal, and the order id also serves as the unique
        // id. Here a missing order or staff name is an empty string, unlike in tableJson.
        return Json{{"status", 200},
                    {"order_id", table.orderId.toStdString()},
                    {"order_unique_id", table.orderId.toStdString()},
                    {"table_number", table.number.toStdString()},
                    {"staff_name", table.staffName.toStdString()},
                    {"subtotal", money(subtotal)},
                    {"tax", money(0)},
                    {"total", money(subtotal)},
                    {"items", items}};
    }
    return Json{{"status", 404}, {"message", "No such table"}};
}

// The replies call list() inside the handlers, at each request; building the list once here would
// freeze the tables at their starting state. The branch list never changes and is captured by
// value.
void DemoTables::serve() {
    const auto json = [](const Json &body, int status = 200) { return Reply::json(body, status); };
    const Json branches = Json::array({{{"id", m_branchId}, {"name", "Main branch"}}});
    const auto overview = [this, branches, json](const Request &) {
        return json({{"status", 200}, {"tables", list()}, {"branches", branches}, {"staff", m_staff}});
    };
    // The same overview answers with and without the branch in the path.
    m_office.respond("GET", mobile + QStringLiteral("viewtable"), overview);
    m_office.respond("GET", mobile + QStringLiteral("viewtable/%1").arg(m_branchId), overview);
    m_office.respond("GET", mobile + QStringLiteral("ajax/tables/%1").arg(m_branchId),
                     [this, json](const Request &) {
                         return json({{"tables", list()}});
                     });

    // A table's order is named by its order where it has one, else by the table's own id.
    m_office.respondUnder("GET", mobile + QStringLiteral("orderaccept"), [this, json](const Request &) {
        return json({{"staff", m_staff}});
    });
    m_office.respondUnder(
        "POST", mobile + QStringLiteral("orderaccept"), [this, json](const Request &request) {
            Table *table = byOrderOrId(keyOf(request));
            if (!table)
                return json({{"status", 404}, {"message", "No such order"}}, 404);
            // A request without a JSON body counts as an empty object, which leaves the table with
            // no staff name.
            const Json body = request.json().value_or(Json::object());
            // An order accepted opens its bill; a table without one is only assigned, and booked when it was
            // free.
            if (!table->orderId.isEmpty())
                table->flag = 3;
            else if (table->flag == 0)
                table->flag = 1;
            table->staffName = QString::fromStdString(body.value("cashier_name", std::string()));
            return json(ok("Order accepted"));
        });
    // Makes the handler for both ways a table is vacated. Completing keeps the cart among the
    // orders; cancelling deletes it as well. Either way the table keeps only its id, number and
    // capacity.
    const auto freeTable = [this, json](const char *message, bool cancel) {
        return [this, json, message, cancel](const Request &request) {
            Table *table = byOrderOrId(keyOf(request));
            if (!table)
                return json({{"status", 404}, {"message", "No such order"}}, 404);
            // The cart has to be deleted before the table is reset, because the reset clears the
            // order id that names it.
            if (cancel && !table->orderId.isEmpty())
                m_orders.deleteCart(table->orderId.toLongLong());
            *table = Table{table->id, table->number, 0, {}, {}, table->capacity};
            return json(ok(message));
        };
    };
    m_office.respondUnder("POST", mobile + QStringLiteral("orderaction"),
                          freeTable("Order completed", false));
    m_office.respondUnder("POST", mobile + QStringLiteral("delete-table-order"),
                          freeTable("Order cancelled", true));
    m_office.respondUnder("GET", mobile + QStringLiteral("check-table-by-qr"),
                          [this, json](const Request &request) {
                              const Table *table = byToken(keyOf(request));
                              if (!table)
                                  return json({{"status", 404}, {"message", "Table not found"}}, 404);
                              Json found = tableJson(*table);
                              // The order id is sent under both spellings.
                              found["orderId"] = found["order_id"];
                              found["branch_name"] = "Main branch";
                              found["is_free"] = table->flag == 0;
                              found["is_booked"] = table->flag == 1;
                              found["has_active_order"] = !table->orderId.isEmpty();
                              return json({{"status", 200}, {"table", found}});
                          });
    m_office.respond("POST", mobile + QStringLiteral("book-table"), [this, json](const Request &request) {
        const Json body = request.json().value_or(Json::object());
        Table *table = byToken(QString::fromStdString(body.value("qr_token", std::string())));
        if (!table)
            return json({{"status", 404}, {"valid", false}, {"message", "Table not found"}}, 404);
        // Only a free table can be booked; any other flag gives 422 and leaves the table as it is.
        if (table->flag != 0)
            return json({{"status", 422}, {"valid", false}, {"message", "Table is already booked"}}, 422);
        table->flag = 1;
        table->staffName = QString::fromStdString(body.value("staff_name", std::string()));
        Json reply = ok("Table booked successfully");
        reply["table_id"] = table->id;
        return json(reply);
    });
    m_office.respond("POST", mobile + QStringLiteral("release-table"), [this, json](const Request &request) {
        const Json body = request.json().value_or(Json::object());
        Table *table = byToken(QString::fromStdString(body.value("qr_token", std::string())));
        // Only a booked table is released, so one with an order keeps it. An unknown token gets
        // the same 422, not the 404 that booking gives.
        if (!table || table->flag != 1)
            return json({{"status", 422}, {"valid", false}, {"message", "The table is not booked"}}, 422);
        table->flag = 0;
        table->staffName.clear();
        return json(ok("Table released"));
    });
}

// Finds the text anywhere in either title, whatever its case; blank text lists the whole menu.
// Prices are sent as numbers here, not as the three-decimal text of the bills.
Json DemoTables::searchMenu(const QString &text) const {
    const QString wanted = text.trimmed();
    Json items = Json::array();
    for (const Json &product : m_menu) {
        const QString words = textOf(product.value("title", Json())) + QLatin1Char(' ') +
                              textOf(product.value("title_ar", Json()));
        if (!wanted.isEmpty() && !words.contains(wanted, Qt::CaseInsensitive))
            continue;
        items.push_back({{"id", product.value("id", Json(0))},
                         {"name", product.value("title", Json(""))},
                         {"price", amountOf(product.value("price", Json()))},
                         {"has_subproducts", !product.value("addons", Json::array()).empty()}});
    }
    return {{"status", 200}, {"items", items}};
}

// Table and product are checked before anything changes, so a refused request leaves no trace. A
// missing "table_id" reads as 0, which is no table's id.
Json DemoTables::addItem(const Json &body) {
    const auto tableId = static_cast<qint64>(amountOf(body.value("table_id", Json())));
    const auto table =
        std::find_if(m_tables.begin(), m_tables.end(), [&](const Table &each) { return each.id == tableId; });
    const auto recipe = static_cast<qint64>(amountOf(body.value("recipe_id", Json())));
    if (table == m_tables.end() || !m_orders.product(recipe))
        return {{"status", 422}, {"valid", false}, {"message", "No such table or item"}};
    Line added;
    added.productId = recipe;
    // A quantity below 1 is raised to 1 and a fraction is cut: "0" gives 1, "2.7" gives 2.
    added.quantity = std::max<qint64>(1, static_cast<qint64>(amountOf(body.value("qty", Json(1)))));
    QStringList ids;
    QStringList quantities;
    // Each chosen add-on has its quantity in a field named after its id: "sub_product" [11] with
    // "subqty_11" 2 is two of add-on 11. Without that field it counts once. The two lists grow
    // together so that billLine can pair them by position.
    for (const Json &id : body.value("sub_product", Json::array())) {
        ids << textOf(id);
        quantities << textOf(body.value("subqty_" + textOf(id).toStdString(), Json(1)));
    }
    added.addonIds = ids.join(QLatin1Char(','));
    added.addonQtys = quantities.join(QLatin1Char(','));
    // A table without an open bill gets one.
    if (table->orderId.isEmpty() || !m_orders.addLine(table->orderId.toLongLong(), added)) {
        // Also reached when the table's order did not take the line; the table then moves to a new
        // cart and the line is added there.
        table->orderId = QString::number(m_orders.openCart());
        m_orders.addLine(table->orderId.toLongLong(), added);
        // A free or booked table becomes active with its first item. A pending or billing one
        // keeps its flag.
        if (table->flag == 0 || table->flag == 1)
            table->flag = 3;
    }
    Json reply = ok("Item added to table");
    reply["order_id"] = table->orderId.toStdString();
    return reply;
}

void DemoTables::serveItems() {
    m_office.respond("GET", mobile + QStringLiteral("search-items"), [this](const Request &request) {
        // Fully decoded, so that the search compares plain characters and not percent escapes.
        return Reply::json(
            searchMenu(request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded)));
    });
    m_office.respondUnder(
        "GET", mobile + QStringLiteral("productdetailsmenu"), [this](const Request &request) {
            // An unknown product, or a key that is no number, gets an empty option list with
            // status 200.
            const Json *product = m_orders.product(keyOf(request).toLongLong());
            Json options = Json::array();
            for (const Json &addon : product ? product->value("addons", Json::array()) : Json::array())
                options.push_back({{"id", addon.value("addons_id", Json(0))},
                                   {"name", addon.value("addons_name", Json(""))},
                                   {"price", amountOf(addon.value("addons_amount", Json()))}});
            return Reply::json({{"status", 200}, {"subproducts", options}});
        });
    m_office.respond("POST", mobile + QStringLiteral("add_with_subproducts"), [this](const Request &request) {
        // The HTTP status is taken from the body, so a refused item is 422 in both places.
        const Json reply = addItem(request.json().value_or(Json::object()));
        return Reply::json(reply, reply.value("status", 200));
    });
}
