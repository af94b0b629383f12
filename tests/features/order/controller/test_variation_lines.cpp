/*
 * Drives an OrderController through CartEngineFixture and checks how adds, edits and repeats of
 * lines with add-ons or variations change the cart and what they leave for the back office. Small
 * builders make the products; each test then acts through the engine and reads the result from the
 * cart, the sync queue, the shown notices or the calls the repository recorded. Online, the first
 * add leaves the queue at once, so later changes are read as operations queued behind it. Offline,
 * everything stays queued. Operations carry the line's resulting quantity, not the amount just
 * added.
 */
#include "cart_engine_fixture.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/services/connectivity_service.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/test_network.h"

#include <QtTest>

namespace {

VariationAttributeModel attribute(qint64 id, const QString &name, qint64 valueId, const QString &value) {
    return VariationAttributeModel{id, name, valueId, value};
}

// The id drives every distinguishing value: 12 gives SKU-12, barcode B12 and size value id 32. The
// color stays Red, so two variations built here differ in size only when the caller passes another
// size. A qtyType of "yes" makes the stock a limit for the line, "no" lifts it.
GarmentVariationModel variation(qint64 id, qint64 stock, const QString &size = QStringLiteral("M"),
                                const QString &qtyType = QStringLiteral("yes")) {
    GarmentVariationModel made;
    made.variationId = id;
    made.sku = QStringLiteral("SKU-%1").arg(id);
    made.price = 4;
    made.quantity = stock;
    made.stockStatus = QStringLiteral("in_stock");
    made.barcode = QStringLiteral("B%1").arg(id);
    made.productQtyType = qtyType;
    made.attributes = {attribute(1, QStringLiteral("Color"), 10, QStringLiteral("Red")),
                       attribute(2, QStringLiteral("Size"), 20 + id, size)};
    return made;
}

// The product id is fixed at 9, the id the lookup tests pass to findCartItemForVariation. The
// shirt's own price of 3.5 differs from the variation price of 4, so a line priced from the wrong
// source shows up.
ProductModel shirt(QList<GarmentVariationModel> variations) {
    ProductModel made = product(9, 3.5, std::nullopt, QStringLiteral("Shirt"));
    made.product_item_type = QStringLiteral("variation");
    made.variations = std::move(variations);
    return made;
}

// Three add-ons are on offer so that a test choosing one or two can tell chosen from offered.
// Their prices differ, which lets a subtotal reveal which add-ons were counted.
ProductModel withAddons() {
    ProductModel made = product(5, 2.0, QStringLiteral("100"), QStringLiteral("Tea"));
    made.addon_available = true;
    made.addons = {addon(3, 0.25), addon(7, 0.5), addon(8, 1.0)};
    return made;
}

// The arguments of the back-office add the sync worker sent last; it sends the first operation at once.
QVariantMap sentAdd(const CartEngineFixture &fixture) {
    // callsNamed gives positions in the repository's call list, so the last one is the latest add.
    // With no add recorded the map is empty and each value read from it converts to an empty text
    // or 0; callers therefore wait with QTRY_COMPARE before reading.
    const QList<int> adds = fixture.repository->callsNamed(QStringLiteral("addToCart"));
    if (adds.isEmpty())
        return {};
    return fixture.repository->call(adds.last()).args;
}

} // namespace

class TestVariationLines : public QObject {
    Q_OBJECT

    std::unique_ptr<TestNetwork> m_network;

private slots:
    // Qt Test runs init and cleanup around every test function and every data row, so a network
    // switched offline in one is replaced before the next begins.
    void init() { m_network = std::make_unique<TestNetwork>(); }
    void cleanup() { m_network.reset(); }

    void theSameAddonsTwiceMakeOneLineSentAtOnce() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        const ProductModel tea = withAddons();
        // Ids and quantities are parallel comma lists: "3,7" with "2,1" means two of add-on 3 and
        // one of add-on 7. The 1 after the product is the number of teas and the last argument is
        // the note.
        engine.addToCartWithAddons("3,7", "2,1", tea, 1, "");
        // The immediate path: sent without waiting for any debounce.
        QTRY_COMPARE(fixture.repository->callsNamed("addToCart").size(), 1);
        const QVariantMap first = sentAdd(fixture);
        QCOMPARE(first.value("addonIds").toString(), QString("3,7"));
        QCOMPARE(first.value("addonQtys").toString(), QString("2,1"));
        QCOMPARE(first.value("quantity").toLongLong(), 1);
        // The same ids with the same quantities and note land on the existing line, which goes
        // from 1 to 2 instead of gaining a twin.
        engine.addToCartWithAddons("3,7", "2,1", tea, 1, "");
        QCOMPARE(fixture.cart().size(), 1);
        QCOMPARE(fixture.line(0).cartQuantity, 2);
        QCOMPARE(fixture.line(0).selectedAddonIds, QStringList({"3", "7"}));
        // Two of add-on 3 and one of 7 on each of the two teas.
        QCOMPARE(engine.subtotal(), 2 * 2.0 + 2 * 0.25 + 0.5);
        // The second waits only for the first's answer, not for a debounce.
        QVERIFY(engine.cartSync().queue().waiting().empty());
        QCOMPARE(engine.cartSync().queue().queued().size(), 1);
        // A line that already exists needs only a quantity change, hence setQty. It holds the new
        // total of 2 and repeats the add-ons, and its key is the line's own cartItemId, which ties
        // the operation to that line.
        const PendingCartSyncOp &op = engine.cartSync().queue().queued().first();
        QCOMPARE(op.action, CartSyncActionType::setQty);
        QCOMPARE(op.quantity, 2);
        QCOMPARE(op.addonIds, QString("3,7"));
        QCOMPARE(op.addonQtys, QString("2,1"));
        QCOMPARE(op.lineKey, *fixture.line(0).cartItemId);

        // A different add-on set is a different line. Its operation is an upsert, queued after the
        // setQty of the first line, so the queue keeps one entry for each.
        engine.addToCartWithAddons("8", "1", tea, 1, "");
        QCOMPARE(fixture.cart().size(), 2);
        QCOMPARE(fixture.line(1).cartQuantity, 1);
        QCOMPARE(fixture.line(1).addons.size(), 1);
        QCOMPARE(engine.cartSync().queue().queued().size(), 2);
        QCOMPARE(engine.cartSync().queue().queued().last().action, CartSyncActionType::upsert);
        QCOMPARE(engine.cartSync().queue().queued().last().addonIds, QString("8"));
    }

    void aNewAddonLineHoldsOnlyTheChosenAddons() {
        CartEngineFixture fixture;
        fixture.engine().addToCartWithAddons("7", "3", withAddons(), 1, "no sugar");
        // The tea offers add-ons 3, 7 and 8, but the line keeps only 7, with the chosen quantity
        // of 3 written into it.
        const ProductModel &line = fixture.line(0);
        QCOMPARE(line.addons.size(), 1);
        QCOMPARE(line.addons.first().id, 7);
        QCOMPARE(line.addons.first().qty, 3);
        QCOMPARE(line.specialRequest, QString("no sugar"));
    }

    void variationStockLimitsTheLine_data() {
        QTest::addColumn<QString>("qtyType");
        QTest::addColumn<bool>("accepted");
        // 4 in the cart plus 2 more makes 6, above the stock of 5. The add is refused as a whole:
        // the line stays at 4 and is not topped up to 5.
        QTest::newRow("tracked stock 5, line of 4, adding 2") << "yes" << false;
        QTest::newRow("untracked") << "no" << true;
    }
    void variationStockLimitsTheLine() {
        QFETCH(QString, qtyType);
        QFETCH(bool, accepted);
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        const GarmentVariationModel medium = variation(12, 5, "M", qtyType);
        const ProductModel product = shirt({medium});
        engine.addToCartWithVariation(product, 4, medium);
        QCOMPARE(fixture.cart().size(), 1);
        // Dropping earlier notices lets the checks below count only what the second add shows.
        kit::Notices::instance().reset();
        engine.addToCartWithVariation(product, 2, medium);
        QCOMPARE(fixture.line(0).cartQuantity, accepted ? 6 : 4);
        const auto &shown = kit::Notices::instance().shown();
        if (accepted) {
            QVERIFY(shown.empty());
            QCOMPARE(engine.cartSync().queue().queued().last().quantity, 6);
        } else {
            QCOMPARE(shown.size(), size_t(1));
            QCOMPARE(shown.front().title, QString("Out of Stock"));
            QCOMPARE(shown.front().message, QString("Shirt (Color: Red · Size: M) - only 5 available"));
            QCOMPARE(shown.front().background, QColor(0xD3, 0x2F, 0x2F));
        }
    }

    void aVariationLineCarriesTheVariation() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        // Picture, price and offer price are set on the variation so that the line can be seen to
        // take them from there and not from the shirt.
        GarmentVariationModel large = variation(13, 3, "L");
        large.image = QStringLiteral("v13.png");
        large.offerPrice = 3;
        large.price = 4;
        // The two nullopt arguments are the add-on ids and quantities; the note comes last.
        engine.addToCartWithVariation(shirt({large}), 1, large, std::nullopt, std::nullopt, QString("gift"));
        const ProductModel &line = fixture.line(0);
        QCOMPARE(line.variationId, 13);
        QCOMPARE(line.variationSku, QString("SKU-13"));
        QCOMPARE(line.variationAttributesSummary, QString("Color: Red · Size: L"));
        QCOMPARE(line.image, QString("v13.png"));
        QCOMPARE(line.price, large.effectivePrice());
        QCOMPARE(line.specialRequest, QString("gift"));
        // The send happens after the call returns, so the test spins the event loop until the
        // repository has recorded it.
        QTRY_COMPARE(fixture.repository->callsNamed("addToCart").size(), 1);
        const QVariantMap sent = sentAdd(fixture);
        QCOMPARE(sent.value("variationId").toLongLong(), 13);
        QCOMPARE(sent.value("sku").toString(), QString("SKU-13"));
        QCOMPARE(sent.value("barcode").toString(), QString("B13"));
        QCOMPARE(sent.value("specialRequest").toString(), QString("gift"));
    }

    void anOutOfStockVariationIsRefused() {
        CartEngineFixture fixture;
        GarmentVariationModel gone = variation(12, 5);
        // The stock of 5 would cover the one piece asked for, so the refusal rests on the status
        // text alone.
        gone.stockStatus = QStringLiteral("OUT_OF_STOCK");
        fixture.engine().addToCartWithVariation(shirt({gone}), 1, gone);
        QCOMPARE(fixture.cart().size(), 0);
        QCOMPARE(kit::Notices::instance().shown().back().message,
                 QString("Shirt (Color: Red · Size: M) Out of Stock"));
    }

    void offlineVariationAddsAreQueuedWithTheirVariation() {
        CartEngineFixture fixture;
        // The network goes down before the first add; otherwise that add would leave at once and
        // the second would be queued as a separate operation.
        m_network->setOnline(false);
        OrderController &engine = fixture.engine();
        engine.setDiscountAmount(0.5);
        engine.setDiscountType("amount");
        const GarmentVariationModel medium = variation(12, 5);
        const ProductModel product = shirt({medium});
        engine.addToCartWithVariation(product, 1, medium);
        // Nothing is in flight, so the second add folds into the waiting operation: one entry with
        // quantity 2, still carrying the variation id and SKU.
        engine.addToCartWithVariation(product, 1, medium);
        QCOMPARE(fixture.cart().size(), 1);
        QCOMPARE(fixture.line(0).cartQuantity, 2);
        // Offline adds keep the checkout's discount.
        QCOMPARE(engine.discountType(), QString("amount"));
        QCOMPARE(engine.cartSync().queue().queued().size(), 1);
        QCOMPARE(engine.cartSync().queue().queued().first().variationId, 12);
        QCOMPARE(engine.cartSync().queue().queued().first().sku, QString("SKU-12"));
        QCOMPARE(engine.cartSync().queue().queued().first().quantity, 2);
        // Nothing went to the back office: the queue sends once the network is back.
        QVERIFY(!fixture.repository->calls().contains("addToCart"));
    }

    // Each row describes the only line in the cart; the search is for variation 12 with SKU-12,
    // Red, size M.
    void theLineOfAVariationIsFoundByIdSkuOrAttributes_data() {
        QTest::addColumn<std::optional<qint64>>("lineVariationId");
        QTest::addColumn<std::optional<QString>>("lineSku");
        QTest::addColumn<bool>("withAttributes");
        QTest::addColumn<bool>("found");
        QTest::newRow("by id") << std::optional<qint64>(12) << std::optional<QString>() << false << true;
        // Ids 14 and 12 differ, yet the equal SKU is enough: a differing id does not rule a line
        // out.
        QTest::newRow("other id") << std::optional<qint64>(14) << std::optional<QString>("SKU-12") << false
                                  << true;
        // The SKU is compared trimmed and without regard to case, so " sku-12 " equals SKU-12.
        QTest::newRow("id 0, by SKU in another case")
            << std::optional<qint64>(0) << std::optional<QString>(" sku-12 ") << false << true;
        QTest::newRow("SKU null is no SKU")
            << std::optional<qint64>(0) << std::optional<QString>("NULL") << false << false;
        QTest::newRow("id 0, by attributes")
            << std::optional<qint64>(0) << std::optional<QString>() << true << true;
    }
    void theLineOfAVariationIsFoundByIdSkuOrAttributes() {
        QFETCH(std::optional<qint64>, lineVariationId);
        QFETCH(std::optional<QString>, lineSku);
        QFETCH(bool, withAttributes);
        QFETCH(bool, found);
        CartEngineFixture fixture;
        ProductModel line = lineOf(shirt({}), 1, 40);
        line.variationId = lineVariationId;
        line.variationSku = lineSku;
        if (withAttributes) {
            // Id 0 and a cleared SKU leave only the attributes to match. The size value id is 20
            // here and 32 in the wanted variation, so the match rests on names and values, not on
            // value ids.
            GarmentVariationModel chosen = variation(0, 5);
            chosen.sku.clear();
            line.selectedVariation = chosen;
        }
        fixture.cart().append(line);
        const auto match = fixture.engine().findCartItemForVariation(9, variation(12, 5));
        QCOMPARE(match.has_value(), found);
    }

    // Different add-ons split one variation into two lines, while the lookup is given only product
    // and variation. It returns the first of them.
    void findCartItemForVariationIgnoresAddonsAndNote() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        const GarmentVariationModel medium = variation(12, 9);
        const ProductModel product = shirt({medium});
        engine.addToCartWithVariation(product, 1, medium, QString("3"), QString("1"), QString());
        engine.addToCartWithVariation(product, 1, medium, QString("7"), QString("1"), QString());
        QCOMPARE(fixture.cart().size(), 2);
        QCOMPARE(engine.findCartItemForVariation(9, medium)->cartItemId, fixture.line(0).cartItemId);
    }

    void clearingALinesAddonsLeavesItWithout() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        engine.addToCartWithAddons("3", "1", withAddons(), 1, "hot");
        // The add is on its way; the edit waits behind it.
        QVERIFY(engine.cartSync().queue().queued().isEmpty());
        // The 2 replaces the quantity of 1 rather than adding to it. Empty texts clear the
        // choices: the line's optional fields become null, not empty lists.
        engine.updateCartItemAddons("", "", fixture.line(0), 2, "");
        const ProductModel &line = fixture.line(0);
        QCOMPARE(line.cartQuantity, 2);
        QVERIFY(!line.selectedAddonIds);
        QVERIFY(!line.selectedAddonQtys);
        QVERIFY(!line.specialRequest);
        QVERIFY(line.addons.isEmpty());
        QCOMPARE(engine.cartSync().queue().queued().size(), 1);
        // The add-ons changed along with the quantity, so the whole line is sent as an upsert with
        // empty add-on ids.
        QCOMPARE(engine.cartSync().queue().queued().first().action, CartSyncActionType::upsert);
        QCOMPARE(engine.cartSync().queue().queued().first().addonIds, QString());
        QCOMPARE(engine.cartSync().queue().queued().first().quantity, 2);
    }

    void movingALineToAnotherVariation() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        const GarmentVariationModel medium = variation(12, 9);
        const GarmentVariationModel large = variation(13, 2, "L");
        const ProductModel product = shirt({medium, large});
        engine.addToCartWithVariation(product, 1, medium);
        // A copy taken before any change serves as the handle for both edits below.
        const ProductModel before = fixture.line(0);
        // Three pieces exceed the large shirt's stock of 2. The edit is refused before anything
        // moves, so the line is still variation 12.
        engine.updateCartItemVariation("", "", before, 3, "", large);
        QCOMPARE(fixture.line(0).variationId, 12);
        QCOMPARE(kit::Notices::instance().shown().back().message,
                 QString("Shirt (Color: Red · Size: L) - only 2 available"));
        // Two pieces fit exactly. The line changes in place and keeps its cartItemId, so the
        // upsert names the same line with its new variation.
        engine.updateCartItemVariation("", "", before, 2, "", large);
        QCOMPARE(fixture.cart().size(), 1);
        QCOMPARE(fixture.line(0).variationId, 13);
        QCOMPARE(fixture.line(0).cartQuantity, 2);
        QCOMPARE(fixture.line(0).cartItemId, before.cartItemId);
        QCOMPARE(engine.cartSync().queue().queued().last().variationId, 13);
        QCOMPARE(engine.cartSync().queue().queued().last().action, CartSyncActionType::upsert);
    }

    void repeatRaisesTheLastLineWithAddons() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        const ProductModel tea = withAddons();
        engine.addToCartWithAddons("3", "2", tea, 1, "");
        // Put straight into the cart as the newest line, without add-ons. The repeat has to pass
        // over it and raise the older line that has some.
        fixture.cart().append(lineOf(product(5, 2.0, QStringLiteral("100"), "Tea"), 1, 77));
        engine.repeatLastAddon(tea);
        QCOMPARE(fixture.line(0).cartQuantity, 2);
        QCOMPARE(fixture.line(1).cartQuantity, 1);
        QCOMPARE(engine.cartSync().queue().queued().last().addonIds, QString("3"));
        QCOMPARE(engine.cartSync().queue().queued().last().addonQtys, QString("2"));
        QCOMPARE(engine.cartSync().queue().queued().last().quantity, 2);
    }

    // With no line to repeat, the product is added once without add-ons, although it offers three.
    void repeatWithoutALineAddsAPlainOne() {
        CartEngineFixture fixture;
        fixture.engine().repeatLastAddon(withAddons());
        QCOMPARE(fixture.cart().size(), 1);
        QCOMPARE(fixture.line(0).cartQuantity, 1);
        QVERIFY(fixture.line(0).addons.isEmpty());
    }
};

// Creates a QCoreApplication, whose event loop the QTRY checks need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestVariationLines)
#include "test_variation_lines.moc"
