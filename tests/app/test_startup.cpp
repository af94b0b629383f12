/*
 * Checks what start-up leaves behind: the language chosen from the stored setting, the services in
 * the registry and the order of the window calls. The first two go through the application's own
 * install and registration code and then read the shared translator, navigator and registry, which
 * is why the kit is reset before each run. The window test needs no real window, since a recorder
 * stands in for it and the test itself decides when it is ready.
 */
#include "app/startup.h"
#include "app/valdrin_app.h"
#include "core/platform/storage/app_storage.h"
#include "core/platform/window/window_manager_service.h"
#include "core/services/connectivity_service.h"
#include "core/services/local_receipt_builder.h"
#include "core/services/sample_receipt_source.h"
#include "core/utils/app_routes.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QtTest>

#include <qcoro/qcorotask.h>

namespace {

class RecordingWindow : public WindowOps {
public:
    QStringList calls;
    // Kept instead of run, so that the test can look at the calls both before and after the window
    // reports ready.
    std::function<void()> ready;
    void whenReadyToShow(std::function<void()> callback) override { ready = std::move(callback); }
    void fitToScreen() override { calls.append("fit"); }
    void show() override { calls.append("show"); }
    void focus() override { calls.append("focus"); }
    void maximize() override { calls.append("maximize"); }
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Qt Test calls this before each test function and also before each data row, so one row's
    // language and routes don't carry over to the next.
    void init() { testing_support::resetKit(); }

    void savedLocaleIsArabicOnlyForExactlyAr_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("rightToLeft");
        // An invalid QVariant stands for a key that isn't stored at all, as opposed to one with an
        // unknown value.
        QTest::newRow("absent") << QVariant() << "en_US" << false;
        QTest::newRow("upper case") << QVariant("AR") << "en_US" << false;
        QTest::newRow("with country") << QVariant("ar_SA") << "en_US" << false;
        QTest::newRow("english") << QVariant("en") << "en_US" << false;
        QTest::newRow("arabic") << QVariant("ar") << "ar_SA" << true;
    }

    void savedLocaleIsArabicOnlyForExactlyAr() {
        QFETCH(QVariant, stored);
        QFETCH(QString, locale);
        QFETCH(bool, rightToLeft);
        // The box is shared between rows, so the absent row has to remove the key rather than just
        // leave it unset.
        auto &box = AppStorage::box();
        if (stored.isValid())
            box.setValue("current_locale", stored.toString().toStdString());
        else
            box.remove("current_locale");
        QCOMPARE(ValdrinApp::savedLocale(box), locale);

        ValdrinApp::install();
        auto &translator = kit::Translator::instance();
        QCOMPARE(translator.language(), locale);
        QCOMPARE(translator.rightToLeft(), rightToLeft);
        QCOMPARE(kit::Navigator::instance().stack(), QStringList{AppRoutes::loginView});
        QCOMPARE(translator.text("total"), rightToLeft ? QString("الإجمالي") : QString("Total"));
    }

    void servicesAreRegisteredInOrderAndOutliveTheDashboard() {
        auto &registry = kit::Registry::instance();
        // Blocks until the registration coroutine has finished; the order read below is complete
        // only then.
        QCoro::waitFor(Startup::registerServices());
        const QStringList services{"LocalImageService",     "PermissionService",   "CurrencyService",
                                   "TranslationService",    "ConnectivityService", "BarcodeScannerService",
                                   "ThermalPrinterManager", "ReceiptPrinter",      "InvoiceReceiptBuilder",
                                   "SampleReceiptGenerator"};
        // Compares whole lists, so a missing, extra or moved service fails here.
        QCOMPARE(registry.registrationOrder(), services);
        // The cart engine reaches the local receipt through its interface alone.
        QVERIFY(registry.findImplementation<LocalReceiptBuilder>());
        QVERIFY(registry.findImplementation<SampleReceiptSource>());

        ValdrinApp::install();
        auto &navigator = kit::Navigator::instance();
        auto *connectivity = registry.find<ConnectivityService>();
        navigator.replaceAll(AppRoutes::dashboard);
        // The dashboard's binding finds the start-up services and adds no second one.
        QCOMPARE(registry.find<ConnectivityService>(), connectivity);
        // Leaving the dashboard is the step that could take services down with its binding; each
        // start-up service must still be registered afterwards.
        navigator.replaceAll(AppRoutes::loginView);
        for (const auto &name : services)
            QVERIFY2(registry.isRegistered(name), qPrintable(name));
    }

    void windowIsFittedShownAndFocusedBeforeItIsMaximised() {
        RecordingWindow window;
        // The 20 ms is the pause between focusing and maximising, kept short for the test.
        WindowManagerService::initialize(window, std::chrono::milliseconds(20));
        QVERIFY(window.calls.isEmpty());
        window.ready();
        // Compared at once, without polling: a maximise made in the same call as the focus would
        // already be in the list and fail.
        QCOMPARE(window.calls, (QStringList{"fit", "show", "focus"}));
        // Polls until the delayed maximise arrives. The extra parentheses keep the macro from
        // splitting the braced list at its commas.
        QTRY_COMPARE(window.calls, (QStringList{"fit", "show", "focus", "maximize"}));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
