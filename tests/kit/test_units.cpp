/*
 * Checks how Units turns a window size into a phone or tablet form, a design size, allowed
 * orientations and scale ratios. Units::instance() is one object shared by the tests, so each test
 * that reads it sets its own window size first and does not depend on the order of the others. The
 * functions ending in _data supply rows, and the test of the same name runs once for each row.
 */
#include "kit/units.h"

#include <QtTest>

#include <limits>

using kit::Units;

class TestUnits : public QObject {
    Q_OBJECT

private slots:
    void formFollowsShortestSide_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<qreal>("designWidth");
        QTest::addColumn<qreal>("designHeight");
        QTest::newRow("exactly 600 is wide") << 1024.0 << 600.0 << true << 1280.0 << 800.0;
        QTest::newRow("599.9 is phone") << 1024.0 << 599.9 << false << 360.0 << 690.0;
        QTest::newRow("portrait tablet") << 600.0 << 1024.0 << true << 1280.0 << 800.0;
        QTest::newRow("phone") << 390.0 << 844.0 << false << 360.0 << 690.0;
    }

    void formFollowsShortestSide() {
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        QFETCH(bool, tablet);
        QFETCH(qreal, designWidth);
        QFETCH(qreal, designHeight);
        auto &units = Units::instance();
        units.setWindowSize(width, height);
        QCOMPARE(units.tablet(), tablet);
        QCOMPARE(units.designWidth(), designWidth);
        QCOMPARE(units.designHeight(), designHeight);
        const auto landscape = Qt::LandscapeOrientation | Qt::InvertedLandscapeOrientation;
        // The comparison is reduced to a bool first, so a phone row only demands something other
        // than the exact landscape pair.
        QCOMPARE(units.preferredOrientations() == landscape, tablet);
    }

    // Every ordered comparison with NaN is false, so a check written as side >= limit passes here
    // while one written as !(side < limit) would not.
    void notANumberIsAPhone() { QVERIFY(!Units::isTabletSide(std::numeric_limits<qreal>::quiet_NaN())); }

    void resizingAcrossTheThresholdSwitchesDesign() {
        auto &units = Units::instance();
        // Set before the spy exists, so that this change is not counted below.
        units.setWindowSize(1280, 800);
        QSignalSpy changed(&units, &Units::changed);
        units.setWindowSize(500, 800);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(units.designWidth(), 360.0);
        // Repeating the same size must not emit the signal again, hence the count stays at 1.
        units.setWindowSize(500, 800);
        QCOMPARE(changed.count(), 1);
        units.setWindowSize(1280, 800);
        QCOMPARE(units.designWidth(), 1280.0);
    }

    void ratiosScaleFromTheDesign() {
        auto &units = Units::instance();
        units.setWindowSize(2560, 1600);
        // 2560 / 1280 and 1600 / 800 are both 2, so every length doubles.
        QCOMPARE(units.w(10), 20.0);
        QCOMPARE(units.h(10), 20.0);
        QCOMPARE(units.sp(12), 24.0);
        // Heights never scale below a 700-pixel window.
        units.setWindowSize(1280, 640);
        // 700 / 800 is 0.875, which makes 800 into 700. The width ratio is 1 here, so r(8) giving
        // 7 shows that r follows the smaller ratio.
        QCOMPARE(units.h(800), 700.0);
        QCOMPARE(units.r(8), 7.0);
    }

    // A phone form wider than tall scales no more than its heights do, so its 360 x 690 design stands
    // in the window both ways instead of growing with the width; portrait phones keep the width ratio.
    void thePhoneFormsScaleIsBoundByItsHeight_data() {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<qreal>("widthRatio");
        // 596 is under 600, hence a phone. Its width ratio of 1020 / 360, about 2.83, is cut to
        // the height ratio of about 1.014.
        QTest::newRow("1024 x 600 screen, framed") << QSizeF(1020, 596) << false << 700.0 / 690;
        QTest::newRow("landscape phone") << QSizeF(844, 390) << false << 700.0 / 690;
        QTest::newRow("360 x 690") << QSizeF(360, 690) << false << 1.0;
        QTest::newRow("short portrait phone") << QSizeF(360, 640) << false << 1.0;
        QTest::newRow("tall portrait phone") << QSizeF(390, 844) << false << 390.0 / 360;
        QTest::newRow("1280 x 720 is wide, unbound") << QSizeF(1280, 720) << true << 1.0;
    }

    void thePhoneFormsScaleIsBoundByItsHeight() {
        QFETCH(QSizeF, window);
        QFETCH(bool, tablet);
        QFETCH(qreal, widthRatio);
        auto &units = Units::instance();
        units.setWindowSize(window.width(), window.height());
        QCOMPARE(units.tablet(), tablet);
        QCOMPARE(units.widthRatio(), widthRatio);
        QCOMPARE(units.fontRatio(), widthRatio);
        QVERIFY(units.w(units.designWidth()) <= window.width());
        QCOMPARE(units.heightRatio(), std::max(window.height(), 700.0) / units.designHeight());
    }
};

QTEST_GUILESS_MAIN(TestUnits)
#include "test_units.moc"
