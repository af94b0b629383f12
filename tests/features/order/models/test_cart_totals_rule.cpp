/*
 * Pins down the money figures that CartTotals::of derives from cart lines: subtotal, unit count,
 * whether the discount and the delivery charge are kept, and the total. The first test passes no
 * discount or charge, so total must equal subtotal; the second uses one line of quantity 1 and
 * varies the adjustments. Both are table-driven: Qt Test runs a _data slot first, then the slot of
 * the same name once per row. The builders in the unnamed namespace make the lines.
 */
#include "features/order/models/cart_totals.h"

#include <QtTest>

// The test table stores its cells by meta-type, so the list type must be known to that system
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(QList<ProductModel>)

namespace {

ProductModel line(double price, qint64 quantity) {
    ProductModel made;
    made.id = 1;
    made.price = price;
    made.cartQuantity = quantity;
    return made;
}

AddonModel addon(qint64 id, double price) {
    AddonModel made;
    made.id = id;
    made.price = price;
    return made;
}

// Two of a 4.0 burger with cheese (id 3, 0.5) twice and bacon (id 4, 1.25) without a quantity, and an
// add-on id the line does not offer.
ProductModel burgerWithAddons() {
    ProductModel made = line(4.0, 2);
    made.addons = {addon(3, 0.5), addon(4, 1.25)};
    made.selectedAddonIds = QStringList{"3", "4", "9"};
    // Quantities pair with the ids by position, so this 2 belongs to id 3 and id 4 has no entry.
    made.selectedAddonQtys = QStringList{"2"};
    return made;
}

} // namespace

class TestCartTotalsRule : public QObject {
    Q_OBJECT

private slots:
    void figuresOfTheLines_data() {
        QTest::addColumn<QList<ProductModel>>("lines");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<qint64>("count");

        QTest::newRow("empty") << QList<ProductModel>{} << 0.0 << qint64(0);
        // The count adds up quantities, 3 + 1 = 4, not lines.
        QTest::newRow("price times quantity")
            << QList<ProductModel>{line(2.5, 3), line(1.0, 1)} << 8.5 << qint64(4);
        // With is_offer at yes the offer price replaces the normal one: 2 × 7.0 = 14.0 rather than
        // 20.0.
        ProductModel offer = line(10.0, 2);
        offer.is_offer = QStringLiteral("yes");
        offer.offer_price = 7.0;
        QTest::newRow("offer price") << QList<ProductModel>{offer} << 14.0 << qint64(2);
        // The add-ons count once per line, not per unit: 8.0 + 2 × 0.5 + 1.25.
        QTest::newRow("chosen add-ons") << QList<ProductModel>{burgerWithAddons()} << 10.25 << qint64(2);
        ProductModel notOffered = burgerWithAddons();
        notOffered.addons.clear();
        QTest::newRow("add-ons the line does not carry")
            << QList<ProductModel>{notOffered} << 8.0 << qint64(2);
    }
    void figuresOfTheLines() {
        QFETCH(QList<ProductModel>, lines);
        QFETCH(double, subtotal);
        QFETCH(qint64, count);
        const CartTotals totals = CartTotals::of(lines, 0, 0, false);
        QCOMPARE(totals.subtotal, subtotal);
        QCOMPARE(totals.count, count);
        QCOMPARE(totals.total, subtotal);
    }

    void discountAndDeliveryCharge_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("delivery");
        QTest::addColumn<bool>("isDeliveryOrder");
        QTest::addColumn<bool>("keepsDiscount");
        QTest::addColumn<bool>("keepsDelivery");
        QTest::addColumn<double>("total");

        QTest::newRow("discount within the subtotal") << 20.0 << 5.0 << 0.0 << false << true << false << 15.0;
        QTest::newRow("discount of the whole subtotal")
            << 20.0 << 20.0 << 0.0 << false << true << false << 0.0;
        // A discount larger than the subtotal is dropped whole, not capped, so the total stays
        // 20.0; the row above shows that an equal one is still kept.
        QTest::newRow("discount above the subtotal")
            << 20.0 << 25.0 << 0.0 << false << false << false << 20.0;
        QTest::newRow("discount on an empty cart") << 0.0 << 5.0 << 0.0 << false << false << false << 0.0;
        QTest::newRow("delivery order") << 20.0 << 5.0 << 3.0 << true << true << true << 18.0;
        QTest::newRow("charge on another order type") << 20.0 << 0.0 << 3.0 << false << true << false << 20.0;
        // The cart still holds one line, at price 0. A zero subtotal cancels the charge, so the
        // total is 0.0 and not 3.0.
        QTest::newRow("empty delivery order") << 0.0 << 0.0 << 3.0 << true << false << false << 0.0;
    }
    void discountAndDeliveryCharge() {
        QFETCH(double, price);
        QFETCH(double, discount);
        QFETCH(double, delivery);
        QFETCH(bool, isDeliveryOrder);
        QFETCH(bool, keepsDiscount);
        QFETCH(bool, keepsDelivery);
        QFETCH(double, total);
        const QList<ProductModel> lines{line(price, 1)};
        const CartTotals totals = CartTotals::of(lines, discount, delivery, isDeliveryOrder);
        QCOMPARE(totals.keepsDiscount, keepsDiscount);
        QCOMPARE(totals.keepsDelivery, keepsDelivery);
        QCOMPARE(totals.total, total);
    }
};

// The class sits in a .cpp file, so the moc output must be included after it for Q_OBJECT to link.
QTEST_GUILESS_MAIN(TestCartTotalsRule)
#include "test_cart_totals_rule.moc"
