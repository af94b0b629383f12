/*
 * Checks which cart line CartLineMatch picks for a plain add, a quantity edit, a variation lookup,
 * a variation change and a repeat. Results are positions in the searched list, with -1 for no
 * line, so the order of the lines in cart() is part of the expectations and inserting or moving
 * one shifts the numbers in the tables. The data rows also fix which clue wins when several could
 * apply and where a search falls back instead of giving up.
 */
#include "features/order/models/cart_line_match.h"

#include <QtTest>

#include <optional>

// Needed for addColumn and QFETCH to carry these types; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(ProductModel)
Q_DECLARE_METATYPE(GarmentVariationModel)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A null key models a product card, which knows its product but no cart line.
ProductModel line(qint64 productId, std::optional<qint64> key) {
    ProductModel made;
    made.id = productId;
    made.cartItemId = key;
    made.cartQuantity = 1;
    return made;
}

// Sets both lists even when they are empty, so a line can have add-on lists that are present but
// hold nothing. The comparison has to treat that as no add-ons.
ProductModel withChoices(ProductModel made, const QStringList &ids, const QStringList &quantities,
                         const std::optional<QString> &note = std::nullopt) {
    made.selectedAddonIds = ids;
    made.selectedAddonQtys = quantities;
    made.specialRequest = note;
    return made;
}

// Ids stay 0, so only the name and value texts can produce a match.
VariationAttributeModel attribute(const QString &name, const QString &value) {
    return {.attributeId = 0, .attributeName = name, .attributeValueId = 0, .attributeValue = value};
}

GarmentVariationModel variation(qint64 id, const QString &sku,
                                QList<VariationAttributeModel> attributes = {}) {
    GarmentVariationModel made;
    made.variationId = id;
    made.sku = sku;
    made.attributes = std::move(attributes);
    return made;
}

// Writes the variation twice, as the chosen object and as the line's own id and SKU. The summary
// stays unset, so such a line is not found through it.
ProductModel ofVariation(ProductModel made, const GarmentVariationModel &chosen) {
    made.selectedVariation = chosen;
    made.variationId = chosen.variationId;
    made.variationSku = chosen.sku;
    return made;
}

// Burger (5): plain, with two cheese, with a note. Shirt (7): red M by id and SKU, blue M, and a green
// line known only by its summary. The burger's plain line comes last to show the order of the checks.
QList<ProductModel> cart() {
    // Positions the tests expect: 0 cheese burger, 1 burger with note, 2 red M, 3 blue M, 4 green,
    // 5 plain burger.
    ProductModel green = line(7, -6);
    green.variationAttributesSummary = QStringLiteral("Color: Green");
    return {
        withChoices(line(5, -1), {QStringLiteral("3")}, {QStringLiteral("2")}),
        withChoices(line(5, -2), {}, {}, QStringLiteral("extra hot")),
        ofVariation(line(7, 40), variation(11, QStringLiteral("RED-M"))),
        ofVariation(line(7, 41), variation(12, QStringLiteral("BLU-M"))),
        green,
        line(5, -5),
    };
}

} // namespace

class TestCartLineMatch : public QObject {
    Q_OBJECT

private slots:
    void plainAddRaisesTheKeyedLineElseThePlainOne_data() {
        QTest::addColumn<ProductModel>("product");
        QTest::addColumn<int>("expected");
        QTest::newRow("key wins over plainness") << line(5, -2) << 1;
        QTest::newRow("card without key: the plain line") << line(5, std::nullopt) << 5;
        QTest::newRow("unknown key: the plain line") << line(5, -99) << 5;
        // Shirts 2 and 3 carry a variation id and SKU and are passed over; the green line has
        // neither, so it counts as plain.
        QTest::newRow("a line known by its summary alone is plain") << line(7, std::nullopt) << 4;
        QTest::newRow("product not in the cart") << line(9, std::nullopt) << -1;
    }
    void plainAddRaisesTheKeyedLineElseThePlainOne() {
        QFETCH(ProductModel, product);
        QFETCH(int, expected);
        QCOMPARE(CartLineMatch::plainLine(cart(), product), expected);
    }

    // Both shirts have a variation, so no line is plain and the product's first line, 0, is taken.
    void plainAddWithoutAPlainLineRaisesTheProductsFirst() {
        const QList<ProductModel> shirts{ofVariation(line(7, 40), variation(11, QStringLiteral("RED-M"))),
                                         ofVariation(line(7, 41), variation(12, QStringLiteral("BLU-M")))};
        QCOMPARE(CartLineMatch::plainLine(shirts, line(7, std::nullopt)), 0);
    }

    void quantityEditFindsItsLine_data() {
        QTest::addColumn<ProductModel>("productOrLine");
        QTest::addColumn<int>("expected");
        QTest::newRow("by key") << line(7, 41) << 3;
        // The id 12 decides even though the SKU matches no line.
        QTest::newRow("by variation id")
            << ofVariation(line(7, std::nullopt), variation(12, QStringLiteral("OTHER"))) << 3;
        ProductModel bySku = line(7, std::nullopt);
        bySku.variationSku = QStringLiteral("red-m");
        QTest::newRow("by SKU, any case") << bySku << 2;
        ProductModel bySummary = line(7, std::nullopt);
        bySummary.variationAttributesSummary = QStringLiteral("color: green");
        QTest::newRow("by summary, any case") << bySummary << 4;
        QTest::newRow("by add-ons, ids trimmed")
            << withChoices(line(5, std::nullopt), {QStringLiteral(" 3")}, {QStringLiteral("2")}) << 0;
        QTest::newRow("by note") << withChoices(line(5, std::nullopt), {}, {}, QStringLiteral("extra hot "))
                                 << 1;
        // Quantity 1 does not equal the cheese line's 2, so the add-ons do not match. The result
        // is 0 because that line is also the burger's first.
        QTest::newRow("other add-on quantity: the product's first line")
            << withChoices(line(5, std::nullopt), {QStringLiteral("3")}, {QStringLiteral("1")}) << 0;
        QTest::newRow("unknown variation falls to the product's first line")
            << ofVariation(line(7, std::nullopt), variation(99, QStringLiteral("GONE"))) << 2;
        QTest::newRow("product not in the cart") << line(9, std::nullopt) << -1;
    }
    void quantityEditFindsItsLine() {
        QFETCH(ProductModel, productOrLine);
        QFETCH(int, expected);
        QCOMPARE(CartLineMatch::lineToChange(cart(), productOrLine), expected);
    }

    void variationLineIsFoundByIdSkuAttributesOrSummary_data() {
        QTest::addColumn<GarmentVariationModel>("wanted");
        QTest::addColumn<std::optional<QString>>("addonIds");
        QTest::addColumn<int>("expected");
        const std::optional<QString> none;
        QTest::newRow("by id") << variation(12, QString()) << none << 3;
        QTest::newRow("by SKU, trimmed and any case") << variation(0, QStringLiteral(" blu-m ")) << none << 3;
        // The green line has no attribute list, only the text "Color: Green". The wanted attribute
        // is compared with that text, ignoring case.
        QTest::newRow("by the summary's attributes")
            << variation(0, QString(), {attribute(QStringLiteral("Color"), QStringLiteral("green"))}) << none
            << 4;
        // Unlike a quantity edit, this lookup has no fallback: an unknown variation gives -1
        // although the shirt has lines.
        QTest::newRow("another variation") << variation(13, QStringLiteral("BLK-M")) << none << -1;
        QTest::newRow("right variation, other add-ons")
            << variation(12, QString()) << std::optional<QString>(QStringLiteral("3")) << -1;
        QTest::newRow("right variation, no add-ons given as such")
            << variation(12, QString()) << std::optional<QString>(QString()) << 3;
    }
    void variationLineIsFoundByIdSkuAttributesOrSummary() {
        QFETCH(GarmentVariationModel, wanted);
        QFETCH(std::optional<QString>, addonIds);
        QFETCH(int, expected);
        QCOMPARE(CartLineMatch::lineOfVariation(cart(), 7, wanted, addonIds), expected);
    }

    // Both SKUs read "null" and would be equal as texts. That word counts as no SKU, and with id 0
    // nothing else can match.
    void aLineWithNullSkuIsNotMatchedBySku() {
        ProductModel nullSku = line(7, -7);
        nullSku.variationSku = QStringLiteral("null");
        QCOMPARE(CartLineMatch::lineOfVariation({nullSku}, 7, variation(0, QStringLiteral("null"))), -1);
    }

    void variationChangeTakesTheKeyedLineOnly() {
        QCOMPARE(CartLineMatch::lineToChangeVariationOf(cart(), line(7, 41)), 3);
        // A key the cart no longer has names no line, though the product has others.
        QCOMPARE(CartLineMatch::lineToChangeVariationOf(cart(), line(7, 99)), -1);
        // Without a key the variation id may still name the line; only a key that is given and not
        // found ends the search.
        const ProductModel unkeyed = ofVariation(line(7, std::nullopt), variation(12, QString()));
        QCOMPARE(CartLineMatch::lineToChangeVariationOf(cart(), unkeyed), 3);
    }

    void repeatTakesTheLastLineWithAddOnsElseTheLastLine() {
        QCOMPARE(CartLineMatch::lineToRepeat(cart(), line(5, -2)), 1);
        QList<ProductModel> lines = cart();
        lines[0].addons = {AddonModel{}};
        QCOMPARE(CartLineMatch::lineToRepeat(lines, line(5, std::nullopt)), 0);
        QCOMPARE(CartLineMatch::lineToRepeat(cart(), line(5, std::nullopt)), 5);
        QCOMPARE(CartLineMatch::lineToRepeat(cart(), line(9, std::nullopt)), -1);
    }
};

QTEST_GUILESS_MAIN(TestCartLineMatch)
#include "test_cart_line_match.moc"
