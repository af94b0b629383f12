/*
 * Checks what a tap on a product card, an edit of a cart line and a scanned code lead to. A tap is
 * judged from the catalogue product, the card, the store's plan and the cart lines, and gives one
 * Tap value; an edit merges the stored product with the line; a scan gives a product and possibly
 * one of its variations. The helpers build small priced products, so each test changes just the
 * facts it is about.
 */
#include "features/order/models/product_action_rules.h"

#include <QtTest>

#include <cmath>

using Rules = ProductActionRules;
using Tap = ProductActionRules::Tap;

// Registers the enum as a metatype so that it can be a test data column.
Q_DECLARE_METATYPE(ProductActionRules::Tap)

namespace {

ProductModel priced(qint64 id) {
    ProductModel made;
    made.id = id;
    made.price = 2;
    return made;
}

// The stock status follows from the number: 0 gives "out_of_stock" and anything above it
// "in_stock", so the two never contradict each other in these fixtures.
GarmentVariationModel variation(qint64 id, const QString &barcode, const QString &sku, qint64 stock) {
    GarmentVariationModel made;
    made.variationId = id;
    made.barcode = barcode;
    made.sku = sku;
    made.quantity = stock;
    made.stockStatus = stock > 0 ? QStringLiteral("in_stock") : QStringLiteral("out_of_stock");
    made.price = 2;
    return made;
}

ProductModel garment(qint64 id, QList<GarmentVariationModel> variations) {
    ProductModel made = priced(id);
    made.product_item_type = QStringLiteral("variation");
    made.variations = std::move(variations);
    return made;
}

} // namespace

class TestProductActionRules : public QObject {
    Q_OBJECT

private slots:
    void whatATapLeadsTo_data() {
        QTest::addColumn<bool>("catalogPriced");
        QTest::addColumn<bool>("cardPriced");
        QTest::addColumn<bool>("garmentsPlan");
        QTest::addColumn<bool>("variationProduct");
        QTest::addColumn<bool>("addonsFlagged");
        QTest::addColumn<bool>("inCart");
        QTest::addColumn<Tap>("tap");
        QTest::newRow("a plain product") << true << true << false << false << false << true << Tap::plainAdd;
        // A missing price comes before the other outcomes: the garments plan and the add-on flag
        // are both set here and still do not open a picker or an editor.
        QTest::newRow("no price in the catalogue")
            << false << true << true << false << true << false << Tap::priceMissing;
        QTest::newRow("no price on the card")
            << true << false << true << false << false << false << Tap::priceMissing;
        // The variation picker comes before the add-on outcomes, even with add-ons flagged and a
        // line in the cart.
        QTest::newRow("a garments store")
            << true << true << true << false << true << true << Tap::variationPicker;
        QTest::newRow("a variation product")
            << true << true << false << true << false << false << Tap::variationPicker;
        QTest::newRow("add-ons flagged, none in the cart")
            << true << true << false << false << true << false << Tap::addonEditor;
        // With the product already in the cart the choice is whether to repeat it; the row above,
        // without a line, goes straight to the editor.
        QTest::newRow("add-ons flagged, a line in the cart")
            << true << true << false << false << true << true << Tap::repeatChoice;
    }

    void whatATapLeadsTo() {
        QFETCH(bool, catalogPriced);
        QFETCH(bool, cardPriced);
        QFETCH(bool, garmentsPlan);
        QFETCH(bool, variationProduct);
        QFETCH(bool, addonsFlagged);
        QFETCH(bool, inCart);
        QFETCH(Tap, tap);
        ProductModel catalog = variationProduct ? garment(4, {variation(41, "B", "S", 1)}) : priced(4);
        catalog.addon_available = addonsFlagged;
        // NaN is how a product model marks a missing price. A price of 0 would be a different
        // case.
        if (!catalogPriced)
            catalog.price = std::nan("");
        ProductModel card = priced(4);
        if (!cardPriced)
            card.price = std::nan("");
        // Product 9 is in both carts, so a filled cart is not enough: a line counts when its id is
        // that of the tapped product, 4.
        const QList<ProductModel> lines =
            inCart ? QList<ProductModel>{priced(9), priced(4)} : QList<ProductModel>{priced(9)};
        QCOMPARE(Rules::ofTap(catalog, card, garmentsPlan, lines), tap);
    }

    void anEditOpensWithWhatTheLineCarries() {
        ProductModel line = priced(4);
        line.addons = {AddonModel{}};
        line.variations = {variation(41, "B", "S", 1)};
        ProductModel stored = priced(4);
        const ProductModel editor = Rules::editorOf(stored, line);
        QCOMPARE(editor.addons.size(), 1);
        // The stored product had no add-ons and no flag. Taking over the line's add-ons has to
        // raise the flag too.
        QVERIFY(editor.addon_available);
        QCOMPARE(editor.variations.size(), 1);
        // What the stored product has is kept.
        stored.variations = {variation(42, "C", "T", 1), variation(43, "D", "U", 1)};
        // Two variations and not one: the line's own list fills a gap but does not replace or
        // extend what is stored.
        QCOMPARE(Rules::editorOf(stored, line).variations.size(), 2);
    }

    void aVariationLineIsEditedInThePicker_data() {
        QTest::addColumn<bool>("byVariationId");
        QTest::addColumn<bool>("byChosenVariation");
        QTest::addColumn<bool>("garmentsPlan");
        QTest::addColumn<bool>("picker");
        QTest::newRow("a plain line") << false << false << false << false;
        QTest::newRow("in a garments store") << false << false << true << true;
        QTest::newRow("by its variation id") << true << false << false << true;
        QTest::newRow("by its chosen variation") << false << true << false << true;
    }

    void aVariationLineIsEditedInThePicker() {
        QFETCH(bool, byVariationId);
        QFETCH(bool, byChosenVariation);
        QFETCH(bool, garmentsPlan);
        QFETCH(bool, picker);
        ProductModel line = priced(4);
        // Either mark alone is enough, the bare id or the full variation, since a line may carry
        // one without the other.
        if (byVariationId)
            line.variationId = 41;
        if (byChosenVariation)
            line.selectedVariation = variation(41, "B", "S", 1);
        QCOMPARE(Rules::editsVariation(priced(4), line, garmentsPlan), picker);
    }

    void aCodeNamesAVariationBeforeItsProduct() {
        // The first variation is out of stock and the second has 3, which lets the two lookups
        // below give different answers.
        ProductModel shirt = garment(9, {variation(51, "V-1", "S-1", 0), variation(52, "V-2", "S-2", 3)});
        shirt.barcode_item = QStringLiteral("SHIRT");
        // A variation's own SKU finds it whatever the case of the letters, and even with a stock
        // of 0.
        const auto bySku = Rules::scanMatch(shirt, QStringLiteral("s-1"));
        QVERIFY(bySku && bySku->variation);
        QCOMPARE(bySku->variation->variationId, 51);
        // The product's own code takes its first variation in stock.
        const auto byProduct = Rules::scanMatch(shirt, QStringLiteral("shirt"));
        // The product code names no variation, so one is chosen: 51 has no stock, which leaves 52.
        QVERIFY(byProduct && byProduct->variation);
        QCOMPARE(byProduct->variation->variationId, 52);
        ProductModel plain = priced(3);
        plain.item_code = QStringLiteral("IT7");
        const auto found = Rules::scanMatchAmong({shirt, plain}, QStringLiteral("it7"));
        // A plain product matches with an empty variation, so a caller has to test that before
        // reading it.
        QVERIFY(found && !found->variation);
        QCOMPARE(found->product.id, 3);
        QVERIFY(!Rules::scanMatchAmong({shirt, plain}, QStringLiteral("it8")));
    }
};

QTEST_GUILESS_MAIN(TestProductActionRules)
#include "test_product_action_rules.moc"
