/*
 * Checks how a garment variation is read from JSON, written back, and asked about price, stock,
 * display text, selection and image URL. Most tests are table-driven: Qt Test calls the slot
 * ending in _data first, then runs the slot of the same name once per row, fetching columns by
 * name. Fixtures pass as text through the json helper, and single objects go on through variation
 * to fromJson, while lists go to listFromJson. The two entry points report bad input differently:
 * malformed attributes make fromJson throw, whereas listFromJson answers with an empty list.
 */
#include "features/variations/models/garment_variation_model.h"

#include <QTest>

using json_fields::Json;

namespace {

// A quote inside a JSON text value is written ` so the fixtures stay readable.
Json json(QString text) {
    // Each backtick becomes a backslash and a quote, so "[{`variation_id`: 1}]" parses as one JSON
    // string whose content is itself JSON. The parameter is taken by value because replace edits
    // the string in place. A fixture can therefore never hold a literal backtick.
    return Json::parse(text.replace(QLatin1Char('`'), QStringLiteral("\\\"")).toStdString());
}

GarmentVariationModel variation(const QString &text) {
    return GarmentVariationModel::fromJson(json(text));
}

} // namespace

class TestGarmentVariationModel : public QObject {
    Q_OBJECT

private slots:
    // Numbers may arrive as JSON numbers or as texts, and whatever cannot be read, or is missing,
    // is expected to become 0 instead of raising an error.
    void readsNumbersLeniently_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<qint64>("variationId");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<double>("price");
        QTest::newRow("numbers") << R"({"variation_id": 3, "quantity": 7, "price": 2.5})" << qint64(3)
                                 << qint64(7) << 2.5;
        QTest::newRow("texts") << R"({"variation_id": "3", "quantity": "7", "price": "2.5"})" << qint64(3)
                               << qint64(7) << 2.5;
        // A decimal is not truncated for an integer field: 7.0 reads as 0, not 7, and the next row
        // expects the same of the text "7.5".
        QTest::newRow("decimal quantity") << R"({"quantity": 7.0})" << qint64(0) << qint64(0) << 0.0;
        QTest::newRow("decimal quantity text") << R"({"quantity": "7.5"})" << qint64(0) << qint64(0) << 0.0;
        // Without a price key the number comes from formatted_price. When both exist, as in the
        // next row, the price field keeps 10 and ignores 12.500.
        QTest::newRow("price from its text")
            << R"({"formatted_price": "12.500"})" << qint64(0) << qint64(0) << 12.5;
        QTest::newRow("price wins over its text")
            << R"({"price": 10, "formatted_price": "12.500"})" << qint64(0) << qint64(0) << 10.0;
        // The whole text has to be a number, so a trailing currency code gives 0 and not 12.5.
        QTest::newRow("price with a code") << R"({"price": "12.500 KWD"})" << qint64(0) << qint64(0) << 0.0;
    }
    void readsNumbersLeniently() {
        QFETCH(QString, object);
        const GarmentVariationModel read = variation(object);
        // QTEST looks up the column with the type of the actual value, so the field types must
        // stay in step with the qint64 and double columns declared above.
        QTEST(read.variationId, "variationId");
        QTEST(read.quantity, "quantity");
        QTEST(read.price, "price");
    }

    void absentFieldsTakeTheirDefaults() {
        const GarmentVariationModel read = variation(QStringLiteral("{}"));
        QCOMPARE(read.sku, QString());
        // A missing stock status counts as out of stock, which is why a variation with only a
        // quantity is not sellable in the stock test below.
        QCOMPARE(read.stockStatus, QStringLiteral("out_of_stock"));
        QVERIFY(!read.image);
        QVERIFY(!read.barcode);
        QVERIFY(read.attributes.isEmpty());
    }

    void malformedAttributesRaise_data() {
        QTest::addColumn<QString>("object");
        QTest::newRow("not a list") << R"({"attributes": {"a": 1}})";
        QTest::newRow("number element") << R"({"attributes": [5]})";
        // The outer document is valid JSON here, since the element is an ordinary string. The
        // failure arises only when fromJson parses that string's content.
        QTest::newRow("bad text element") << R"({"attributes": ["{oops}"]})";
    }
    void malformedAttributesRaise() {
        QFETCH(QString, object);
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, variation(object));
    }

    void attributesMayBeTextsOfObjects() {
        // The two raw literals join into one JSON text. Its first element is an object wrapped in
        // a string, its second a plain object, and both forms must be accepted within the same
        // list.
        const GarmentVariationModel read = variation(
            R"({"attributes": ["{`attribute_id`: `1`, `attribute_name`: `Size`, `attribute_value_id`: 10, )"
            R"(`attribute_value`: `S`}", {"attribute_id": 2.0, "attribute_name": "Colour", "attribute_value": "Red"}]})");
        QCOMPARE(read.attributes.size(), 2);
        QCOMPARE(read.attributes[0], (VariationAttributeModel{1, "Size", 10, "S"}));
        // The id 2.0 falls to 0 by the same rule as decimal quantities, and the absent
        // attribute_value_id is 0 too. The element is still kept, with its name and value.
        QCOMPARE(read.attributes[1], (VariationAttributeModel{0, "Colour", 0, "Red"}));
        QCOMPARE(read.attributeSummary(), QStringLiteral("Size: S · Colour: Red"));
    }

    void listFromJsonForms_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("count");
        QTest::newRow("null") << "null" << 0;
        QTest::newRow("blank text") << R"("   ")" << 0;
        QTest::newRow("text of an empty list") << R"("[]")" << 0;
        QTest::newRow("object without variations") << R"({"other": 1})" << 0;
        QTest::newRow("number") << "5" << 0;
        QTest::newRow("list") << R"([{"variation_id": 1}, {"variation_id": 2}])" << 2;
        QTest::newRow("text of a list") << R"("[{`variation_id`: 1}]")" << 1;
        QTest::newRow("object with a list") << R"({"variations": [{"variation_id": 1}]})" << 1;
        QTest::newRow("object with the text of a list") << R"({"variations": "[{`variation_id`: 1}]"})" << 1;
        // Text under variations must decode to a list; a single object in text form is not
        // promoted to a list of one.
        QTest::newRow("object with the text of an object") << R"({"variations": "{`variation_id`: 1}"})" << 0;
        QTest::newRow("elements as texts") << R"(["{`variation_id`: 1}"])" << 1;
        // Reading is all or nothing: the valid variation 1 is dropped together with the bad
        // element, so callers never get a partial list.
        QTest::newRow("one number element empties the list") << R"([{"variation_id": 1}, 5])" << 0;
        // Attributes of the wrong type make fromJson throw when called directly, but here the
        // expected result is an empty list and no exception.
        QTest::newRow("one bad variation empties the list")
            << R"([{"variation_id": 1}, {"attributes": 3}])" << 0;
        QTest::newRow("text that is not JSON") << R"("[{oops}]")" << 0;
    }
    void listFromJsonForms() {
        QFETCH(QString, data);
        // The cast matches the int column, because QTEST needs both sides to have the same type.
        QTEST(int(GarmentVariationModel::listFromJson(json(data), std::nullopt).size()), "count");
    }

    void elementsInheritTheProductStockKind_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty own kind inherits") << R"({"product_qty_type": ""})"
                                                 << "no"
                                                 << "no";
        QTest::newRow("absent own kind inherits") << R"({})"
                                                  << "no"
                                                  << "no";
        QTest::newRow("own kind stays") << R"({"product_qty_type": "yes"})"
                                        << "no"
                                        << "yes";
        QTest::newRow("no product kind") << R"({"product_qty_type": ""})"
                                         << ""
                                         << "";
    }
    void elementsInheritTheProductStockKind() {
        QFETCH(QString, element);
        QFETCH(QString, product);
        QFETCH(QString, expected);
        const Json list = Json::array({json(element)});
        // A blank product column stands for no product kind at all. The explicit optional gives
        // both branches of the conditional a common type.
        const auto read = GarmentVariationModel::listFromJson(
            list, product.isEmpty() ? std::nullopt : std::optional<QString>(product));
        // A failed comparison returns from the slot, so this also guards the index below.
        QCOMPARE(read.size(), 1);
        // An absent kind and an empty one compare equal here, so the last row accepts either.
        QCOMPARE(read[0].productQtyType.value_or(QString()), expected);
        // The inherited kind belongs in the model only. If the key were written into the caller's
        // JSON, the row with {} would fail here.
        QCOMPARE(list[0].contains("product_qty_type"), element.contains("product_qty_type"));
    }

    void writtenListReadsBackEqual() {
        // The first variation fills nearly every field and the second only its id, so the round
        // trip covers both set and absent values.
        const auto variations = GarmentVariationModel::listFromJson(
            json(
                R"([{"variation_id": 4, "sku": "TS-S", "price": 5, "formatted_price": "5.000", "offer_price": 4.5,
                      "quantity": 3, "stock_status": "in_stock", "barcode": "123", "image": "/v.png",
                      "product_qty_type": "yes",
                      "attributes": [{"attribute_id": 1, "attribute_name": "Size", "attribute_value_id": 10,
                                      "attribute_value": "S"}]},
                     {"variation_id": 5}])"),
            std::nullopt);
        QCOMPARE(variations.size(), 2);
        const QString written = GarmentVariationModel::listToJson(variations);
        const Json decoded = json(written);
        QStringList keys;
        for (auto it = decoded[0].begin(); it != decoded[0].end(); ++it)
            keys.append(QString::fromStdString(it.key()));
        // Comparing lists checks order as well as presence. The expected order is not
        // alphabetical, so a JSON type that sorts its keys would fail. formatted_offer_price is
        // listed although the fixture never sets it, which means absent fields are still written.
        QCOMPARE(keys, QStringList({"variation_id", "sku", "price", "formatted_price", "offer_price",
                                    "formatted_offer_price", "quantity", "stock_status", "barcode", "image",
                                    "product_qty_type", "attributes"}));
        // Absence is written as null, which lets the reader restore an unset value so that the
        // comparison below holds.
        QVERIFY(decoded[1]["formatted_price"].is_null());
        QCOMPARE(GarmentVariationModel::listFromJson(decoded, std::nullopt), variations);
        QCOMPARE(GarmentVariationModel::listToJson({}), QStringLiteral("[]"));
    }

    void offerAndEffectivePrice_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("hasOffer");
        QTest::addColumn<double>("effective");
        // An offer given only as text counts like a numeric one: 8 is below 10, so it becomes the
        // effective price.
        QTest::newRow("offer text below the price")
            << R"({"price": 10, "formatted_offer_price": "8"})" << true << 8.0;
        // The offer must be strictly lower, so 10 against 10 is no offer.
        QTest::newRow("offer equal to the base")
            << R"({"price": 10, "formatted_offer_price": "10"})" << false << 10.0;
        QTest::newRow("offer with price 0") << R"({"price": 0, "offer_price": 8})" << false << 0.0;
        QTest::newRow("numeric offer") << R"({"price": 10, "offer_price": 7})" << true << 7.0;
        // The base price prefers the formatted text, giving 12.5 and not 10, although the price
        // field itself keeps the number. Text that is not a number, as in the next row, falls back
        // to 10.
        QTest::newRow("formatted price wins")
            << R"({"price": 10, "formatted_price": "12.5"})" << false << 12.5;
        QTest::newRow("unreadable formatted price")
            << R"({"price": 10, "formatted_price": "n/a"})" << false << 10.0;
    }
    void offerAndEffectivePrice() {
        QFETCH(QString, object);
        const GarmentVariationModel read = variation(object);
        QTEST(read.hasOffer(), "hasOffer");
        QTEST(read.effectivePrice(), "effective");
    }

    void stock_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("inStock");
        QTest::newRow("no stock status") << R"({"quantity": 5})" << false;
        // The status is compared without regard to case and is decisive even for an untracked
        // variation with 5 pieces.
        QTest::newRow("out of stock in capitals, untracked")
            << R"({"stock_status": "OUT_OF_STOCK", "product_qty_type": "no", "quantity": 5})" << false;
        // The kind "No" in either case switches quantity tracking off, so the missing quantity,
        // read as 0, does not matter. Without a kind, as in the rows below, the variation is
        // tracked and needs a quantity above 0.
        QTest::newRow("untracked with 0")
            << R"({"stock_status": "in_stock", "product_qty_type": "No"})" << true;
        QTest::newRow("tracked with 0") << R"({"stock_status": "in_stock", "quantity": 0})" << false;
        QTest::newRow("tracked with 2") << R"({"stock_status": "in_stock", "quantity": 2})" << true;
    }
    void stock() {
        QFETCH(QString, object);
        QTEST(variation(object).isInStock(), "inStock");
    }

    void displayTexts_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("offer");
        // Numeric text is rewritten with three decimals and the code, so 12.5 shows as 12.500 KWD.
        // A missing offer shows as zero, not as blank.
        QTest::newRow("formatted number") << R"({"formatted_price": "12.5"})"
                                          << "12.500 KWD"
                                          << "0.000 KWD";
        // Non-numeric text that already holds the code in any case is shown unchanged; the next
        // row gets the code appended because it has none.
        QTest::newRow("text with the code") << R"({"price": 3, "formatted_price": "Call kwd"})"
                                            << "Call kwd"
                                            << "0.000 KWD";
        QTest::newRow("text without a code") << R"({"formatted_price": "Free"})"
                                             << "Free KWD"
                                             << "0.000 KWD";
        // The word NULL is treated as no text, so the number 3 is formatted instead. Blank text
        // behaves the same way.
        QTest::newRow("null text") << R"({"price": 3, "formatted_price": "NULL", "offer_price": 2})"
                                   << "3.000 KWD"
                                   << "2.000 KWD";
        QTest::newRow("blank text") << R"({"price": 3, "formatted_price": "  "})"
                                    << "3.000 KWD"
                                    << "0.000 KWD";
    }
    void displayTexts() {
        QFETCH(QString, object);
        const GarmentVariationModel read = variation(object);
        QTEST(read.displayFormattedPrice(), "price");
        QTEST(read.displayFormattedOfferPrice(), "offer");
    }

    void matchesSelection() {
        const GarmentVariationModel pairs = variation(QStringLiteral(
            R"({"attributes": [{"attribute_id": 1, "attribute_value_id": 5}, {"attribute_id": 2, "attribute_value_id": 7}]})"));
        // Each pair is an attribute id and the chosen value id. Choosing a value for attribute 1
        // alone is not enough, because attribute 2 is still open.
        QVERIFY(!pairs.matchesSelection({{1, 5}}));
        QVERIFY(pairs.matchesSelection({{1, 5}, {2, 7}}));
        QVERIFY(!pairs.matchesSelection({{1, 5}, {2, 8}}));
        // A variation without attributes matches nothing, not even an empty selection, where a
        // plain check over all attributes would succeed.
        QVERIFY(!variation(QStringLiteral("{}")).matchesSelection({}));
    }

    void fullImageUrl_data() {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leading slash") << "/up/a.png"
                                       << "https://shop.test"
                                       << "https://shop.test/up/a.png";
        QTest::newRow("absolute") << "https://cdn.test/a.png"
                                  << "https://shop.test"
                                  << "https://cdn.test/a.png";
        // Base and path are joined with a slash without trimming the base, so the double slash is
        // the expected result. Only a leading slash of the path is absorbed, as the first row
        // shows.
        QTest::newRow("trailing slash of the base stays") << "a.png"
                                                          << "https://shop.test/"
                                                          << "https://shop.test//a.png";
        QTest::newRow("empty base") << "a.png"
                                    << ""
                                    << "https://default.test/a.png";
    }
    void fullImageUrl() {
        // This has to be set before getFullImageUrl runs, since the last row expects its URL to
        // start with this value. The variable stays set for the rest of the process.
        qputenv("VALDRIN_WEBSITE_URL", "https://default.test");
        QFETCH(QString, image);
        QFETCH(QString, base);
        GarmentVariationModel model;
        model.image = image;
        QTEST(model.getFullImageUrl(base).value_or(QString()), "expected");
    }

    void noImageGivesNone() {
        GarmentVariationModel model;
        QVERIFY(!model.getFullImageUrl(QStringLiteral("https://shop.test")));
        // An image that is set but holds a null string must give no URL, just like an unset one,
        // and not the bare base address.
        model.image = QString();
        QVERIFY(!model.getFullImageUrl(QStringLiteral("https://shop.test")));
    }
};

// The guiless main creates a core application only, so the tests run without a display. The moc
// include below is needed because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestGarmentVariationModel)
#include "test_garment_variation_model.moc"
