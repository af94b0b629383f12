#pragma once

#include "core/json_fields/json_fields.h"
#include "features/tables/repository/qr_check_reply.h"

#include <QString>

#include <optional>

// The rules of booking a table by its QR code, apart from any screen: what a scan names, what a check
// reply says of the table, and which action its state offers.
namespace qr_booking {

using json_fields::Json;

// The table a check found, or the words that say why none is shown.
struct CheckOutcome {
    std::optional<Json> table;
    QString error;
};

enum class TableState { available, pending, active };

// The last meaningful part of a scan or a typed code; none for a blank one.
std::optional<QString> parseQrToken(const QString &text);

// A table only from a 2xx object that holds one; anything else shows the reply's "message", else the
// not-found text.
CheckOutcome readCheck(const QrCheckReply &reply, const QString &token);
QString notFoundText(const QString &token);

qint64 flagOf(const Json &table);
TableState decide(const Json &table);
QString flagStatusText(qint64 flag);
QString stateTitle(TableState state);
QString stateText(TableState state, const Json &table);
// Release is offered only for a booked table without an order.
bool canRelease(const Json &table);

// An action succeeded when "status" is the number 200 or the text "success", or "valid" is true.
bool succeeded(const Json &result);
QString messageOf(const Json &result, const QString &fallback);

// The table's name on the page: its number, else the token, else a dash.
QString tableName(const Json &table, const QString &token);
// The number the order screen is prefilled with: the table's, else the token.
QString prefillNumber(const Json &table, const QString &token);
std::optional<QString> capacityOf(const Json &table);

// The id an accept or take-over names: the table's order, else the table's id, else the token.
QString acceptTarget(const Json &table, const QString &token);
// The same after a booking, which may bring the order and table ids itself.
QString bookedTarget(const Json &table, const Json &result, const QString &token);

} // namespace qr_booking
