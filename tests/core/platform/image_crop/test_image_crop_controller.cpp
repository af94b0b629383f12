/*
 * Drives the crop controller without a window and checks what comes out. The tests build a
 * controller from an optional aspect ratio and a starting rectangle, give it a generated picture,
 * then set, turn, drag or move the crop. The rectangle is held in fractions of the picture from 0
 * to 1, so ratios are checked only after it is converted back to pixels. Results are read as the
 * rectangle itself, or as the bitmap exported with a limit of 1200 pixels on the longer side.
 */
#include "core/platform/image_crop/image_crop_controller.h"

#include <QtTest>

namespace {

// Given by two corners, not by corner and size, so it spans 0.05 to 0.95 both ways and is 0.9 wide
// and high.
const QRectF defaultCrop(QPointF(0.05, 0.05), QPointF(0.95, 0.95));

// Left half red, right half blue.
QImage halves(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Blue starts at column width / 2 in whole numbers: column 100 of 200, which is exactly the
    // fraction 0.5 that the crop test uses as its left edge.
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixelColor(x, y, Qt::blue);
    return image;
}

// Every pixel a colour of its own, so any turn or shift shows.
QImage distinct(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(40 * x, 40 * y, 200));
    return image;
}

// Equal fractions are not equal lengths unless the picture is square. A crop of 0.45 x 0.9 on 200
// x 100 pixels is a square of 90 x 90. The size is asked for on each call because a quarter turn
// swaps it.
QSizeF pixelSize(const ImageCropController &controller) {
    const QSize size = controller.imageSize();
    return {controller.crop().width() * size.width(), controller.crop().height() * size.height()};
}

// The tolerance is absolute, so it also works for expected values at or near zero.
bool near(qreal a, qreal b) {
    return std::abs(a - b) < 1e-6;
}

} // namespace

class TestImageCropController : public QObject {
    Q_OBJECT

private slots:
    void croppingTheRightHalfGivesThatHalf() {
        ImageCropController controller(std::nullopt, defaultCrop);
        controller.setImage(halves(200, 100));
        // Here the four numbers are x, y, width and height: columns 100 to 199 over the full
        // height.
        controller.setCrop(QRectF(0.5, 0, 0.5, 1));
        const QImage part = controller.croppedBitmap(1200);
        QCOMPARE(part.size(), QSize(100, 100));
        // The corners catch a crop that is off by one: starting a single column too far left would
        // show red at x = 0.
        for (const QPoint at : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 99), QPoint(99, 99), QPoint(50, 50)})
            QCOMPARE(part.pixelColor(at), QColor(Qt::blue));
    }

    void theLongerSideIsBroughtDownTo1200AndNeverEnlarged_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("exported");
        // The scale is 1200 / 4000 = 0.3, which brings 3000 down to 900.
        QTest::newRow("4000 x 3000") << QSize(4000, 3000) << QSize(1200, 900);
        QTest::newRow("3000 x 4000") << QSize(3000, 4000) << QSize(900, 1200);
        QTest::newRow("800 x 600") << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("exactly 1200") << QSize(1200, 1200) << QSize(1200, 1200);
        // The short side comes to 10 x 1200 / 1201 = 9.99, so it must be rounded; cutting off the
        // fraction would give 9.
        QTest::newRow("rounded") << QSize(1201, 10) << QSize(1200, 10);
    }

    void theLongerSideIsBroughtDownTo1200AndNeverEnlarged() {
        QFETCH(QSize, source);
        QFETCH(QSize, exported);
        ImageCropController controller(std::nullopt, defaultCrop);
        QImage image(source, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        controller.setImage(image);
        // The whole picture is chosen so that the exported size depends on the limit alone. With
        // the default rectangle the 800 x 600 row would export about 720 x 540.
        controller.setCrop(QRectF(0, 0, 1, 1));
        QCOMPARE(controller.croppedBitmap(1200).size(), exported);
    }

    void aQuarterTurnIsClockwiseAndFourAreUpright() {
        // The sides differ, so a missing turn already shows in the size, before any pixel is
        // compared.
        const QImage original = distinct(3, 2);
        ImageCropController controller(std::nullopt, defaultCrop);
        controller.setImage(original);
        controller.setCrop(QRectF(0, 0, 1, 1));

        controller.rotateRight();
        QCOMPARE(controller.rotation(), ImageCropController::right);
        QImage turned = controller.croppedBitmap(1200);
        QCOMPARE(turned.size(), QSize(2, 3));
        // Turning clockwise brings the bottom-left corner to the top-left.
        QCOMPARE(turned.pixelColor(0, 0), original.pixelColor(0, 1));
        // The old top-left corner is now at the top right. Together with the check above this
        // rules out an anticlockwise turn and a mirrored picture.
        QCOMPARE(turned.pixelColor(1, 0), original.pixelColor(0, 0));

        // With the turn above this makes four, so both the angle and the pixels must be back where
        // they began.
        for (int i = 0; i < 3; ++i)
            controller.rotateRight();
        QCOMPARE(controller.rotation(), ImageCropController::up);
        // QImage equality also compares the pixel format, so the export is brought to the format
        // of the original first.
        QCOMPARE(controller.croppedBitmap(1200).convertToFormat(QImage::Format_RGB32), original);
    }

    void theRectangleTurnsWithThePicture() {
        ImageCropController controller(std::nullopt, defaultCrop);
        controller.setImage(distinct(8, 4));
        // The top right quarter. A clockwise turn takes a point (x, y) to (1 - y, x), so x from
        // 0.5 to 1 and y from 0 to 0.5 become the bottom right quarter.
        controller.setCrop(QRectF(QPointF(0.5, 0), QPointF(1, 0.5)));
        const QImage before = controller.croppedBitmap(1200);
        controller.rotateRight();
        // The same part of the picture, now turned.
        QCOMPARE(controller.crop(), QRectF(QPointF(0.5, 0.5), QPointF(1, 1)));
        // Cropping then turning must equal turning then cropping. QTransform turns clockwise for a
        // positive angle here because y grows downwards in an image.
        QCOMPARE(controller.croppedBitmap(1200), before.transformed(QTransform().rotate(90)));
        for (int i = 0; i < 3; ++i)
            controller.rotateRight();
        QCOMPARE(controller.crop(), QRectF(QPointF(0.5, 0), QPointF(1, 0.5)));
    }

    void aRatioReshapesTheRectangleAboutItsCentre() {
        ImageCropController controller(1.0, defaultCrop);
        controller.setImage(halves(200, 100));
        // 180 x 90 pixels inside, so the square is 90 x 90 about the same centre.
        QVERIFY(near(pixelSize(controller).width(), 90));
        // In fractions the square is 0.45 wide and 0.9 high, so comparing the raw crop sides would
        // fail.
        QVERIFY(near(pixelSize(controller).height(), 90));
        QVERIFY(near(controller.crop().center().x(), 0.5) && near(controller.crop().center().y(), 0.5));

        // The full picture is 2 to 1, so choosing 16 to 9 next has to change the rectangle.
        controller.setCrop(QRectF(0, 0, 1, 1));
        controller.setAspectRatio(16.0 / 9.0);
        QVERIFY(near(pixelSize(controller).width() / pixelSize(controller).height(), 16.0 / 9.0));
        QVERIFY(near(controller.crop().center().x(), 0.5) && near(controller.crop().center().y(), 0.5));
        // Free keeps the rectangle as it is.
        const QRectF before = controller.crop();
        controller.setAspectRatio(std::nullopt);
        QCOMPARE(controller.crop(), before);
    }

    void aTurnKeepsTheChosenRatio() {
        ImageCropController controller(16.0 / 9.0, defaultCrop);
        controller.setImage(halves(400, 300));
        // Turning the rectangle alone would leave it 9 to 16, so the controller has to fit it to
        // the ratio again in the turned picture of 300 x 400.
        controller.rotateRight();
        QCOMPARE(controller.imageSize(), QSize(300, 400));
        QVERIFY(near(pixelSize(controller).width() / pixelSize(controller).height(), 16.0 / 9.0));
        const QRectF crop = controller.crop();
        // The refitted rectangle must not spill over an edge, and no tolerance is allowed here.
        QVERIFY(crop.left() >= 0 && crop.top() >= 0 && crop.right() <= 1 && crop.bottom() <= 1);
    }

    void draggingACornerStaysInsideAboveTheMinimumAndOnRatio() {
        ImageCropController controller(std::nullopt, defaultCrop);
        controller.setImage(halves(200, 100));
        controller.setCrop(QRectF(0.25, 0.25, 0.5, 0.5));
        // The last argument is the smallest size in fractions, 20 x 20 pixels here. The target
        // lies outside the picture, so the dragged corner stops at 1, 1 while the opposite one
        // stays at 0.25, 0.25.
        controller.dragCorner(ImageCropController::bottomRight, QPointF(1.4, 1.3), QSizeF(0.1, 0.2));
        QCOMPARE(controller.crop(), QRectF(QPointF(0.25, 0.25), QPointF(1, 1)));
        // Past the opposite corner the rectangle stops at the minimum.
        controller.dragCorner(ImageCropController::bottomRight, QPointF(0, 0), QSizeF(0.1, 0.2));
        QVERIFY(near(controller.crop().width(), 0.1) && near(controller.crop().height(), 0.2));
        QCOMPARE(controller.crop().topLeft(), QPointF(0.25, 0.25));

        controller.setAspectRatio(1.0);
        // On this picture 0.1 x 0.2 is 20 x 20 pixels, so the rectangle is already square when the
        // drag starts.
        controller.setCrop(QRectF(0.5, 0.5, 0.1, 0.2));
        // From the bottom right corner at 0.6, 0.7 there are 120 pixels to the left but only 70
        // upwards. Stopping each side at its own edge would break the square.
        controller.dragCorner(ImageCropController::topLeft, QPointF(-1, -1), QSizeF(0.05, 0.1));
        const QRectF crop = controller.crop();
        QVERIFY(near(pixelSize(controller).width(), pixelSize(controller).height()));
        // The sides are calculated from the ratio, so a rounding error just below zero is
        // accepted.
        QVERIFY(crop.left() >= -1e-9 && crop.top() >= -1e-9);
    }

    void movingKeepsTheRectangleInside() {
        ImageCropController controller(std::nullopt, defaultCrop);
        controller.setImage(halves(200, 100));
        controller.setCrop(QRectF(0.2, 0.2, 0.5, 0.5));
        // Moving stops at the edges and keeps the size: a rectangle 0.5 wide can start at 0.5 at
        // most, and 0.2 - 0.9 stops at 0.
        controller.moveCrop(0.9, -0.9);
        QCOMPARE(controller.crop(), QRectF(0.5, 0, 0.5, 0.5));
    }

    void undecodableBytesGiveNoPictureAndNoBitmap() {
        ImageCropController controller(1.0, defaultCrop);
        QVERIFY(!controller.setImageData("not a picture"));
        QVERIFY(!controller.hasImage());
        // Exporting without a picture gives a null image, so callers can test for that.
        QVERIFY(controller.croppedBitmap(1200).isNull());
    }
};

QTEST_GUILESS_MAIN(TestImageCropController)
#include "test_image_crop_controller.moc"
