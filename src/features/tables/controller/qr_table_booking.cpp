/*
 * Holds the rules for booking a table from a scanned QR code, as free functions without state.
 * parseQrToken turns the scanned text into a token, and readCheck turns the reply for it into a
 * table or an error text. decide then sorts the table into one of three states, on which the
 * titles, the texts and canRelease rest. After an accept or a booking, succeeded and messageOf
 * read the result, and acceptTarget and bookedTarget pick the id to go on with.
 */
#include "features/tables/controller/qr_table_booking.h"

#include <QStringList>
#include <QUrl>

namespace qr_booking {

namespace {

// The keys a check reads from a table; a reply with none of them names no table.
const char *const tableKeys[] = {"table_flage",  "is_free",    "is_booked",   "has_active_order",
                                 "table_number", "staff_name", "branch_name", "capacity",
                                 "tables_size",  "orderId",    "id",          "restaurant_tables_id"};

// Strict on type: a 1 or the text "true" counts as false.
bool isTrue(const Json &table, const char *key) {
    const Json &value = json_fields::member(table, key);
    return value.is_boolean() && value.get<bool>();
}

// A field as text, none when absent, null or empty.
std::optional<QString> filled(const Json &table, std::initializer_list<const char *> keys) {
    const Json &value = json_fields::firstOf(table, keys);
    if (value.is_null())
        return std::nullopt;
    QString text = json_fields::textForm(value);
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// A nested "table" object is enough, and so is one known key at the top level, even if its value
// is null. A reply with just a "message" holds no table.
bool holdsTable(const Json &object) {
    if (json_fields::member(object, "table").is_object())
        return true;
    for (const char *key : tableKeys)
        if (object.contains(key))
            return true;
    return false;
}

} // namespace

// Gives the last path segment: an address with the path /menu/T12 gives "T12" without its query,
// "menu/T12" gives "T12", and a bare "T12" stays as it is. Blank text gives none.
std::optional<QString> parseQrToken(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.startsWith(QLatin1String("http://")) || trimmed.startsWith(QLatin1String("https://"))) {
        // Strict mode rejects malformed addresses instead of repairing them; those go on to the
        // plain split below.
        const QUrl url(trimmed, QUrl::StrictMode);
        if (url.isValid()) {
            const QStringList segments =
                url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
            if (!segments.isEmpty())
                return segments.last();
        }
    }
    const QStringList parts = trimmed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Text made only of slashes leaves no parts, so it is returned whole; last() must not be
    // called on an empty list.
    return parts.isEmpty() ? trimmed : parts.last();
}

QString notFoundText(const QString &token) {
    return QStringLiteral("Table \"%1\" not found. Please check the QR code.").arg(token);
}

CheckOutcome readCheck(const QrCheckReply &reply, const QString &token) {
    if (!reply.object)
        return {std::nullopt, notFoundText(token)};
    const Json &object = *reply.object;
    // A table in an unsuccessful reply is ignored, and the reply's message is shown instead. A
    // nested table is preferred to the reply object itself.
    if (reply.success && holdsTable(object)) {
        const Json &table = json_fields::member(object, "table");
        return {table.is_object() ? table : object, QString()};
    }
    return {std::nullopt, messageOf(object, notFoundText(token))};
}

// A flag that cannot be read as a number counts as 0, which decide takes as available unless
// "is_booked" is true.
qint64 flagOf(const Json &table) {
    return json_fields::truncatedWhole(json_fields::member(table, "table_flage")).value_or(0);
}

// The order of the tests matters: "is_free" wins over every flag. Flag 1 with an active order is
// pending, flag 3 with one is active, and flag 0 with "is_booked" is active too.
TableState decide(const Json &table) {
    const qint64 flag = flagOf(table);
    if (isTrue(table, "is_free") || (flag == 0 && !isTrue(table, "is_booked")))
        return TableState::available;
    if (flag == 2 || (isTrue(table, "has_active_order") && flag != 3))
        return TableState::pending;
    return TableState::active;
}

QString flagStatusText(qint64 flag) {
    switch (flag) {
    case 1:
        return QStringLiteral("Booked");
    case 2:
        return QStringLiteral("Order Placed (Pending Acceptance)");
    case 3:
        return QStringLiteral("Active Bill (Seated)");
    case 4:
        return QStringLiteral("Billing");
    default:
        return QStringLiteral("Status %1").arg(flag);
    }
}

QString stateTitle(TableState state) {
    switch (state) {
    case TableState::available:
        return QStringLiteral("Table is Available");
    case TableState::pending:
        return QStringLiteral("Pending QR Order from Customer");
    case TableState::active:
        // Leaves the switch for the return below. Without a default label, compilers can warn when
        // a new state is not handled.
        break;
    }
    return QStringLiteral("Table is Already Booked / Active");
}

QString stateText(TableState state, const Json &table) {
    switch (state) {
    case TableState::available:
        return QStringLiteral("This table is vacant. You can book & assign it now.");
    case TableState::pending:
        if (const auto order = filled(table, {"orderId"}))
            return QStringLiteral("Customer placed order: %1. Accept to start serving.").arg(*order);
        return QStringLiteral("Customer placed an order via QR menu. Accept to assign yourself.");
    case TableState::active:
        break;
    }
    // Flag 1 reads "Current table state: Booked.", while a booked table with flag 0 reads "Status
    // 0".
    return QStringLiteral("Current table state: %1.").arg(flagStatusText(flagOf(table)));
}

// Flag 1 alone is not enough: with "is_free" the table is available and with an active order it is
// pending, and neither can be released.
bool canRelease(const Json &table) {
    return decide(table) == TableState::active && flagOf(table) == 1;
}

// Accepts a numeric status 200, the status text "success" or a true "valid". The text "200" does
// not count by itself.
bool succeeded(const Json &result) {
    const Json &status = json_fields::member(result, "status");
    if (status.is_number() && status == 200)
        return true;
    // The type is checked first because get throws on a value that is not a string.
    if (status.is_string() && status.get<std::string>() == "success")
        return true;
    return isTrue(result, "valid");
}

QString messageOf(const Json &result, const QString &fallback) {
    return filled(result, {"message"}).value_or(fallback);
}

// For display, so a missing number and an empty token still give a dash; prefillNumber returns the
// empty token instead, keeping the dash out of an input.
QString tableName(const Json &table, const QString &token) {
    if (const auto number = filled(table, {"table_number"}))
        return *number;
    return token.isEmpty() ? QStringLiteral("—") : token;
}

QString prefillNumber(const Json &table, const QString &token) {
    return filled(table, {"table_number"}).value_or(token);
}

std::optional<QString> capacityOf(const Json &table) {
    return filled(table, {"capacity", "tables_size"});
}

// An order id comes before the table's own id, and the scanned token is the last resort.
QString acceptTarget(const Json &table, const QString &token) {
    if (const auto order = filled(table, {"orderId"}))
        return *order;
    return filled(table, {"id", "restaurant_tables_id"}).value_or(token);
}

// An order known from the check wins over the booking's result. Without one, a result with
// "order_id" and "table_id" gives the order id; the table's own id and then the token follow.
QString bookedTarget(const Json &table, const Json &result, const QString &token) {
    const auto order = filled(table, {"orderId"});
    if (order)
        return *order;
    if (const auto booked = filled(result, {"order_id"}))
        return *booked;
    if (const auto tableId = filled(result, {"table_id"}))
        return *tableId;
    return filled(table, {"id", "restaurant_tables_id"}).value_or(token);
}

} // namespace qr_booking
