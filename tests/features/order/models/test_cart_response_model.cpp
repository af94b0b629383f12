/*
 * Feeds JSON cart responses to CartResponseModel and checks how tolerantly they are read: whole
 * carts through fromJson, single rows through lineFromJson. Numbers may arrive as text, missing or
 * unreadable values fall back to zero or null, and a broken row costs only itself. The tables
 * write rows as JSON text and compare optional results as text through orNone. Variation names
 * depend on the Translator's language, which is shared by all tests and therefore reset after each
 * one.
 */
#include "features/order/models/cart_response_model.h"
#include "kit/translator.h"
#include "support/test_support.h"

#include <QTest>

using json_fields::Json;

namespace {

// A quote inside a JSON text value is written ` so the fixtures stay readable.
Json json(QString text) {
    // A backtick becomes backslash and quote, so "{`en`: `Large`}" parses as one JSON string whose
    // content is itself an object's text. The parameter is taken by value because replace changes
    // it in place.
    return Json::parse(text.replace(QLatin1Char('`'), QStringLiteral("\\\"")).toStdString());
}

ProductModel line(const QString &row) {
    return CartResponseModel::lineFromJson(json(row));
}

// Keeps a null apart from an empty text: null reads "none", an empty value stays "". The SKU
// column relies on that difference.
QString orNone(const std::optional<QString> &value) {
    return value.value_or(QStringLiteral("none"));
}

QString orNone(const std::optional<qint64> &value) {
    return value ? QString::number(*value) : QStringLiteral("none");
}

} // namespace

class TestCartResponseModel : public QObject {
    Q_OBJECT

private slots:
    // Runs after every data row too, so the Arabic set by one language row does not reach the
    // English check of the next.
    void cleanup() { kit::Translator::instance().reset(); }

    void emptyCartAndTotals() {
        // Covers each form a total can take: text "0" and "12.500", an explicit null and a missing
        // delivery amount, the last two read as 0. The numeric order id is kept as text.
        const CartResponseModel cart = CartResponseModel::fromJson(json(
            R"({"order_id": 81, "cart_items": [], "subtotal": "0", "discount": null, "total_payable": "12.500"})"));
        QCOMPARE(cart.orderId, std::optional<QString>(QStringLiteral("81")));
        QVERIFY(cart.cartItems.isEmpty());
        QCOMPARE(cart.subtotal, 0.0);
        QCOMPARE(cart.discount, 0.0);
        QCOMPARE(cart.deliveryAmount, 0.0);
        QCOMPARE(cart.totalPayable, 12.5);
    }

    void noCartItemsStillReadsTheTotals() {
        // Without cart_items the totals are still read; the text "x" is no number and gives 0.
        const CartResponseModel cart =
            CartResponseModel::fromJson(json(R"({"subtotal": 4.5, "delivery_amount": "x"})"));
        QVERIFY(cart.cartItems.isEmpty());
        QVERIFY(!cart.orderId);
        QCOMPARE(cart.subtotal, 4.5);
        QCOMPARE(cart.deliveryAmount, 0.0);
    }

    void lineIdsAndNumbers_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("cartItemId");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<qint64>("productId");
        QTest::newRow("list id") << R"({"list_id": 17, "quantity": "3", "price": "1.250", "product_id": "5"})"
                                 << "17" << qint64(3) << 1.25 << qint64(5);
        // The line id is looked for in cart_id, then list_id, then id; here 4 wins over 17 and 1.
        QTest::newRow("cart id first") << R"({"cart_id": 4, "list_id": 17, "id": 1})"
                                       << "4" << qint64(0) << 0.0 << qint64(0);
        // Whole numbers are accepted as integers or as text, but 2.0 and 7.0 are decimal values in
        // JSON and read as 0.
        QTest::newRow("only id as text") << R"({"id": "9", "quantity": 2.0, "product_id": 7.0})"
                                         << "9" << qint64(0) << 0.0 << qint64(0);
        QTest::newRow("no line id") << R"({"quantity": 1})"
                                    << "none" << qint64(1) << 0.0 << qint64(0);
        // A null cart_id counts as absent, so the search goes on to id.
        QTest::newRow("null cart id") << R"({"cart_id": null, "id": 3})"
                                      << "3" << qint64(0) << 0.0 << qint64(0);
        // A cart_id that is present but unreadable ends the search: the line gets no id rather
        // than 3.
        QTest::newRow("unreadable line id") << R"({"cart_id": "x", "id": 3})"
                                            << "none" << qint64(0) << 0.0 << qint64(0);
    }
    void lineIdsAndNumbers() {
        QFETCH(QString, row);
        const ProductModel read = line(row);
        QTEST(orNone(read.cartItemId), "cartItemId");
        QTEST(read.cartQuantity, "quantity");
        QTEST(read.price, "price");
        QTEST(read.id, "productId");
    }

    void fixedCatalogueValues() {
        const ProductModel read =
            line(R"({"product_id": 5, "title": "Tea", "title_ar": "شاي", "image": "t.png"})");
        QCOMPARE(read.title, QStringLiteral("Tea"));
        QCOMPARE(read.title_ar, QStringLiteral("شاي"));
        QCOMPARE(read.image, std::optional<QString>(QStringLiteral("t.png")));
        // The row gives neither flag; the reader fills in "yes" and "no" itself. What a cart row
        // cannot tell, such as the stock in quantity, stays null.
        QCOMPARE(read.is_active, QStringLiteral("yes"));
        QCOMPARE(read.is_offer, QStringLiteral("no"));
        QVERIFY(!read.num_sold);
        QVERIFY(!read.quantity);
        QVERIFY(!read.addon_available);
        QVERIFY(!read.selectedAddonIds);
        QVERIFY(!read.selectedVariation);
        QVERIFY(!read.specialRequest);
    }

    void addonsGiveParallelIdsAndQuantities() {
        // The add-on's product_id becomes its selected id. Both lists follow the order of addons,
        // so position 1 pairs "9" with "2", whether they came as numbers or text.
        const ProductModel read = line(
            R"({"addons": [{"product_id": 5, "quantity": 1, "total": 1, "price": 0.5}, {"product_id": "9", "quantity": "2", "total": 1}]})");
        QCOMPARE(read.addons.size(), 2);
        QCOMPARE(read.selectedAddonIds, std::optional<QStringList>(QStringList({"5", "9"})));
        QCOMPARE(read.selectedAddonQtys, std::optional<QStringList>(QStringList({"1", "2"})));
    }

    void variations_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("variationId");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("summary");
        // The nested object wins over the row: id 44 over 1 and v.png over p.png. Its missing SKU
        // reads as empty, not null, because the object itself was read.
        QTest::newRow("variation object")
            << R"({"image": "p.png", "variation_id": 1, "variation": {"variation_id": 44, "image": "v.png", "attributes": [{"attribute_name": "Size", "attribute_value": "Large"}, {"attribute_name": "Colour", "attribute_value": "Red"}]}})"
            << "44"
            << ""
            << "v.png"
            << "Size: Large · Colour: Red";
        // A variation sent as text is not unpacked: its id 5 is ignored and the row's own fields
        // are used, with the id "44" read as a number.
        QTest::newRow("variation as text")
            << R"({"variation": "{`variation_id`: 5}", "variation_id": "44", "sku": "SK", "variant_image": "vi.png"})"
            << "44"
            << "SK"
            << "vi.png"
            << "none";
        // variant_id stands in for variation_id, and variation_sku goes before the plain sku.
        QTest::newRow("variant id") << R"({"variant_id": 8, "variation_sku": "V8", "sku": "S"})"
                                    << "8"
                                    << "V8"
                                    << "none"
                                    << "none";
        // An attributes value that is no list makes the whole variation unreadable. It is dropped
        // and the row's id and picture remain.
        QTest::newRow("unreadable variation")
            << R"({"variation": {"attributes": 5}, "variation_id": 3, "image": "p.png"})"
            << "3"
            << "none"
            << "p.png"
            << "none";
        // Each gap in the object is filled from the row: the picture from image, the summary from
        // the trimmed variation_name.
        QTest::newRow("variation without picture or attributes")
            << R"({"variation": {"variation_id": 2, "sku": "S2"}, "image": "p.png", "variation_name": "  Large "})"
            << "2"
            << "S2"
            << "p.png"
            << "Large";
        // Text that opens like an object but cannot be parsed is discarded rather than shown to
        // the user as a name.
        QTest::newRow("name that looks like JSON") << R"({"variation_name": "{not json}"})"
                                                   << "none"
                                                   << "none"
                                                   << "none"
                                                   << "none";
        QTest::newRow("blank name") << R"({"variation_name": "   "})"
                                    << "none"
                                    << "none"
                                    << "none"
                                    << "none";
    }
    void variations() {
        QFETCH(QString, row);
        const ProductModel read = line(row);
        QTEST(orNone(read.variationId), "variationId");
        QTEST(orNone(read.variationSku), "sku");
        QTEST(orNone(read.image), "image");
        QTEST(orNone(read.variationAttributesSummary), "summary");
    }

    void variationNamesByLanguage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        QTest::newRow("object") << R"({"en": "Large", "ar": "كبير"})"
                                << "Large"
                                << "كبير";
        // An empty translation falls back to English instead of leaving the summary blank.
        QTest::newRow("empty Arabic") << R"({"en": "Large", "ar": ""})"
                                      << "Large"
                                      << "Large";
        // The fallback works both ways: with no English name the Arabic one is used, trimmed, in
        // either language.
        QTest::newRow("no English") << R"({"ar": " كبير "})"
                                    << "كبير"
                                    << "كبير";
        // Here the name is a JSON string containing an object, which is unpacked and then treated
        // like a real object.
        QTest::newRow("text of an object") << R"("{`en`: `Large`, `ar`: `كبير`}")"
                                           << "Large"
                                           << "كبير";
    }
    void variationNamesByLanguage() {
        QFETCH(QString, name);
        Json row = Json::object();
        row["variation_name"] = json(name);
        QTEST(orNone(CartResponseModel::lineFromJson(row).variationAttributesSummary), "english");
        // The language is applied while the row is read, so the same row is parsed again after the
        // switch.
        kit::Translator::instance().setLanguage(QStringLiteral("ar_SA"));
        QTEST(orNone(CartResponseModel::lineFromJson(row).variationAttributesSummary), "arabic");
    }

    void oneUnreadableLineIsSkippedAndLogged() {
        // The capture has to exist before parsing, since the message is logged during fromJson.
        testing_support::LogCapture log;
        const CartResponseModel cart = CartResponseModel::fromJson(json(
            R"({"order_id": "A1", "subtotal": 3, "cart_items": [{"cart_id": 1, "title": "Tea"}, {"cart_id": 2, "addons": "oops"}, 5, {"cart_id": 3, "title": "Cake"}]})"));
        // Two of the four entries fail, one for add-ons that are no list and one for being a bare
        // number. The rest close up, so Cake with id 3 sits at position 1, and the subtotal is
        // unaffected.
        QCOMPARE(cart.cartItems.size(), 2);
        QCOMPARE(cart.cartItems[0].cartItemId, std::optional<qint64>(1));
        QCOMPARE(cart.cartItems[1].cartItemId, std::optional<qint64>(3));
        QCOMPARE(cart.subtotal, 3.0);
        QVERIFY(log.contains(QStringLiteral("Error parsing CartResponseModel items:")));
    }

    // An object in place of the list is not taken as a single line. It is logged, the cart stays
    // empty and the totals are still read.
    void cartItemsThatAreNoListGiveNoLines() {
        testing_support::LogCapture log;
        const CartResponseModel cart = CartResponseModel::fromJson(
            json(R"({"order_id": 3, "cart_items": {"cart_id": 1}, "total_payable": 2})"));
        QVERIFY(cart.cartItems.isEmpty());
        QCOMPARE(cart.totalPayable, 2.0);
        QVERIFY(log.contains(QStringLiteral("Error parsing CartResponseModel items:")));
    }
};

QTEST_GUILESS_MAIN(TestCartResponseModel)
#include "test_cart_response_model.moc"
