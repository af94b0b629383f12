#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>

// Lenient readers of back-office JSON, shared by every record: numbers come as numbers or as their
// text, texts come from any value, and none of them throws. The few strict readers, for the shapes a
// record cannot do without, raise ReadError.
namespace json_fields {

using Json = nlohmann::ordered_json;

// Raised by the strict readers below when a value has a kind a record cannot take.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lists and maps nested deeper than this are refused when text is decoded, so no reader, copy or text
// form recurses without bound on a hostile reply.
inline constexpr int maxDepth = 256;

// Where the JSON text (a string) opened just before `from` ends: its closing quote, or the end of
// `json`. A reply is mostly texts, so they are skipped by memchr rather than byte by byte.
size_t closingQuote(std::string_view json, size_t from);

// Parses JSON text; none when it is not JSON or is nested deeper than maxDepth (logged).
std::optional<Json> parse(const QByteArray &text);
std::optional<Json> parse(const QString &text);
std::optional<Json> parse(const std::string &text);
std::optional<Json> parseBytes(std::string_view utf8);
// Parses a reply body; raises on text that is not JSON, and ReadError (logged) on text nested deeper than
// maxDepth.
Json parseReply(const std::string &text);
Json parseReply(const QByteArray &utf8);
// Text is replaced by its decoding; other values come back as they are. Raises on text that is not JSON.
Json decodeText(const Json &value);

// The value's text form: a text as it is, 5 as "5", 5.0 as "5.0", true as "true", null as "null",
// lists and maps as their JSON text.
QString textForm(const Json &value);
// Text of a field: "" when absent or null, else its text form.
QString text(const Json &object, const char *key, const QString &fallback = {});
// Text of a field, or none when absent or null.
std::optional<QString> optionalText(const Json &object, const char *key);
// Whether the field is there and not null.
bool present(const Json &object, const char *key);
// The value of the first of `keys` that is there and not null, used even when it then fails to
// convert; null when none is.
const Json &firstOf(const Json &object, std::initializer_list<const char *> keys);

// The number readers below give none (or their fallback) for "NaN", infinities, numbers beyond the finite
// range and whole numbers beyond the 64-bit range, never a wrapped or undefined value.

// A whole number from a JSON integer or from text holding one ("15"); a decimal such as 15.0 is not one.
std::optional<qint64> wholeNumber(const Json &value);
qint64 integer(const Json &object, const char *key, qint64 fallback = 0);
// Text holding a whole number, blanks around it and a sign allowed.
std::optional<qint64> parseWhole(const QString &text);
// A JSON integer, or none when absent or null; raises on any other kind.
std::optional<qint64> strictInteger(const Json &object, const char *key);
// A JSON number cut to a whole number, 0 when absent or null; raises on any other kind.
qint64 truncatedNumber(const Json &object, const char *key);
// A whole number from any JSON number, truncated toward zero (1.9 → 1), or from text holding a whole
// number; none for anything else, and for numbers no 64-bit integer can hold.
std::optional<qint64> truncatedWhole(const Json &value);

// The back office's yes: the boolean true, the number 1 or the text "1"; anything else is no.
bool flag(const Json &value);

// A decimal from any JSON number or from text holding one ("2.5").
std::optional<double> decimal(const Json &value);
double number(const Json &object, const char *key, double fallback = 0);
// Text holding a decimal number ("1.250"; "1,250" is not one).
std::optional<double> parseDecimal(const QString &text);

// The shortest text that reads back as `value`, with ".0" on whole values (5.0 → "5.0").
QString decimalText(double value);
// Fixed decimals with ties rounded away from zero (12.5 with 0 decimals → "13").
QString fixed(double value, int decimals);

// The member `key`, or null when `object` is not an object or lacks it.
const Json &member(const Json &object, const char *key);
// The list under `key`: an empty list when absent or null; raises when it is another kind.
const Json &listMember(const Json &object, const char *key);
// A list the back office sends as itself, as its JSON text, or inside an object under `wrapperKey`
// (there too as itself or as text). Blank text and every other shape give an empty list; text that is
// not JSON raises.
Json embeddedList(const Json &data, const char *wrapperKey);
// `value` itself when it is an object; raises otherwise.
const Json &requireObject(const Json &value, const char *what);

// A text as JSON text, none as null.
Json orNull(const std::optional<QString> &value);

QString toQString(const std::string &text);
std::string toStd(const QString &text);

} // namespace json_fields
