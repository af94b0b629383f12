/*
 * Shows the cropper dialog in a window, works it with the mouse and checks the answer its
 * coroutine gives. A test usually calls openWindow, then open, waits until state reports that
 * loading is over, clicks items found by name and waits for m_done. The answer is the path of a
 * new file after a crop, the source itself after a skip, and none after cancel or close. The
 * window pointer, the done flag and the answer are shared by the tests; open resets the last two
 * and cleanup drops the first.
 */
#include "core/widgets/image_cropper_dialog.h"
#include "core/widgets/image_cropper_dialog_state.h"
#include "kit/units.h"
#include "support/core_qml_modules.h"
#include "support/fake_back_office.h"
#include "support/quick_screen.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QImageReader>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The cropper dialog on a real window, offscreen, in both forms.
class TestImageCropperDialog : public QObject {
    Q_OBJECT

    testing_support::QuickScreen m_screen;
    // Borrowed from m_screen, and valid only from openWindow until cleanup.
    QQuickWindow *m_window = nullptr;
    QTemporaryDir m_files;
    std::unique_ptr<FakeBackOffice> m_office;
    // Needed beside m_answer, because none is both the value before an answer and a real answer.
    // It is set after the answer, so once it is true the answer can be read.
    bool m_done = false;
    std::optional<QString> m_answer;

    void openWindow(QSize size) {
        QVERIFY(m_screen.openWindow("import QtQuick\nWindow { visible: true; color: \"#cccccc\" }", size));
        m_window = m_screen.window();
    }

    void open(const QString &path, const QString &title) {
        m_done = false;
        m_answer.reset();
        // The task starts at once and runs until it first has to wait, so open returns while the
        // dialog is up. The values are passed as parameters, which live in the coroutine's frame;
        // captures would be gone with the temporary lambda at the first suspension.
        [](TestImageCropperDialog *test, QString path, QString title) -> QCoro::Task<void> {
            test->m_answer = co_await ImageCropperDialog::show(path, title);
            test->m_done = true;
        }(this, path, title);
    }

    QObject *dialog() const { return m_window->findChild<QObject *>("imageCropperDialog"); }
    // Null while there is no dialog, so tests can poll it from the moment they call open.
    ImageCropperDialogState *state() const {
        auto *found = dialog();
        return found ? found->property("cropper").value<ImageCropperDialogState *>() : nullptr;
    }
    // Several items may share a name, so the first one on show is taken. isVisible also counts
    // hidden parents, which rules out items inside a hidden form.
    QQuickItem *visibleItem(const char *name) const {
        for (auto *item : m_window->findChildren<QQuickItem *>(QLatin1String(name))) {
            if (item->isVisible())
                return item;
        }
        return nullptr;
    }
    void click(QQuickItem *item) {
        QVERIFY(item);
        // Scene coordinates are the window's coordinates, which is what mouseClick expects. The
        // click goes to a place, not to the item, so a disabled button can be tried as well.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    // The two halves differ in colour so that a screenshot shows where the crop lies. The file is
    // named by width alone, so a second picture of the same width replaces the first.
    QString picture(QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor("#3b82f6"));
        for (int x = 0; x < size.width() / 2; ++x)
            for (int y = 0; y < size.height(); ++y)
                image.setPixelColor(x, y, QColor("#f59e0b"));
        const QString path = m_files.filePath(QStringLiteral("source-%1.png").arg(size.width()));
        image.save(path);
        return path;
    }
    void screenshot(const QString &name) { QVERIFY(m_screen.shoot(name)); }

private slots:
    void initTestCase() {
        m_office = std::make_unique<FakeBackOffice>();
        QVERIFY(m_office->port() != 0);
    }

    void cleanup() {
        m_screen.close();
        m_window = nullptr;
    }

    void withoutAWindowTheAnswerIsNoneAtOnce() {
        open("/some/photo.png", "Crop Product Image");
        // Checked without waiting: with no window, show has to finish inside the call to open.
        QVERIFY(m_done);
        QCOMPARE(m_answer, std::nullopt);
    }

    void wideFormCropsAndUsesTheExport() {
        // Starts before the window so that QML warnings from loading are caught too; the last line
        // of the test looks for any that name a qrc file.
        testing_support::LogCapture log;
        openWindow({1280, 800});
        open(picture({800, 600}), "Crop Product Image");
        QTRY_VERIFY(state() && !state()->isLoading());
        QTRY_VERIFY(visibleItem("cropCanvas"));
        auto *title = m_window->findChild<QQuickItem *>("cropperTitle");
        QCOMPARE(title->property("text").toString(), QString("Crop Product Image"));
        auto *skip = visibleItem("skipButton");
        QCOMPARE(skip->property("text").toString(), QString("Skip Crop"));
        QVERIFY(visibleItem("wideButtons"));
        // The wide form's size: 75 % of the width within 480..720.
        auto *popup = dialog();
        // 75 % of 1280 is 960, which is held to the upper limit of 720.
        QCOMPARE(popup->property("width").toReal(), 720.0);
        QCOMPARE(popup->property("height").toReal(), 680.0);
        screenshot("cropper-wide");

        click(visibleItem("cropButton"));
        QTRY_VERIFY(m_done);
        QVERIFY(m_answer && m_answer->contains("/cropped_"));
        // The size is in pixels of the source, not of the screen: 0.9 of the shorter side, 600,
        // gives 540.
        QImageReader reader(*m_answer);
        QCOMPARE(reader.format(), QByteArray("png"));
        // The opening 1:1 square inside 0.05..0.95 of an 800 x 600 picture.
        QCOMPARE(reader.size(), QSize(540, 540));
        QTRY_VERIFY(!dialog());
        QVERIFY2(log.lines().filter("qrc:/").isEmpty(), qPrintable(log.lines().filter("qrc:/").join('\n')));
    }

    void phoneFormSkipGivesTheSourceBack() {
        openWindow({360, 690});
        const QString source = picture({300, 400});
        open(source, "Crop Category Image");
        QTRY_VERIFY(state() && !state()->isLoading());
        QVERIFY(visibleItem("phoneButtons"));
        auto *skip = visibleItem("skipButton");
        QCOMPARE(skip->property("text").toString(), QString("Skip"));
        auto *popup = dialog();
        // Below the 480 that the wide form never goes under, so this can only be the phone form.
        QCOMPARE(popup->property("width").toReal(), 320.0);
        screenshot("cropper-phone");
        click(skip);
        QTRY_VERIFY(m_done);
        // Skipping hands back the very path that was passed in, not a copy.
        QCOMPARE(m_answer, std::optional<QString>(source));
    }

    void choosingARatioSelectsItsChip() {
        openWindow({1280, 800});
        open(picture({800, 600}), "Crop Product Image");
        QTRY_VERIFY(state() && !state()->isLoading());
        click(visibleItem("ratioChip2"));
        // The state changes within the click, while the chip's look is polled. Chip 2 stands for
        // 16:9 and chip 3 for no fixed ratio, which the state holds as none.
        QCOMPARE(state()->currentAspectRatio(), std::optional<qreal>(16.0 / 9.0));
        QTRY_VERIFY(visibleItem("ratioChip2")->property("selected").toBool());
        QVERIFY(!visibleItem("ratioChip0")->property("selected").toBool());
        click(visibleItem("ratioChip3"));
        QCOMPARE(state()->currentAspectRatio(), std::nullopt);
        QTRY_VERIFY(visibleItem("ratioChip3")->property("selected").toBool());
        click(visibleItem("closeButton"));
        QTRY_VERIFY(m_done);
        QCOMPARE(m_answer, std::nullopt);
    }

    void draggingInsideTheRectangleMovesIt() {
        openWindow({1280, 800});
        open(picture({800, 600}), "Crop Product Image");
        QTRY_VERIFY(state() && !state()->isLoading());
        auto *canvas = visibleItem("cropCanvas");
        QTRY_VERIFY(canvas && canvas->width() > 0);
        // An invalid QVariant lifts the fixed ratio. It has to come before setCrop, because half
        // by half of an 800 x 600 picture is 400 x 300, which the opening square ratio would not
        // fit.
        state()->changeAspectRatio(QVariant());
        state()->cropController()->setCrop(QRectF(0.25, 0.25, 0.5, 0.5));
        const QRectF before = canvas->property("cropRect").toRectF();
        // The centre is well away from the edges, so the drag moves the rectangle instead of
        // resizing it.
        const QPoint from = canvas->mapToScene(before.center()).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        QTest::mouseMove(m_window, from + QPoint(20, 10));
        QTest::mouseMove(m_window, from + QPoint(40, 20));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, from + QPoint(40, 20));
        const QRectF after = canvas->property("cropRect").toRectF();
        // The tolerance covers the rounding of the start point to whole pixels.
        QVERIFY2(std::abs(after.left() - before.left() - 40) < 1.5,
                 qPrintable(QString::number(after.left())));
        QVERIFY(std::abs(after.top() - before.top() - 20) < 1.5);
        QCOMPARE(after.size(), before.size());
        click(visibleItem("cancelButton"));
        QTRY_VERIFY(m_done);
    }

    void aRemoteImageThatAnswers404ShowsTheErrorAndOnlyCancelWorks() {
        m_office->script("GET", "/media/gone.png", FakeBackOffice::Reply::status(404));
        openWindow({1280, 800});
        open(m_office->url("/media/gone.png"), "Crop Product Image");
        QTRY_VERIFY(state() && !state()->isLoading());
        auto *error = visibleItem("cropperErrorText");
        QVERIFY(error);
        QCOMPARE(error->property("text").toString(), QString("Failed to load remote image (404)"));
        QVERIFY(!visibleItem("cropButton")->isEnabled());
        QVERIFY(!visibleItem("skipButton")->isEnabled());
        screenshot("cropper-error");
        // The click lands on the disabled button and must have no effect, so the answer is still
        // open afterwards.
        click(visibleItem("cropButton"));
        QVERIFY(!m_done);
        click(visibleItem("cancelButton"));
        QTRY_VERIFY(m_done);
        QCOMPARE(m_answer, std::nullopt);
    }

    void aMissingDeviceFileShowsTheNotFoundText() {
        openWindow({360, 690});
        open("/no/such/photo.png", "Crop Product Image");
        // A failed load ends the loading state as well, so the same wait serves for errors.
        QTRY_VERIFY(state() && !state()->isLoading());
        QCOMPARE(visibleItem("cropperErrorText")->property("text").toString(),
                 QString("Image file not found on device: /no/such/photo.png"));
        click(visibleItem("closeButton"));
        QTRY_VERIFY(m_done);
    }
};

QTEST_MAIN(TestImageCropperDialog)
#include "test_image_cropper_dialog.moc"
