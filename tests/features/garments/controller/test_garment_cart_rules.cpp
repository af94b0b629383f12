/*
 * Checks the garment cart's rules as plain functions and values, with no controller, database or
 * server started. The first tests feed operations into the sync queue and read back what is still
 * waiting. The next rebuild mirror lines from order lines, which may name their variation by id,
 * SKU, attributes, summary or key. The last match scanned codes to products, first in a list of
 * records and then in the packed list, which must give the same answer. Builders at the top make
 * the records, and shirt 40 serves as the common catalogue entry.
 */
#include "features/garments/controller/garment_barcode_match.h"
#include "features/garments/controller/garment_cart_rules.h"
#include "features/garments/controller/garment_shown_products.h"
#include "features/garments/controller/garment_sync_queue.h"

#include <QTest>

using Action = GarmentSyncOp::Action;

namespace {

// The product is fixed at 40, as the queue tests tell operations apart by line key, action and
// quantity alone.
GarmentSyncOp op(qint64 key, Action action, qint64 quantity) {
    GarmentSyncOp made;
    made.lineKey = key;
    made.action = action;
    made.productId = 40;
    made.quantity = quantity;
    return made;
}

// "U3" an upsert of 3 units, "Q2" a quantity of 2, "R" a removal; space-separated, in queue order.
QString describe(const GarmentSyncQueue &queue) {
    // An empty queue yields an empty string, so "" can stand both for nothing waiting before and
    // for nothing left after.
    QStringList parts;
    for (const GarmentSyncOp &waiting : queue.waiting()) {
        const QString kind = waiting.action == Action::upsert   ? QStringLiteral("U")
                             : waiting.action == Action::setQty ? QStringLiteral("Q")
                                                                : QStringLiteral("R");
        // A removal prints no number, so whatever quantity it was built with does not affect the
        // comparison.
        parts.append(kind +
                     (waiting.action == Action::remove ? QString() : QString::number(waiting.quantity)));
    }
    return parts.join(QLatin1Char(' '));
}

VariationAttributeModel attribute(qint64 id, const QString &name, qint64 valueId, const QString &value) {
    return {id, name, valueId, value};
}

// A sold-out variation is made with quantity 0 while its stock status still reads "in_stock", so
// the tests for the first one in stock depend on the quantity.
GarmentVariationModel variation(qint64 id, const QString &sku, QList<VariationAttributeModel> attributes,
                                qint64 quantity = 5) {
    GarmentVariationModel made;
    made.variationId = id;
    made.sku = sku;
    made.quantity = quantity;
    made.stockStatus = QStringLiteral("in_stock");
    made.attributes = std::move(attributes);
    return made;
}

// Shirt 40: variation 1 Colour Navy / Size XL (out of stock), 2 Colour Red / Size M, 3 Colour Navy / Size M.
GarmentProductModel shirt() {
    GarmentProductModel product;
    // The order of the variations matters: the first has no stock, so a fallback to the first in
    // stock gives 2, which differs from both the first entry and the last.
    product.id = 40;
    product.title = QStringLiteral("Shirt");
    product.productType = QStringLiteral("variation");
    product.variations = {
        variation(1, QStringLiteral("NAVY-XL"),
                  {attribute(3, QStringLiteral("Colour"), 9, QStringLiteral("Navy")),
                   attribute(4, QStringLiteral("Size"), 17, QStringLiteral("XL"))},
                  0),
        variation(2, QStringLiteral("RED-M"),
                  {attribute(3, QStringLiteral("Colour"), 10, QStringLiteral("Red")),
                   attribute(4, QStringLiteral("Size"), 15, QStringLiteral("M"))}),
        variation(3, QStringLiteral("NAVY-M"),
                  {attribute(3, QStringLiteral("Colour"), 9, QStringLiteral("Navy")),
                   attribute(4, QStringLiteral("Size"), 15, QStringLiteral("M"))}),
    };
    return product;
}

// Names no variation, so each test adds just the clue it wants followed. The quantity of 2 differs
// from the 1 held by the mirror line in the rebuild test, which shows whose quantity was taken.
ProductModel orderLine(qint64 productId, std::optional<qint64> key) {
    ProductModel line;
    line.id = productId;
    line.cartQuantity = 2;
    line.cartItemId = key;
    return line;
}

} // namespace

// Each slot ending in _data fills the table for the slot it is named after, which Qt Test then
// runs once per row. Every run builds its own queue or product list, so rows do not depend on each
// other.
class TestGarmentCartRules : public QObject {
    Q_OBJECT

private slots:
    // The queue holds `before` for line -1 (or line 7, a server row); one more operation comes.
    void coalescing_data() {
        // The action travels as an int and is cast back in the test body, so the enum itself need
        // not be a column type.
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("after");
        const int upsert = int(Action::upsert), setQty = int(Action::setQty), remove = int(Action::remove);
        // A negative key marks a line without a server row. There is nothing to delete on the
        // server, so the removal leaves the queue empty instead of waiting in it.
        QTest::newRow("nothing, removal of a line never sent") << qint64(-1) << "" << remove << "";
        QTest::newRow("nothing, an edit") << qint64(7) << "" << setQty << "Q4";
        // The waiting operation keeps its kind and takes the newer quantity: 3 followed by 4 gives
        // U4, not a sum of 7 and not Q4, because the line must still be created.
        QTest::newRow("upsert, quantity") << qint64(-1) << "U3" << setQty << "U4";
        QTest::newRow("upsert, upsert") << qint64(-1) << "U3" << upsert << "U4";
        QTest::newRow("unsent upsert, removal") << qint64(-1) << "U3" << remove << "";
        // The same steps as the row above, but key 7 already has a server row. Cancelling both
        // operations would leave that row in the server's cart, so the removal has to stay.
        QTest::newRow("upsert of a row, removal") << qint64(7) << "U3" << remove << "R";
        QTest::newRow("quantity, quantity") << qint64(7) << "Q3" << setQty << "Q4";
        QTest::newRow("quantity, removal") << qint64(7) << "Q3" << remove << "R";
        // A waiting quantity does not absorb an upsert. Both stay, in the order they came.
        QTest::newRow("quantity, upsert") << qint64(7) << "Q3" << upsert << "Q3 U4";
        // A waiting removal is not overwritten by a later edit, which queues up behind it.
        QTest::newRow("removal, anything") << qint64(7) << "R" << setQty << "R Q4";
    }
    void coalescing() {
        QFETCH(qint64, key);
        QFETCH(QString, before);
        QFETCH(int, action);
        GarmentSyncQueue queue;
        // The starting state is built through coalesce as well, on an empty queue and with 3
        // units. The operation under test brings 4, so the result shows which quantity survived.
        if (before.startsWith(QLatin1Char('U')))
            queue.coalesce(op(key, Action::upsert, 3));
        else if (before.startsWith(QLatin1Char('Q')))
            queue.coalesce(op(key, Action::setQty, 3));
        else if (before == QLatin1String("R"))
            queue.coalesce(op(key, Action::remove, 0));
        // Confirms the starting state first, so that a failure in the setup is not mistaken for a
        // failure to merge.
        QCOMPARE(describe(queue), before);
        queue.coalesce(op(key, Action(action), 4));
        QTEST(describe(queue), "after");
    }

    void boundOrSentLinesKeepTheirRemoval() {
        GarmentSyncQueue queue;
        // With an operation for line -1 on its way, the server may be about to create the row. The
        // removal must therefore wait its turn, although the same removal with nothing in flight
        // is dropped in the table above.
        queue.setInFlight(-1);
        queue.coalesce(op(-1, Action::remove, 0));
        QCOMPARE(describe(queue), QStringLiteral("R"));
        GarmentSyncQueue bound;
        // Binding gives local line -2 the server key 73. An upsert followed by a removal would
        // cancel out on an unbound line; here the row exists, so "R" has to remain.
        bound.bind(-2, 73);
        bound.coalesce(op(-2, Action::upsert, 1));
        bound.coalesce(op(-2, Action::remove, 0));
        QCOMPARE(describe(bound), QStringLiteral("R"));
        QVERIFY(bound.hasOrWillHaveServerRow(-2));
        QVERIFY(!bound.isNeverSentToServer(-2));
    }

    void rebuildFindsTheLinesVariation_data() {
        QTest::addColumn<ProductModel>("line");
        QTest::addColumn<qint64>("variation");
        ProductModel byId = orderLine(40, 73);
        // The row gives the id and no other clue to the variation.
        byId.variationId = 2;
        QTest::newRow("variation id") << byId << qint64(2);
        ProductModel bySku = orderLine(40, 73);
        // Blanks around the SKU and its letter case must not matter: "  navy-m " finds NAVY-M,
        // variation 3.
        bySku.variationSku = QStringLiteral("  navy-m ");
        QTest::newRow("sku") << bySku << qint64(3);
        ProductModel bySelection = orderLine(40, 73);
        // Id 0 and an empty SKU leave only the attribute pairs to go by. They are listed Size
        // first, whereas the shirt lists Colour first, so the comparison cannot depend on their
        // order.
        bySelection.selectedVariation =
            variation(0, QString(),
                      {attribute(4, QStringLiteral("Size"), 15, QStringLiteral("M")),
                       attribute(3, QStringLiteral("Colour"), 10, QStringLiteral("Red"))});
        QTest::newRow("chosen variation") << bySelection << qint64(2);
        ProductModel bySummary = orderLine(40, 73);
        bySummary.variationAttributesSummary = QStringLiteral("Colours: Navy · Sizes: XL");
        QTest::newRow("summary") << bySummary << qint64(1);
        // Key 74 is the one the mirror holds, with variation 3. The line itself names no
        // variation, and without the mirror it would end up with 2 as in the next row.
        QTest::newRow("the mirror line of the key") << orderLine(40, 74) << qint64(3);
        // Key 75 is not in the mirror and the line has no other clue, so the choice falls to
        // stock: variation 1 has 0 units, variation 2 has 5.
        QTest::newRow("first in stock") << orderLine(40, 75) << qint64(2);
    }
    void rebuildFindsTheLinesVariation() {
        QFETCH(ProductModel, line);
        const QHash<qint64, GarmentProductModel> catalogue = {{40, shirt()}};
        const QList<GarmentCartItem> mirror = {{shirt(), shirt().variations[2], 1, 74}};
        const QList<GarmentCartItem> rebuilt =
            garment_cart_rules::rebuildFromOrder({line}, catalogue, mirror);
        // A failed QCOMPARE leaves the slot, so the element below is read only when the line was
        // rebuilt.
        QCOMPARE(rebuilt.size(), 1);
        QTEST(rebuilt[0].variation->variationId, "variation");
        QCOMPARE(rebuilt[0].quantity, 2);
        QCOMPARE(rebuilt[0].cartItemId, line.cartItemId);
    }

    void rebuildTakesAnOnlyVariationAndLeavesUnknownsOut() {
        GarmentProductModel single = shirt();
        single.id = 41;
        // Keeps only variation 3, while the order line for this product asks for variation 2. With
        // a single variation on offer, that one is taken in spite of the id.
        single.variations = {single.variations[2]};
        // A product without variations, which the rebuild leaves out even though the catalogue
        // knows it.
        GarmentProductModel plain;
        plain.id = 42;
        GarmentProductModel otherCategory = shirt();
        otherCategory.id = 43;
        otherCategory.categoryId = 9;
        ProductModel named = orderLine(41, 80);
        named.variationId = 2;
        const QHash<qint64, GarmentProductModel> catalogue = {{41, single}, {42, plain}, {43, otherCategory}};
        // Four lines go in and two come out, in order: 42 has no variation to take and 99 is not
        // in the catalogue. The mirror is empty, so it cannot help with either.
        const QList<GarmentCartItem> rebuilt = garment_cart_rules::rebuildFromOrder(
            {named, orderLine(42, 81), orderLine(99, 82), orderLine(43, 83)}, catalogue, {});
        QCOMPARE(rebuilt.size(), 2);
        QCOMPARE(rebuilt[0].variation->variationId, 3);
        // A product of another category stays as long as the catalogue holds it.
        QCOMPARE(rebuilt[1].product.id, 43);
    }

    void attributeSummaries_data() {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("matches");
        QTest::newRow("names with s") << "Colours: Navy · Sizes: XL" << true;
        // Order, letter case and the separator are all free here: a comma does the same work as
        // the middle dot above.
        QTest::newRow("names, other order") << "Size: xl, Colour: NAVY" << true;
        QTest::newRow("bare values") << "XL, Navy" << true;
        QTest::newRow("wrong value") << "Colour: Navy · Size: M" << false;
        // Every attribute of the variation must be named. Colour alone would fit NAVY-XL and
        // NAVY-M equally well.
        QTest::newRow("one pair") << "Colour: Navy" << false;
        // A surplus value refuses the match too, even though Navy and XL are both present.
        QTest::newRow("three values") << "Navy, XL, Cotton" << false;
        QTest::newRow("blank") << "  " << false;
    }
    void attributeSummaries() {
        QFETCH(QString, summary);
        QTEST(garment_cart_rules::matchAttributeSummary(summary, shirt().variations[0].attributes),
              "matches");
    }

    void codesMatch_data() {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("matches");
        // Traced: the blank goes, then the three-character identifier "]a0", which leaves "0077".
        // Without leading zeros that is "77", the same as "077" reduces to.
        QTest::newRow("symbology and zeros") << "077"
                                             << " ]a00077" << true;
        QTest::newRow("case and blanks") << "sku-9A"
                                         << " SKU-9a " << true;
        // Codes made of zeros alone are not stripped down to nothing. They match only at equal
        // length, as this row and the next two show.
        QTest::newRow("zeros only, same") << "00"
                                          << "00" << true;
        QTest::newRow("zeros only, fewer") << "00"
                                           << "0" << false;
        QTest::newRow("zeros only, more") << "00"
                                          << "000" << false;
        QTest::newRow("empty candidate") << ""
                                         << "0" << false;
        // If only the bracket were dropped, "a12" would be left and would match. The identifier is
        // longer than that, so the codes stay different.
        QTest::newRow("identifier of one character") << "a12"
                                                     << "]a12" << false;
        QTest::newRow("leading zeros on both sides") << "0077"
                                                     << "077" << true;
        // Only leading zeros are dropped: "0070" becomes "70", which is not "7".
        QTest::newRow("zeros before another digit") << "0070"
                                                    << "7" << false;
        QTest::newRow("zeros only against a digit") << "000"
                                                    << "0001" << false;
        QTest::newRow("empty code") << "77"
                                    << "  " << false;
    }
    void codesMatch() {
        QFETCH(QString, candidate);
        QFETCH(QString, code);
        QTEST(garment_barcode_match::matches(candidate, code), "matches");
        // Codes that match share their key, and only those.
        const QString key = garment_barcode_match::matchKey(candidate);
        // Checks the key against the same expectation as the direct comparison, so an index built
        // on keys finds what comparing code by code finds. The key must also be non-empty, as two
        // blank codes would otherwise seem to agree.
        QTEST(!key.isEmpty() && key == garment_barcode_match::matchKey(code), "matches");
    }

    // The first product that matches at all wins; within it, variations by barcode then SKU, then the
    // product's barcode, then its SKU.
    void lookupOrder_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("product");
        QTest::addColumn<qint64>("variation");
        // Naming a variation directly finds it even when it is sold out; stock plays a part only
        // when the code belongs to the product as a whole.
        QTest::newRow("variation barcode") << "B-1" << qint64(50) << qint64(11);
        QTest::newRow("variation sku") << "S-2" << qint64(50) << qint64(12);
        // The code names no variation, so one is chosen by stock: 11 has 0 units, so 12 is taken.
        QTest::newRow("product barcode, first in stock") << "P-50" << qint64(50) << qint64(12);
        QTest::newRow("product sku") << "SKU-50" << qint64(50) << qint64(12);
        // "SHARED" is the SKU of variation 11 in the first product and of the whole second
        // product. The earlier product wins.
        QTest::newRow("first product wins") << "SHARED" << qint64(50) << qint64(11);
        // The product has no variations. The match then carries none, which the test body writes
        // as 0.
        QTest::newRow("second product") << "P-51" << qint64(51) << qint64(0);
    }
    void lookupOrder() {
        QFETCH(QString, code);
        GarmentProductModel first;
        first.id = 50;
        first.productType = QStringLiteral("variation");
        first.barcodeItem = QStringLiteral("P-50");
        first.skuNo = QStringLiteral("SKU-50");
        GarmentVariationModel soldOut = variation(11, QStringLiteral("S-1"), {}, 0);
        soldOut.barcode = QStringLiteral("B-1");
        GarmentVariationModel second = variation(12, QStringLiteral("S-2"), {});
        // Merely begins with "SHARED". The row for that code expects variation 11, so codes have
        // to be compared whole.
        second.barcode = QStringLiteral("SHARED-NOT");
        first.variations = {soldOut, second};
        // Replaces "S-1" in the list's own copy, as the list was filled by value and changing
        // soldOut now would have no effect.
        first.variations[0].sku = QStringLiteral("SHARED");
        GarmentProductModel other;
        other.id = 51;
        other.barcodeItem = QStringLiteral("P-51");
        other.skuNo = QStringLiteral("SHARED");
        const auto found = garment_barcode_match::firstMatch({first, other}, code);
        QVERIFY(found);
        QTEST(found->product.id, "product");
        QTEST(found->variation ? found->variation->variationId : 0, "variation");
    }

    // The packed list finds what the list of records finds, whatever the category of the code.
    void shownProductsFindAsTheListDoes_data() {
        // The table holds only codes. The expected result is worked out in the body by searching
        // the plain records, so a new row needs no answer written beside it.
        QTest::addColumn<QString>("code");
        QTest::newRow("variation barcode") << "B-1";
        QTest::newRow("variation sku, other letter case") << "s-2";
        QTest::newRow("product barcode, first in stock") << "P-50";
        QTest::newRow("key held by two products") << "SHARED";
        QTest::newRow("product without variations") << "P-51";
        // The barcodes "0077" and "77" reduce to the same key. Product 52 comes before 53 in the
        // list and must be the one found.
        QTest::newRow("padded code, the first product holding it") << "77";
        // Without "]C1" the rest is "000077", which reduces to "77" and so finds product 52 again.
        QTest::newRow("symbology and zeros") << "]C1000077";
        QTest::newRow("zeros only, same") << "000";
        QTest::newRow("zeros only, fewer") << "00";
        QTest::newRow("unknown") << "P-99";
        QTest::newRow("blank") << " ";
    }
    void shownProductsFindAsTheListDoes() {
        QFETCH(QString, code);
        GarmentProductModel first;
        first.id = 50;
        first.title = QStringLiteral("Shirt");
        first.productType = QStringLiteral("variation");
        first.barcodeItem = QStringLiteral("P-50");
        first.skuNo = QStringLiteral("SKU-50");
        first.price = 4.5;
        GarmentVariationModel soldOut = variation(11, QStringLiteral("SHARED"), {}, 0);
        soldOut.barcode = QStringLiteral("B-1");
        GarmentVariationModel second = variation(
            12, QStringLiteral("S-2"), {attribute(3, QStringLiteral("Colour"), 9, QStringLiteral("Navy"))});
        first.variations = {soldOut, second};
        GarmentProductModel other;
        other.id = 51;
        other.title = QStringLiteral("Belt");
        other.barcodeItem = QStringLiteral("P-51");
        other.skuNo = QStringLiteral("SHARED");
        GarmentProductModel padded;
        padded.id = 52;
        padded.title = QStringLiteral("Scarf");
        padded.barcodeItem = QStringLiteral("0077");
        // Differs from the padded product only in id and barcode; the shared title means the id
        // tells which of the two was found.
        GarmentProductModel bare = padded;
        bare.id = 53;
        bare.barcodeItem = QStringLiteral("77");
        GarmentProductModel zeros = padded;
        zeros.id = 54;
        zeros.barcodeItem = QStringLiteral("000");
        const QList<GarmentProductModel> list = {first, other, padded, bare, zeros};
        GarmentShownProducts shown;
        // The packed list is filled from maps rather than records, so the comparisons below also
        // cover the trip through toMap and back.
        for (const GarmentProductModel &product : list)
            shown.append(product.toMap());
        // The order of appending must survive, since the first product holding a code wins.
        QCOMPARE(shown.ids(), QList<qint64>({50, 51, 52, 53, 54}));

        const auto expected = garment_barcode_match::firstMatch(list, code);
        const auto found = shown.firstMatch(code);
        // Both searches must agree on finding nothing as well. Only then may the test end early
        // for the unknown and blank codes, which have no product to compare.
        QCOMPARE(found.has_value(), expected.has_value());
        if (!expected)
            return;
        QCOMPARE(found->product.id, expected->product.id);
        QCOMPARE(found->product.title, expected->product.title);
        QCOMPARE(found->product.price, expected->product.price);
        QCOMPARE(found->product.barcodeItem, expected->product.barcodeItem);
        QCOMPARE(found->product.variations, expected->product.variations);
        QCOMPARE(found->variation, expected->variation);
    }
};

// A core application is enough, as nothing here is drawn. The test class is declared in a source
// file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestGarmentCartRules)
#include "test_garment_cart_rules.moc"
