/*
 * Loads the root window once and puts it through a series of checks that share that window and one
 * log capture. Qt Test runs the slots in the order they are declared, and the code relies on this:
 * the library check reads the process after start-up and before any resize or language change, and
 * the log is read last, once each row has been drawn.
 */
#include "kit/translator.h"
#include "kit/units.h"
#include "support/app_screen.h"
#include "support/test_support.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

// Renders the root window offscreen in both forms and both languages, and keeps the pictures.
class TestRootScreens : public QObject {
    Q_OBJECT

    testing_support::AppScreen m_screen;
    QQuickWindow *m_root = nullptr;
    testing_support::LogCapture m_log;

    QQuickItem *item(const char *name) const { return m_root->findChild<QQuickItem *>(QLatin1String(name)); }

private slots:
    void initTestCase() {
        QVERIFY(m_screen.start());
        m_root = m_screen.window();
    }

    // The camera, sound, Bluetooth, PDF, barcode, key store and spooler libraries open on first use.
    void signInScreenMapsNoLibraryItDoesNotNeed() {
        // Waits for the login view to exist, so that whatever it loads is already mapped when the
        // file below is read.
        QTRY_VERIFY(item("loginView"));
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QString mapped = QString::fromUtf8(maps.readAll());
        // MultilineOption lets $ match at the end of each mapping line, and [^/\n]* keeps the
        // match inside one file name: a path ending in /libQt6Pdf.so.6 is caught, a directory of
        // that name is not.
        const QRegularExpression heavy(
            QStringLiteral(
                "/lib(Qt6Multimedia|Qt6Bluetooth|Qt6Pdf|ZXing|qt6keychain|cups)[^/\\n]*\\.so[^/\\n]*$"),
            QRegularExpression::MultilineOption);
        QStringList found;
        for (auto match = heavy.globalMatch(mapped); match.hasNext();)
            found.append(match.next().captured(0));
        // A library is mapped in several segments, each on its own line, so its name turns up more
        // than once.
        found.removeDuplicates();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(", ")));
    }

    void rendersEachFormAndLanguage_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QString>("welcome");
        QTest::newRow("wide-en") << QSize(1280, 800) << "en_US" << true << "Welcome Back";
        QTest::newRow("wide-ar") << QSize(1280, 800) << "ar_SA" << true << "مرحباً بعودتك";
        QTest::newRow("phone-en") << QSize(360, 690) << "en_US" << false << "Welcome Back";
        QTest::newRow("phone-ar") << QSize(360, 690) << "ar_SA" << false << "مرحباً بعودتك";
    }

    void rendersEachFormAndLanguage() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(bool, tablet);
        QFETCH(QString, welcome);
        m_root->resize(size);
        kit::Translator::instance().setLanguage(language);
        // Polls, because the new size may reach Units only after events are processed. The shorter
        // side decides the form: 800 of 1280 x 800 gives the tablet, 360 of 360 x 690 the phone.
        QTRY_COMPARE(kit::Units::instance().tablet(), tablet);
        QCOMPARE(kit::Units::instance().designWidth(), tablet ? 1280.0 : 360.0);

        QQuickItem *login = item("loginView");
        QVERIFY(login);
        // The screen inherits the root's mirroring: the whole interface runs right to left in Arabic.
        QCOMPARE(login->property("mirrored").toBool(), language == "ar_SA");
        QStringList texts;
        // Items without a text property return an invalid QVariant and are skipped.
        for (auto *label : login->findChildren<QQuickItem *>()) {
            const QVariant text = label->property("text");
            if (text.isValid())
                texts.append(text.toString());
        }
        QVERIFY2(texts.contains(welcome), qPrintable(texts.join(" | ")));

        const QImage picture = m_root->grabWindow();
        QVERIFY(!picture.isNull());
        // The grabbed image is in device pixels: at a ratio of 2, 360 x 690 becomes 720 x 1380.
        QCOMPARE(picture.size(), size * m_root->devicePixelRatio());
        QVERIFY(picture.save(testing_support::QuickScreen::screenshotPath(
            QStringLiteral("root-%1").arg(QTest::currentDataTag()))));
    }

    void noQmlWarnings() {
        const QStringList qmlWarnings = testing_support::QuickScreen::qmlWarnings(m_log.lines());
        QVERIFY2(qmlWarnings.isEmpty(), qPrintable(qmlWarnings.join('\n')));
    }
};

QTEST_MAIN(TestRootScreens)
#include "test_root_screens.moc"
