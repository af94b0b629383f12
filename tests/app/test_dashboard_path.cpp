#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/database/db_platform_service.h"
#include "features/home/controller/home_controller.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "support/app_screen.h"
#include "support/demo_store_loopback.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_back_office.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using testing_support::QuickScreen;
using Json = FakeBackOffice::Json;

// The dashboard in the real program: signed in against the fake back office serving the demo store,
// every section the drawer lists is opened through the drawer, wide and on a phone, in English and
// Arabic, with no QML warning on the way.
class TestDashboardPath : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    std::unique_ptr<FakeBackOffice> m_office;
    std::unique_ptr<FakeOrderBackOffice> m_orders;
    FakeConnectivitySource m_network;
    testing_support::AppScreen m_screen;

    HomeController *home() { return kit::Registry::instance().find<HomeController>(); }

    QQuickItem *item(const QString &name) { return m_screen.item(name); }

    void click(const QString &name) {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QVERIFY(m_screen.click(target));
    }

    void typeIn(const QString &name, const QString &text) {
        QQuickItem *field = item(name);
        QVERIFY(field);
        QVERIFY(m_screen.click(field));
        QTRY_VERIFY(field->hasActiveFocus());
        m_screen.typeAtPersonsPace(text);
        QTRY_COMPARE(field->property("text").toString(), text);
    }

    QObject *drawer(const QString &name) { return m_screen.window()->findChild<QObject *>(name); }

    // The entry scrolled into the drawer's list, so a tap reaches it as a finger would.
    void bringIntoView(QQuickItem *entry) {
        for (QQuickItem *up = entry->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable"))
                continue;
            const qreal top =
                entry->mapToItem(up->property("contentItem").value<QQuickItem *>(), QPointF()).y();
            const qreal room = up->height() - entry->height();
            up->setProperty("contentY", std::max(0.0, top - room));
            return;
        }
    }

private slots:
    void initTestCase() {
        m_log = std::make_unique<testing_support::LogCapture>();
        m_office = testing_support::startFakeBackOffice();
        QVERIFY(m_office->loadFixtures(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store")));
        QVERIFY(testing_support::serveDemoStoreFromLoopback(*m_office));
        m_orders = std::make_unique<FakeOrderBackOffice>(*m_office);
        ConnectivitySource::setCurrent(&m_network);
        m_network.sendEvent({ConnectionKind::wifi});

        DbPlatformService::initialize();
        QVERIFY(m_screen.startProgram());
        QVERIFY(m_screen.resize({1280, 800}));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("loginView"), 10000);
        typeIn("userIdField", QStringLiteral("cashier"));
        typeIn("passwordField", QStringLiteral("secret"));
        click("signInButton");
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("storeCard_demo-cafe"), 10000);
        click("storeCard_demo-cafe");
        QTRY_COMPARE_WITH_TIMEOUT(kit::Navigator::instance().currentRoute(), QStringLiteral("/dashboard"),
                                  15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("tabletOrderView"), 15000);
        QVERIFY(home());
    }

    void cleanupTestCase() {
        kit::Dialogs::instance().reset();
        m_screen.close();
        ConnectivitySource::setCurrent(nullptr);
    }

    void everyTabByTheDrawer_data() { QuickScreen::addFormsAndLanguages(); }

    void everyTabByTheDrawer() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const bool wide = size.width() > 600;
        QVERIFY(m_screen.setForm(size, language));
        home()->changeTabIndex(0);
        QTRY_COMPARE(home()->tabIndex(), 0);
        const QString drawerName =
            wide ? QStringLiteral("appTabletDrawer") : QStringLiteral("homePhoneDrawer");

        home()->showNavigationDrawer();
        QTRY_VERIFY(drawer(drawerName) && drawer(drawerName)->property("opened").toBool());
        QList<int> tabs;
        for (int tab = 0; tab < 12; ++tab)
            if (QQuickItem *entry = item(QStringLiteral("drawerEntry_%1").arg(tab));
                entry && entry->isVisible())
                tabs << tab;
        QMetaObject::invokeMethod(drawer(drawerName), "close");
        QTRY_VERIFY(!drawer(drawerName)->property("visible").toBool());
        // The demo cashier's rights and store (with its events) list every section but the category form.
        QCOMPARE(tabs, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11}));

        for (int tab : tabs) {
            // A section's own menu button opens the wide drawer; the phone frame has its own.
            if (wide)
                home()->showNavigationDrawer();
            else
                click("phoneMenuButton");
            QTRY_VERIFY(drawer(drawerName)->property("opened").toBool());
            QQuickItem *entry = item(QStringLiteral("drawerEntry_%1").arg(tab));
            QVERIFY(entry);
            bringIntoView(entry);
            QVERIFY(m_screen.click(entry));
            QTRY_COMPARE(home()->tabIndex(), tab);
            QTRY_VERIFY(!drawer(drawerName)->property("visible").toBool());
            QVERIFY(m_screen.settle());
        }
        home()->changeTabIndex(0);
        QTRY_COMPARE(home()->tabIndex(), 0);
    }

    // The wide drawer's branch and event entries open the pickers; a choice switches on the back office.
    void switchBranchAndEventThroughTheDrawer() {
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
        m_office->clearRequests();
        home()->showNavigationDrawer();
        QTRY_VERIFY(drawer("appTabletDrawer")->property("opened").toBool());
        QVERIFY(item("drawerSwitchBranch"));
        bringIntoView(item("drawerSwitchBranch"));
        click("drawerSwitchBranch");
        QTRY_VERIFY(m_screen.shown("branchCard_2"));
        click("branchCard_2");
        QTRY_COMPARE(home()->activeBranchName(), QStringLiteral("Mall kiosk"));
        QTRY_VERIFY(!m_screen.shown("branchSelectionDialog"));

        home()->showNavigationDrawer();
        QTRY_VERIFY(drawer("appTabletDrawer")->property("opened").toBool());
        QVERIFY(item("drawerSwitchEvents"));
        bringIntoView(item("drawerSwitchEvents"));
        click("drawerSwitchEvents");
        QTRY_VERIFY(m_screen.shown("eventCard_31"));
        QQuickItem *select = m_screen.item(QStringLiteral("selectButton"), item("eventCard_31"));
        QVERIFY(select);
        QVERIFY(m_screen.click(select));
        QTRY_COMPARE(home()->activeEventId(), QStringLiteral("31"));
        const auto switches = m_office->requests(QStringLiteral("/pos/api/mobile/switch-account"));
        QVERIFY(!switches.isEmpty());
        QCOMPARE(switches.last().json()->value("type", Json()), Json("event"));
        QCOMPARE(switches.last().json()->value("id", Json()), Json("31"));
    }

    void noQmlWarnings() {
        const QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

QTEST_MAIN(TestDashboardPath)
#include "test_dashboard_path.moc"
