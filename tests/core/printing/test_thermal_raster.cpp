/*
 * Checks how a page image becomes a printer job: the picture is flattened, its lowest inked row
 * found, the white tail trimmed and the rest cut into bands of up to 40 rows. The scan and the
 * trim are tested alone with tables of numbers. Whole jobs go through encoded(), whose bytes the
 * decoder turns back into commands, band heights and pictures, and one job is also compared as raw
 * bytes at both ends.
 */
#include "core/printing/esc_pos_builder.h"
#include "core/printing/thermal_raster.h"
#include "support/esc_pos_decoder.h"

#include <QtTest>

namespace {

// A white 576-dot page with the given dots.
QImage page(int height, const QList<QPair<QPoint, QColor>> &dots = {}) {
    QImage image(EscPosBuilder::lineDots, height, QImage::Format_ARGB32);
    // QImage leaves new pixels uninitialised, so without the fill stray memory could count as ink.
    image.fill(Qt::white);
    for (const auto &[point, colour] : dots)
        image.setPixelColor(point, colour);
    return image;
}

// Puts the page between the start and the feed and cut of a complete job; the outline compared in
// pagesBecomeBands depends on this order.
QList<EscPosCommand> encoded(const QImage &image) {
    EscPosBuilder builder;
    builder.initialise();
    ThermalRaster::appendPage(builder, image, 1);
    builder.feed(3).cut();
    return EscPosDecoder::decode(builder.bytes());
}

} // namespace

class TestThermalRaster : public QObject {
    Q_OBJECT

private slots:
    void inkScan_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("lastInk");
        // With no ink the scan answers the last row, 120 - 1 = 119, so a blank page is not trimmed
        // away.
        QTest::newRow("all white keeps the bottom row") << page(120) << 119;
        QTest::newRow("light grey is no ink") << page(120, {{{8, 60}, QColor(245, 245, 245)}}) << 119;
        QTest::newRow("one channel below 240 is ink") << page(120, {{{8, 60}, QColor(239, 255, 255)}}) << 60;
        // Dots at x = 4 and x = 8 are found but not the one at x = 2: the scan steps over columns.
        QTest::newRow("a dot between samples is unseen") << page(120, {{{2, 60}, Qt::black}}) << 119;
        QTest::newRow("a dot on a sample is seen") << page(120, {{{4, 60}, Qt::black}}) << 60;
        QTest::newRow("the lowest ink row counts")
            << page(120, {{{0, 5}, Qt::black}, {{8, 99}, Qt::black}}) << 99;
    }

    void inkScan() {
        QFETCH(QImage, image);
        QFETCH(int, lastInk);
        QCOMPARE(ThermalRaster::lastInkRow(ThermalRaster::flatten(image)), lastInk);
    }

    void trimmedHeights_data() {
        QTest::addColumn<int>("lastInk");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("trimmed");
        // The results fit lastInk + 20, raised to 50, then capped at the height: 199 + 20 = 219,
        // 299 + 20 is capped to 300, 10 + 20 is raised to 50, and 5 + 20 on a 30-row page ends at
        // 30.
        QTest::newRow("ink 100 rows above the bottom") << 199 << 300 << 219;
        QTest::newRow("ink on the bottom row") << 299 << 300 << 300;
        QTest::newRow("ink near the top raises to 50") << 10 << 300 << 50;
        QTest::newRow("a page shorter than 50 prints whole") << 5 << 30 << 30;
    }

    void trimmedHeights() {
        QFETCH(int, lastInk);
        QFETCH(int, height);
        QFETCH(int, trimmed);
        QCOMPARE(ThermalRaster::trimmedHeight(lastInk, height), trimmed);
    }

    void pagesBecomeBands_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QList<int>>("bands");
        QTest::newRow("dot at (0, 10) trims to 50 rows")
            << page(400, {{{0, 10}, Qt::black}}) << QList<int>{40, 10};
        QTest::newRow("100 rows") << page(100, {{{0, 99}, Qt::black}}) << QList<int>{40, 40, 20};
        QTest::newRow("130 rows") << page(130, {{{0, 129}, Qt::black}}) << QList<int>{40, 40, 40, 10};
        QTest::newRow("a 30-row page whole") << page(30, {{{0, 3}, Qt::black}}) << QList<int>{30};
        // 288 x 65 doubles to 576 x 130. The 130 rows hold even if shrinking loses the dot, since
        // a blank page keeps its full height.
        QTest::newRow("narrow page scaled up")
            << page(130, {{{0, 129}, Qt::black}}).scaled(288, 65) << QList<int>{40, 40, 40, 10};
    }

    void pagesBecomeBands() {
        QFETCH(QImage, image);
        QFETCH(QList<int>, bands);
        const auto commands = encoded(image);
        QCOMPARE(EscPosDecoder::bandRows(commands), bands);
        QCOMPARE(EscPosDecoder::outline(commands), "IC" + QString(bands.size(), 'B') + "FX");
    }

    void a130RowPageIsTheExactJob() {
        EscPosBuilder builder;
        builder.initialise();
        ThermalRaster::appendPage(builder, page(130, {{{0, 129}, Qt::black}}), 1);
        builder.feed(3).cut();
        const QByteArray &bytes = builder.bytes();
        // 130 rows of 576 / 8 = 72 bytes make 9360; the other 56 bytes are commands.
        QCOMPARE(bytes.size(), 9416);
        // The last four bytes are the first band's size, low byte first: 0x0048 = 72 bytes across,
        // 0x0028 = 40 rows.
        QCOMPARE(bytes.left(15), QByteArray::fromHex("1b401b61311c2e1d763000480028 00").replace(' ', ""));
        QCOMPARE(bytes.right(11), QByteArray::fromHex("1b64030a0a0a0a0a1d5630"));
    }

    void darkDotsPrintAndTransparencyIsPaper() {
        QImage image(EscPosBuilder::lineDots, 60, QImage::Format_ARGB32);
        // Transparent pixels hold black with zero alpha, so a flatten that ignored alpha would
        // print the whole page black.
        image.fill(Qt::transparent);
        // Dots 100 to 107 straddle two raster bytes, 96-103 and 104-111, so the checks at 99, 100
        // and 107 catch shifted or reversed bits.
        for (int x = 100; x < 108; ++x)
            image.setPixelColor(x, 59, Qt::black);
        image.setPixelColor(200, 59, QColor(0, 0, 0, 0));
        const auto pages = EscPosDecoder::pages(encoded(image));
        QCOMPARE(pages.size(), 1);
        const QImage printed = pages.first();
        QCOMPARE(printed.height(), 60);
        QCOMPARE(printed.pixelColor(100, 59), QColor(Qt::black));
        QCOMPARE(printed.pixelColor(107, 59), QColor(Qt::black));
        QCOMPARE(printed.pixelColor(99, 59), QColor(Qt::white));
        QCOMPARE(printed.pixelColor(200, 59), QColor(Qt::white));
        QCOMPARE(printed.pixelColor(100, 10), QColor(Qt::white));
    }
};

QTEST_GUILESS_MAIN(TestThermalRaster)
#include "test_thermal_raster.moc"
