/*
 * Checks how much of an item can still be put in the cart, given a stock figure and the lines
 * already there, and which stock figure applies to a product with variations. The helpers build an
 * item, turn it into a cart line with a quantity and a key, or build a catalogue variation. The
 * tests pass these to available(), which subtracts what other lines of the same item hold, and to
 * selectable(), which picks the variation's quantity.
 */
#include "features/order/models/stock_rules.h"

#include <QtTest>

#include <optional>

namespace {

std::optional<QString> unlessEmpty(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// 0 and "" leave the field unset.
ProductModel item(qint64 id, qint64 variationId = 0, const QString &sku = {}, const QString &summary = {}) {
    // Optional fields are set just for a nonzero id or non-empty text, so a test can tell an item
    // with no variation from one whose variation is known by SKU or summary alone.
    ProductModel made;
    made.id = id;
    if (variationId != 0)
        made.variationId = variationId;
    made.variationSku = unlessEmpty(sku);
    made.variationAttributesSummary = unlessEmpty(summary);
    return made;
}

// Takes the item by value, so the caller's product keeps its own quantity and key. The key is what
// tells two lines of the same item apart.
ProductModel line(ProductModel of, qint64 quantity, qint64 key) {
    of.cartQuantity = quantity;
    of.cartItemId = key;
    return of;
}

GarmentVariationModel variation(qint64 id, const QString &sku, qint64 quantity) {
    GarmentVariationModel made;
    made.variationId = id;
    made.sku = sku;
    made.quantity = quantity;
    made.stockStatus = QStringLiteral("in_stock");
    made.productQtyType = QStringLiteral("yes");
    return made;
}

} // namespace

class TestStockRules : public QObject {
    Q_OBJECT

private slots:
    // Of a stock of 10 of product 1, a line of 3 elsewhere in the cart leaves 7 when it holds the same
    // item. 0 and "" name no variation.
    void whichLinesHoldTheSameItem_data() {
        // QTest checks each streamed value against its column's type, so the rows need 0LL and not
        // 0 for the qint64 columns.
        QTest::addColumn<qint64>("variationId");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<qint64>("otherProduct");
        QTest::addColumn<qint64>("otherVariationId");
        QTest::addColumn<QString>("otherSku");
        QTest::addColumn<QString>("otherSummary");
        QTest::addColumn<qint64>("left");

        QTest::newRow("plain product") << 0LL << ""
                                       << "" << 1LL << 0LL << ""
                                       << "" << 7LL;
        QTest::newRow("another product") << 0LL << ""
                                         << "" << 2LL << 0LL << ""
                                         << "" << 10LL;
        QTest::newRow("same variation id") << 12LL << ""
                                           << "" << 1LL << 12LL << ""
                                           << "" << 7LL;
        // When both ids are known they decide: 12 and 13 are different items although both carry
        // SKU "A", so the 3 on the other line are not deducted.
        QTest::newRow("another variation id, the same SKU") << 12LL << "A"
                                                            << "" << 1LL << 13LL << "A"
                                                            << "" << 10LL;
        QTest::newRow("SKU ignoring case, ids unknown") << 0LL << "sh-m"
                                                        << "" << 1LL << 0LL << "SH-M"
                                                        << "" << 7LL;
        QTest::newRow("summary ignoring case") << 0LL << ""
                                               << "Size: M" << 1LL << 0LL << ""
                                               << "size: m" << 7LL;
        // A line with variation 12 does not use up the stock of the same product asked for without
        // a variation, so the full 10 remain.
        QTest::newRow("plain product beside a variation line") << 0LL << ""
                                                               << "" << 1LL << 12LL << ""
                                                               << "" << 10LL;
    }

    void whichLinesHoldTheSameItem() {
        QFETCH(qint64, variationId);
        QFETCH(QString, sku);
        QFETCH(QString, summary);
        QFETCH(qint64, otherProduct);
        QFETCH(qint64, otherVariationId);
        QFETCH(QString, otherSku);
        QFETCH(QString, otherSummary);
        QFETCH(qint64, left);
        const ProductModel asked = item(1, variationId, sku, summary);
        const ProductModel other = line(item(otherProduct, otherVariationId, otherSku, otherSummary), 3, -1);
        QCOMPARE(StockRules::available(10, asked, {other}), left);
    }

    void moreElsewhereThanInStockLeavesNone() {
        // 10 - 14 would be -4; the result stops at 0.
        QCOMPARE(StockRules::available(10, item(1), {line(item(1), 14, -1)}), qint64(0));
    }

    void aLineAloneMayHoldTheWholeStock() {
        // The first line asks about itself, so its own 4 are not deducted and it may grow to 10. A
        // fresh item(1) carries no key, so the same 4 count as held elsewhere and 6 remain. The 9
        // of product 2 play no part in either.
        const QList<ProductModel> lines{line(item(1), 4, -1), line(item(2), 9, -2)};
        QCOMPARE(StockRules::available(10, lines.at(0), lines), qint64(10));
        // A copy is the line by its key.
        QCOMPARE(StockRules::available(10, ProductModel(lines.at(0)), lines), qint64(10));
        QCOMPARE(StockRules::available(10, item(1), lines), qint64(6));
    }

    void untrackedStockIgnoresTheLines() {
        const QList<ProductModel> lines{line(item(1), 40, -1)};
        // The untracked value is a marker and not a quantity, so the 40 on the line must not be
        // subtracted from it.
        QCOMPARE(StockRules::available(StockRules::untracked, item(1), lines), StockRules::untracked);
    }

    void theVariationIdNamesTheStockBeforeItsSku() {
        ProductModel catalog = item(1);
        catalog.product_item_type = QStringLiteral("variation");
        catalog.variations = {variation(12, QStringLiteral("SH-M"), 4),
                              variation(13, QStringLiteral("SH-L"), 6)};
        // The id and the SKU disagree here: id 13 has 6 in stock, while "SH-M" belongs to id 12
        // with 4. Getting 6 shows that the id wins; without an id, the SKU finds the 4 whatever
        // its case.
        QCOMPARE(StockRules::selectable(catalog, item(1, 13, QStringLiteral("SH-M"))), qint64(6));
        QCOMPARE(StockRules::selectable(catalog, item(1, 0, QStringLiteral("sh-m"))), qint64(4));
        // A variation the catalogue does not list counts the one the line carries.
        ProductModel carried = item(1, 99);
        carried.selectedVariation = variation(99, QStringLiteral("SH-XL"), 2);
        QCOMPARE(StockRules::selectable(catalog, carried), qint64(2));
    }
};

QTEST_GUILESS_MAIN(TestStockRules)
#include "test_stock_rules.moc"
