/*
 * Checks how many units of a product the cart engine lets one line hold, and how a variation's
 * text summary is matched to its attributes. The limit is tested first as the whole stock of an
 * item, then with lines in the cart whose quantities use up part of that stock. Helpers build
 * shirts with variations and short attribute lists, and the data functions feed them as rows to
 * the test of the same name. Each test makes its own fixture, so no cart or catalogue carries
 * over.
 */
#include "cart_engine_fixture.h"

#include <QtTest>

Q_DECLARE_METATYPE(ProductModel)
Q_DECLARE_METATYPE(QList<VariationAttributeModel>)

namespace {

// Stock status is fixed, so the expected limits turn on `quantity` and `qtyType` alone.
GarmentVariationModel variation(qint64 id, const QString &sku, qint64 quantity,
                                std::optional<QString> qtyType = QStringLiteral("yes")) {
    GarmentVariationModel made;
    made.variationId = id;
    made.sku = sku;
    made.quantity = quantity;
    made.stockStatus = QStringLiteral("in_stock");
    made.productQtyType = std::move(qtyType);
    // Every variation is size M and only id 12 is Red, so a summary must be matched on its colour
    // as well to pick out one variation.
    made.attributes = {
        {1, QStringLiteral("Size"), 10 + id, QStringLiteral("M")},
        {2, QStringLiteral("Color"), 20 + id, id == 12 ? QStringLiteral("Red") : QStringLiteral("Blue")}};
    return made;
}

// The product itself gets no stock text, so a limit such as 4 can only come from one of its
// variations.
ProductModel garment(QList<GarmentVariationModel> variations) {
    ProductModel made = product(40, 9, std::nullopt, QStringLiteral("Shirt"));
    made.product_item_type = QStringLiteral("variation");
    made.variations = std::move(variations);
    return made;
}

// All three fields are overwritten, absent ones with nullopt, so a row can test the id, the SKU or
// the summary as the only way to the variation. The item is taken by value and the caller's copy
// stays as it was.
ProductModel withVariation(ProductModel item, std::optional<qint64> id,
                           std::optional<QString> sku = std::nullopt,
                           std::optional<QString> summary = std::nullopt) {
    item.variationId = id;
    item.variationSku = std::move(sku);
    item.variationAttributesSummary = std::move(summary);
    return item;
}

// Ids count up from 1 and value ids from 101: Colour/Red, Size/M becomes (1, Colour, 101, Red),
// (2, Size, 102, M).
QList<VariationAttributeModel>
attributes(std::initializer_list<std::pair<const char *, const char *>> pairs) {
    QList<VariationAttributeModel> made;
    qint64 id = 1;
    for (const auto &[name, value] : pairs) {
        made.append({id, QString::fromUtf8(name), 100 + id, QString::fromUtf8(value)});
        ++id;
    }
    return made;
}

} // namespace

class TestStockLimits : public QObject {
    Q_OBJECT

private slots:
    void wholeStockOfAnItem_data() {
        QTest::addColumn<ProductModel>("item");
        QTest::addColumn<qint64>("expected");

        // The stock of 3 must be ignored here, and the upper-case "NO" must count like "no".
        ProductModel untracked = product(1, 2, QStringLiteral("3"));
        untracked.product_qty_type = QStringLiteral("NO");
        untracked.is_active = QStringLiteral("Yes");
        // Still marked "NO", but inactive, so the limit is expected to fall back to the stock
        // text, 12.
        ProductModel inactiveUntracked = untracked;
        inactiveUntracked.is_active = QStringLiteral("no");
        inactiveUntracked.quantity = QStringLiteral("12");
        const QList<GarmentVariationModel> variations{variation(12, "SH-RED-M", 4),
                                                      variation(13, "SH-BLU-M", -3),
                                                      variation(14, "SH-UNT", 0, QStringLiteral("no"))};

        QTest::newRow("untracked") << untracked << qint64(999999);
        QTest::newRow("untracked only while active") << inactiveUntracked << qint64(12);
        QTest::newRow("stock 12") << product(1, 2, QStringLiteral("12")) << qint64(12);
        // The text is not cut to 12: a stock that is not a whole number counts as 0.
        QTest::newRow("stock with a decimal point") << product(1, 2, QStringLiteral("12.5")) << qint64(0);
        QTest::newRow("no stock text") << product(1, 2, std::nullopt) << qint64(0);
        QTest::newRow("stock that is no number") << product(1, 2, QStringLiteral("many")) << qint64(0);
        QTest::newRow("negative stock") << product(1, 2, QStringLiteral("-4")) << qint64(0);
        QTest::newRow("variation by id") << withVariation(garment(variations), 12) << qint64(4);
        QTest::newRow("tracked variation at -3") << withVariation(garment(variations), 13) << qint64(0);
        QTest::newRow("untracked variation") << withVariation(garment(variations), 14) << qint64(999999);
        QTest::newRow("variation by SKU ignoring case")
            << withVariation(garment(variations), std::nullopt, QStringLiteral("sh-red-m")) << qint64(4);
        QTest::newRow("variation by its summary")
            << withVariation(garment(variations), std::nullopt, std::nullopt,
                             QStringLiteral("Size: M · Color: Red"))
            << qint64(4);
        // Unlike the plain product without stock text, which gives 0, a variation product with
        // nothing chosen is not limited.
        QTest::newRow("variation product without a chosen variation")
            << garment(variations) << qint64(999999);
    }

    void wholeStockOfAnItem() {
        QFETCH(ProductModel, item);
        QFETCH(qint64, expected);
        CartEngineFixture fixture;
        QCOMPARE(fixture.engine().getMaxSelectableQuantity(item), expected);
        // This test puts no lines in the cart, so nothing is deducted and both limits must agree.
        QCOMPARE(fixture.engine().getMaxAvailableForCartItem(item), expected);
    }

    void theCatalogueCopyHoldsTheStock() {
        CartEngineFixture fixture;
        fixture.engine().products()->setItems({product(5, 1, QStringLiteral("7"))});
        // A line that lost its stock text still counts the catalogue's.
        QCOMPARE(fixture.engine().getMaxSelectableQuantity(product(5, 1, std::nullopt)), qint64(7));
        // Checked after the lookup, so it holds whether setting the items or asking for the limit
        // fills the cache.
        QVERIFY(fixture.engine().catalogCache.contains(5));
    }

    void whatALineMayHold() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        const ProductModel latte = product(7, 1.5, QStringLiteral("10"));
        ProductModel noted = lineOf(latte, 3, -2);
        noted.specialRequest = QStringLiteral("no sugar");
        // The 6 of product 8 must not reduce the latte's stock.
        fixture.cart().setItems({lineOf(latte, 2, -1), noted, lineOf(product(8, 1), 6, -3)});

        // 10 in stock less the 3 on the other latte line. A line's own 2 are not deducted: the
        // result is the total it may hold, not how many more can be added.
        QCOMPARE(engine.getMaxAvailableForCartItem(fixture.line(0)), qint64(7));
        QCOMPARE(engine.getMaxAvailableForCartItem(fixture.line(1)), qint64(8));
        // A copy of a line is the line by its key.
        QCOMPARE(engine.getMaxAvailableForCartItem(ProductModel(fixture.line(1))), qint64(8));
        // The catalogue product is neither line.
        QCOMPARE(engine.getMaxAvailableForCartItem(latte), qint64(5));

        fixture.cart().setItems({lineOf(latte, 4, -1)});
        QCOMPARE(engine.getMaxAvailableForCartItem(fixture.line(0)), qint64(10));
        // The catalogue product is not the line itself, so the line's 4 are deducted: 10 - 4 = 6.
        QCOMPARE(engine.getMaxAvailableForCartItem(latte), qint64(6));
    }

    void untrackedStockIgnoresTheCart() {
        CartEngineFixture fixture;
        ProductModel tea = product(9, 1, QStringLiteral("1"));
        tea.product_qty_type = QStringLiteral("no");
        // Together the lines hold 120 against a stock of 1, yet the limit must be neither capped
        // nor reduced.
        fixture.cart().setItems({lineOf(tea, 50, -1), lineOf(tea, 70, -2)});
        QCOMPARE(fixture.engine().getMaxAvailableForCartItem(fixture.line(0)), qint64(999999));
        QCOMPARE(fixture.engine().getMaxAvailableForCartItem(tea), qint64(999999));
    }

    void otherVariationsAreNotCounted() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        const ProductModel shirt = garment({variation(12, "SH-RED-M", 10), variation(13, "SH-BLU-M", 10)});
        engine.products()->setItems({shirt});
        fixture.cart().setItems({lineOf(withVariation(shirt, 12), 4, -1),
                                 lineOf(withVariation(shirt, 13, QStringLiteral("SH-BLU-M")), 3, -2)});
        // Only the 4 of variation 12 count, 10 - 4 = 6; the 3 of variation 13 draw on their own
        // stock.
        QCOMPARE(engine.getMaxAvailableForCartItem(withVariation(shirt, 12)), qint64(6));
        QCOMPARE(engine.getMaxAvailableForCartItem(fixture.line(1)), qint64(10));
        // The same variation named by SKU only is counted.
        QCOMPARE(
            engine.getMaxAvailableForCartItem(withVariation(shirt, std::nullopt, QStringLiteral("sh-blu-m"))),
            qint64(7));
    }

    void summaryMatchesAttributes_data() {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QList<VariationAttributeModel>>("attributes");
        QTest::addColumn<bool>("expected");

        const auto colourSize = attributes({{"Colour", "Red"}, {"Size", "M"}});
        // "Color" is not "Colour", so the names cannot decide, but Red and M are both among the
        // attribute values.
        QTest::newRow("unknown name falls back to the values")
            << "Color: Red · Size: M" << colourSize << true;
        QTest::newRow("values alone") << "Red, M" << colourSize << true;
        // Red and M both match, but the number of parts must equal the number of attributes.
        QTest::newRow("three parts for two attributes") << "Red · M · Cotton" << colourSize << false;
        QTest::newRow("a known name with another value") << "Colour: Red · Size: L" << colourSize << false;
        QTest::newRow("a value that is not there") << "Red, XL" << colourSize << false;
        QTest::newRow("recorded name begins with the attribute name")
            << "Sizes: M · Colour: Red" << colourSize << true;
        // "Shoes Size" does not begin with "Shoe Size", but without the letter s both read "hoe
        // ize".
        QTest::newRow("names agree once the letters s are gone")
            << "Shoes Size: 42" << attributes({{"Shoe Size", "42"}}) << true;
        QTest::newRow("line breaks and case") << "COLOUR: red\nsize: m" << colourSize << true;
        // Read by name, Size: L would contradict Size M. As the name occurs twice, only the values
        // L and M are compared.
        QTest::newRow("repeated names fall back to the values")
            << "Size: L · Size: M" << attributes({{"Size", "M"}, {"Fit", "L"}}) << true;
        QTest::newRow("blank summary") << "  " << colourSize << false;
        QTest::newRow("no attributes") << "Red" << QList<VariationAttributeModel>{} << false;
        // Dropping the empty "Colour:" leaves two parts for two attributes; counted, it would make
        // three and fail.
        QTest::newRow("parts without a value are dropped") << "Colour: · Red · M" << colourSize << true;
    }

    void summaryMatchesAttributes() {
        QFETCH(QString, summary);
        // This local hides the helper function `attributes` for the rest of the test.
        QFETCH(QList<VariationAttributeModel>, attributes);
        QFETCH(bool, expected);
        CartEngineFixture fixture;
        QCOMPARE(fixture.engine()._matchAttributeSummary(summary, attributes), expected);
    }

    // Kept apart from the rows because their summary column is a QString, which cannot hold
    // nullopt.
    void noSummaryMatchesNothing() {
        CartEngineFixture fixture;
        QVERIFY(!fixture.engine()._matchAttributeSummary(std::nullopt, attributes({{"Size", "M"}})));
    }
};

// Runs on QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestStockLimits)
#include "test_stock_limits.moc"
