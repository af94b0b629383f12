#include "support/demo_tables.h"

namespace {

using Json = DemoTables::Json;
using Reply = FakeBackOffice::Reply;

const QString mobile = QStringLiteral("/pos/api/mobile/");

std::string money(double amount) {
    return QString::number(amount, 'f', 3).toStdString();
}

Json line(const char *name, int quantity, double price) {
    return {{"name", name}, {"qty", quantity}, {"price", money(price)}, {"total", money(price * quantity)}};
}

Json ok(const char *message) {
    return {{"status", 200}, {"valid", true}, {"message", message}};
}

} // namespace

DemoTables::DemoTables(FakeBackOffice &office, Json staff, qint64 branchId)
    : m_office(office)
    , m_staff(std::move(staff))
    , m_branchId(branchId) {
    m_tables = {
        {1, QStringLiteral("1"), 0, {}, {}, 2, Json::array()},
        {2,
         QStringLiteral("2"),
         2,
         QStringLiteral("7101"),
         {},
         4,
         Json::array({line("Cappuccino", 2, 1.5), line("Croissant", 1, 0.75)})},
        {3, QStringLiteral("3"), 3, QStringLiteral("7102"), QStringLiteral("sara"), 4,
         Json::array({line("Iced Latte", 1, 1.75), line("Date Cake", 2, 1.0)})},
        {4, QStringLiteral("4"), 1, {}, QStringLiteral("omar"), 6, Json::array()},
        {5, QStringLiteral("5"), 4, QStringLiteral("7103"), QStringLiteral("cashier"), 4,
         Json::array({line("Black Tea", 3, 0.5)})},
        {6, QStringLiteral("6"), 0, {}, {}, 8, Json::array()},
    };
    serve();
}

Json DemoTables::tableJson(const Table &table) const {
    static const char *types[] = {"free", "booked", "pending", "active", "billing"};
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

DemoTables::Table *DemoTables::byOrderOrId(const QString &key) {
    for (Table &table : m_tables)
        if ((!table.orderId.isEmpty() && table.orderId == key) || QString::number(table.id) == key)
            return &table;
    return nullptr;
}

DemoTables::Table *DemoTables::byToken(const QString &token) {
    for (Table &table : m_tables)
        if (token.compare(QStringLiteral("TBL") + table.number, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

std::optional<Json> DemoTables::tableCart(const Request &request) const {
    const QString tableId = request.query.queryItemValue(QStringLiteral("table_id"));
    if (tableId.isEmpty())
        return std::nullopt;
    for (const Table &table : m_tables) {
        if (QString::number(table.id) != tableId)
            continue;
        double subtotal = 0;
        for (const Json &item : table.items)
            subtotal += QString::fromStdString(item["total"].get<std::string>()).toDouble();
        return Json{{"status", 200},
                    {"order_id", table.orderId.toStdString()},
                    {"order_unique_id", table.orderId.toStdString()},
                    {"table_number", table.number.toStdString()},
                    {"staff_name", table.staffName.toStdString()},
                    {"subtotal", money(subtotal)},
                    {"tax", money(0)},
                    {"total", money(subtotal)},
                    {"items", table.items}};
    }
    return Json{{"status", 404}, {"message", "No such table"}};
}

void DemoTables::serve() {
    const auto json = [](const Json &body, int status = 200) { return Reply::json(body, status); };
    const Json branches = Json::array({{{"id", m_branchId}, {"name", "Main branch"}}});
    const auto overview = [this, branches, json](const Request &) {
        return json({{"status", 200}, {"tables", list()}, {"branches", branches}, {"staff", m_staff}});
    };
    m_office.respond("GET", mobile + QStringLiteral("viewtable"), overview);
    m_office.respond("GET", mobile + QStringLiteral("viewtable/%1").arg(m_branchId), overview);
    m_office.respond("GET", mobile + QStringLiteral("ajax/tables/%1").arg(m_branchId),
                     [this, json](const Request &) {
                         return json({{"tables", list()}});
                     });

    for (const Table &each : m_tables) {
        const qint64 id = each.id;
        // A table is named by its order where it has one, else by its own id.
        QStringList keys{QString::number(id)};
        if (!each.orderId.isEmpty())
            keys << each.orderId;
        for (const QString &key : keys) {
            const QString accept = mobile + QStringLiteral("orderaccept/") + key;
            m_office.respond("GET", accept, [this, json](const Request &) {
                return json({{"staff", m_staff}});
            });
            m_office.respond("POST", accept, [this, key, json](const Request &request) {
                Table *table = byOrderOrId(key);
                if (!table)
                    return json({{"status", 404}, {"message", "No such order"}}, 404);
                const Json body = request.json().value_or(Json::object());
                // An order accepted opens its bill; a table without one is only assigned, and booked
                // when it was free.
                if (!table->orderId.isEmpty())
                    table->flag = 3;
                else if (table->flag == 0)
                    table->flag = 1;
                table->staffName = QString::fromStdString(body.value("cashier_name", std::string()));
                return json(ok("Order accepted"));
            });
            const auto freeTable = [this, key, json](const char *message) {
                return [this, key, json, message](const Request &) {
                    Table *table = byOrderOrId(key);
                    if (!table)
                        return json({{"status", 404}, {"message", "No such order"}}, 404);
                    *table = Table{table->id, table->number, 0, {}, {}, table->capacity, Json::array()};
                    return json(ok(message));
                };
            };
            m_office.respond("POST", mobile + QStringLiteral("orderaction/") + key,
                             freeTable("Order completed"));
            m_office.respond("POST", mobile + QStringLiteral("delete-table-order/") + key,
                             freeTable("Order cancelled"));
        }
        const QString token = QStringLiteral("TBL") + each.number;
        m_office.respond("GET", mobile + QStringLiteral("check-table-by-qr/") + token,
                         [this, token, json](const Request &) {
                             const Table *table = byToken(token);
                             Json found = tableJson(*table);
                             found["orderId"] = found["order_id"];
                             found["branch_name"] = "Main branch";
                             found["is_free"] = table->flag == 0;
                             found["is_booked"] = table->flag == 1;
                             found["has_active_order"] = !table->orderId.isEmpty();
                             return json({{"status", 200}, {"table", found}});
                         });
    }
    m_office.respond("POST", mobile + QStringLiteral("book-table"), [this, json](const Request &request) {
        const Json body = request.json().value_or(Json::object());
        Table *table = byToken(QString::fromStdString(body.value("qr_token", std::string())));
        if (!table)
            return json({{"status", 404}, {"valid", false}, {"message", "Table not found"}}, 404);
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
        if (!table || table->flag != 1)
            return json({{"status", 422}, {"valid", false}, {"message", "The table is not booked"}}, 422);
        table->flag = 0;
        table->staffName.clear();
        return json(ok("Table released"));
    });
}
