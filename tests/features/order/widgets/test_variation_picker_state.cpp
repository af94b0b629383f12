/*
 * Drives VariationPickerState through opening, picking, counting and confirming, without any
 * widget. One garment with a fixed spread of stocks feeds most tests; the order of its colours
 * decides which variation the picker opens on. Tests that need a cart or catalogue pass the
 * fixture's engine, the others pass a null engine. A pick settles the selection, the selection
 * resolves to a variation, and confirmCommand turns that into an operation that confirm carries
 * out. Cart lines are set before the picker is built, because opening already reads them.
 */
#include "features/order/controller/cart_engine_fixture.h"
#include "features/order/widgets/variation_picker_state.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using Operation = VariationPickerCommand::Operation;
using Selection = QList<QPair<qint64, qint64>>;

// Attribute ids (1, 2 and later 3) and value ids (10 and up) never overlap, so a lookup that mixed
// the two up would fail instead of matching by chance.
constexpr qint64 colourId = 1;
constexpr qint64 sizeId = 2;
constexpr qint64 black = 10, red = 11, blue = 12, white = 13;
constexpr qint64 small = 21, medium = 22, large = 23, extraLarge = 24;

const QMap<qint64, QPair<QString, QString>> colours{{black, {"Black", "#000000"}},
                                                    {red, {"Red", "#FF0000"}},
                                                    {blue, {"Blue", "#0000FF"}},
                                                    {white, {"White", "#FFFFFF"}}};
// The map is walked in key order, so these ids also fix the order in which the garment lists its
// sizes: S, M, L, XL.
const QMap<qint64, QString> sizes{{small, "S"}, {medium, "M"}, {large, "L"}, {extraLarge, "XL"}};

// The stock count and the status are set separately, so a variation can have pieces and still be
// out of stock. Its quantity type is "yes", which makes the count a real limit.
GarmentVariationModel variation(qint64 id, qint64 colour, qint64 size, qint64 stock,
                                const QString &status = QStringLiteral("in_stock")) {
    GarmentVariationModel made;
    made.variationId = id;
    made.sku = QStringLiteral("SKU-%1").arg(id);
    made.price = 8;
    made.quantity = stock;
    made.stockStatus = status;
    made.productQtyType = QStringLiteral("yes");
    made.attributes = {VariationAttributeModel{colourId, "Color", colour, colours.value(colour).first},
                       VariationAttributeModel{sizeId, "Size", size, sizes.value(size)}};
    return made;
}

// Colours × sizes with chosen stocks: nothing of black is in stock, blue has no L, white only L, and no
// variation is XL.
ProductModel garment(const QList<qint64> &colourOrder = {black, red, blue, white}) {
    // The colour order changes just the attribute's value list. The variations below keep their
    // order whatever is passed, which matters where a tie goes to the earliest one.
    ProductModel made = product(40, 8, QStringLiteral("10"), QStringLiteral("Shirt"));
    made.product_item_type = QStringLiteral("variation");
    made.sku_no = QStringLiteral("SHIRT");
    AttributeModel colour{colourId, "Color", 0, 1, {}};
    for (qint64 id : colourOrder)
        colour.values.append(
            AttributeValueModel{id, colours.value(id).first, colours.value(id).second, 0, 1});
    AttributeModel size{sizeId, "Size", 0, 1, {}};
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        size.values.append(AttributeValueModel{it.key(), it.value(), it.value(), 0, 1});
    made.attributes = {colour, size};
    // Black M has 9 pieces but the status "out_of_stock", so it catches code that looks at the
    // count alone. XL is listed as a size above but has no variation here, which makes a pick that
    // resolves to nothing possible.
    made.variations = {variation(1, black, small, 0),   variation(2, black, medium, 9, "out_of_stock"),
                       variation(101, red, small, 0),   variation(102, red, medium, 5),
                       variation(103, red, large, 2),   variation(201, blue, small, 3),
                       variation(202, blue, medium, 0), variation(301, white, large, 4)};
    return made;
}

// An unknown id gives a default-made variation, not a failure, so a mistyped id shows up later as
// a wrong line.
GarmentVariationModel variationOf(const ProductModel &product, qint64 id) {
    for (const GarmentVariationModel &candidate : product.variations)
        if (candidate.variationId == id)
            return candidate;
    return {};
}

// The variation is written to the line twice, as a whole and as separate id, SKU and summary, so
// the picker can find it by whichever it reads. The line keeps the quantity as given, even above
// the variation's stock; one test depends on that.
ProductModel lineOfVariation(const ProductModel &product, qint64 variationId, qint64 quantity) {
    ProductModel line = lineOf(product, quantity, -1);
    const GarmentVariationModel chosen = variationOf(product, variationId);
    line.selectedVariation = chosen;
    line.variationId = chosen.variationId;
    line.variationSku = chosen.sku;
    line.variationAttributesSummary = chosen.attributeSummary();
    return line;
}

// Opens on red M, variation 102 with 5 in stock, because red S is at 0. Most tests below count
// from that start.
ProductModel redFirst() {
    return garment({red, black, blue, white});
}

// Keeps the order of the variation's attributes, since comparing two selections is sensitive to
// order.
Selection asSelection(const GarmentVariationModel &variation) {
    Selection pairs;
    for (const VariationAttributeModel &pair : variation.attributes)
        pairs.append({pair.attributeId, pair.attributeValueId});
    return pairs;
}

// No variation is reported as -1 because 0 is a real answer: the default variation of a plain
// product has id 0.
qint64 selectedVariationId(const VariationPickerState &state) {
    return state.selectedVariation() ? state.selectedVariation()->variationId : -1;
}

// A minimum above 0 changes where a tick starts: add-on 3 below, with a minimum of 2, is ticked at
// 2 instead of 1.
AddonModel addonWithLimits(qint64 id, double price, qint64 min, qint64 max) {
    AddonModel made = addon(id, price);
    made.min = min;
    made.max = max;
    return made;
}

} // namespace

class TestVariationPickerState : public QObject {
    Q_OBJECT

private slots:
    void theDefaultTakesTheFirstColourThenTheFirstSizeInStockUnderIt_data() {
        QTest::addColumn<QList<qint64>>("colourOrder");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<qint64>("variationId");
        QTest::addColumn<bool>("available");
        // Both black sizes are unavailable, S at 0 and M by its status. The picker still settles
        // on S, so a variation is shown, but it cannot be confirmed.
        QTest::newRow("black: nothing in stock, the first size")
            << QList<qint64>{black, red, blue, white} << Selection{{colourId, black}, {sizeId, small}}
            << qint64(1) << false;
        QTest::newRow("red: S is out, M is the first in stock")
            << QList<qint64>{red, black} << Selection{{colourId, red}, {sizeId, medium}} << qint64(102)
            << true;
        // White has no S or M at all, so combinations that do not exist are passed over just like
        // those without stock.
        QTest::newRow("white: only L")
            << QList<qint64>{white, red} << Selection{{colourId, white}, {sizeId, large}} << qint64(301)
            << true;
    }
    void theDefaultTakesTheFirstColourThenTheFirstSizeInStockUnderIt() {
        QFETCH(QList<qint64>, colourOrder);
        QFETCH(Selection, selection);
        QFETCH(qint64, variationId);
        QFETCH(bool, available);
        const VariationPickerState state(garment(colourOrder), false, std::nullopt, nullptr);
        QCOMPARE(state.selectedAttributes(), selection);
        QCOMPARE(selectedVariationId(state), variationId);
        QCOMPARE(state.confirmAvailable(), available);
        // The quantity opens at 1 even in the black row, where the chosen variation has no stock.
        QCOMPARE(state.quantity(), 1);
    }

    // Picking a size may change the colour, whereas picking a colour keeps it and moves the size
    // when needed. The expected selection lists every attribute, so a side effect on the other one
    // would show.
    void aPickOfAValueSettlesTheWholeSelection_data() {
        QTest::addColumn<QList<qint64>>("colourOrder");
        QTest::addColumn<Selection>("picks");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<qint64>("variationId");
        const QList<qint64> blueFirst{blue, red, white};
        const QList<qint64> whiteFirst{white, red, blue, black};
        QTest::newRow("size with the exact combination changes nothing else")
            << QList<qint64>{red} << Selection{{sizeId, large}} << Selection{{colourId, red}, {sizeId, large}}
            << qint64(103);
        // The picker starts at blue S. Red L (103) and white L (301) both have stock and neither
        // keeps blue, so their position in the variation list decides; white's larger stock of 4
        // against 2 plays no part.
        QTest::newRow("no blue L: two in-stock L tie, the earliest wins")
            << blueFirst << Selection{{sizeId, large}} << Selection{{colourId, red}, {sizeId, large}}
            << qint64(103);
        // From white L, the M candidates are black (out by status), red with 5 and blue at 0. Red
        // wins although black comes earlier in the list.
        QTest::newRow("no white M: in stock over out of stock")
            << whiteFirst << Selection{{sizeId, medium}} << Selection{{colourId, red}, {sizeId, medium}}
            << qint64(102);
        QTest::newRow("no white S: blue S in stock beats black and red at 0")
            << whiteFirst << Selection{{sizeId, small}} << Selection{{colourId, blue}, {sizeId, small}}
            << qint64(201);
        // The selection still takes the value the user picked and keeps red; it is just the
        // variation that becomes empty.
        QTest::newRow("a size no variation holds resolves to none")
            << QList<qint64>{red} << Selection{{sizeId, extraLarge}}
            << Selection{{colourId, red}, {sizeId, extraLarge}} << qint64(-1);
        // Two picks in turn: red L first, then white, whose L has 4 in stock, so the size stays.
        QTest::newRow("colour keeps a size still in stock")
            << QList<qint64>{red} << Selection{{sizeId, large}, {colourId, white}}
            << Selection{{colourId, white}, {sizeId, large}} << qint64(301);
        // The picker starts at red M, but blue M is at 0, so the size moves to blue S with 3.
        QTest::newRow("colour moves a size out of stock to the first in stock")
            << QList<qint64>{red} << Selection{{colourId, blue}}
            << Selection{{colourId, blue}, {sizeId, small}} << qint64(201);
        QTest::newRow("colour without any size in stock moves to the first size")
            << QList<qint64>{red} << Selection{{colourId, black}}
            << Selection{{colourId, black}, {sizeId, small}} << qint64(1);
    }
    void aPickOfAValueSettlesTheWholeSelection() {
        QFETCH(QList<qint64>, colourOrder);
        QFETCH(Selection, picks);
        QFETCH(Selection, selection);
        QFETCH(qint64, variationId);
        QList<qint64> order = colourOrder;
        // Rows name just the colours that matter. The rest are appended so that the garment always
        // offers all four and any colour can be picked.
        for (qint64 id : {black, red, blue, white})
            if (!order.contains(id))
                order.append(id);
        VariationPickerState state(garment(order), false, std::nullopt, nullptr);
        QSignalSpy changed(&state, &VariationPickerState::changed);
        for (const auto &[attribute, value] : picks)
            state.selectAttribute(attribute, value);
        // Each pick must emit the signal once, even when it changes both colour and size; a second
        // signal would expose a half-settled selection to listeners.
        QCOMPARE(changed.size(), picks.size());
        QCOMPARE(state.selectedAttributes(), selection);
        QCOMPARE(selectedVariationId(state), variationId);
        // Without a variation there is nothing to put on the cart, so the flag and the command
        // must both refuse.
        if (variationId < 0) {
            QVERIFY(!state.confirmAvailable());
            QVERIFY(!state.confirmCommand());
        }
    }

    // The ranking is shared colour first, stock second. In the second row variation 2 wins with 0
    // in stock over variation 3 with 5, because 2 keeps red while 3 keeps just the fit. Winners
    // are listed last in the first two rows, so their position cannot explain the result.
    void withoutTheExactCombinationTheBestScoringVariationWins_data() {
        QTest::addColumn<QList<int>>("candidates");
        QTest::addColumn<qint64>("winner");
        // Each holds L: 1 in stock sharing the colour, 2 out of stock sharing it, 3 and 4 in stock
        // sharing only the fit.
        QTest::newRow("in stock sharing the colour") << QList<int>{3, 2, 1} << qint64(1);
        QTest::newRow("out of stock sharing the colour") << QList<int>{3, 2} << qint64(2);
        QTest::newRow("in stock sharing another attribute") << QList<int>{3} << qint64(3);
        QTest::newRow("a tie keeps the earliest") << QList<int>{4, 3} << qint64(4);
    }
    void withoutTheExactCombinationTheBestScoringVariationWins() {
        QFETCH(QList<int>, candidates);
        QFETCH(qint64, winner);
        constexpr qint64 fitId = 3, slim = 31, regular = 32, loose = 33;
        // Takes the variation by value, so each call extends its own copy with a third attribute.
        auto withFit = [&](GarmentVariationModel made, qint64 fit) {
            made.attributes.append(VariationAttributeModel{fitId, "Fit", fit, QString::number(fit)});
            return made;
        };
        const QMap<int, GarmentVariationModel> holdingLarge{
            {1, withFit(variation(1, red, large, 5), regular)},
            {2, withFit(variation(2, red, large, 0), loose)},
            {3, withFit(variation(3, blue, large, 5), slim)},
            {4, withFit(variation(4, white, large, 5), slim)}};
        ProductModel shirt = garment({red, blue, white, black});
        shirt.attributes.append(AttributeModel{
            fitId,
            "Fit",
            0,
            1,
            {{slim, "31", "31", 0, 1}, {regular, "32", "32", 0, 1}, {loose, "33", "33", 0, 1}}});
        // Replaces the garment's variations with a single start, red M slim. No candidate is red L
        // slim, so picking L never finds an exact match and the scoring has to decide.
        shirt.variations = {withFit(variation(9, red, medium, 5), slim)};
        for (int candidate : candidates)
            shirt.variations.append(holdingLarge.value(candidate));
        VariationPickerState state(shirt, false, std::nullopt, nullptr);
        QCOMPARE(state.selectedAttributes(), (Selection{{colourId, red}, {sizeId, medium}, {fitId, slim}}));
        state.selectAttribute(sizeId, large);
        QCOMPARE(selectedVariationId(state), winner);
        // The winner's whole combination is adopted, including the fit: when variation 1 wins,
        // slim becomes regular.
        QCOMPARE(state.selectedAttributes(), asSelection(holdingLarge.value(int(winner))));
    }

    // The value asked about is combined with the rest of the current pick, here red M. Asking for
    // blue therefore means blue M, which is at 0, although blue S has 3.
    void theStockOfAValueCountsWhatIsInStockUnderTheRestOfThePick_data() {
        QTest::addColumn<ProductModel>("product");
        QTest::addColumn<qint64>("attribute");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("stock");
        ProductModel untracked = redFirst();
        // Switching tracking off on the product outweighs its variations, which are still marked
        // as tracked: red S then reports 999 instead of 0.
        untracked.product_qty_type = QStringLiteral("no");
        ProductModel plain = product(5, 2, QStringLiteral("6"));
        ProductModel noStockText = product(5, 2, std::nullopt);
        ProductModel unreadable = product(5, 2, QStringLiteral("x"));
        QTest::newRow("red M under red") << redFirst() << sizeId << medium << qint64(5);
        QTest::newRow("red S at 0") << redFirst() << sizeId << small << qint64(0);
        QTest::newRow("a colour under the chosen size: red M") << redFirst() << colourId << red << qint64(5);
        QTest::newRow("a colour under the chosen size: blue M at 0")
            << redFirst() << colourId << blue << qint64(0);
        QTest::newRow("untracked product") << untracked << sizeId << small << qint64(999);
        QTest::newRow("no variations: the product's stock") << plain << sizeId << small << qint64(6);
        // Missing and unreadable stock texts both fall back to 99, which differs from the 999 of
        // an untracked product.
        QTest::newRow("no variations, no stock text") << noStockText << sizeId << small << qint64(99);
        QTest::newRow("no variations, unreadable stock") << unreadable << sizeId << small << qint64(99);
    }
    void theStockOfAValueCountsWhatIsInStockUnderTheRestOfThePick() {
        // QFETCH declares a local with the column's name, so inside this body "product" is the
        // row's value and hides the builder function.
        QFETCH(ProductModel, product);
        QFETCH(qint64, attribute);
        QFETCH(qint64, value);
        QFETCH(qint64, stock);
        const VariationPickerState state(product, false, std::nullopt, nullptr);
        QCOMPARE(state.stockForValue(attribute, value), stock);
    }

    // On a switch the quantity comes from the new variation's cart line or starts at 1, and is
    // then limited by the stock. Red L has 2, so a line asking for 5 gives 2.
    void aSwitchOfVariationTakesItsLineQuantityClampedToItsStock_data() {
        QTest::addColumn<qint64>("lineQuantity");
        QTest::addColumn<qint64>("quantity");
        QTest::newRow("no line: 1") << qint64(0) << qint64(1);
        QTest::newRow("its line's quantity") << qint64(2) << qint64(2);
        QTest::newRow("clamped to the stock of 2") << qint64(5) << qint64(2);
    }
    void aSwitchOfVariationTakesItsLineQuantityClampedToItsStock() {
        QFETCH(qint64, lineQuantity);
        QFETCH(qint64, quantity);
        CartEngineFixture fixture;
        const ProductModel shirt = redFirst();
        if (lineQuantity > 0)
            fixture.cart().setItems({lineOfVariation(shirt, 103, lineQuantity)});
        // Opening a product already in the cart without an edited line would start from that cart
        // line. An edited line of product 41 prevents this, so the switch to L is what brings in
        // the line of variation 103.
        ProductModel other = shirt;
        other.id = 41;
        VariationPickerState state(shirt, true, lineOf(other, 1, -9), &fixture.engine());
        // The edited line belongs to another product, so the pick starts at red M.
        QCOMPARE(selectedVariationId(state), 102);
        state.increaseQuantity();
        state.increaseQuantity();
        state.increaseQuantity();
        // The count reaches 4 on red M. The expected 1 or 2 after the switch proves that it is not
        // carried over to L, not even cut down to the stock.
        QCOMPARE(state.quantity(), 4);
        state.selectAttribute(sizeId, large);
        QCOMPARE(selectedVariationId(state), 103);
        QCOMPARE(state.quantity(), int(quantity));
    }

    // Picking the values that are already selected resolves to variation 102 again, so the count
    // of 3 is kept and not reset to 1.
    void thePickOfTheSameVariationKeepsTheUsersQuantity() {
        VariationPickerState state(redFirst(), false, std::nullopt, nullptr);
        state.increaseQuantity();
        state.increaseQuantity();
        state.selectAttribute(colourId, red);
        state.selectAttribute(sizeId, medium);
        QCOMPARE(selectedVariationId(state), 102);
        QCOMPARE(state.quantity(), 3);
        // Red M holds 5: the stepper stops there.
        state.increaseQuantity();
        state.increaseQuantity();
        QVERIFY(!state.canIncrease());
        // A step beyond the limit is ignored, so the count stays at 5 even when a caller does not
        // ask canIncrease first.
        state.increaseQuantity();
        QCOMPARE(state.quantity(), 5);
    }

    // The clues in a row point to different variations to show which one wins: id 201 beats the
    // SKU of 103, and that SKU beats the summary of 201. An id of 0 counts as no id, so the search
    // moves on to the SKU.
    void anEditedLineFindsItsVariationByIdThenSkuThenSummary_data() {
        QTest::addColumn<std::optional<qint64>>("variationId");
        QTest::addColumn<std::optional<QString>>("sku");
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<qint64>("found");
        const QString blueSmall = variation(201, blue, small, 3).attributeSummary();
        QTest::newRow("by id") << std::optional<qint64>(201) << std::optional<QString>("SKU-103")
                               << std::optional<QString>() << qint64(201);
        QTest::newRow("by sku in any case") << std::optional<qint64>(0) << std::optional<QString>("sku-103")
                                            << std::optional<QString>(blueSmall) << qint64(103);
        QTest::newRow("by summary in any case") << std::optional<qint64>() << std::optional<QString>()
                                                << std::optional<QString>(blueSmall.toUpper()) << qint64(201);
        QTest::newRow("an unknown id finds nothing: the default pick")
            << std::optional<qint64>(999) << std::optional<QString>() << std::optional<QString>()
            << qint64(102);
    }
    void anEditedLineFindsItsVariationByIdThenSkuThenSummary() {
        QFETCH(std::optional<qint64>, variationId);
        QFETCH(std::optional<QString>, sku);
        QFETCH(std::optional<QString>, summary);
        QFETCH(qint64, found);
        const ProductModel shirt = redFirst();
        ProductModel line = lineOf(shirt, 2, 7);
        // An id of 0 and no attributes leave nothing to read from the stored variation, so the
        // picker has to use the line's separate fields.
        GarmentVariationModel withoutPairs;
        withoutPairs.variationId = 0;
        line.selectedVariation = withoutPairs;
        line.variationId = variationId;
        line.variationSku = sku;
        line.variationAttributesSummary = summary;
        const VariationPickerState state(shirt, true, line, nullptr);
        QCOMPARE(selectedVariationId(state), found);
        // The quantity comes from the line even when its variation was not found and the default
        // pick took over.
        QCOMPARE(state.quantity(), 2);
    }

    void theLineGivesItsNoteAndAddons() {
        ProductModel tea = product(5, 2.0);
        tea.addons = {addon(3, 0.25), addon(7, 0.5)};
        ProductModel line = lineOf(tea, 1, 4);
        // With no add-on records on the line, the picker has to read the id and quantity lists.
        line.addons.clear();
        line.specialRequest = QStringLiteral("extra hot, pos, pos ");
        line.selectedAddonIds = QStringList{"3", "x", "7"};
        line.selectedAddonQtys = QStringList{"2"};
        const VariationPickerState state(tea, true, line, nullptr);
        QCOMPARE(state.note(), QString("extra hot"));
        // Quantities are matched by position: "3" takes 2, "x" is no id and is skipped, and "7" in
        // third place has no quantity and counts 1. The total is therefore 2.0 + 0.5 + 0.5 = 3.0.
        QCOMPARE(state.addonQuantities(), (Selection{{3, 2}, {7, 1}}));
        QCOMPARE(state.calculatedTotal(), 2.0 + 2 * 0.25 + 0.5);

        // The copy still has the id lists, but now also a record. The record takes precedence: its
        // id 99 is unknown, so its title leads to add-on 7, and its qty of 3 is used.
        ProductModel resolved = line;
        AddonModel chosen = addon(99, 0.5);
        chosen.title = QStringLiteral("Addon 7");
        chosen.qty = 3;
        resolved.addons = {chosen};
        const VariationPickerState byName(tea, true, resolved, nullptr);
        QCOMPARE(byName.addonQuantities(), (Selection{{7, 3}}));
    }

    // The active flag is read in any case, as "YES" shows, and is the source of both the quantity
    // of 1 or 0 and the status.
    void aDefaultVariationStandsInForAPlainProduct_data() {
        QTest::addColumn<QString>("active");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<QString>("status");
        QTest::newRow("active") << "YES" << qint64(1) << "in_stock";
        QTest::newRow("inactive") << "no" << qint64(0) << "out_of_stock";
    }
    void aDefaultVariationStandsInForAPlainProduct() {
        QFETCH(QString, active);
        QFETCH(qint64, quantity);
        QFETCH(QString, status);
        ProductModel plain = product(5, 6.0);
        plain.offer_price = 4.5;
        plain.is_active = active;
        const VariationPickerState state(plain, false, std::nullopt, nullptr);
        // QVERIFY leaves the test when it fails, so the dereference below is reached just when a
        // variation exists.
        QVERIFY(state.selectedVariation());
        const GarmentVariationModel &stand = *state.selectedVariation();
        QCOMPARE(stand.variationId, 0);
        QCOMPARE(stand.price, 6.0);
        QCOMPARE(stand.offerPrice, 4.5);
        QCOMPARE(stand.quantity, quantity);
        QCOMPARE(stand.stockStatus, status);
        // The default variation's quantity of 1 or 0 does not cap the stepper; the product counts
        // as untracked in both rows.
        QCOMPARE(state.maxSelectableQuantity(), VariationPickerState::untrackedLimit);
    }

    // Two questions pick the operation: what the product has (variations, add-ons or neither), and
    // whether a line exists, given as the edited line or found in the cart. The target column
    // holds the line's id for an update and the product's id for an addition.
    void confirmingComesToOneOfSixOperations_data() {
        QTest::addColumn<ProductModel>("product");
        QTest::addColumn<QList<ProductModel>>("cart");
        QTest::addColumn<std::optional<ProductModel>>("cartItem");
        QTest::addColumn<int>("operation");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<qint64>("variationId");
        QTest::addColumn<QString>("addonIds");
        QTest::addColumn<QString>("addonQtys");
        QTest::addColumn<QString>("note");
        const AddonModel seven = addonWithLimits(7, 0.5, 0, 0);
        const AddonModel three = addonWithLimits(3, 0.25, 2, 0);
        const AddonModel eight = addonWithLimits(8, 1, 0, 0);
        ProductModel shirt = redFirst();
        shirt.addons = {three, seven, eight};
        ProductModel tea = product(5, 2.0);
        tea.addons = {three, seven, eight};
        ProductModel plain = product(6, 1.5);
        // Lines without add-ons of their own, so only the picker's ticks count.
        ProductModel shirtLine = lineOf(shirt, 1, 77);
        shirtLine.addons.clear();
        ProductModel teaLine = lineOf(tea, 1, 31);
        teaLine.addons.clear();
        const ProductModel plainLine = lineOf(plain, 1, 32);
        QTest::newRow("variation, no line")
            << shirt << QList<ProductModel>{} << std::optional<ProductModel>()
            << int(Operation::AddToCartWithVariation) << qint64(40) << qint64(102) << "7,3"
            << "1,2"
            << "gift wrap";
        QTest::newRow("variation, the edited line")
            << shirt << QList<ProductModel>{} << std::optional<ProductModel>(shirtLine)
            << int(Operation::UpdateCartItemVariation) << qint64(77) << qint64(102) << "7,3"
            << "1,2"
            << "gift wrap";
        QTest::newRow("add-ons, no line")
            << tea << QList<ProductModel>{} << std::optional<ProductModel>()
            << int(Operation::AddToCartWithAddons) << qint64(5) << qint64(0) << "7,3"
            << "1,2"
            << "gift wrap";
        QTest::newRow("add-ons, a line in the cart")
            << tea << QList<ProductModel>{teaLine} << std::optional<ProductModel>()
            << int(Operation::UpdateCartItemAddons) << qint64(31) << qint64(0) << "7,3"
            << "1,2"
            << "gift wrap";
        QTest::newRow("plain, no line") << plain << QList<ProductModel>{} << std::optional<ProductModel>()
                                        << int(Operation::AddToCart) << qint64(6) << qint64(0) << ""
                                        << ""
                                        << "";
        QTest::newRow("plain, a line in the cart")
            << plain << QList<ProductModel>{plainLine} << std::optional<ProductModel>()
            << int(Operation::UpdateCartItemQuantity) << qint64(32) << qint64(0) << ""
            << ""
            << "";
    }
    void confirmingComesToOneOfSixOperations() {
        QFETCH(ProductModel, product);
        QFETCH(QList<ProductModel>, cart);
        QFETCH(std::optional<ProductModel>, cartItem);
        QFETCH(int, operation);
        QFETCH(qint64, target);
        QFETCH(qint64, variationId);
        QFETCH(QString, addonIds);
        QFETCH(QString, addonQtys);
        QFETCH(QString, note);
        CartEngineFixture fixture;
        fixture.cart().setItems(cart);
        VariationPickerState state(product, cartItem.has_value(), cartItem, &fixture.engine());
        if (!product.addons.isEmpty()) {
            // The tick order 7, 3 gives "7,3", with quantities "1,2" because 3 starts at its
            // minimum of 2. Setting 8 back to 0 removes it, so it is missing from both lists.
            state.setAddonTicked(7, true);
            state.setAddonTicked(3, true);
            state.setAddonTicked(8, true);
            state.proposeAddonQuantity(8, 0);
            state.setNote(QStringLiteral("  gift wrap "));
        }
        const std::optional<VariationPickerCommand> command = state.confirmCommand();
        QVERIFY(command);
        QCOMPARE(int(command->operation), operation);
        // Updates are addressed by the cart line's id and additions by the product's id, as a
        // product not yet in the cart has no line id.
        QCOMPARE(command->target.cartItemId.value_or(command->target.id), target);
        QCOMPARE(command->quantity, 1);
        QCOMPARE(command->variation ? command->variation->variationId : 0, variationId);
        QCOMPARE(command->addonIds, addonIds);
        QCOMPARE(command->addonQtys, addonQtys);
        QCOMPARE(command->note, note);
        // An added product must carry its chosen variation itself, because there is no existing
        // line to take it from.
        if (command->operation == Operation::AddToCartWithVariation) {
            QVERIFY(command->target.selectedVariation);
            QCOMPARE(command->target.variationId, variationId);
            QCOMPARE(command->target.variationSku, QString("SKU-102"));
        }
    }

    // Confirming has three results besides closing: a new cart line, the catalogue's entry and the
    // picker's own product all end up with variation 103.
    void aConfirmedPickGoesOnTheCartAndIntoTheCatalogue() {
        CartEngineFixture fixture;
        const ProductModel shirt = redFirst();
        fixture.engine().products()->setItems({shirt});
        VariationPickerState state(shirt, false, std::nullopt, &fixture.engine());
        QSignalSpy closing(&state, &VariationPickerState::closeRequested);
        state.selectAttribute(sizeId, large);
        state.confirm();
        QCOMPARE(closing.size(), 1);
        QCOMPARE(fixture.cart().size(), 1);
        QCOMPARE(fixture.line(0).variationId, 103);
        QCOMPARE(fixture.engine().products()->at(0).variationId, 103);
        QCOMPARE(state.product().variationId, 103);
    }

    void aPickAboveTheTrackedStockStaysOpenAndChangesNothing() {
        CartEngineFixture fixture;
        const ProductModel shirt = redFirst();
        // Red L holds 2; the line asks for 3, and an opening from a line is not clamped.
        VariationPickerState state(shirt, true, lineOfVariation(shirt, 103, 3), &fixture.engine());
        QCOMPARE(state.quantity(), 3);
        QSignalSpy closing(&state, &VariationPickerState::closeRequested);
        // Asking for 3 of 2 gives no command, and confirm then neither asks to close nor adds to
        // the cart, so the user can still lower the quantity.
        QVERIFY(!state.confirmCommand());
        state.confirm();
        QCOMPARE(closing.size(), 0);
        QCOMPARE(fixture.cart().size(), 0);
    }

    // The request to close still goes out, but the product is left without a chosen variation, so
    // nothing looks confirmed.
    void withoutAnEngineConfirmOnlyCloses() {
        VariationPickerState state(redFirst(), false, std::nullopt, nullptr);
        QSignalSpy closing(&state, &VariationPickerState::closeRequested);
        state.confirm();
        QCOMPARE(closing.size(), 1);
        QVERIFY(!state.product().selectedVariation);
    }

    void aNewPickOfAProductInTheCartStartsFromItsFirstLine() {
        CartEngineFixture fixture;
        const ProductModel shirt = redFirst();
        ProductModel first = lineOfVariation(shirt, 201, 2);
        first.cartItemId = 51;
        first.specialRequest = QStringLiteral("no tag, pos");
        ProductModel second = lineOfVariation(shirt, 102, 4);
        second.cartItemId = 52;
        fixture.cart().setItems({first, second});
        const VariationPickerState state(shirt, false, std::nullopt, &fixture.engine());
        QCOMPARE(selectedVariationId(state), 201);
        QCOMPARE(state.quantity(), 2);
        QCOMPARE(state.note(), QString("no tag"));
        QCOMPARE(state.confirmLabel(), QString("UPDATE CART"));
        const std::optional<VariationPickerCommand> command = state.confirmCommand();
        QVERIFY(command);
        QCOMPARE(int(command->operation), int(Operation::UpdateCartItemVariation));
        QCOMPARE(command->target.cartItemId, 51);
        QCOMPARE(command->quantity, 2);
    }

    // Colours are compared as alpha, red, green, blue: six digits get full alpha, while eight
    // digits carry it in front. Outer blanks are ignored. A word or a missing label gives the same
    // grey, which does not count as light.
    void swatchColoursAndTheirLightness_data() {
        QTest::addColumn<std::optional<QString>>("label");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<bool>("light");
        QTest::newRow("white") << std::optional<QString>("#FFFFFF") << QRgb(0xFFFFFFFF) << true;
        QTest::newRow("yellow") << std::optional<QString>(" #FFFF00 ") << QRgb(0xFFFFFF00) << true;
        QTest::newRow("navy") << std::optional<QString>("#1E3A8A") << QRgb(0xFF1E3A8A) << false;
        QTest::newRow("a colour word") << std::optional<QString>("navy") << QRgb(0xFF9E9E9E) << false;
        QTest::newRow("absent") << std::optional<QString>() << QRgb(0xFF9E9E9E) << false;
        QTest::newRow("eight digits carry alpha")
            << std::optional<QString>("#80FF0000") << QRgb(0x80FF0000) << false;
    }
    void swatchColoursAndTheirLightness() {
        QFETCH(std::optional<QString>, label);
        QFETCH(QRgb, colour);
        QFETCH(bool, light);
        QCOMPARE(VariationPickerState::swatchColour(label), colour);
        QCOMPARE(VariationPickerState::isLightColour(VariationPickerState::swatchColour(label)), light);
    }

    // The percentage is the saving relative to the base: 1.5 of 8 is 18.75, so 19, and 3 of 200 is
    // 1.5, so 2, where cutting off would give 1. An offer above the price gives 0, not a negative
    // discount.
    void theDiscountRoundsHalvesAwayFromZero_data() {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("effective");
        QTest::addColumn<int>("percent");
        QTest::newRow("8 against 6.5") << 8.0 << 6.5 << 19;
        QTest::newRow("a half rounds up") << 200.0 << 197.0 << 2;
        QTest::newRow("below half a percent") << 1000.0 << 996.0 << 0;
        QTest::newRow("an offer above the price") << 5.0 << 6.0 << 0;
    }
    void theDiscountRoundsHalvesAwayFromZero() {
        QFETCH(double, base);
        QFETCH(double, effective);
        QFETCH(int, percent);
        QCOMPARE(VariationPickerState::discountPercentOf(base, effective), percent);
    }
};

// Creates a core application without a GUI, which is enough because the picker state is tested
// without widgets. A test that needs a window or a widget would require a different main macro.
QTEST_GUILESS_MAIN(TestVariationPickerState)
#include "test_variation_picker_state.moc"
