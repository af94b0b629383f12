/*
 * Pins down how a set of JSON helpers reads loosely typed values as texts, numbers and lists, and
 * how its own parser behaves. Lenient readers answer none or a fallback for unsuitable values,
 * while strict ones raise ReadError; many tests set the two side by side. The parser is measured
 * against the JSON library's: it must build the same document and refuse the same malformed texts,
 * and it also refuses nesting beyond a limit. Most rows give JSON source as text, which each test
 * parses before calling the helper.
 */
#include "core/json_fields/json_fields.h"

#include <QTest>

#include <cmath>

using json_fields::Json;

namespace {

// Uses the library's parser, so the tests of the readers do not depend on json_fields::parse.
// Malformed text throws, which exposes a mistyped row at once.
Json json(const char *text) {
    return Json::parse(text);
}

// Every value's kind, depth first, so numbers parsed as signed, unsigned or decimal are told apart.
QString kindsOf(const Json &value) {
    // The library's == treats 1 and 1.0 as equal, so comparing documents alone would miss a number
    // stored as another kind.
    QString kinds = QString::number(int(value.type()));
    if (value.is_structured()) {
        // Iterating over an object visits its values and not its keys; the keys are compared
        // through dump instead.
        for (const Json &element : value)
            kinds += QLatin1Char(' ') + kindsOf(element);
    }
    return kinds;
}

} // namespace

class TestJsonFields : public QObject {
    Q_OBJECT

private slots:
    void textFormKeepsTheNumberForm_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << "5"
                                 << "5";
        // The fraction is kept so that 5.0 stays distinct from 5. In the row below, 2.50 loses its
        // last zero because parsing keeps only the number, not its spelling.
        QTest::newRow("decimal with zero fraction") << "5.0"
                                                    << "5.0";
        QTest::newRow("decimal") << "2.50"
                                 << "2.5";
        QTest::newRow("negative") << "-12"
                                  << "-12";
        // A text comes out without its quotes, while a list comes out as compact JSON with the
        // quotes of its elements.
        QTest::newRow("text") << "\"abc\""
                              << "abc";
        QTest::newRow("true") << "true"
                              << "true";
        QTest::newRow("list") << "[1,\"a\"]"
                              << "[1,\"a\"]";
    }
    void textFormKeepsTheNumberForm() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(json_fields::textForm(json(value.toUtf8().constData())), expected);
    }

    void optionalTextIsNoneOnlyForAbsentOrNull() {
        const Json object = json(R"({"a": null, "b": "", "c": 0})");
        QVERIFY(!json_fields::optionalText(object, "a"));
        QVERIFY(!json_fields::optionalText(object, "missing"));
        // An empty text is a value, not an absence. The number 0 likewise reads as "0" and not as
        // none.
        QCOMPARE(json_fields::optionalText(object, "b"), std::optional<QString>(QString()));
        QCOMPARE(json_fields::optionalText(object, "c"), std::optional<QString>(QStringLiteral("0")));
        // A key that exists but holds null counts as not present, the same as a missing one.
        QVERIFY(!json_fields::present(object, "a"));
        QVERIFY(json_fields::present(object, "b"));
    }

    void wholeNumbers_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<qint64>("expected");
        // In the rows that do not parse, the last column only fills its place and is not compared.
        QTest::newRow("integer") << "15" << true << qint64(15);
        QTest::newRow("integer text") << "\"15\"" << true << qint64(15);
        QTest::newRow("blanks and sign") << "\" +15 \"" << true << qint64(15);
        QTest::newRow("negative text") << "\"-3\"" << true << qint64(-3);
        // Refused although its value is whole: what counts is that the number was written as a
        // decimal.
        QTest::newRow("decimal 15.0") << "15.0" << false << qint64(0);
        QTest::newRow("decimal text") << "\"12.5\"" << false << qint64(0);
        QTest::newRow("letters") << "\"abc\"" << false << qint64(0);
        QTest::newRow("empty text") << "\"\"" << false << qint64(0);
        QTest::newRow("boolean") << "true" << false << qint64(0);
        QTest::newRow("null") << "null" << false << qint64(0);
    }
    void wholeNumbers() {
        QFETCH(QString, value);
        QFETCH(bool, parses);
        QFETCH(qint64, expected);
        const auto read = json_fields::wholeNumber(json(value.toUtf8().constData()));
        QCOMPARE(read.has_value(), parses);
        if (parses)
            QCOMPARE(*read, expected);
    }

    void decimals_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<double>("expected");
        QTest::newRow("decimal") << "2.5" << true << 2.5;
        QTest::newRow("integer") << "3" << true << 3.0;
        QTest::newRow("text") << "\"2.5\"" << true << 2.5;
        QTest::newRow("text with zeros") << "\"1.250\"" << true << 1.25;
        // Grouping commas are not understood. The whole text is refused, as reading up to the
        // comma would turn 1,250 into 1.
        QTest::newRow("comma") << "\"1,250\"" << false << 0.0;
        QTest::newRow("letters") << "\"abc\"" << false << 0.0;
        // The number must fill the entire text; a valid beginning such as 12.500 is not enough.
        QTest::newRow("amount and code") << "\"12.500 KWD\"" << false << 0.0;
        QTest::newRow("boolean") << "false" << false << 0.0;
    }
    void decimals() {
        QFETCH(QString, value);
        QFETCH(bool, parses);
        QFETCH(double, expected);
        const auto read = json_fields::decimal(json(value.toUtf8().constData()));
        QCOMPARE(read.has_value(), parses);
        if (parses)
            QCOMPARE(*read, expected);
    }

    void strictReadersRaiseOnAnotherKind() {
        const Json object = json(R"({"int": 7, "float": 7.9, "text": "7", "list": [1], "null": null})");
        QCOMPARE(json_fields::strictInteger(object, "int"), std::optional<qint64>(7));
        // Null and missing give none without an error. Only a value of another kind raises, even
        // the text "7", which wholeNumber would accept.
        QVERIFY(!json_fields::strictInteger(object, "null"));
        QVERIFY(!json_fields::strictInteger(object, "missing"));
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, json_fields::strictInteger(object, "text"));
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, json_fields::strictInteger(object, "float"));

        // Cuts the fraction off, so 7.9 gives 7 and not 8. A missing field gives 0 here, where
        // strictInteger gives none.
        QCOMPARE(json_fields::truncatedNumber(object, "float"), qint64(7));
        QCOMPARE(json_fields::truncatedNumber(object, "missing"), qint64(0));
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, json_fields::truncatedNumber(object, "text"));

        QCOMPARE(json_fields::listMember(object, "list").size(), size_t(1));
        // Null reads as an empty list, while a text raises instead of being decoded as
        // embeddedList would do.
        QVERIFY(json_fields::listMember(object, "null").empty());
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, json_fields::listMember(object, "text"));
    }

    void decodeTextDecodesOnlyText() {
        // Json("[1,2]") is a text that happens to contain JSON, while json("[1,2]") is a list.
        // Decoding turns the first into the second.
        QVERIFY(json_fields::decodeText(Json("[1,2]")) == json("[1,2]"));
        QVERIFY(json_fields::decodeText(Json(5)) == Json(5));
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, json_fields::decodeText(Json("{oops}")));
    }

    void embeddedListsInEveryShape_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expected");
        QTest::newRow("list") << R"([1,2])"
                              << "[1,2]";
        QTest::newRow("list as text") << R"("[1,2]")"
                                      << "[1,2]";
        QTest::newRow("blank text") << R"("  ")"
                                    << "[]";
        QTest::newRow("wrapped") << R"({"items":[3]})"
                                 << "[3]";
        // Text may be decoded at either level: here the wrapper is an object and its member is a
        // text holding the list.
        QTest::newRow("wrapped as text") << R"({"items":"[3]"})"
                                         << "[3]";
        // After the C++ escapes this is one JSON text containing {"items":[4]}, so it has to be
        // decoded before the key can be looked up.
        QTest::newRow("text of a wrapper") << "\"{\\\"items\\\":[4]}\""
                                           << "[4]";
        // From here on the data is valid JSON without a usable list, which gives an empty list and
        // no error.
        QTest::newRow("wrapper without the key") << R"({"other":[3]})"
                                                 << "[]";
        QTest::newRow("wrapped non-list") << R"({"items":{"a":1}})"
                                          << "[]";
        QTest::newRow("number") << "5"
                                << "[]";
        QTest::newRow("null") << "null"
                              << "[]";
    }

    void embeddedListsInEveryShape() {
        QFETCH(QString, data);
        QFETCH(QString, expected);
        const Json list = json_fields::embeddedList(json(data.toUtf8().constData()), "items");
        QCOMPARE(QString::fromStdString(list.dump()), expected);
    }

    void hostileNumbersReadAsNoNumber_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("decimalReads");
        QTest::newRow("NaN text") << "\"NaN\"" << false;
        QTest::newRow("nan text") << "\"nan\"" << false;
        QTest::newRow("inf text") << "\"inf\"" << false;
        QTest::newRow("-Infinity text") << "\"-Infinity\"" << false;
        QTest::newRow("beyond the finite range as text") << "\"1e400\"" << false;
        // The largest unsigned 64-bit number. The whole-number readers answer in qint64, which
        // ends at 9223372036854775807, so they must refuse it; a double can hold it approximately.
        QTest::newRow("2^64 - 1") << "18446744073709551615" << true;
        // Exactly one more than qint64 can hold, where a careless conversion would wrap round to a
        // negative number.
        QTest::newRow("2^63") << "9223372036854775808" << true;
        QTest::newRow("2^64 - 1 as text") << "\"18446744073709551615\"" << true;
        QTest::newRow("1e19") << "1e19" << true;
    }
    void hostileNumbersReadAsNoNumber() {
        QFETCH(QString, value);
        QFETCH(bool, decimalReads);
        const Json read = json(value.toUtf8().constData());
        const Json object{{"v", read}};
        const auto decimal = json_fields::decimal(read);
        QCOMPARE(decimal.has_value(), decimalReads);
        if (decimal)
            QVERIFY(std::isfinite(*decimal));
        else
            QCOMPARE(json_fields::number(object, "v", 7.0), 7.0);
        QVERIFY(!json_fields::wholeNumber(read));
        QCOMPARE(json_fields::integer(object, "v", 7), qint64(7));
        QVERIFY(!json_fields::truncatedWhole(read));
        // Texts are left out because truncatedNumber raises on them. A number out of range gives
        // 0, just as a missing field does.
        if (read.is_number())
            QCOMPARE(json_fields::truncatedNumber(object, "v"), qint64(0));
        // True for signed and unsigned integers but not for 1e19, which is parsed as a decimal and
        // would make strictInteger raise. An integer that does not fit gives none.
        if (read.is_number_integer())
            QVERIFY(!json_fields::strictInteger(object, "v"));
    }

    void nonFiniteNumberValuesReadAsNone() {
        // JSON has no spelling for these values, so they are put into the document directly
        // instead of being parsed.
        for (const double value : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            const Json object{{"v", value}};
            QVERIFY(!json_fields::decimal(object["v"]));
            QCOMPARE(json_fields::number(object, "v", 7.0), 7.0);
            QVERIFY(!json_fields::truncatedWhole(object["v"]));
            QCOMPARE(json_fields::truncatedNumber(object, "v"), qint64(0));
        }
        // Text beyond the finite range is refused when decoded, never read as an infinity.
        QVERIFY(!json_fields::parse(std::string(R"({"price": 1e400})")));
    }

    void nestingBeyondTheLimitIsRefused_data() {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("depth");
        // These numbers are written out, while the expected outcome is derived from
        // json_fields::maxDepth. If that limit changes, the rows must move with it to stay on
        // either side of it.
        QTest::newRow("lists at the limit") << "["
                                            << "]" << 256;
        QTest::newRow("lists one beyond") << "["
                                          << "]" << 257;
        // Code that called itself once for each level could exhaust the stack here, so the refusal
        // has to come without descending that far.
        QTest::newRow("70000 lists") << "["
                                     << "]" << 70000;
        QTest::newRow("maps at the limit") << "{\"a\":"
                                           << "}" << 256;
        QTest::newRow("maps one beyond") << "{\"a\":"
                                         << "}" << 257;
    }
    void nestingBeyondTheLimitIsRefused() {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(int, depth);
        // `depth` levels: depth - 1 of the kind under test around an empty list.
        std::string text;
        // The final "[]" is a level of its own, so the loops run depth - 1 times. With lists and a
        // depth of 3 the text is "[[" + "[]" + "]]".
        for (int level = 1; level < depth; ++level)
            text += open.toStdString();
        text += "[]";
        for (int level = 1; level < depth; ++level)
            text += close.toStdString();
        const bool accepted = depth <= json_fields::maxDepth;
        QCOMPARE(json_fields::parse(text).has_value(), accepted);
        QCOMPARE(json_fields::parse(QByteArray::fromStdString(text)).has_value(), accepted);
        // The same refusal takes two forms: parse answers none, while parseReply raises.
        if (accepted)
            QVERIFY(json_fields::parseReply(text).is_structured());
        else
            QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, json_fields::parseReply(text));
    }

    void aTextEndsAtItsFirstUnescapedQuote_data() {
        // The result is the index of the closing quote, or the length of the text if there is
        // none.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("end");
        QTest::newRow("plain") << QByteArray(R"(abc"d")") << 3;
        QTest::newRow("an escaped quote") << QByteArray(R"(a\"b"c)") << 4;
        // The two backslashes form a pair, so the quote at index 3 is a real one. A check of only
        // the preceding character would wrongly skip it.
        QTest::newRow("an escaped backslash") << QByteArray(R"(a\\"b")") << 3;
        // The first two backslashes pair up and the third escapes the quote at index 4, so the
        // text ends at the quote at index 6. An odd number of backslashes escapes a quote, an even
        // number does not.
        QTest::newRow("three backslashes") << QByteArray(R"(a\\\"b"c)") << 6;
        QTest::newRow("no closing quote") << QByteArray("abc") << 3;
        QTest::newRow("only an escaped quote") << QByteArray(R"(ab\")") << 4;
    }
    void aTextEndsAtItsFirstUnescapedQuote() {
        QFETCH(QByteArray, text);
        QFETCH(int, end);
        QCOMPARE(int(json_fields::closingQuote(std::string_view(text.constData(), size_t(text.size())), 0)),
                 end);
    }

    void bracketsInsideTextsDoNotCount() {
        // Both runs of brackets are longer than the nesting limit's rows, so counting them as
        // levels would refuse the text. The escaped quote between them catches a scan that takes
        // it for the end and counts the second run.
        const std::string text =
            "{\"a\":\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}";
        const auto parsed = json_fields::parse(text);
        QVERIFY(parsed.has_value());
        // 1000 square brackets, one quote and 1000 braces; the backslash is gone after decoding.
        QCOMPARE(parsed->at("a").get<std::string>().size(), size_t(2001));
    }

    // The document parse builds is the library parser's own: values, their kinds and the fields'
    // order, repeated keys and objects that outgrow their room included.
    void parseBuildsTheLibrarysDocument_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("scalars") << QByteArray(
            "[null, true, false, 0, -7, 18446744073709551615, 1.50, -2e3, \"a\"]");
        QTest::newRow("a bare scalar") << QByteArray(" 42 ");
        // Keys run from k40 down to k1 and then "last", 41 in all. Their order is not
        // alphabetical, so insertion order and sorted order cannot be confused.
        QByteArray wide = "{";
        for (int i = 40; i > 0; --i)
            wide += "\"k" + QByteArray::number(i) + "\": [" + QByteArray::number(i) + ", {\"n\": \"v\"}],";
        wide += "\"last\": {\"a\": 1, \"b\": [], \"c\": {}}}";
        QTest::newRow("an object that outgrows its room") << wide;
        // By this rule the fields come out as a, b, c, with a holding {"x":[1]} and b holding
        // null. Appending the repeats, or keeping the first values, would differ.
        QTest::newRow("a repeated key keeps its place, takes the last value")
            << QByteArray("{\"a\": 1, \"b\": 2, \"a\": {\"x\": [1]}, \"c\": 3, \"b\": null}");
        QTest::newRow("nested lists of objects")
            << QByteArray("{\"products\": [{\"id\": 1, \"addons\": [{\"id\": 2}, {\"id\": 3}]}, {\"id\": "
                          "4}], \"p\": {\"n\": null}}");
        QTest::newRow("escapes and characters") << QByteArray("[\"\\u00e9\\ud83d\\ude00\\n\\\"\", \"منتج\"]");
        // The hex escape ends at the brace only because a brace is no hex digit; a digit or a
        // letter from a to f there would be drawn into it.
        QTest::newRow("a byte order mark first") << QByteArray("\xEF\xBB\xBF{\"a\": 1}");
    }
    void parseBuildsTheLibrarysDocument() {
        QFETCH(QByteArray, text);
        const std::optional<Json> parsed = json_fields::parse(text);
        QVERIFY(parsed);
        const Json expected = Json::parse(text.constData(), text.constData() + text.size());
        // The three comparisons complement each other: dump shows the order of fields, == compares
        // values, and kindsOf tells apart signed and unsigned numbers that print alike.
        QCOMPARE(QByteArray::fromStdString(parsed->dump()), QByteArray::fromStdString(expected.dump()));
        QVERIFY(*parsed == expected);
        QCOMPARE(kindsOf(*parsed), kindsOf(expected));
    }

    void parseRefusesWhatTheLibraryRefuses_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("trailing comma") << QByteArray("{\"a\": 1,}");
        QTest::newRow("text after the document") << QByteArray("{\"a\": 1} x");
        QTest::newRow("unclosed") << QByteArray("{\"a\": [1, 2");
        QTest::newRow("a key that is no text") << QByteArray("{1: 2}");
    }
    void parseRefusesWhatTheLibraryRefuses() {
        QFETCH(QByteArray, text);
        QVERIFY(!json_fields::parse(text));
        // The last argument turns exceptions off, so the library returns a discarded value for
        // malformed text. This confirms that each row really is invalid and not just refused by
        // the helper.
        QVERIFY(Json::parse(text.constData(), text.constData() + text.size(), nullptr, false).is_discarded());
    }

    void embeddedListRaisesOnTextThatIsNotJson() {
        // The argument is a text, not a list. Text that cannot be decoded raises, in contrast to
        // the empty list given for valid data of an unsuitable shape.
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, json_fields::embeddedList(Json("[oops"), "items"));
    }
};

QTEST_GUILESS_MAIN(TestJsonFields)
#include "test_json_fields.moc"
