/*
 * Decodes JSON text into ordered documents and reads their fields as text, numbers, flags and
 * lists. Text is measured for depth first, then parsed: parseBytes builds the document through
 * DocumentBuilder and gives none on bad text, while parseReply uses the library's own parser and
 * lets its exception out. The field readers find their value through member, which answers a
 * shared null for a missing key or a non-object, so absent and null follow one path. JSON numbers
 * are then narrowed by signedWhole, truncatedDouble or finite, which turn what does not fit into
 * none.
 */
#include "core/json_fields/json_fields.h"

#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace json_fields {

namespace {

// Refused replies ("valdrin.core.json"): the readers sit below every layer with a category of its own.
Q_LOGGING_CATEGORY(lcJsonFields, "valdrin.core.json")

const Json nullJson;
// listMember hands this out by reference, as member does the null above, so both have to live as
// long as the program.
const Json emptyList = Json::array();

// Whether the lists and maps of the text nest deeper than maxDepth; brackets inside texts do not count.
bool tooDeep(const char *begin, const char *end) {
    const std::string_view text(begin, size_t(end - begin));
    int depth = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            // Lands on the closing quote and the loop steps past it; an unclosed text gives the
            // end, which stops the loop.
            at = closingQuote(text, at + 1);
        } else if (c == '[' || c == '{') {
            // 256 open levels pass; the 257th opening bracket refuses the text.
            if (++depth > maxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            // Kinds are not paired here and stray closers can take the count below zero; the
            // parser that runs next rejects such text.
            --depth;
        }
    }
    return false;
}

bool refusedAsTooDeep(const char *begin, const char *end) {
    if (!tooDeep(begin, end))
        return false;
    // Only the limit and the size are logged, not the content of the text.
    qCWarning(lcJsonFields).noquote()
        << QStringLiteral("JSON nested deeper than %1 levels refused (%2 bytes)")
               .arg(maxDepth)
               .arg(end - begin);
    return true;
}

// `value` when it is a finite number; none for NaN and the infinities.
std::optional<double> finite(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// A JSON integer that a 64-bit integer holds; none for an unsigned value beyond it.
std::optional<qint64> signedWhole(const Json &value) {
    // The parser stores whole numbers without a minus sign as unsigned, so 9223372036854775808
    // gets this far; the conversion below would wrap it to a negative number.
    if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return value.get<qint64>();
}

// A double truncated toward zero, when a 64-bit integer holds the result.
std::optional<qint64> truncatedDouble(double value) {
    // Cutting comes before the range check: -1.9 becomes -1. The lower bound, -2^63, is itself
    // accepted, and the check has to precede the cast, which is undefined for a value out of
    // range.
    const double truncated = std::trunc(value);
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!std::isfinite(truncated) || truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0)
        return std::nullopt;
    return qint64(truncated);
}

// Builds the document nlohmann's own parser builds, with two copies fewer: a text is moved out of the
// lexer instead of copied, and an object that outgrows its room moves its values into the larger one.
// The ordered object is a vector of pairs with a constant key, which would otherwise copy every value
// it holds, nested lists and objects included, each time it grows.
class DocumentBuilder {
public:
    // The root is held by reference and must outlive the builder.
    explicit DocumentBuilder(Json &root)
        : m_root(root) {}

    bool null() { return take(Json(nullptr)); }
    bool boolean(bool value) { return take(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return take(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return take(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t &) { return take(Json(value)); }
    bool string(Json::string_t &value) { return take(Json(std::move(value))); }
    bool binary(Json::binary_t &value) { return take(Json(Json::binary_t(std::move(value)))); }

    bool start_object(std::size_t) {
        // The container is put in its parent first and filled there, so closing it only has to
        // drop the pointer.
        m_open.push_back(place(Json(Json::value_t::object)));
        return true;
    }
    bool key(Json::string_t &name) {
        auto &fields = m_open.back()->get_ref<Json::object_t &>();
        auto &pairs = static_cast<Json::object_t::Container &>(fields);
        // Room is made before the insertion below, so that insertion never reallocates: capacity
        // goes 0, 8, 16, 32. Swapping moves the fields, which is harmless here because no child of
        // this object is open when a key arrives.
        if (pairs.size() == pairs.capacity()) {
            Json::object_t::Container larger;
            larger.reserve(std::max<std::size_t>(8, pairs.capacity() * 2));
            for (auto &field : pairs)
                larger.emplace_back(field.first, std::move(field.second));
            pairs.swap(larger);
        }
        // A repeated key keeps its first place and takes the later value, as the library's parser does.
        m_field = &fields[std::move(name)];
        return true;
    }
    bool end_object() {
        m_open.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        m_open.push_back(place(Json(Json::value_t::array)));
        return true;
    }
    bool end_array() {
        m_open.pop_back();
        return true;
    }
    // Returning false makes sax_parse stop and return false instead of throwing.
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    bool take(Json value) {
        place(std::move(value));
        return true;
    }
    // Puts a value where the parse stands: at the root when nothing is open, at the end of an open
    // list, or in the slot the last key chose. The address returned is what start_object and
    // start_array keep as the open container.
    Json *place(Json value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json &container = *m_open.back();
        if (container.is_array()) {
            auto &elements = container.get_ref<Json::array_t &>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *m_field = std::move(value);
        return m_field;
    }

    Json &m_root;
    // The open containers, outermost first. The pointers stay valid because a parent gains no
    // element or field until its open child has closed.
    std::vector<Json *> m_open;
    // The slot of the latest key. In {"a":{"b":1},"c":2} the inner key may overwrite it, since the
    // slot of "a" was filled when its object opened.
    Json *m_field = nullptr;
};

} // namespace

size_t closingQuote(std::string_view json, size_t from) {
    // A quote closes the text when an even number of backslashes stands before it.
    for (size_t at = from; at < json.size();) {
        const void *found = std::memchr(json.data() + at, '"', json.size() - at);
        if (!found)
            break;
        const size_t quote = size_t(static_cast<const char *>(found) - json.data());
        size_t backslashes = 0;
        // Counting stops at `from`, so nothing before the text is read. One backslash before the
        // quote means it is escaped; two are an escaped backslash, and the quote closes.
        while (quote - backslashes > from && json[quote - backslashes - 1] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return quote;
        at = quote + 1;
    }
    return json.size();
}

std::optional<Json> parse(const QByteArray &text) {
    return parseBytes(std::string_view(text.constData(), size_t(text.size())));
}

std::optional<Json> parse(const QString &text) {
    return parse(text.toUtf8());
}

std::optional<Json> parse(const std::string &text) {
    return parseBytes(text);
}

std::optional<Json> parseBytes(std::string_view utf8) {
    // Most list columns of a cached row are empty; their text needs no parser.
    if (utf8 == "[]")
        return Json::array();
    // The depth is checked before any document is built. Empty text is not JSON and gives none, as
    // does anything left over after the first value.
    const char *begin = utf8.data();
    const char *end = begin + utf8.size();
    if (refusedAsTooDeep(begin, end))
        return std::nullopt;
    Json parsed;
    DocumentBuilder builder(parsed);
    if (!Json::sax_parse(begin, end, &builder))
        return std::nullopt;
    return parsed;
}

namespace {

// Text that is not JSON raises the library's parse_error, not ReadError, so a caller has to expect
// both.
Json parseReplyBytes(const char *begin, const char *end) {
    if (refusedAsTooDeep(begin, end))
        throw ReadError("reply nested deeper than " + std::to_string(maxDepth) + " levels");
    return Json::parse(begin, end);
}

} // namespace

Json parseReply(const std::string &text) {
    return parseReplyBytes(text.data(), text.data() + text.size());
}

Json parseReply(const QByteArray &utf8) {
    return parseReplyBytes(utf8.constData(), utf8.constData() + utf8.size());
}

// Only one layer is decoded: a text holding "[1]" in its own quotes comes back as the text [1],
// not as a list.
Json decodeText(const Json &value) {
    if (!value.is_string())
        return value;
    auto decoded = parse(value.get_ref<const std::string &>());
    // Text refused for its depth ends here too, with the same message.
    if (!decoded)
        throw ReadError("text is not JSON");
    return std::move(*decoded);
}

QString decimalText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Exponents are kept only from 1e21 up: 1e20 is written out in full with ".0" after it, 1e-7
    // becomes 0.0000001, and 1e21 stays 1e+21.
    if (std::abs(value) < 1e21 && text.contains(QLatin1Char('e'))) {
        text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    }
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Rounding works on the stored double: 1.005 is held as slightly less, so two decimals give
// "1.00".
QString fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

// Null becomes the word "null", which is why text and optionalText test for null before calling
// this.
QString textForm(const Json &value) {
    switch (value.type()) {
    case Json::value_t::null:
        return QStringLiteral("null");
    case Json::value_t::string:
        return toQString(value.get_ref<const std::string &>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::number_float:
        return decimalText(value.get<double>());
    default:
        return toQString(value.dump());
    }
}

// The reference points into `object`, so it must not be kept after that document changes or goes;
// a temporary document is no use here.
const Json &member(const Json &object, const char *key) {
    if (!object.is_object())
        return nullJson;
    // Found by a view of known length: each field's key is then told apart by its length first,
    // not measured and compared byte by byte.
    auto found = object.find(std::string_view(key));
    return found == object.end() ? nullJson : *found;
}

const Json &listMember(const Json &object, const char *key) {
    const Json &value = member(object, key);
    if (value.is_null())
        return emptyList;
    if (!value.is_array())
        throw ReadError(std::string("\"") + key + "\" is not a list");
    return value;
}

Json embeddedList(const Json &data, const char *wrapperKey) {
    // A copy, because each decoding step replaces it. With the wrapper key "data", the text
    // {"data":"[1,2]"} becomes an object, then its member's text, then the list.
    Json value = data;
    if (value.is_string()) {
        // Blank text would fail to parse and raise below.
        if (toQString(value.get_ref<const std::string &>()).trimmed().isEmpty())
            return Json::array();
        value = decodeText(value);
    }
    // A missing wrapper key yields null, which passes through decodeText unchanged and ends as the
    // empty list.
    if (value.is_object())
        value = decodeText(member(value, wrapperKey));
    return value.is_array() ? value : Json::array();
}

const Json &requireObject(const Json &value, const char *what) {
    if (!value.is_object())
        throw ReadError(std::string(what) + " is not an object");
    return value;
}

QString text(const Json &object, const char *key, const QString &fallback) {
    const Json &value = member(object, key);
    // An empty text in the field is a value and comes back empty; the fallback is for absent and
    // null alone.
    return value.is_null() ? fallback : textForm(value);
}

std::optional<QString> optionalText(const Json &object, const char *key) {
    const Json &value = member(object, key);
    if (value.is_null())
        return std::nullopt;
    return textForm(value);
}

bool present(const Json &object, const char *key) {
    return !member(object, key).is_null();
}

const Json &firstOf(const Json &object, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const Json &value = member(object, key);
        if (!value.is_null())
            return value;
    }
    return nullJson;
}

std::optional<qint64> parseWhole(const QString &text) {
    bool ok = false;
    const qint64 parsed = text.trimmed().toLongLong(&ok);
    if (ok)
        return parsed;
    return std::nullopt;
}

std::optional<qint64> wholeNumber(const Json &value) {
    if (value.is_number_integer())
        return signedWhole(value);
    if (value.is_string())
        return parseWhole(toQString(value.get_ref<const std::string &>()));
    return std::nullopt;
}

// An integer beyond the 64-bit range gives none instead of raising, so none does not prove the
// field was absent.
std::optional<qint64> strictInteger(const Json &object, const char *key) {
    const Json &value = member(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number_integer())
        throw ReadError(std::string("\"") + key + "\" is not an integer");
    return signedWhole(value);
}

// 0 also stands for a number too large to hold, such as 1e300.
qint64 truncatedNumber(const Json &object, const char *key) {
    const Json &value = member(object, key);
    if (value.is_null())
        return 0;
    if (value.is_number_integer())
        return signedWhole(value).value_or(0);
    if (value.is_number_float())
        return truncatedDouble(value.get<double>()).value_or(0);
    throw ReadError(std::string("\"") + key + "\" is not a number");
}

// The fallback covers every failure alike: absent, null, a decimal, unreadable text or a number
// out of range.
qint64 integer(const Json &object, const char *key, qint64 fallback) {
    return wholeNumber(member(object, key)).value_or(fallback);
}

std::optional<double> parseDecimal(const QString &text) {
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    if (ok)
        return finite(parsed);
    return std::nullopt;
}

std::optional<qint64> truncatedWhole(const Json &value) {
    if (value.is_number_integer())
        return signedWhole(value);
    if (value.is_number_float())
        return truncatedDouble(value.get<double>());
    if (value.is_null())
        return std::nullopt;
    // Text is not truncated: "1.9" gives none where the number 1.9 gives 1. A boolean arrives as
    // "true" or "false" and gives none.
    return parseWhole(textForm(value));
}

bool flag(const Json &value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() == 1.0;
    // The match is exact, so "true" and " 1" are both no.
    return value.is_string() && value.get_ref<const std::string &>() == "1";
}

std::optional<double> decimal(const Json &value) {
    // Whole numbers above 2^53 may lose their last digits as doubles.
    if (value.is_number())
        return finite(value.get<double>());
    if (value.is_string())
        return parseDecimal(toQString(value.get_ref<const std::string &>()));
    return std::nullopt;
}

double number(const Json &object, const char *key, double fallback) {
    return decimal(member(object, key)).value_or(fallback);
}

// An empty text stays an empty JSON text; only a missing one becomes null.
Json orNull(const std::optional<QString> &value) {
    return value ? Json(toStd(*value)) : Json();
}

QString toQString(const std::string &text) {
    // Passing the size keeps any NUL inside the text.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string toStd(const QString &text) {
    return text.toStdString();
}

} // namespace json_fields
