/*
 * Checks the barcode decoder on generated images, and the camera dialog from opening to its
 * answer. Most dialog tests install a fake camera, open a window, start the dialog through a
 * coroutine and then poll until it has stored its answer in the members. One test drives the
 * dialog's state object without a window, and the last one runs without the fake. The fake has to
 * be installed before the dialog or state is created, since the tests reach the scanner in use
 * through the installer.
 */
#include "core/localization/app_translations.h"
#include "core/platform/camera_scanner/barcode_image_decoder.h"
#include "core/widgets/camera_barcode_scanner_dialog.h"
#include "core/widgets/camera_barcode_scanner_dialog_state.h"
#include "kit/translator.h"
#include "kit/units.h"
#include "support/core_qml_modules.h"
#include "support/fake_camera_scanner.h"
#include "support/quick_screen.h"
#include "support/test_support.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <memory>

// Lets the format be a column type in the data-driven decoder test, for both addColumn and QFETCH.
Q_DECLARE_METATYPE(ZXing::BarcodeFormat)

// The camera dialog on a real window, offscreen: the decoder on zxing's own pictures, the dialog
// with a fake camera, and with the real one, which finds no camera here.
class TestCameraBarcodeScannerDialog : public QObject {
    Q_OBJECT

    testing_support::QuickScreen m_screen;
    // Borrowed from m_screen and valid only between openWindow() and cleanup().
    QQuickWindow *m_window = nullptr;
    // Tells a dialog that is still open from one that was dismissed, because m_answer is empty in
    // both cases.
    bool m_done = false;
    std::optional<QString> m_answer;

    // Has to run before open(), and before any helper that searches or clicks in m_window.
    void openWindow(QSize size) {
        QVERIFY(m_screen.openWindow("import QtQuick\nWindow { visible: true; color: \"#cccccc\" }", size));
        m_window = m_screen.window();
    }

    // Starts the dialog without blocking the test: the coroutine runs up to the co_await, and
    // control comes back here while the dialog waits. The test pointer is passed as a parameter,
    // not captured, because parameters are copied into the coroutine frame while the lambda object
    // dies at the end of this statement. The answer is stored before m_done is set, so a test that
    // sees m_done can read m_answer.
    void open() {
        m_done = false;
        m_answer.reset();
        [](TestCameraBarcodeScannerDialog *test) -> QCoro::Task<void> {
            test->m_answer = co_await CameraBarcodeScannerDialog::show();
            test->m_done = true;
        }(this);
    }

    QObject *dialog() const { return m_window->findChild<QObject *>("cameraBarcodeScannerDialog"); }
    // Gives null when no dialog is in the window's object tree, so it can be used only while the
    // dialog is open.
    CameraBarcodeScannerDialogState *state() const {
        auto *found = dialog();
        return found ? found->property("scannerState").value<CameraBarcodeScannerDialogState *>() : nullptr;
    }
    // Looks up by objectName and gives null until the item exists, which is why tests wait on it
    // with QTRY_VERIFY before using it.
    QQuickItem *item(const char *name) const {
        return m_window->findChild<QQuickItem *>(QLatin1String(name));
    }
    // Sends a real mouse click to the window at the item's centre, so anything lying over the item
    // would receive it instead.
    void click(QQuickItem *target) {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    // Key events go to the window and from there to the item with active focus, so the focus must
    // have arrived before the first key. Characters pass through toLatin1(), which limits the text
    // to Latin-1.
    void typeIntoManualField(const QString &text) {
        auto *field = item("manualCodeField");
        QVERIFY(field);
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        for (QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }
    void screenshot(const QString &name) { QVERIFY(m_screen.shoot(name)); }
    // Draws the code in black on white with a quiet margin of 10. The image takes its dimensions
    // from the returned matrix, not from the requested size, so each matrix cell maps to exactly
    // one pixel.
    static QImage picture(ZXing::BarcodeFormat format, const std::string &text, QSize size) {
        const ZXing::BitMatrix bits =
            ZXing::MultiFormatWriter(format).setMargin(10).encode(text, size.width(), size.height());
        QImage image(bits.width(), bits.height(), QImage::Format_Grayscale8);
        for (int y = 0; y < bits.height(); ++y)
            for (int x = 0; x < bits.width(); ++x)
                image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        return image;
    }

private slots:
    // Runs before every data row as well, so a row that switched to Arabic does not affect the
    // next one.
    void init() {
        testing_support::resetKit();
        kit::Translator::instance().install(AppTranslations::keys("KWD"), "en_US");
    }

    void cleanup() {
        // The pointer is cleared together with the window, so that no later test can search a
        // closed one.
        m_screen.close();
        m_window = nullptr;
    }

    void decoderReadsTheWritersPictures_data() {
        QTest::addColumn<ZXing::BarcodeFormat>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        // The text must carry a correct check digit: the first twelve digits, weighted 1 and 3 in
        // turn, give 17 + 3 * 22 = 83, and 7 more reach 90.
        QTest::newRow("EAN-13") << ZXing::BarcodeFormat::EAN13 << "5901234123457" << QSize(300, 120);
        QTest::newRow("Code 128") << ZXing::BarcodeFormat::Code128 << "VALDRIN-42" << QSize(360, 120);
        QTest::newRow("QR code") << ZXing::BarcodeFormat::QRCode << "TABLE 7 / ORDER 26031"
                                 << QSize(240, 240);
    }

    void decoderReadsTheWritersPictures() {
        QFETCH(ZXing::BarcodeFormat, format);
        QFETCH(QString, text);
        QFETCH(QSize, size);
        const QImage image = picture(format, text.toStdString(), size);
        QCOMPARE(BarcodeImageDecoder::decode(image), QStringList{text});
        // On a colour frame, as the camera gives them.
        QCOMPARE(BarcodeImageDecoder::decode(image.convertToFormat(QImage::Format_RGB32)), QStringList{text});
    }

    void decoderSkipsInvertedCodes() {
        QImage image = picture(ZXing::BarcodeFormat::QRCode, "INVERTED", {240, 240});
        // Swaps black and white, so the code itself is intact and only its polarity differs. The
        // null image below must likewise give an empty list.
        image.invertPixels();
        QCOMPARE(BarcodeImageDecoder::decode(image), QStringList());
        QCOMPARE(BarcodeImageDecoder::decode(QImage()), QStringList());
    }

    void firstNonBlankDetectionClosesOnce() {
        FakeCameraScanner::Installer cameras;
        openWindow({1280, 800});
        open();
        QTRY_VERIFY(cameras.latest() && cameras.latest()->isRunning());
        QCOMPARE(item("cameraScannerTitle")->property("text").toString(), QString("Scan Barcode"));
        // A null string and a string of blanks do not count as a code, so the dialog stays open.
        // The state is asked too, because it would know of a result before the waiting coroutine
        // has resumed.
        cameras.latest()->sendDetection({QString(), "  "});
        QVERIFY(!m_done);
        QVERIFY(!state()->hasReturned());
        // The first two entries are passed over, " 96385074 " is trimmed and returned, and "5"
        // comes too late although it is in the same batch.
        cameras.latest()->sendDetection({QString(), "  ", " 96385074 ", "5"});
        QTRY_VERIFY(m_done);
        QCOMPARE(m_answer, std::optional<QString>("96385074"));
        // The scanner may already be gone with the dialog, or still exist but be stopped; both are
        // accepted.
        QVERIFY(cameras.latest() == nullptr || !cameras.latest()->isRunning());
        QTRY_VERIFY(!dialog());
    }

    void laterDetectionIsIgnored() {
        FakeCameraScanner::Installer cameras;
        // Creating the state is enough to obtain a scanner from the installer, so this test needs
        // no window and no open().
        CameraBarcodeScannerDialogState state;
        int closes = 0;
        connect(&state, &CameraBarcodeScannerDialogState::closed, this, [&] { ++closes; });
        cameras.latest()->sendDetection({"111"});
        // From here on, another detection, a typed code and a dismissal each arrive after "111"
        // has been taken. None may replace the result or emit closed again.
        cameras.latest()->sendDetection({"222"});
        state.submitManualCode("333");
        state.dismiss();
        QCOMPARE(closes, 1);
        QCOMPARE(state.result(), std::optional<QString>("111"));
    }

    void manualEntry_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("answer");
        // In the rows that stay open the answer column is not compared.
        QTest::newRow("blanks with Enter stay open") << "  " << false << false << "";
        QTest::newRow("blanks with Add stay open") << "  " << true << false << "";
        QTest::newRow("Enter gives the trimmed code") << " 42 " << false << true << "42";
        QTest::newRow("Add gives the trimmed code") << " 42 " << true << true << "42";
    }

    void manualEntry() {
        QFETCH(QString, typed);
        QFETCH(bool, byButton);
        QFETCH(bool, closes);
        QFETCH(QString, answer);
        FakeCameraScanner::Installer cameras;
        openWindow({1280, 800});
        open();
        QTRY_VERIFY(item("manualCodeField"));
        typeIntoManualField(typed);
        if (byButton)
            click(item("manualCodeAddButton"));
        else
            QTest::keyClick(m_window, Qt::Key_Return);
        if (closes) {
            QTRY_VERIFY(m_done);
            QCOMPARE(m_answer, std::optional<QString>(answer));
        } else {
            // Staying open produces no event to wait for, so the event loop gets 50 ms in which a
            // wrong close would show up.
            QTest::qWait(50);
            QVERIFY(!m_done);
            QVERIFY(dialog());
        }
    }

    void closeButtonAndBackdropGiveNothing_data() {
        QTest::addColumn<bool>("backdrop");
        QTest::newRow("close button") << false;
        QTest::newRow("backdrop") << true;
    }

    void closeButtonAndBackdropGiveNothing() {
        QFETCH(bool, backdrop);
        FakeCameraScanner::Installer cameras;
        openWindow({1280, 800});
        open();
        QTRY_VERIFY(item("cameraCloseButton"));
        QTRY_VERIFY(cameras.latest() && cameras.latest()->isRunning());
        // Guarded, because the scanner may be destroyed when the dialog closes; the pointer then
        // turns null and the last check still works.
        QPointer<FakeCameraScanner> camera = cameras.latest();
        if (backdrop)
            QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(10, 10));
        else
            click(item("cameraCloseButton"));
        // m_done has to come first: an empty m_answer alone would also match a dialog that never
        // closed.
        QTRY_VERIFY(m_done);
        QCOMPARE(m_answer, std::nullopt);
        QVERIFY(!camera || !camera->isRunning());
    }

    void torchAndCameraSwitchGoToTheCamera() {
        FakeCameraScanner::Installer cameras;
        openWindow({1280, 800});
        open();
        QTRY_VERIFY(cameras.latest() && item("torchButton"));
        click(item("torchButton"));
        QTRY_COMPARE(cameras.latest()->calls().torchToggles, 1);
        QVERIFY(cameras.latest()->torchOn());
        click(item("cameraSwitchButton"));
        QTRY_COMPARE(cameras.latest()->calls().cameraSwitches, 1);
        // Ends the dialog so that the coroutine, which writes to this object's members, finishes
        // before the window is closed.
        state()->dismiss();
        QTRY_VERIFY(m_done);
    }

    void withoutACameraTheTwoLinesShow_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shot");
        QTest::newRow("wide English") << QSize(1280, 800) << "en_US"
                                      << "camera_scanner_dialog_wide_en";
        QTest::newRow("wide Arabic") << QSize(1280, 800) << "ar_SA"
                                     << "camera_scanner_dialog_wide_ar";
        QTest::newRow("phone English") << QSize(360, 690) << "en_US"
                                       << "camera_scanner_dialog_phone_en";
        QTest::newRow("phone Arabic") << QSize(360, 690) << "ar_SA"
                                      << "camera_scanner_dialog_phone_ar";
    }

    // The real camera: this machine has none.
    void withoutACameraTheTwoLinesShow() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(QString, shot);
        // The language is set before the window exists, and the translator is attached to the
        // engine before open(), so the dialog is built with its texts already in that language.
        kit::Translator::instance().setLanguage(language);
        openWindow(size);
        kit::Translator::instance().attach(&m_screen.engine());
        open();
        QTRY_VERIFY(item("cameraUnavailableText"));
        QTRY_VERIFY(item("cameraUnavailableText")->isVisible());
        const bool arabic = language == "ar_SA";
        QCOMPARE(item("cameraUnavailableText")->property("text").toString(),
                 arabic ? QString("المسح بالكاميرا متاح على الهواتف والأجهزة اللوحية.")
                        : QString("Camera scanning is available on Mobile/Tablet devices."));
        QVERIFY(item("cameraUnavailableHint")->isVisible());
        QCOMPARE(item("cameraUnavailableHint")->property("text").toString(),
                 arabic ? QString("استخدم الماسح الضوئي أو اكتب الباركود أدناه.")
                        : QString("Use physical scanner or type barcode below."));
        QCOMPARE(item("manualCodeField")->property("placeholderText").toString(),
                 arabic ? QString("أدخل الباركود يدوياً") : QString("Enter barcode manually"));
        QCOMPARE(item("manualCodeAddButton")->property("text").toString(),
                 arabic ? QString("إضافة") : QString("Add"));
        QVERIFY(!item("aimingFrame")->isVisible());
        QCOMPARE(item("cameraScannerTitle")->property("text").toString(),
                 language == "ar_SA" ? QString("مسح الباركود") : QString("Scan Barcode"));
        QTest::qWait(100);
        screenshot(shot);
        typeIntoManualField("7501031311309");
        // Uses the keypad's Enter, while manualEntry() sends Return, so both keys must submit the
        // code.
        QTest::keyClick(m_window, Qt::Key_Enter);
        QTRY_VERIFY(m_done);
        QCOMPARE(m_answer, std::optional<QString>("7501031311309"));
    }
};

// The dialog tests need windows and input events, hence the main function with a GUI application.
QTEST_MAIN(TestCameraBarcodeScannerDialog)
#include "test_camera_barcode_scanner_dialog.moc"
