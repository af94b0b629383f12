/*
 * Checks how a product record is read, shown and stored. JSON from the back office goes through
 * fromJson, which accepts many kinds of value; toMap writes a table row, and fromMap and
 * fromColumns read such a row back strictly, the latter straight from an SQLite statement.
 * tableRowFromJson makes the same row directly from the object, so several tests hold these paths
 * against each other, value by value and error by error. The rest covers prices, stock, pictures,
 * texts and the collecting of variations and attributes. The translator's language is shared state
 * and is reset after every test.
 */
#include "core/database/product_columns.h"
#include "core/platform/database/database_exception.h"
#include "core/platform/database/sql_columns.h"
#include "core/platform/database/sql_connection.h"
#include "features/order/models/product_model.h"
#include "kit/translator.h"

#include <QTest>

#include <cmath>

using json_fields::Json;

namespace {

// A quote inside a JSON text value is written ` so the fixtures stay readable.
Json json(QString text) {
    // The text is taken by value because replace edits it in place. A fixture that is not valid
    // JSON throws here, before the model sees it.
    return Json::parse(text.replace(QLatin1Char('`'), QStringLiteral("\\\"")).toStdString());
}

ProductModel product(const QString &text) {
    return ProductModel::fromJson(json(text));
}

// These are the names of the table's columns in their declared order, against which the keys of a
// written row are compared.
QStringList productColumnNames() {
    QStringList names;
    for (const char *column : productColumns)
        names.append(QString::fromUtf8(column));
    return names;
}

// Keys come out in the order the object iterates them, so a comparison with a list of names checks
// their order as well as their presence.
QStringList keysOf(const Json &object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    return keys;
}

// Each row written to an SQLite table whose columns keep the kind of what they are given, then read
// straight from the statement as the catalogue's reads do; a row that does not read gives its error.
struct StatementRead {
    // After a read just one of the two is filled: the product when the row was readable, the error
    // text when it was not.
    std::optional<ProductModel> product;
    QString error;
};

// The table's columns are named after the keys of the first row, so the list must not be empty and
// later rows are expected to have the same keys.
QList<StatementRead> readThroughStatement(const QList<Json> &rows) {
    auto connection = SqlConnection::open(QStringLiteral(":memory:"));
    // The columns are declared without a type. SQLite then converts nothing on insert, so the text
    // "3" in id stays a text and the reader has to refuse it; an INTEGER column would turn it into
    // a number and hide the case.
    connection->execute("CREATE TABLE products (" +
                        keysOf(rows.first()).join(QStringLiteral(", ")).toStdString() + ")");
    connection->insertEach("products", SqlRows(rows.begin(), rows.end()), SqlConflict::None,
                           [](const SqlRow &, const DatabaseException &error) { QFAIL(error.what()); });
    QList<StatementRead> reads;
    // Ordering by rowid gives the rows back as they were inserted, which lets callers pair
    // reads[i] with rows[i].
    connection->forEachColumns(SqlStatement{"SELECT * FROM products ORDER BY rowid", {}},
                               [&reads](const SqlColumns &columns) {
                                   StatementRead read;
                                   // The error is caught inside the callback, so one unreadable
                                   // row leaves its message and the reading goes on with the next.
                                   try {
                                       read.product = ProductModel::fromColumns(columns);
                                   } catch (const json_fields::ReadError &error) {
                                       read.error = QString::fromUtf8(error.what());
                                   }
                                   reads.append(read);
                               });
    return reads;
}

// An empty result means the row was readable; otherwise it is the message that the statement
// reader must repeat word for word.
QString errorOfMap(const Json &row) {
    try {
        ProductModel::fromMap(row);
    } catch (const json_fields::ReadError &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// One product with nearly every field set, in mixed kinds: price is a text and offer_price a
// number, quantity a number and min_quantity a text. Several tests count on its single variation,
// attribute and gallery entry, its brand id 5 and its three picture paths, so a change here
// reaches them as well.
const char *fullProduct =
    R"({"id": 7, "item_code": "IC7", "sku_no": "SKU7", "category_id": "3", "product_type": "variation", )"
    R"("main_recipe_id": 2, "title": "Shirt", "title_ar": "قميص", "description": "Cotton", "description_ar": "قطن", )"
    R"("image": "/up/s.png", "thumb": "up/t.png", "price": "2.5", "is_offer": "yes", "offer_price": 2, "min": 1, )"
    R"("max": 4, "seo": "shirt", "is_active": "Yes", "is_delete": "no", "created_date": "2024-05-01 10:00:00", )"
    R"("modified_date": "2024-05-02", "barcode_type": "C128", "barcode_image": "b.png", "barcode_item": "123456", )"
    R"("product_pos_type": "pos", "quantity": 5, "min_quantity": "1", "product_qty_type": "yes", )"
    R"("all_quantity": "9", "num_sold": 12, "description_en": "Cotton shirt", "addon_available": "1", )"
    R"("addons": [{"addons_id": 4, "addons_name": "Box", "addons_amount": "0.250", "min": 0, "max": 2}], )"
    R"("product_item_type": "variation", "display_price": "2.000 - 3.000", )"
    R"("variations": [{"variation_id": 1, "sku": "S-R", "price": 2, "quantity": 3, "stock_status": "in_stock", )"
    R"("attributes": [{"attribute_id": 1, "attribute_name": "Size", "attribute_value_id": 10, "attribute_value": "S"}]}], )"
    R"("product_attributes": [{"attribute_id": 1, "attribute_name": "Size", "values": [{"id": 10, "name": "S", "label": "S"}]}], )"
    R"("gallery": [{"id": 1, "recipe_id": 7, "image_path": "g1.png", "sort_order": 1}], )"
    R"("brand": {"brand_id": 5, "brand_name": "Acme", "brand_name_ar": "أكمي"}})";

} // namespace

class TestProductModel : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row. Without it the Arabic set
    // in localizedTexts would stay in the shared translator and affect later tests.
    void cleanup() { kit::Translator::instance().reset(); }

    void scalarRules_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("isActive");
        QTest::addColumn<QString>("isOffer");
        // Flags left out take defaults: active is "yes" and offer is "no".
        QTest::newRow("id text") << R"({"id": "15", "price": "2.5"})" << qint64(15) << 2.5 << ""
                                 << "yes"
                                 << "no";
        // A price that is no number is a missing price (NaN), not 0: nothing sells at it.
        QTest::newRow("id 15.0") << R"({"id": 15.0, "price": "abc"})" << qint64(0) << qQNaN() << ""
                                 << "yes"
                                 << "no";
        // Blanks around an id and a plus sign are accepted. The absent price gives 0.0, which is
        // not the same as a price that cannot be read.
        QTest::newRow("id with blanks and sign") << R"({"id": " +15 "})" << qint64(15) << 0.0 << ""
                                                 << "yes"
                                                 << "no";
        // A comma is not taken as a thousands separator, so the text is no number and the price is
        // missing, not 1250 or 1.25.
        QTest::newRow("price 1,250") << R"({"price": "1,250"})" << qint64(0) << qQNaN() << ""
                                     << "yes"
                                     << "no";
        // A dot is the decimal point, so this is 1.25. The title shows that a number keeps its
        // decimal when made into a text: 5.0 becomes "5.0".
        QTest::newRow("price 1.250") << R"({"price": "1.250", "title": 5.0})" << qint64(0) << 1.25 << "5.0"
                                     << "yes"
                                     << "no";
        // Flags are taken over as texts without changing case or meaning: "NO" stays "NO" and the
        // number 1 becomes "1", not "yes".
        QTest::newRow("texts of other kinds")
            << R"({"title": true, "is_active": "NO", "is_offer": 1})" << qint64(0) << 0.0 << "true"
            << "NO"
            << "1";
    }
    void scalarRules() {
        QFETCH(QString, object);
        const ProductModel read = product(object);
        QTEST(read.id, "id");
        QFETCH(double, price);
        // NaN is not equal to itself, so a missing price is told by isnan, together with the
        // model's own isPriceMissing.
        if (std::isnan(price))
            QVERIFY(std::isnan(read.price) && read.isPriceMissing());
        else
            QCOMPARE(read.price, price);
        QTEST(read.title, "title");
        QTEST(read.is_active, "isActive");
        QTEST(read.is_offer, "isOffer");
        // A product read from the catalogue is not a cart line yet: it has quantity 0 and no cart
        // item id.
        QCOMPARE(read.cartQuantity, qint64(0));
        QVERIFY(!read.cartItemId);
    }

    void numSold_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("expected");
        // An absent count means 0 sold, while a value that is present but unreadable gives no
        // count at all.
        QTest::newRow("absent") << R"({})"
                                << "0";
        QTest::newRow("integer") << R"({"num_sold": 12})"
                                 << "12";
        QTest::newRow("text") << R"({"num_sold": "7"})"
                              << "7";
        QTest::newRow("x") << R"({"num_sold": "x"})"
                           << "none";
        // A whole number written with a decimal point is refused here, as it is for the id.
        QTest::newRow("decimal") << R"({"num_sold": 3.0})"
                                 << "none";
    }
    void numSold() {
        QFETCH(QString, object);
        const auto sold = product(object).num_sold;
        // The optional is turned into a text so that one column can expect either a number or
        // "none".
        QTEST(sold ? QString::number(*sold) : QStringLiteral("none"), "expected");
    }

    void addonFlag_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("hasAddons");
        QTest::newRow("True text") << R"({"addon_available": "True"})" << true << true;
        // The texts are compared case by case: "True" and "yes" raise the flag, but "Yes" alone
        // does not.
        QTest::newRow("Yes text") << R"({"addon_available": "Yes"})" << false << false;
        QTest::newRow("yes text") << R"({"addon_available": "yes"})" << true << true;
        QTest::newRow("number 1") << R"({"addon_available": 1})" << true << true;
        QTest::newRow("text 1") << R"({"addon_available": "1"})" << true << true;
        QTest::newRow("number 0") << R"({"addon_available": 0})" << false << false;
        // A flag text that is not understood can still be settled by other data: the item type
        // "addon" here, a filled add-on list in the next row.
        QTest::newRow("Yes with an addon item type")
            << R"({"addon_available": "Yes", "product_item_type": "addon"})" << true << true;
        QTest::newRow("Yes with add-ons")
            << R"({"addon_available": "Yes", "addons": [{"addons_id": 1, "min": 0}]})" << true << true;
        // An explicit false keeps the flag down even with add-ons listed. hasAddons is wider and
        // is true for either the flag or a filled list.
        QTest::newRow("false with add-ons")
            << R"({"addon_available": false, "addons": [{"addons_id": 1, "min": 0}]})" << false << true;
        QTest::newRow("absent with add-ons") << R"({"addons": [{"addons_id": 1, "min": 0}]})" << true << true;
        QTest::newRow("absent") << R"({})" << false << false;
    }
    void addonFlag() {
        QFETCH(QString, object);
        const ProductModel read = product(object);
        QTEST(read.addon_available, "available");
        QTEST(read.hasAddons(), "hasAddons");
    }

    void malformedNestedDataRaises_data() {
        QTest::addColumn<QString>("object");
        QTest::newRow("addons not a list") << R"({"addons": {"addons_id": 1}})";
        QTest::newRow("add-on not an object") << R"({"addons": [3]})";
        QTest::newRow("add-on price of another kind") << R"({"addons": [{"addons_id": 1, "price": true}]})";
        QTest::newRow("gallery not a list") << R"({"gallery": "g.png"})";
        // A gallery entry must have an id, while its path may be empty, as the picture test
        // further down shows.
        QTest::newRow("gallery entry without id") << R"({"gallery": [{"image_path": "g.png"}]})";
        // Inside the brand object the id must be a number, stricter than the product's own id,
        // which may be a text.
        QTest::newRow("brand with a text id") << R"({"brand": {"brand_id": "5"}})";
    }
    void malformedNestedDataRaises() {
        QFETCH(QString, object);
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, product(object));
    }

    void unreadableVariationDataNeverRaises() {
        // Unlike add-ons and gallery, these fields must not cost the whole product: what cannot be
        // read becomes empty. With no variations and no display price left, the "variation" type
        // no longer makes it a variation product.
        const ProductModel read = product(
            R"({"variations": "not json", "product_attributes": [5], "brand": "not json", "product_type": "variation"})");
        QVERIFY(read.variations.isEmpty());
        QVERIFY(read.attributes.isEmpty());
        QVERIFY(!read.brand);
        QVERIFY(!read.isVariationProduct());
    }

    void effectivePrice_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<double>("effective");
        // The offer flag counts only as lower-case "yes", so "YES" leaves the normal price of 2.0
        // in force.
        QTest::newRow("offer in capitals")
            << R"({"is_offer": "YES", "offer_price": 1.0, "price": 2.0})" << 2.0;
        QTest::newRow("offer") << R"({"is_offer": "yes", "offer_price": 1.0, "price": 2.0})" << 1.0;
        // An offer price of 0 is not taken as a free product; the normal price stands.
        QTest::newRow("offer price 0") << R"({"is_offer": "yes", "offer_price": 0, "price": 2.0})" << 2.0;
    }
    void effectivePrice() {
        QFETCH(QString, object);
        QTEST(product(object).getEffectivePrice(), "effective");
    }

    void stock_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("notTracked");
        QTest::addColumn<bool>("inStock");
        // Not tracked needs an active product as well as the type "no". This one is inactive, so
        // it is neither untracked nor in stock.
        QTest::newRow("inactive untracked")
            << R"({"is_active": "no", "product_qty_type": "no"})" << false << false;
        QTest::newRow("untracked") << R"({"is_active": "YES", "product_qty_type": "No", "quantity": "0"})"
                                   << true << true;
        QTest::newRow("tracked 0") << R"({"quantity": "0"})" << false << false;
        // A quantity text that cannot be read counts as no stock, while an empty or absent one,
        // two and three rows down, counts as in stock.
        QTest::newRow("tracked abc") << R"({"quantity": "abc"})" << false << false;
        QTest::newRow("tracked 2.5") << R"({"quantity": "2.5"})" << false << true;
        QTest::newRow("tracked empty") << R"({"quantity": ""})" << false << true;
        QTest::newRow("tracked none") << R"({})" << false << true;
        QTest::newRow("tracked number 3") << R"({"quantity": 3})" << false << true;
        // The product's own quantity of 10 is not used. A variation needs both the status and a
        // quantity above 0: the first has 4 but no "in_stock", the second has the status but 0.
        QTest::newRow("variations all out of stock")
            << R"({"product_type": "variation", "quantity": "10", "variations": [{"variation_id": 1, "quantity": 4}, {"variation_id": 2, "stock_status": "in_stock", "quantity": 0}]})"
            << false << false;
        // For a variation product one variation in stock is enough, even though the product itself
        // is marked inactive.
        QTest::newRow("one variation in stock")
            << R"({"product_item_type": "variation", "is_active": "no", "variations": [{"variation_id": 2, "stock_status": "in_stock", "quantity": 1}]})"
            << false << true;
        // A blank display price and no variations make this a plain product, so its own quantity
        // of 3 decides.
        QTest::newRow("variation type with a blank price text is plain")
            << R"({"product_type": "variation", "display_price": "  ", "quantity": "3"})" << false << true;
    }
    void stock() {
        QFETCH(QString, object);
        const ProductModel read = product(object);
        QTEST(read.isQtyNotTracked(), "notTracked");
        QTEST(read.isInStock(), "inStock");
    }

    void variationProduct_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("variation");
        QTest::newRow("no variations no price")
            << R"({"product_type": "variation", "display_price": "  "})" << false;
        // Either a display price or a list of variations is needed beside the type, and the type
        // may stand in product_type or product_item_type.
        QTest::newRow("price text") << R"({"product_item_type": "variation", "display_price": "5"})" << true;
        QTest::newRow("variations") << R"({"product_type": "variation", "variations": [{"variation_id": 1}]})"
                                    << true;
        QTest::newRow("capital type") << R"({"product_type": "Variation", "display_price": "5"})" << false;
    }
    void variationProduct() {
        QFETCH(QString, object);
        QTEST(product(object).isVariationProduct(), "variation");
    }

    void variationDisplayPrice_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("expected");
        QTest::newRow("range") << "1.000 - 3.500"
                               << "1.000 - 3.500 KWD";
        // The two ends are put in order and written with three decimals: "3.5-1" becomes 1.000 to
        // 3.500.
        QTest::newRow("reversed range") << "3.5-1"
                                        << "1.000 - 3.500 KWD";
        // The ends differ by 0.00001, which three decimals cannot show, so a single price is
        // written instead of a range with two equal ends.
        QTest::newRow("almost equal") << "2 - 2.00001"
                                      << "2.000 KWD";
        QTest::newRow("single") << "5"
                                << "5.000 KWD";
        QTest::newRow("with KD") << "10 KD"
                                 << "10.000 KWD";
        // A text without a number is kept and gets the currency code; the two rows below already
        // carry a code, so none is added a second time.
        QTest::newRow("Free") << "Free"
                              << "Free KWD";
        QTest::newRow("the code alone") << "KWD"
                                        << "KWD";
        QTest::newRow("Arabic code") << "مجانا د.ك"
                                     << "مجانا د.ك";
        QTest::newRow("range with codes") << "1 KWD - 2 KWD"
                                          << "1.000 - 2.000 KWD";
        // One end is no number, so the readable one, 2, is shown as a single price.
        QTest::newRow("range with a word") << "from - 2"
                                           << "2.000 KWD";
        QTest::newRow("blanks around") << "  7.5 "
                                       << "7.500 KWD";
    }
    void variationDisplayPrice() {
        QFETCH(QString, display);
        ProductModel model;
        model.product_type = QStringLiteral("variation");
        model.display_price = display;
        QTEST(model.getVariationDisplayPrice(), "expected");
        // The general price text must agree with the variation one as long as the product is
        // neither a cart line nor a chosen variation.
        QTEST(model.getFormattedPrice(), "expected");
    }

    void variationPricesWithoutDisplayText_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("expected");
        // Prices of 0 are left out of the range; counting them would give 0.000 - 5.000.
        QTest::newRow("range of variations")
            << R"({"product_type": "variation", "variations": [{"price": 0}, {"price": 2}, {"price": 5}]})"
            << "2.000 - 5.000 KWD";
        // The word "null" sent as a text is treated as no display price, so the range comes from
        // the variations.
        QTest::newRow("null text falls through")
            << R"({"product_type": "variation", "display_price": "null", "variations": [{"price": 2}, {"price": 5}]})"
            << "2.000 - 5.000 KWD";
        QTest::newRow("one price")
            << R"({"product_type": "variation", "variations": [{"price": 4}, {"price": 4}]})"
            << "4.000 KWD";
        // With no variation price above 0 there is no range to show, and the product's own price
        // of 1.5 is used.
        QTest::newRow("all priced 0")
            << R"({"product_type": "variation", "price": 1.5, "variations": [{"price": 0}, {"price": 0}]})"
            << "1.500 KWD";
    }
    void variationPricesWithoutDisplayText() {
        QFETCH(QString, object);
        QTEST(product(object).getFormattedPrice(), "expected");
    }

    void cartLinePrices() {
        const ProductModel range = product(
            R"({"product_type": "variation", "price": 2, "display_price": "1 - 3", "variations": [{"variation_id": 9, "price": 3}]})");
        QCOMPARE(range.getFormattedPrice(), QStringLiteral("1.000 - 3.000 KWD"));
        // A positive cart item id makes this a cart line, which shows its own price of 2 and no
        // longer the range. An id of -1 in the next check leaves the range in place.
        QCOMPARE(range.copyWith({.cartItemId = 12}).getFormattedPrice(), QStringLiteral("2.000 KWD"));
        QCOMPARE(range.copyWith({.cartItemId = -1}).getFormattedPrice(), QStringLiteral("1.000 - 3.000 KWD"));
        // A chosen variation also ends the range: the text now shows that variation's price, 3.
        QCOMPARE(range.copyWith({.selectedVariation = range.variations[0]}).getFormattedPrice(),
                 QStringLiteral("3.000 KWD"));
    }

    void localizedTexts() {
        const ProductModel read = product(R"({"title": "Tea", "title_ar": "", "description": "Hot"})");
        QCOMPARE(read.localizedTitle(), QStringLiteral("Tea"));
        QCOMPARE(read.localizedDescription(), std::optional<QString>(QStringLiteral("Hot")));
        kit::Translator::instance().setLanguage(QStringLiteral("ar_SA"));
        // In Arabic an empty title stays empty and a missing description stays missing. There is
        // no fallback to the other language, so a screen has to expect both. The code "ar_SA" is
        // taken as Arabic.
        QCOMPARE(read.localizedTitle(), QString());
        QVERIFY(!read.localizedDescription());
    }

    void pictureAddresses_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("thumb");
        // With an empty base the address comes from the environment variable set in the test body.
        // The missing thumb takes the image's address.
        QTest::newRow("empty base") << R"({"image": "/uploads/a.png"})"
                                    << ""
                                    << "https://default.test/uploads/a.png"
                                    << "https://default.test/uploads/a.png";
        // An address that is already complete is left as it is; the relative thumb beside it still
        // gets the base.
        QTest::newRow("absolute") << R"({"image": "https://cdn.test/a.png", "thumb": "t.png"})"
                                  << "https://shop.test"
                                  << "https://cdn.test/a.png"
                                  << "https://shop.test/t.png";
        // The fallback works in both directions: an empty image takes the thumb, as a missing
        // thumb takes the image.
        QTest::newRow("empty image takes the thumb") << R"({"image": "", "thumb": "t.png"})"
                                                     << "https://shop.test/"
                                                     << "https://shop.test//t.png"
                                                     << "https://shop.test//t.png";
        QTest::newRow("no picture") << R"({"image": ""})"
                                    << "https://shop.test"
                                    << "none"
                                    << "none";
    }
    void pictureAddresses() {
        // Set before the addresses are asked for, because the row with an empty base depends on
        // it.
        qputenv("VALDRIN_WEBSITE_URL", "https://default.test");
        QFETCH(QString, object);
        QFETCH(QString, base);
        const ProductModel read = product(object);
        QTEST(read.getFullImageUrl(base).value_or(QStringLiteral("none")), "image");
        QTEST(read.getFullThumbUrl(base).value_or(QStringLiteral("none")), "thumb");
    }

    void selectedVariationPictureComesFirst() {
        const ProductModel read =
            product(R"({"image": "p.png", "variations": [{"variation_id": 1, "image": "/v.png"}]})");
        // The same chosen variation answers for image and thumb below, ahead of the product's own
        // "p.png". Its path begins with a slash, so joining it to "B" adds no second one.
        const ProductModel line = read.copyWith({.selectedVariation = read.variations[0]});
        QCOMPARE(line.getFullImageUrl(QStringLiteral("B")),
                 std::optional<QString>(QStringLiteral("B/v.png")));
        QCOMPARE(line.getFullThumbUrl(QStringLiteral("B")),
                 std::optional<QString>(QStringLiteral("B/v.png")));
    }

    void rowRoundTripKeepsTheCatalogueFields() {
        const ProductModel read = product(fullProduct);
        QCOMPARE(read.variations.size(), 1);
        QCOMPARE(read.attributes.size(), 1);
        QCOMPARE(read.gallery.size(), 1);
        QVERIFY(read.brand);
        const Json row = read.toMap();
        // Compares names and order in one step, so a column added to the table but not to toMap,
        // or the other way round, fails here.
        QCOMPARE(keysOf(row), productColumnNames());
        QCOMPARE(row["addon_available"].get<int>(), 1);
        // This column holds the brand's id as a text. The whole brand goes into brand_json, from
        // which it is read back.
        QCOMPARE(row["product_brand"].get<std::string>(), std::string("5"));
        QCOMPARE(row["quantity"].get<std::string>(), std::string("5"));
        const ProductModel back = ProductModel::fromMap(row);
        // The dumped texts are compared because they also show the kind of a value: 5 and "5", or
        // 1 and 1.0, come out differently, while comparing the parsed numbers would take 1 and 1.0
        // as equal.
        QCOMPARE(QString::fromStdString(back.toMap().dump()), QString::fromStdString(row.dump()));
        QCOMPARE(back.variations, read.variations);
        QCOMPARE(back.attributes, read.attributes);
        QCOMPARE(back.gallery, read.gallery);
        QCOMPARE(back.brand, read.brand);
        QCOMPARE(back.addons.size(), 1);
        QCOMPARE(back.addons[0].id, qint64(4));
        // The fixture gives the amount as the text "0.250", so this also covers its way from text
        // to number and through the row.
        QCOMPARE(back.addons[0].price, 0.25);
    }

    void addonsKeepTheirQuantityThroughTheRow() {
        AddonModel chosen =
            AddonModel::fromJson(json(R"({"addons_id": 4, "addons_amount": "0.250", "min": 0})"));
        // The quantity is the buyer's choice and is not in the fixture's JSON, so it is set by
        // hand. It must come back from the add-ons column, or a stored line would lose it.
        chosen.qty = 3;
        const ProductModel line =
            product(R"({"id": 3, "title": "Tea"})").copyWith({.addons = QList<AddonModel>{chosen}});
        const ProductModel back = ProductModel::fromMap(line.toMap());
        QCOMPARE(back.addons, QList<AddonModel>{chosen});
    }

    void rowOfAPlainProductReadsBack() {
        const ProductModel read = product(R"({"id": 3, "title": "Tea"})");
        const Json row = read.toMap();
        QVERIFY(row["product_brand"].is_null());
        QVERIFY(row["brand_json"].is_null());
        // Empty lists are written as the text "[]", while a missing brand is null. The readers
        // refuse an add-ons or gallery text that holds no list.
        QCOMPARE(row["addons"].get<std::string>(), std::string("[]"));
        QCOMPARE(row["variations_json"].get<std::string>(), std::string("[]"));
        const ProductModel back = ProductModel::fromMap(row);
        QCOMPARE(QString::fromStdString(back.toMap().dump()), QString::fromStdString(row.dump()));
        // The absent count became 0 on the first read, so it comes back from the row as a present
        // 0 and not as nullopt.
        QCOMPARE(back.num_sold, std::optional<qint64>(0));
    }

    void rowsOfAnotherKindRaise_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        // A row is read more strictly than back office data: fromJson takes the id "15" as 15, but
        // a row whose id is a text raises an error.
        QTest::newRow("id as text") << "id"
                                    << R"("3")";
        QTest::newRow("title null") << "title"
                                    << "null";
        QTest::newRow("price as text") << "price"
                                       << R"("2.5")";
        // The quantity column holds a text, so here it is the number that is of the wrong kind.
        QTest::newRow("quantity as a number") << "quantity"
                                              << "5";
        QTest::newRow("addons not a JSON list") << "addons"
                                                << R"("{}")";
        QTest::newRow("gallery not a JSON list") << "gallery_json"
                                                 << R"("oops")";
    }
    void rowsOfAnotherKindRaise() {
        QFETCH(QString, column);
        QFETCH(QString, value);
        Json row = product(R"({"id": 3, "title": "Tea"})").toMap();
        // The value is parsed as JSON, which is why the texts in the table carry their own quotes:
        // "3" in quotes gives a string, 5 a number and null a null.
        row[column.toStdString()] = json(value);
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, ProductModel::fromMap(row));
    }

    void unreadableBrandColumnGivesNoBrand() {
        Json row = product(R"({"id": 3})").toMap();
        // The brand column is the lenient one: add-ons and gallery raise an error on such a text,
        // while here the product is kept without a brand.
        row["brand_json"] = "not json";
        QVERIFY(!ProductModel::fromMap(row).brand);
    }

    void statementReadsAsTheRowForm_data() {
        QTest::addColumn<QString>("object");
        QTest::newRow("whole product") << QString::fromUtf8(fullProduct);
        QTest::newRow("plain product") << R"({"id": 3, "title": "Tea"})";
        // No attribute list is given here, just attributes inside a variation, so both readers
        // have to arrive at the same rebuilt list.
        QTest::newRow("variations only in the list")
            << R"({"id": 8, "title": "Cap", "product_qty_type": "yes", "variations": [{"variation_id": 2, )"
               R"("sku": "C-B", "price": 1, "quantity": 0, "attributes": [{"attribute_id": 3, )"
               R"("attribute_name": "Colour", "attribute_value_id": 30, "attribute_value": "Blue"}]}]})";
        QTest::newRow("attributes without variations")
            << R"({"id": 9, "title": "Mug", "product_attributes": [{"attribute_id": 1, "attribute_name": "Size", )"
               R"("values": [{"id": 10, "name": "S", "label": "S"}]}]})";
    }
    void statementReadsAsTheRowForm() {
        QFETCH(QString, object);
        const Json row = product(object).toMap();
        const QList<StatementRead> reads = readThroughStatement({row});
        QCOMPARE(reads.size(), 1);
        // Checked before the product is used: QCOMPARE leaves the test on a mismatch, so the
        // optional is filled when it is dereferenced below.
        QCOMPARE(reads[0].error, QString());
        const ProductModel fromRow = ProductModel::fromMap(row);
        const ProductModel &fromStatement = *reads[0].product;
        QCOMPARE(QString::fromStdString(fromStatement.toMap().dump()), QString::fromStdString(row.dump()));
        // The nested lists are compared as models too, since an equal dump shows what would be
        // written again and not by itself what each reader holds.
        QCOMPARE(fromStatement.variations, fromRow.variations);
        QCOMPARE(fromStatement.attributes, fromRow.attributes);
        QCOMPARE(fromStatement.addons, fromRow.addons);
        QCOMPARE(fromStatement.gallery, fromRow.gallery);
        QCOMPARE(fromStatement.brand, fromRow.brand);
        QCOMPARE(fromStatement.addon_available, fromRow.addon_available);
    }

    // Uses the same rows as the map test, so a case added there is tried on the statement reader
    // as well.
    void statementRowsOfAnotherKindRaiseAsTheRowForm_data() { rowsOfAnotherKindRaise_data(); }
    void statementRowsOfAnotherKindRaiseAsTheRowForm() {
        QFETCH(QString, column);
        QFETCH(QString, value);
        Json row = product(R"({"id": 3, "title": "Tea"})").toMap();
        row[column.toStdString()] = json(value);
        const QList<StatementRead> reads = readThroughStatement({row});
        QVERIFY(!reads[0].product);
        QVERIFY(!reads[0].error.isEmpty());
        // Both readers must give the same message, not just fail, so an unreadable row is reported
        // alike whichever way it was read.
        QCOMPARE(reads[0].error, errorOfMap(row));
    }

    // The download's row made straight from the object is the record's own row, field for field and
    // kind for kind, whatever kinds the back office sent.
    void tableRowIsTheRecordsRow_data() {
        QTest::addColumn<QString>("object");
        QTest::newRow("whole product") << QString::fromUtf8(fullProduct);
        QTest::newRow("plain product") << R"({"id": 3, "title": "Tea"})";
        // With no fields at all the row consists of defaults, which the direct path has to fill in
        // exactly as the record does.
        QTest::newRow("nothing at all") << "{}";
        // A list or an object can stand where a text is expected, and numbers and booleans where
        // flags are; the direct row must turn them into the same texts as the record.
        QTest::newRow("texts of other kinds")
            << R"({"id": "12", "item_code": 5, "sku_no": 1.5, "title": 7, "title_ar": true, "description": [1], )"
               R"("seo": {"a": 1}, "is_offer": false, "is_active": 0, "quantity": 2.0, "display_price": 3})";
        QTest::newRow("null texts take their fallbacks")
            << R"({"id": 4, "title": null, "is_offer": null, "is_active": null, "is_delete": null, "image": null})";
        // The three escaped bytes are the UTF-8 byte order mark, placed at the start of a text, as
        // the whole text, and at its end. An ordinary literal is used since a raw one would keep
        // the escapes as written. A hex escape takes in all hex digits after it, so the letter
        // that follows must not be one, as the T of Tea is not.
        QTest::newRow("leading byte order marks")
            << "{\"id\": 5, \"title\": \"\xEF\xBB\xBFTea\", \"image\": \"\xEF\xBB\xBF\", "
               "\"sku_no\": \"a\xEF\xBB\xBF\"}";
        QTest::newRow("prices of every kind")
            << R"({"id": 6, "price": " 2.5 ", "offer_price": "cheap", "num_sold": "7"})";
        // An empty price, a boolean one and a fractional count each have their own fallback, and
        // the two paths must choose the same one.
        QTest::newRow("prices missing or empty")
            << R"({"id": 7, "price": "", "offer_price": true, "num_sold": 2.5})";
        QTest::newRow("add-on flag from the item type")
            << R"({"id": 8, "addon_available": "no", "product_item_type": "addon", "addons": []})";
        // The variations are a JSON text inside the JSON. The list is put in for %1 first, and its
        // backticks become escaped quotes when json reads the whole.
        QTest::newRow("variations as text")
            << QStringLiteral(R"({"id": 9, "product_qty_type": "yes", "variations": "%1"})")
                   .arg(
                       R"([{`variation_id`: 2, `sku`: `C-B`, `image`: `v.png`, `attributes`: [{`attribute_id`: 3, )"
                       R"(`attribute_name`: `Colour`, `attribute_value_id`: 30, `attribute_value`: `Blue`}]}])");
        // Here variations is an object that holds both the variations and their attributes, so the
        // direct path has to look one level deeper for each.
        QTest::newRow("garment variations")
            << R"({"id": 10, "variations": {"variations": [{"variation_id": 1, "sku": "S", "price": "2.500", )"
               R"("attributes": [{"attribute_id": 1, "attribute_name": "Size", "attribute_value_id": 4, )"
               R"("attribute_value": "S"}]}], "product_attributes": [{"attribute_id": 1, "attribute_name": )"
               R"("Size", "values": [{"id": 4, "name": "S", "label": "S"}]}]}})";
        QTest::newRow("brand as text") << R"({"id": 11, "brand": "{`brand_id`: 2, `brand_name`: `Zen`}"})";
        QTest::newRow("unreadable brand") << R"({"id": 12, "brand": "not json"})";
    }
    void tableRowIsTheRecordsRow() {
        QFETCH(QString, object);
        const ProductModel record = product(object);
        const ProductModel::TableRow read = ProductModel::tableRowFromJson(json(object));
        // Comparing dumps makes the kinds and the order of the fields count, so writing 1.0 where
        // the record writes 1 would fail.
        QCOMPARE(QString::fromStdString(read.row.dump()), QString::fromStdString(record.toMap().dump()));
        QCOMPARE(read.id, record.id);
        // The flag, id and pictures are handed out beside the row, so they are checked on their
        // own against the record.
        QCOMPARE(read.addonAvailable, record.addon_available);
        QCOMPARE(read.pictures, record.pictureAddresses());
    }

    void tableRowRaisesAsTheRecord_data() { malformedNestedDataRaises_data(); }
    void tableRowRaisesAsTheRecord() {
        QFETCH(QString, object);
        QString recordError;
        try {
            product(object);
        } catch (const json_fields::ReadError &error) {
            recordError = QString::fromUtf8(error.what());
        }
        // The record must have failed first; otherwise an empty message would be the standard for
        // the direct path.
        QVERIFY(!recordError.isEmpty());
        // Makes sure an error is thrown at all. The try block below compares the message only when
        // it catches one and would pass in silence otherwise.
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, ProductModel::tableRowFromJson(json(object)));
        try {
            ProductModel::tableRowFromJson(json(object));
        } catch (const json_fields::ReadError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), recordError);
        }
    }

    // A price text reads as Qt's number reading of it reads, in every form the back office may send.
    void priceTextsReadAsQtReadsThem_data() {
        QTest::addColumn<QString>("text");
        // The list mixes plain decimals with edge forms: many digits, leading zeros, a minus zero,
        // a dot at either end, an exponent, blanks, a sign, a comma and trailing letters.
        for (const char *text :
             {"1.500", "0.000", "0", "-3.25", "2", "0.1", "19.995", "123456789012.345678901", "007.5", "-0",
              "1.", ".5", "1e3", " 2.5 ", "+1.5", "1,5", "-", "nan", "1.5x"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void priceTextsReadAsQtReadsThem() {
        QFETCH(QString, text);
        bool ok = false;
        const double qtRead = text.trimmed().toDouble(&ok);
        Json object = Json::object();
        // The text goes in untrimmed, while Qt's reading above is given it trimmed, so the model
        // has to drop the blanks itself.
        object["price"] = text.toStdString();
        const double price = ProductModel::fromJson(object).price;
        // Where Qt finds no number, as in "1,5" or "-", the price must be missing and not 0.
        if (!ok) {
            QVERIFY(std::isnan(price));
            return;
        }
        QCOMPARE(price, qtRead);
        // -0.0 and 0.0 compare as equal, so the sign is checked separately; a reader that lost it
        // on "-0" would pass the line above.
        QCOMPARE(std::signbit(price), std::signbit(qtRead));
    }

    void picturesAreEachNamedPictureInOrder() {
        const ProductModel read = product(QString::fromUtf8(fullProduct));
        // The order is image, thumb, then gallery. The paths are given as they were sent, without
        // a base in front.
        QCOMPARE(read.pictureAddresses(), QStringList({"/up/s.png", "up/t.png", "g1.png"}));
        const ProductModel empty =
            product(R"({"image": "", "thumb": "t.png", "gallery": [{"id": 1, "image_path": ""}], )"
                    R"("variations": [{"variation_id": 1, "image": "v.png"}]})");
        // Empty paths leave no gap: the empty image and gallery path are dropped, and the
        // variation's picture comes after the thumb.
        QCOMPARE(empty.pictureAddresses(), QStringList({"t.png", "v.png"}));
    }

    void eachRowKeepsItsOwnBrand() {
        // A brand read just before is reused only for the very same text.
        const QStringList brands = {R"({"brand_id": 5, "brand_name": "Acme"})",
                                    R"({"brand_id": 5, "brand_name": "Acme"})",
                                    QString(),
                                    R"({"brand_id": 6, "brand_name": "Zen"})",
                                    "not json",
                                    R"({"brand_id": 5, "brand_name": "Acme"})"};
        QList<Json> rows;
        for (qsizetype i = 0; i < brands.size(); ++i) {
            Json row = product(QStringLiteral(R"({"id": %1, "title": "Tea"})").arg(i + 1)).toMap();
            // A null text becomes a JSON null, which is a row without a brand. That differs from
            // "not json", which is a text that cannot be read.
            row["brand_json"] = brands[i].isNull() ? Json() : Json(brands[i].toStdString());
            rows.append(row);
        }
        const QList<StatementRead> reads = readThroughStatement(rows);
        QCOMPARE(reads.size(), brands.size());
        // An expected 0 means no brand. The missing and the unreadable brand both sit between
        // readable ones, so a brand carried over from the row before would show up as a 5 or a 6.
        const QList<qint64> expected = {5, 5, 0, 6, 0, 5};
        for (qsizetype i = 0; i < reads.size(); ++i) {
            QVERIFY2(reads[i].product, qPrintable(reads[i].error));
            const std::optional<BrandModel> &brand = reads[i].product->brand;
            QCOMPARE(brand ? brand->brand_id : 0, expected[i]);
            // The statement reader may reuse a brand it has just read, so its result is held
            // against the map reader on the same row.
            QCOMPARE(brand, ProductModel::fromMap(rows[i]).brand);
        }
    }

    void repeatedShortTextsAreHeldOnce() {
        // Two products of a catalogue repeat their flags, dates and brand: each is held once, whichever way
        // the products were read; a long text is each product's own.
        const QString object =
            R"({"id": %1, "title": "Tea", "is_active": "yes", "created_date": "2024-05-01 10:00:00", )"
            R"("description": "%2", "brand": {"brand_id": 5, "brand_name": "Acme"}})";
        const QString longText(40, QLatin1Char('x'));
        // The first arg fills %1 with the id and the second fills %2 with the description.
        const ProductModel first = product(object.arg(1).arg(longText));
        const ProductModel second = product(object.arg(2).arg(longText));
        const QList<StatementRead> rows = readThroughStatement({first.toMap(), second.toMap()});
        // The first pair was read from JSON and the second from a statement, so sharing has to
        // work on both paths.
        const std::pair<ProductModel, ProductModel> pairs[] = {{first, second},
                                                               {*rows[0].product, *rows[1].product}};
        for (const auto &[a, b] : pairs) {
            // Compares the addresses of the characters, not the characters: equal addresses mean
            // that both products share one buffer, which equal texts alone would not show.
            QCOMPARE(a.is_active.constData(), b.is_active.constData());
            QCOMPARE(a.created_date->constData(), b.created_date->constData());
            QCOMPARE(a.brand->brand_name.constData(), b.brand->brand_name.constData());
            QCOMPARE(*a.description, *b.description);
            // The long texts are equal but lie at different addresses, so the sharing stops
            // somewhere between the short flags and dates and these 40 characters.
            QVERIFY(a.description->constData() != b.description->constData());
        }
    }

    void jsonFormLosesTheRowOnlyFields() {
        const ProductModel read = product(fullProduct);
        const Json written = read.toJson();
        // A field added to or dropped from toJson changes this count, which is a prompt to look at
        // whoever reads that form.
        QCOMPARE(keysOf(written).size(), 34);
        // The flag is a boolean here but the number 1 in a table row, and the add-ons are a real
        // list and not a text. The two forms cannot stand in for each other.
        QVERIFY(written["addon_available"].is_boolean());
        QVERIFY(written["addons"].is_array());
        const ProductModel back = ProductModel::fromJson(written);
        // These fields are not written to the JSON form, so a product that must keep its
        // variations, gallery or brand has to be stored through toMap.
        QVERIFY(!back.product_qty_type);
        QVERIFY(!back.product_item_type);
        QVERIFY(back.variations.isEmpty());
        QVERIFY(back.attributes.isEmpty());
        QVERIFY(back.gallery.isEmpty());
        QVERIFY(!back.brand);
        QCOMPARE(back.title, read.title);
        QCOMPARE(back.price, read.price);
        QCOMPARE(back.quantity, read.quantity);
    }

    void copyWithKeepsOmittedFields() {
        const ProductModel line =
            product(R"({"id": 7, "title": "Latte", "price": 1.5})")
                .copyWith({.cartItemId = -3, .cartQuantity = 2, .specialRequest = "hot"});
        // A nullopt given for a field is the same as leaving it out: the id stays -3. copyWith can
        // therefore replace such a field but not clear it.
        const ProductModel again = line.copyWith({.cartItemId = std::nullopt, .price = 2.0});
        QCOMPARE(again.cartItemId, std::optional<qint64>(-3));
        QCOMPARE(again.cartQuantity, qint64(2));
        QCOMPARE(again.specialRequest, std::optional<QString>(QStringLiteral("hot")));
        QCOMPARE(again.price, 2.0);
        QCOMPARE(
            line.toString(),
            QStringLiteral("ProductModel(id: 7, title: Latte, price: 1.5, cartQuantity: 2, cartItemId: -3)"));
        // A default product prints its price as 0.0, with the decimal, and the missing cart item
        // id as null.
        QCOMPARE(
            ProductModel().toString(),
            QStringLiteral("ProductModel(id: 0, title: , price: 0.0, cartQuantity: 0, cartItemId: null)"));
    }

    void variationsFromTheirForms_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<qint64>>("variationIds");
        QTest::addColumn<QList<qint64>>("attributeIds");
        // Both places name attributes, and the list nested with the variations wins: 8 is
        // expected, not the 9 from the top level.
        QTest::newRow("text of an object with both lists")
            << R"({"variations": "{`variations`: [{`variation_id`: 1}], `product_attributes`: [{`attribute_id`: 8}]}", "product_attributes": [{"attribute_id": 9}]})"
            << QList<qint64>{1} << QList<qint64>{8};
        // An empty nested list counts as not given, so the search goes on to the top level and
        // finds 9.
        QTest::newRow("nested attributes empty, top level used")
            << R"({"variations": {"variations": [{"variation_id": 1}], "product_attributes": []}, "product_attributes": [{"attribute_id": 9}]})"
            << QList<qint64>{1} << QList<qint64>{9};
        QTest::newRow("a row reads variations_json")
            << R"({"variations_json": "[{`variation_id`: 4}]", "product_attributes": "[]"})"
            << QList<qint64>{4} << QList<qint64>{};
        // An empty list does not end the search either: variations_json is tried next, as it is
        // for an unreadable text in the row below.
        QTest::newRow("empty variations fall back to variations_json")
            << R"({"variations": [], "variations_json": "[{`variation_id`: 5}]"})" << QList<qint64>{5}
            << QList<qint64>{};
        QTest::newRow("unreadable variations fall back to variations_json")
            << R"({"variations": "oops", "variations_json": [{"variation_id": 6}]})" << QList<qint64>{6}
            << QList<qint64>{};
    }
    void variationsFromTheirForms() {
        QFETCH(QString, source);
        QFETCH(QList<qint64>, variationIds);
        QFETCH(QList<qint64>, attributeIds);
        QList<qint64> variations;
        // The extract functions work on the raw object, so the forms can be tried without building
        // a product.
        for (const auto &variation : ProductModel::extractVariations(json(source)))
            variations.append(variation.variationId);
        QList<qint64> attributes;
        for (const auto &attribute : ProductModel::extractAttributes(json(source)))
            attributes.append(attribute.attribute_id);
        QCOMPARE(variations, variationIds);
        QCOMPARE(attributes, attributeIds);
    }

    void attributesRebuiltFromVariations() {
        // Three variations name the values 10, 11 and 10 again. The repeated one is dropped, and
        // the rest keep the order in which they first appear.
        const auto attributes = ProductModel::extractAttributes(json(
            R"({"variations": [{"attributes": [{"attribute_id": 1, "attribute_name": "Size", "attribute_value_id": 10, "attribute_value": "S"}]}, )"
            R"({"attributes": [{"attribute_id": 1, "attribute_name": "Size", "attribute_value_id": 11, "attribute_value": "M"}]}, )"
            R"({"attributes": [{"attribute_id": 1, "attribute_name": "Size", "attribute_value_id": 10, "attribute_value": "S"}]}]})"));
        QCOMPARE(attributes,
                 (QList<AttributeModel>{{1, "Size", 0, 1, {{10, "S", "S", 0, 1}, {11, "M", "M", 0, 1}}}}));
    }

    void attributesMergedWithVariations() {
        // Value 10 is named in the list with separate name and label, which must survive. Value 12
        // and attribute 2 occur just in the variation and are to be added after what was given.
        const auto attributes = ProductModel::extractAttributes(json(
            R"({"product_attributes": [{"attribute_id": 1, "attribute_name": "Size", "sorting": 3, "values": [{"id": 10, "name": "Small", "label": "S", "sorting": 5}]}], )"
            R"("variations": [{"attributes": [{"attribute_id": 1, "attribute_name": "Size", "attribute_value_id": 12, "attribute_value": "XL"}, )"
            R"({"attribute_id": 2, "attribute_name": "Colour", "attribute_value_id": 20, "attribute_value": "Red"}]}]})"));
        // The sorting numbers 3 and 5 from the input come back as 0: merging writes the attributes
        // anew, keeping ids, names, labels and order.
        QCOMPARE(attributes,
                 (QList<AttributeModel>{{1, "Size", 0, 1, {{10, "Small", "S", 0, 1}, {12, "XL", "XL", 0, 1}}},
                                        {2, "Colour", 0, 1, {{20, "Red", "Red", 0, 1}}}}));
    }

    void attributesWithoutVariationsStayAsGiven() {
        const QList<AttributeModel> given{{1, "Size", 3, 0, {{10, "S", "S", 5, 0}}}, {1, "Again", 0, 1, {}}};
        // With no variations the list is returned untouched, including the second entry that
        // repeats id 1.
        QCOMPARE(ProductModel::mergeMissingAttributes(given, {}), given);
        // One blank variation, without attributes of its own, is enough to start the merge. It
        // drops the repeated id 1, keeps the first entry's name and values, and sets the two
        // number fields from 3 and 0 to 0 and 1.
        GarmentVariationModel variation;
        const auto merged = ProductModel::mergeMissingAttributes(given, {variation});
        QCOMPARE(merged, (QList<AttributeModel>{{1, "Size", 0, 1, {{10, "S", "S", 0, 1}}}}));
    }
};

// Runs without a GUI, so picture addresses and price texts are tested as plain strings and no
// image or window is needed.
QTEST_GUILESS_MAIN(TestProductModel)
#include "test_product_model.moc"
