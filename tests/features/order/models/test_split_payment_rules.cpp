/*
 * Runs the split-payment arithmetic through two QTest data tables. The first table puts what is
 * left to pay beside whether the split counts as balanced, then ties that answer to leavesOpen(),
 * so the form's rule and checkout's rule cannot drift apart. The second checks one amount alone
 * and then the same amount beside a good one in a split.
 */
#include "features/order/models/split_payment_rules.h"

#include <QtTest>

#include <limits>

using Rules = SplitPaymentRules;

class TestSplitPaymentRules : public QObject {
    Q_OBJECT

private slots:
    void amountsAgainstTheTotal_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<Rules::Amounts>("amounts");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<bool>("balanced");

        QTest::newRow("exact") << 10.0 << Rules::Amounts{{"Cash", 4}, {"Card", 6}} << 0.0 << true;
        // The sum is 9.9995, so 0.0005 is still reported as remaining although the split already
        // counts as balanced; at 9.999, the next row, it no longer does.
        QTest::newRow("short by less than a thousandth")
            << 10.0 << Rules::Amounts{{"Cash", 4}, {"Card", 5.9995}} << 0.0005 << true;
        QTest::newRow("short by a thousandth")
            << 10.0 << Rules::Amounts{{"Cash", 4}, {"Card", 5.999}} << 0.001 << false;
        // The sum is 10.001. Remaining stops at 0 rather than going to -0.001, yet the split is
        // not balanced, so remaining alone cannot reveal an overpayment.
        QTest::newRow("over by a thousandth")
            << 10.0 << Rules::Amounts{{"Cash", 4}, {"Card", 6.001}} << 0.0 << false;
        // In doubles 0.1 + 0.2 comes out slightly above 0.3, so an exact comparison would reject
        // this split. The same tiny excess makes the leavesOpen() check skip this row.
        QTest::newRow("three decimals that do not add up in binary")
            << 0.3 << Rules::Amounts{{"Cash", 0.1}, {"Card", 0.2}} << 0.0 << true;
        QTest::newRow("none given") << 7.5 << Rules::Amounts{} << 7.5 << false;
        QTest::newRow("nothing to pay") << 0.0 << Rules::Amounts{} << 0.0 << true;
    }

    void amountsAgainstTheTotal() {
        QFETCH(double, total);
        QFETCH(Rules::Amounts, amounts);
        QFETCH(double, remaining);
        QFETCH(bool, balanced);
        QVERIFY(qAbs(Rules::remaining(total, amounts) - remaining) < 1e-9);
        QCOMPARE(Rules::isBalanced(total, Rules::sumOf(amounts)), balanced);
        // What the split form takes for balanced is what checkout takes for paid, and the reverse,
        // for every split that does not pay more than the total.
        if (Rules::sumOf(amounts) <= total)
            QCOMPARE(Rules::leavesOpen(Rules::remaining(total, amounts)), !balanced);
    }

    void onlyFiniteAmountsOfZeroOrMoreAreValid_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("valid");
        QTest::newRow("zero") << 0.0 << true;
        QTest::newRow("an amount") << 4.125 << true;
        QTest::newRow("negative") << -0.001 << false;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
    }

    void onlyFiniteAmountsOfZeroOrMoreAreValid() {
        QFETCH(double, amount);
        QFETCH(bool, valid);
        QCOMPARE(Rules::isValidAmount(amount), valid);
        QCOMPARE(Rules::allValid({{"Cash", 1}, {"Card", amount}}), valid);
    }
};

QTEST_GUILESS_MAIN(TestSplitPaymentRules)
#include "test_split_payment_rules.moc"
