#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// Lenient readers of back-office JSON, shared by every record: numbers come as numbers or as their
// text, texts come from any value, and nothing here throws.
namespace json_fields {

using Json = nlohmann::ordered_json;

// Parses JSON text; none when it is not JSON.
std::optional<Json> parse(const QByteArray &text);
std::optional<Json> parse(const QString &text);

// The value's text form: a text as it is, 5 as "5", 5.0 as "5.0", true as "true", null as "null",
// lists and maps as their JSON text.
QString textForm(const Json &value);
// Text of a field: "" when absent or null, else its text form.
QString text(const Json &object, const char *key, const QString &fallback = {});

// A whole number from a JSON integer or from text holding one ("15"); a decimal such as 15.0 is not one.
std::optional<qint64> wholeNumber(const Json &value);
qint64 integer(const Json &object, const char *key, qint64 fallback = 0);

// A decimal from any JSON number or from text holding one ("2.5").
std::optional<double> decimal(const Json &value);
double number(const Json &object, const char *key, double fallback = 0);

// The shortest text that reads back as `value`, with ".0" on whole values (5.0 → "5.0").
QString decimalText(double value);
// Fixed decimals with ties rounded away from zero (12.5 with 0 decimals → "13").
QString fixed(double value, int decimals);

// The member `key`, or null when `object` is not an object or lacks it.
const Json &member(const Json &object, const char *key);

QString toQString(const std::string &text);
std::string toStd(const QString &text);

} // namespace json_fields
