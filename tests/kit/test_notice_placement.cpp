/*
 * Feeds one placement function a table of layouts and compares the bar's resulting top edge with a
 * figure worked out by hand. The bar starts at its own edge of the area and moves away from it
 * past the controls in its way; when that leads out of the area, it returns to its edge.
 */
#include "kit/notice_placement.h"

#include <QtTest>

using kit::noticeBarTop;

// A 400 x 300 band with a bar 200 wide and 40 high at x 100, 8 apart from what it keeps clear of.
class TestNoticePlacement : public QObject {
    Q_OBJECT

    static constexpr qreal gap = 8;
    const QRectF area{0, 0, 400, 300};
    const QRectF bar{100, 0, 200, 40};

private slots:
    void theBarStandsClearOfTheMarkedControls_data() {
        QTest::addColumn<bool>("atBottom");
        QTest::addColumn<QList<QRectF>>("keepClear");
        QTest::addColumn<qreal>("top");
        // The area ends at 300 and the bar is 40 high, so its resting top is 260.
        QTest::newRow("bottom, nothing to keep clear of") << true << QList<QRectF>{} << 260.0;
        QTest::newRow("top, nothing to keep clear of") << false << QList<QRectF>{} << 0.0;
        // The bar ends at x 300 and the row starts at 310, further off than the gap of 8, so the
        // bar need not move.
        QTest::newRow("bottom, a button row beside it") << true << QList<QRectF>{{310, 250, 80, 40}} << 260.0;
        QTest::newRow("bottom, a button row under it")
            << true << QList<QRectF>{{250, 250, 150, 40}} << 250.0 - gap - 40;
        // The resting bar ends at 40, only 4 above the row at 44, so it moves below the row to 68.
        // In the next case the distance is 9 and it stays.
        QTest::newRow("top, a row just within the gap")
            << false << QList<QRectF>{{0, 44, 400, 16}} << 60.0 + gap;
        QTest::newRow("top, a row just past the gap") << false << QList<QRectF>{{0, 49, 400, 16}} << 0.0;
        // Clearing the lower row puts the bar at 202 to 242, which runs into the row at 180 to
        // 220, so it moves again to 132.
        QTest::newRow("bottom, two rows stacked")
            << true << QList<QRectF>{{0, 250, 400, 50}, {0, 180, 150, 40}} << 180.0 - gap - 40;
        QTest::newRow("top, a top bar") << false << QList<QRectF>{{0, 0, 400, 56}} << 56.0 + gap;
        QTest::newRow("top, a bar and its search under it")
            << false << QList<QRectF>{{0, 0, 400, 56}, {200, 60, 100, 30}} << 90.0 + gap;
        // The bar lands at 202, exactly 8 below the upper row's end at 194. A distance equal to
        // the gap is enough. In the next case that row ends at 198, which leaves 4, so the bar
        // goes on up to 102.
        QTest::newRow("a slot between two rows just high enough")
            << true << QList<QRectF>{{0, 250, 400, 50}, {0, 146, 400, 48}} << 146.0 + 48 + gap;
        QTest::newRow("a slot too low for it")
            << true << QList<QRectF>{{0, 250, 400, 50}, {0, 150, 400, 48}} << 150.0 - gap - 40;
        // Above the row the top would be 30 - 8 - 40 = -18, outside the area.
        QTest::newRow("no clear place: its own edge") << true << QList<QRectF>{{0, 30, 400, 270}} << 260.0;
        QTest::newRow("no clear place from the top: its own edge")
            << false << QList<QRectF>{{0, 0, 400, 270}} << 0.0;
        QTest::newRow("an empty item is no control") << true << QList<QRectF>{{100, 280, 0, 0}} << 260.0;
    }

    void theBarStandsClearOfTheMarkedControls() {
        QFETCH(bool, atBottom);
        QFETCH(QList<QRectF>, keepClear);
        QFETCH(qreal, top);
        const qreal placed = noticeBarTop(area, bar, atBottom, keepClear, gap);
        QCOMPARE(placed, top);
        const QRectF shown(bar.left(), placed, bar.width(), bar.height());
        // Holds for the fallback cases as well: the bar may cover a control but never leaves the
        // area.
        QVERIFY(area.contains(shown));
    }
};

QTEST_GUILESS_MAIN(TestNoticePlacement)
#include "test_notice_placement.moc"
