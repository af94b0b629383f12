/*
 * Checks how the order controller turns cart lines, a discount and a delivery charge into a
 * subtotal, a total and an item count. Two builders make small cart lines, and a data table sends
 * them through one recalculation whose results are compared field by field. Further tests cover
 * the signals a recalculation sends and the difference between recalculating, which drops unusable
 * fees locally, and editing the cart, which clears the fees and marks them for removal.
 */
#include "cart_engine_fixture.h"

#include <QtTest>

// QTest::addColumn needs a type known to Qt's meta-type system, and the "lines" column carries
// this list.
Q_DECLARE_METATYPE(QList<ProductModel>)

namespace {

// The line costs 2 * 1.25 = 2.5 before add-ons, with add-on 7 at 0.5 and add-on 8 at 4 on offer.
// The two optional lists run in parallel: a quantity belongs to the id at the same position, and
// std::nullopt gives a line without that list.
ProductModel lineWithAddon(std::optional<QStringList> ids, std::optional<QStringList> quantities) {
    ProductModel line = lineOf(product(1, 1.25), 2, -1);
    line.addons = {addon(7, 0.5), addon(8, 4)};
    line.selectedAddonIds = std::move(ids);
    line.selectedAddonQtys = std::move(quantities);
    return line;
}

// The base is again 2 * 1.25 = 2.5, so a subtotal of 2.0 shows that an offer price of 1 replaced
// the price.
ProductModel offerLine(const QString &flag, double offerPrice) {
    ProductModel line = lineOf(product(2, 1.25), 2, -1);
    line.is_offer = flag;
    line.offer_price = offerPrice;
    return line;
}

} // namespace

// Each test builds its own CartEngineFixture, so no cart, fee or pending mark passes from one test
// or data row to the next.
class TestCartTotals : public QObject {
    Q_OBJECT

private slots:
    // Values must be streamed in the order and with the exact type of the columns, so whole
    // amounts are written 0.0 and not 0.
    void totalsFollowTheLines_data() {
        QTest::addColumn<QList<ProductModel>>("lines");
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("delivery");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("discountKept");
        QTest::addColumn<bool>("deliveryKept");
        QTest::addColumn<int>("count");

        const QList<ProductModel> eight{lineOf(product(3, 4), 2, 5)};
        // 2 * 1.25 + 2 * 0.5 = 3.5. Multiplying the add-on by the line quantity as well would give
        // 4.5.
        QTest::newRow("add-on chosen at 2 is not multiplied by the line quantity")
            << QList<ProductModel>{lineWithAddon(QStringList{"7"}, QStringList{"2"})} << "" << 0.0 << 0.0
            << 3.5 << 3.5 << false << false << 2;
        QTest::newRow("add-on quantity x counts 1")
            << QList<ProductModel>{lineWithAddon(QStringList{"7"}, QStringList{"x"})} << "" << 0.0 << 0.0
            << 3.0 << 3.0 << false << false << 2;
        QTest::newRow("no add-on quantities counts 1")
            << QList<ProductModel>{lineWithAddon(QStringList{"7"}, std::nullopt)} << "" << 0.0 << 0.0 << 3.0
            << 3.0 << false << false << 2;
        // Add-on 7 takes its quantity of 2 and add-on 8 falls back to 1: 2.5 + 2 * 0.5 + 1 * 4 =
        // 7.5.
        QTest::newRow("a shorter quantity list counts 1 for the rest")
            << QList<ProductModel>{lineWithAddon(QStringList{"7", "8"}, QStringList{"2"})} << "" << 0.0 << 0.0
            << 7.5 << 7.5 << false << false << 2;
        QTest::newRow("unknown add-on id adds 0")
            << QList<ProductModel>{lineWithAddon(QStringList{"9"}, QStringList{"1"})} << "" << 0.0 << 0.0
            << 2.5 << 2.5 << false << false << 2;
        QTest::newRow("offered add-ons that were not chosen add 0")
            << QList<ProductModel>{lineWithAddon(std::nullopt, std::nullopt)} << "" << 0.0 << 0.0 << 2.5
            << 2.5 << false << false << 2;
        QTest::newRow("is_offer yes with offer price 0 uses the price")
            << QList<ProductModel>{offerLine("yes", 0)} << "" << 0.0 << 0.0 << 2.5 << 2.5 << false << false
            << 2;
        QTest::newRow("is_offer yes with an offer price uses it")
            << QList<ProductModel>{offerLine("yes", 1)} << "" << 0.0 << 0.0 << 2.0 << 2.0 << false << false
            << 2;
        // The flag is compared with its case, so "Yes" leaves the offer off and the line stays at
        // 2.5.
        QTest::newRow("is_offer other than yes uses the price")
            << QList<ProductModel>{offerLine("Yes", 1)} << "" << 0.0 << 0.0 << 2.5 << 2.5 << false << false
            << 2;
        QTest::newRow("subtotal 8 with a discount of 10 drops the discount")
            << eight << "" << 10.0 << 0.0 << 8.0 << 8.0 << false << false << 2;
        QTest::newRow("a discount within the subtotal stays")
            << eight << "" << 3.0 << 0.0 << 8.0 << 5.0 << true << false << 2;
        QTest::newRow("Delivery adds its charge")
            << eight << "Delivery" << 0.0 << 2.0 << 8.0 << 10.0 << false << true << 2;
        // 8 - 1 + 2 = 9. Unlike the offer flag, the order type is matched whatever its case.
        QTest::newRow("home delivery in any case adds its charge")
            << eight << "Home DELIVERY" << 1.0 << 2.0 << 8.0 << 9.0 << true << true << 2;
        QTest::newRow("Dine In clears the delivery fields")
            << eight << "Dine In" << 0.0 << 2.0 << 8.0 << 8.0 << false << false << 2;
        // The order type alone does not keep the charge: without lines both fees go, and the total
        // is 0 instead of 2 - 3.
        QTest::newRow("an empty cart drops discount and delivery")
            << QList<ProductModel>{} << "Delivery" << 3.0 << 2.0 << 0.0 << 0.0 << false << false << 0;
        // 8 for the first line and 2.5 + 4 for the second make 14.5. The count adds the line
        // quantities, 2 + 2, and leaves add-ons out.
        QTest::newRow("two lines add up")
            << QList<ProductModel>{lineOf(product(3, 4), 2, 5),
                                   lineWithAddon(QStringList{"8"}, QStringList{"1"})}
            << "" << 0.0 << 0.0 << 14.5 << 14.5 << false << false << 4;
    }

    void totalsFollowTheLines() {
        QFETCH(QList<ProductModel>, lines);
        QFETCH(QString, orderType);
        QFETCH(double, discount);
        QFETCH(double, delivery);
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        fixture.cart().setItems(lines);
        engine.setOrderType(orderType);
        // A row with 0 sets none of these fields and expects them to be still 0 or empty after the
        // recalculation.
        if (discount > 0) {
            engine.setDiscountAmount(discount);
            engine.setDiscountType(QStringLiteral("amount"));
            engine.setDiscountValue(discount);
        }
        if (delivery > 0) {
            engine.setDeliveryCharge(delivery);
            engine.setDeliveryAmount(QStringLiteral("2.000"));
            engine.setDeliveryAddress(QStringLiteral("Block 4, Street 12"));
        }

        engine._recalcTotalsLocally();

        QFETCH(double, subtotal);
        QFETCH(double, total);
        QFETCH(bool, discountKept);
        QFETCH(bool, deliveryKept);
        QFETCH(int, count);
        QCOMPARE(engine.subtotal(), subtotal);
        QCOMPARE(engine.totalAmount(), total);
        QCOMPARE(engine.cartCount(), count);
        // The fuzzy comparison QCOMPARE uses for doubles accepts nothing but an exact zero against
        // 0.0, so a dropped discount has to be reset fully.
        QCOMPARE(engine.discountAmount(), discountKept ? discount : 0.0);
        QCOMPARE(engine.discountType(), discountKept ? QStringLiteral("amount") : QString());
        QCOMPARE(engine.discountValue(), discountKept ? discount : 0.0);
        QCOMPARE(engine.deliveryCharge(), deliveryKept ? delivery : 0.0);
        QCOMPARE(engine.deliveryAmount(), deliveryKept ? QStringLiteral("2.000") : QString());
        QCOMPARE(engine.deliveryAddress(), deliveryKept ? QStringLiteral("Block 4, Street 12") : QString());
        // Dropping them here is local only: nothing is marked for the back office.
        QVERIFY(!engine.cartSync().isDiscountRemovalPending());
        QVERIFY(!engine.cartSync().isDeliveryRemovalPending());
    }

    void totalsAnnounceTheirChanges() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        // The spies are attached before the lines are set, so a signal sent by setItems would
        // count too: one per value is allowed for both steps together.
        QSignalSpy subtotal(&engine, &OrderController::subtotalChanged);
        QSignalSpy total(&engine, &OrderController::totalAmountChanged);
        QSignalSpy count(&engine, &OrderController::cartCountChanged);
        fixture.cart().setItems({lineOf(product(3, 4), 2, 5)});
        engine._recalcTotalsLocally();
        QCOMPARE(subtotal.count(), 1);
        QCOMPARE(total.count(), 1);
        QCOMPARE(count.count(), 1);
        // The same lines give the same amounts, and an unchanged amount must not be announced
        // again.
        engine._recalcTotalsLocally();
        QCOMPARE(subtotal.count(), 1);
        QCOMPARE(total.count(), 1);
    }

    // The 0.8 is 10 percent of 2 * 4 = 8. Had the fees survived the edit, the total would be 8 -
    // 0.8 + 2 = 9.2, so 8.0 shows that both are gone. A plain recalculation would keep such fees
    // on a Delivery order and mark nothing.
    void anEditClearsTheFeesAndMarksTheirRemoval() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        engine.products()->setItems({product(3, 4)});
        engine.setOrderType(QStringLiteral("Delivery"));
        engine.setDeliveryCharge(2);
        engine.setDeliveryAmount(QStringLiteral("2"));
        engine.setDeliveryAddress(QStringLiteral("Block 4"));
        engine.setDiscountType(QStringLiteral("percentage"));
        engine.setDiscountValue(10);
        engine.setDiscountAmount(0.8);
        engine.setSelectedPaymentMethod(QStringLiteral("Cash"));

        engine.addToCart(engine.products()->at(0), 2);

        QCOMPARE(engine.subtotal(), 8.0);
        QCOMPARE(engine.totalAmount(), 8.0);
        QCOMPARE(engine.deliveryCharge(), 0.0);
        QCOMPARE(engine.deliveryAddress(), QString());
        QCOMPARE(engine.discountType(), QString());
        QCOMPARE(engine.discountValue(), 0.0);
        QVERIFY(engine.cartSync().isDeliveryRemovalPending());
        QVERIFY(engine.cartSync().isDiscountRemovalPending());
        // The chosen source and payment stay.
        QCOMPARE(engine.orderType(), QStringLiteral("Delivery"));
        QCOMPARE(engine.selectedPaymentMethod(), QStringLiteral("Cash"));
    }

    // The edit still raises the cart version from its start to 1, but with no fee set there is no
    // removal to mark.
    void anEditWithoutFeesMarksNothing() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        engine.addToCart(product(3, 4));
        QVERIFY(!engine.cartSync().isDeliveryRemovalPending());
        QVERIFY(!engine.cartSync().isDiscountRemovalPending());
        QCOMPARE(engine.cartSync().cartVersion(), 1);
    }

    void moneyShowsThreeDecimalsAndTheCode() {
        CartEngineFixture fixture;
        QCOMPARE(fixture.engine().formatMoney(3.5), QStringLiteral("3.500 KWD"));
    }
};

// A QCoreApplication is enough here, as no window is shown. The .moc include below is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCartTotals)
#include "test_cart_totals.moc"
