/*
 * Checks the checkout decisions one at a time: which sources ask for a details form, which order
 * types count as online, which source stands for dine in, and how table labels, discounts and the
 * split pay mode are worked out. A slot whose name ends in _data fills a table, and Qt Test runs
 * the slot of the same name without the suffix once per row, with QFETCH reading the columns by
 * name. The small helpers build models with just the fields a rule is tried on, leaving the rest
 * at their defaults. The slots share no state, so their order does not matter.
 */
#include "features/order/models/checkout_rules.h"

#include <QtTest>

#include <optional>

using Rules = CheckoutRules;

namespace {

// A type left out stays nullopt, which is a case of its own beside "pos" and "online": the online
// rule then has to go by the source's name.
OrderSourceModel source(qint64 id, const QString &name, std::optional<QString> type = std::nullopt) {
    OrderSourceModel model;
    model.id = id;
    model.name = name;
    model.sources_type = std::move(type);
    return model;
}

PayModeModel payMode(const QString &name) {
    PayModeModel mode;
    mode.name = name;
    return mode;
}

} // namespace

class TestCheckoutRules : public QObject {
    Q_OBJECT

private slots:
    void sourcesThatAskForDetailsFirst_data() {
        // The column names and types must match the QFETCH calls in the test body. The compiler
        // does not check this, so a mismatch shows up when the test runs.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asks");
        QTest::newRow("dine in") << "Dine In" << true;
        QTest::newRow("home delivery, any case") << "HOME DELIVERY" << true;
        QTest::newRow("take away with a space") << "Take Away" << true;
        QTest::newRow("takeaway in one word") << "Takeaway" << true;
        QTest::newRow("an online channel") << "Talabat" << false;
        // A space or no space between the words is accepted, but a hyphen is not folded away, so
        // this spelling gives false. The dine-in lookup further down does accept a hyphenated
        // name.
        QTest::newRow("take-away with a hyphen is not told") << "Take-Away" << false;
    }

    void sourcesThatAskForDetailsFirst() {
        QFETCH(QString, name);
        QFETCH(bool, asks);
        // The id stays 1 in all rows, so a different answer between two rows can come from the
        // name alone.
        QCOMPARE(Rules::requiresDetailsForm(source(1, name)), asks);
    }

    void onlineOrderTypes_data() {
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QList<OrderSourceModel>>("sources");
        QTest::addColumn<bool>("online");
        // The three sources cover the three states of a type: "pos", "online" and none.
        const QList<OrderSourceModel> listed{source(3, "Talabat", "pos"), source(4, "Web Shop", "online"),
                                             source(5, "Deliveroo")};
        QTest::newRow("the source says online") << "Web Shop" << listed << true;
        // A type given by the listed source decides before its name is considered, so "pos" makes
        // this false.
        QTest::newRow("the source says pos over a known online name") << "Talabat" << listed << false;
        QTest::newRow("a source without a type falls back to its name") << "Deliveroo" << listed << true;
        QTest::newRow("an unlisted known channel") << "Cofe App" << listed << true;
        QTest::newRow("an unlisted counter sale") << "Dine In" << listed << false;
        // The lookup of a listed source is case-sensitive, unlike the details-form rule: "web
        // shop" does not find "Web Shop", so the "online" type is not used.
        QTest::newRow("the name must match exactly") << "web shop" << listed << false;
        QTest::newRow("no order type") << "" << listed << false;
    }

    void onlineOrderTypes() {
        QFETCH(QString, orderType);
        QFETCH(QList<OrderSourceModel>, sources);
        QFETCH(bool, online);
        QCOMPARE(Rules::isOnlineOrderType(orderType, sources), online);
    }

    void dineInSourceOfTheStore_data() {
        QTest::addColumn<QList<OrderSourceModel>>("sources");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        // Id 11 is not the built-in id 6, so this match rests on the name, and words after
        // "Dine-in" do no harm.
        QTest::newRow("found by name")
            << QList<OrderSourceModel>{source(2, "Delivery"), source(11, "Dine-in Hall")} << qint64(11)
            << "Dine-in Hall";
        QTest::newRow("found by its code")
            << QList<OrderSourceModel>{source(6, "Restaurant")} << qint64(6) << "Restaurant";
        // List order decides, not the kind of match: the source found by id 6 stands before the
        // one found by name and wins.
        QTest::newRow("the first that fits")
            << QList<OrderSourceModel>{source(6, "Restaurant"), source(9, "Dine In")} << qint64(6)
            << "Restaurant";
        QTest::newRow("none: the built-in one")
            << QList<OrderSourceModel>{source(2, "Delivery")} << qint64(6) << "Dine In";
    }

    void dineInSourceOfTheStore() {
        QFETCH(QList<OrderSourceModel>, sources);
        QFETCH(qint64, id);
        QFETCH(QString, name);
        const OrderSourceModel chosen = Rules::dineInSourceOf(sources);
        QCOMPARE(chosen.id, id);
        QCOMPARE(chosen.name, name);
    }

    void theBuiltInDineInSourceIsAnActiveCounterSource() {
        const OrderSourceModel builtIn = Rules::builtInDineInSource();
        QCOMPARE(builtIn.id, Rules::dineInCode);
        QCOMPARE(builtIn.is_active, std::optional<QString>(QStringLiteral("yes")));
        QCOMPARE(builtIn.sources_type, std::optional<QString>(QStringLiteral("pos")));
        // The fallback has to hold up under the other rules as well: it opens the details form
        // and, looked up in a list holding itself, is not online.
        QVERIFY(Rules::requiresDetailsForm(builtIn));
        QVERIFY(!Rules::isOnlineOrderType(builtIn.name, {builtIn}));
    }

    void tableLabels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        // The name is trimmed before the prefix goes on, so " 12 " becomes "Table No. 12" with one
        // space between.
        QTest::newRow("a bare number") << " 12 "
                                       << "Table No. 12";
        QTest::newRow("already a table") << "table 4"
                                         << "table 4";
        QTest::newRow("already a table, capitalised") << "Table 4"
                                                      << "Table 4";
        QTest::newRow("already a table in Arabic") << "طاولة 3"
                                                   << "طاولة 3";
        // A blank name gives an empty label, not a prefix with no number after it.
        QTest::newRow("blank") << "   "
                               << "";
    }

    void tableLabels() {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QCOMPARE(Rules::tableLabel(name, QStringLiteral("Table No.")), label);
    }

    void discountTakenOffTheSubtotal_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("amount");
        // 10 percent of 45 is 45 * 10 / 100 = 4.5.
        QTest::newRow("a percentage") << "percentage" << 10.0 << 45.0 << 4.5;
        QTest::newRow("an amount") << "amount" << 3.25 << 45.0 << 3.25;
        QTest::newRow("an amount above the subtotal") << "amount" << 60.0 << 45.0 << 45.0;
        // 150 percent of 20 would be 30, so the result is held at the subtotal, 20.
        QTest::newRow("over a hundred percent") << "percentage" << 150.0 << 20.0 << 20.0;
        QTest::newRow("a negative value") << "amount" << -5.0 << 20.0 << 0.0;
        QTest::newRow("an empty cart") << "amount" << 5.0 << 0.0 << 0.0;
        // Capping at the subtotal alone would give -2 here; the result must not drop below 0
        // either.
        QTest::newRow("a negative subtotal") << "amount" << 5.0 << -2.0 << 0.0;
        QTest::newRow("no type counts as an amount") << "" << 2.0 << 20.0 << 2.0;
    }

    void discountTakenOffTheSubtotal() {
        QFETCH(QString, type);
        QFETCH(double, value);
        QFETCH(double, subtotal);
        QFETCH(double, amount);
        // QCOMPARE allows doubles a small relative difference, so rounding in the percentage sum
        // does not fail a row.
        QCOMPARE(Rules::discountAmount(type, value, subtotal), amount);
    }

    void anyPartOfADiscountCounts_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("has");
        QTest::newRow("none") << 0.0 << 0.0 << "" << false;
        QTest::newRow("an amount only") << 1.5 << 0.0 << "" << true;
        QTest::newRow("a value only") << 0.0 << 10.0 << "" << true;
        QTest::newRow("a type only") << 0.0 << 0.0 << "percentage" << true;
    }

    void anyPartOfADiscountCounts() {
        QFETCH(double, amount);
        QFETCH(double, value);
        QFETCH(QString, type);
        QFETCH(bool, has);
        QCOMPARE(Rules::hasDiscount(amount, value, type), has);
    }

    void theSplitPayMode_data() {
        QTest::addColumn<QList<PayModeModel>>("modes");
        QTest::addColumn<QString>("method");
        // Two modes fit, and the first in the list wins. Its name comes back as the store wrote
        // it, while a list with no fit gives the plain word "split".
        QTest::newRow("the store's split mode")
            << QList<PayModeModel>{payMode("Cash"), payMode("Split Pay"), payMode("Split Other")}
            << "Split Pay";
        QTest::newRow("none listed") << QList<PayModeModel>{payMode("Cash"), payMode("Card")} << "split";
        QTest::newRow("no pay modes") << QList<PayModeModel>{} << "split";
    }

    void theSplitPayMode() {
        QFETCH(QList<PayModeModel>, modes);
        QFETCH(QString, method);
        QCOMPARE(Rules::splitMethodOf(modes), method);
    }
};

// Builds a main with a core application and no GUI. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCheckoutRules)
#include "test_checkout_rules.moc"
