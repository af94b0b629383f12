/*
 * Drives the dashboard in a live window against scripted replies, and checks layout, navigation,
 * polling and screenshots. initTestCase builds one window, back office and order controller for
 * the whole run, so cases share state; init restores the network, the wide English form and tab 0
 * before each row. Input goes through m_screen, QTest or HomeController, and results that arrive
 * later, after bindings, slides or replies, are awaited with the QTRY macros. A case that changes
 * anything init doesn't restore, such as events or an open drawer, has to undo it itself.
 */
#include "core/platform/connectivity/connectivity_source.h"
#include "core/services/connectivity_service.h"
#include "core/services/permission_service.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/home/controller/home_controller.h"
#include "features/order/controller/order_controller.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/table_list_fixture.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "support/app_screen.h"
#include "support/await_task.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_repository.h"
#include "support/granted_rights.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

using testing_support::QuickScreen;
using namespace table_list_fixture;

// The dashboard in the program's own window: its two forms, both drawers, the phone frame's top bar,
// offline bar and kept sections, the back key, and the tables tab hosted through its seam.
class TestHomeView : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    std::unique_ptr<FakeBackOffice> m_office;
    // Registered by plain pointer with ConnectivitySource, so cleanupTestCase must withdraw it
    // before this object is destroyed. As it is declared before m_screen, it is also destroyed
    // after it.
    FakeConnectivitySource m_network;
    testing_support::AppScreen m_screen;
    // Not owned here. It comes from the registry and has to be looked up again whenever the
    // dashboard has been replaced.
    HomeController *m_home = nullptr;

    QQuickItem *item(const QString &name) { return m_screen.item(name); }

    // A failed check returns from this helper alone: the failure is recorded, but the calling test
    // goes on to its next line. The same holds for the other helpers that verify.
    void click(const QString &name) {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QVERIFY(m_screen.click(target));
    }

    // Leaving out the language selects English, so a plain call also undoes an Arabic row.
    void setForm(const QSize &size, const QString &language = QStringLiteral("en_US")) {
        QVERIFY(m_screen.setForm(size, language));
    }

    // The drawer is looked up among the window's QObject children and not its items. One that
    // doesn't exist counts as not open.
    bool drawerOpen(const QString &name) {
        QObject *drawer = m_screen.window()->findChild<QObject *>(name);
        return drawer && drawer->property("opened").toBool();
    }

    // Closed and its closing slide over, so it covers nothing.
    bool drawerGone(const QString &name) {
        // A missing drawer counts as gone. This is not the opposite of drawerOpen: during a slide
        // both are false, so tests wait for the one they need.
        QObject *drawer = m_screen.window()->findChild<QObject *>(name);
        return !drawer || !drawer->property("visible").toBool();
    }

    // The network down and the back office with it, so no answer brings the dashboard back online.
    void goOffline() {
        m_office->stopListening();
        m_network.sendEvent({ConnectionKind::none});
        QTRY_VERIFY(!ConnectivityService::to()->isOnline());
    }

    void goOnline() {
        // Does nothing to an office that is already listening, so init can call this every time.
        // The office must be back before the network event, or a check set off by it would find
        // nobody answering.
        QVERIFY(m_office->isListening() || m_office->listenAgain());
        m_network.sendEvent({ConnectionKind::wifi});
        QTRY_VERIFY(ConnectivityService::to()->isOnline());
    }

    // Looked up on each call, because the registry may hold no table controller once the dashboard
    // is left. Check hasInstance first in that situation.
    TableController *tables() { return kit::Registry::instance().find<TableController>(); }

    // Goes through the controller and not a click, so it works in both forms and with the drawers
    // closed.
    void showTab(int tab) {
        m_home->changeTabIndex(tab);
        QTRY_COMPARE(m_home->tabIndex(), tab);
    }

private slots:
    void initTestCase() {
        // Capturing starts before anything is built, so warnings from loading the window are in
        // the log that noQmlWarnings reads.
        m_log = std::make_unique<testing_support::LogCapture>();
        m_office = testing_support::startFakeBackOffice();
        // The reports answer as the demo store's do.
        QFile reports(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store/reports.json"));
        QVERIFY(reports.open(QIODevice::ReadOnly));
        m_office->script("POST", "/pos/api/mobile/reports",
                         FakeBackOffice::Reply::text(reports.readAll(), "application/json"));
        m_office->script(
            "GET", viewTablePath,
            FakeBackOffice::Reply::json(viewTable(Json::array({table(1, 3), table(2, 4, 3)}), {3, 4})));
        m_office->script("GET", "/pos/api/mobile/mypermission",
                         FakeBackOffice::Reply::json(testing_support::administratorRightsReply()));
        m_office->script("GET", "/pos/api/mobile/user-branches",
                         FakeBackOffice::Reply::json(
                             Json{{"status", 200},
                                  {"data", Json::array({Json{{"id", 3}, {"store_name", "North"}},
                                                        Json{{"id", 4}, {"store_name", "South"}}})}}));
        testing_support::installMemoryTokenVaultOnce();
        // Set before the order controller and the window exist, so the network state they meet is
        // the fake's.
        ConnectivitySource::setCurrent(&m_network);
        auto *order = new OrderController(std::make_unique<FakeOrderRepository>());
        // The spy is attached before the registry takes the controller, since the first load may
        // finish during put. The check below therefore accepts a signal already caught and
        // otherwise waits up to ten seconds.
        QSignalSpy startedUp(order, &OrderController::initialLoadFinished);
        kit::Registry::instance().put(order, true);
        QVERIFY(!startedUp.isEmpty() || startedUp.wait(10000));
        // The phone drawer's avatar letter, M, is expected from this name.
        order->setUserName(QStringLiteral("mona"));
        order->setUserRole(QStringLiteral("Cashier"));
        QVERIFY(m_screen.start());
        // The sign-in screen the window opens on clears the session first.
        QTRY_VERIFY(m_log->contains(QStringLiteral("Finished clearing all DB and user session")));
        // Stored only after the clearing has finished, or it could wipe these values again. The
        // drawer cases rely on North as the branch name.
        testing_support::awaitTask(SharedPref::setActiveBranchId(QStringLiteral("3")));
        testing_support::awaitTask(SharedPref::setActiveBranchName(QStringLiteral("North")));
        testing_support::awaitTask(SharedPref::setStoreCount(2));
        kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
        QTRY_VERIFY(m_screen.shown(QStringLiteral("homeView")));
        m_home = kit::Registry::instance().find<HomeController>();
        // An empty handler, so a back press that asks to exit can't end the test run. It is set on
        // this controller and must be set again on a new one.
        m_home->setExitHandler([] {});
        QTRY_COMPARE(m_home->activeBranchName(), QStringLiteral("North"));
    }

    void init() {
        // Dialogs and notices left by an earlier row, perhaps one that failed halfway, are not
        // carried into the next.
        kit::Dialogs::instance().reset();
        kit::Notices::instance().reset();
        goOnline();
        setForm({1280, 800});
        showTab(0);
    }

    void cleanupTestCase() {
        kit::Dialogs::instance().reset();
        // The window closes while the connectivity source is still set, and the source is
        // withdrawn after it.
        m_screen.close();
        ConnectivitySource::setCurrent(nullptr);
    }

    void theFormFollowsTheWidthAndKeepsTheTab() {
        showTab(2);
        // Both sides of the limit: 601 is still wide, 600 is already the phone form. Tab 2 is
        // neither form's starting tab, so keeping it shows that the choice survives the change.
        setForm({601, 800});
        QTRY_VERIFY(m_screen.shown("wideSection"));
        // Checked after the new form has appeared; before that, an absent phone frame would prove
        // nothing.
        QVERIFY(!m_screen.shown("phoneFrame"));
        setForm({600, 800});
        QTRY_VERIFY(m_screen.shown("phoneFrame"));
        QVERIFY(!m_screen.shown("wideSection"));
        QCOMPARE(m_home->tabIndex(), 2);
        QCOMPARE(m_screen.textOf("phoneTitle"), QStringLiteral("Report"));
        setForm({1280, 800});
        QTRY_VERIFY(m_screen.shown("wideSection"));
        QCOMPARE(m_home->tabIndex(), 2);
    }

    void theOfflineBarShowsOnlyOnPhones() {
        goOffline();
        // The network is already down when the window shrinks, so the bar must follow the current
        // state and not just the moment of the event.
        QVERIFY(!m_screen.shown("offlineBar"));
        setForm({360, 690});
        QTRY_VERIFY(m_screen.shown("phoneFrame"));
        QTRY_VERIFY(m_screen.shown("offlineBar"));
        goOnline();
        QTRY_VERIFY(!m_screen.shown("offlineBar"));
    }

    void thePhoneFrameKeepsEverySectionAndEnablesOnlyTheShownOne() {
        setForm({360, 690});
        QTRY_VERIFY(m_screen.shown("phoneFrame"));
        showTab(1);
        for (int tab = 0; tab < 12; ++tab) {
            QQuickItem *section = item(QStringLiteral("phoneSection_%1").arg(tab));
            // A hidden section must still have its item loaded. That is what keeps its contents
            // when the user moves to another tab and back.
            QVERIFY2(section && section->property("item").value<QObject *>(),
                     qPrintable(QString::number(tab)));
            QCOMPARE(section->isEnabled(), tab == 1);
            QCOMPARE(section->isVisible(), tab == 1);
        }
        QCOMPARE(m_screen.textOf("phoneTitle"), QStringLiteral("Order History"));
    }

    // The titles of tabs 1 and 2 are checked in the section and width cases.
    void phoneTitles_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("title");
        QTest::newRow("archived") << 3 << "Archived";
        QTest::newRow("drafts") << 5 << "Draft Orders";
        QTest::newRow("product list") << 6 << "Product Listing";
        QTest::newRow("new product") << 7 << "Add Product";
        QTest::newRow("addons") << 10 << "Addons";
        QTest::newRow("tables") << 11 << "Table Management";
    }

    void phoneTitles() {
        QFETCH(int, tab);
        QFETCH(QString, title);
        setForm({360, 690});
        showTab(tab);
        QTRY_COMPARE(m_screen.textOf("phoneTitle"), title);
    }

    // The phone's event chip is green for any active event, but names only one the store's events hold.
    void thePhoneEventChipNamesOnlyAKnownEvent() {
        setForm({360, 690});
        QTRY_VERIFY(m_screen.shown("phoneFrame"));
        EventModel fair;
        fair.id = QStringLiteral("31");
        fair.name = QStringLiteral("Summer Fair");
        m_home->setEvents({fair});
        // No event has the id 77, so the chip turns to event mode while its name stays hidden.
        m_home->setActiveEventId(QStringLiteral("77"));
        QTRY_VERIFY(item("eventChip")->property("eventMode").toBool());
        // Lets the chip finish updating first; otherwise the name could be missing merely because
        // it had not appeared yet.
        QVERIFY(m_screen.settle());
        QVERIFY(!m_screen.shown("eventChipName"));
        m_home->setActiveEventId(QStringLiteral("31"));
        QTRY_VERIFY(m_screen.shown("eventChipName"));
        QCOMPARE(m_screen.textOf("eventChipName"), QStringLiteral("Summer Fair"));
        // init doesn't touch the events, so they are cleared here for the cases that follow.
        m_home->setActiveEventId(QString());
        m_home->setEvents({});
        QTRY_VERIFY(!item("eventChip")->property("eventMode").toBool());
    }

    void thePhoneDrawerSwitchesTheTabAndTheBackKeyClosesIt() {
        setForm({360, 690});
        click("phoneMenuButton");
        QTRY_VERIFY(drawerOpen("homePhoneDrawer"));
        QTRY_VERIFY(m_home->phoneDrawerOpen());
        QCOMPARE(m_screen.textOf("drawerAvatarLetter"), QStringLiteral("M"));
        QCOMPARE(m_screen.textOf("drawerBranchName"), QStringLiteral("North"));
        QTRY_VERIFY(m_screen.shown("drawerSwitchStore"));
        QCOMPARE(m_screen.textOf("drawerSwitchBranch"), QString());
        // The entry offers no text of its own; its words are in the label property, built with the
        // active branch's name.
        QCOMPARE(item("drawerSwitchBranch")->property("label").toString(),
                 QStringLiteral("Switch Branch (North)"));
        QVERIFY(item("drawerEntry_0")->property("isSelected").toBool());

        m_screen.key(Qt::Key_Back);
        QTRY_VERIFY(drawerGone("homePhoneDrawer"));
        // The drawer and the controller's flag are separate states. If the flag stayed true after
        // the key closed the drawer, the controller would believe it still open.
        QTRY_VERIFY(!m_home->phoneDrawerOpen());

        click("phoneMenuButton");
        QTRY_VERIFY(drawerOpen("homePhoneDrawer"));
        // The entry must be on screen before the click, which needs its position.
        QTRY_VERIFY(m_screen.shown("drawerEntry_1"));
        click("drawerEntry_1");
        QTRY_COMPARE(m_home->tabIndex(), 1);
        QTRY_VERIFY(drawerGone("homePhoneDrawer"));
    }

    void theBackKeyReturnsToTheFirstTabOnlyOnPhones() {
        showTab(5);
        m_screen.key(Qt::Key_Back);
        // Nothing should happen, and that can't be waited for, so the key gets 50 ms to do harm
        // before the tab is compared.
        QTest::qWait(50);
        QCOMPARE(m_home->tabIndex(), 5);

        setForm({360, 690});
        QTRY_VERIFY(m_screen.shown("phoneFrame"));
        // Alt and Left is the desktop's back shortcut and must act like the Back key, which is
        // tried next from tab 3.
        QTest::keyClick(m_screen.window(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(m_home->tabIndex(), 0);
        showTab(3);
        m_screen.key(Qt::Key_Back);
        QTRY_COMPARE(m_home->tabIndex(), 0);
    }

    void theSectionMenuButtonsOpenTheWideDrawer_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::newRow("order") << 0 << "drawerButton";
        QTest::newRow("tables") << 11 << "tableMenu";
    }

    void theSectionMenuButtonsOpenTheWideDrawer() {
        QFETCH(int, tab);
        QFETCH(QString, button);
        showTab(tab);
        QTRY_VERIFY(m_screen.shown(button));
        click(button);
        QTRY_VERIFY(drawerOpen("appTabletDrawer"));
        // The wide drawer's entries report the current tab through selected, whereas the phone
        // drawer's use isSelected.
        QTRY_VERIFY(item(QStringLiteral("drawerEntry_%1").arg(tab))->property("selected").toBool());
        QTRY_VERIFY(m_screen.shown("drawerEntry_1"));
        // Entry 1 differs from the starting tab of both rows, 0 and 11, so the change can be seen.
        click("drawerEntry_1");
        QTRY_VERIFY(drawerGone("appTabletDrawer"));
        QTRY_COMPARE(m_home->tabIndex(), 1);
    }

    void theTablesTabPollsOnThePhoneOnlyWhileItIsShown() {
        setForm({360, 690});
        QTRY_VERIFY(m_screen.shown("phoneFrame"));
        showTab(0);
        // Built with the frame, but hidden behind another tab: the tables are not polled.
        const auto built = [this] {
            // Walks all items below the window's content, hidden ones too, because the view has to
            // be found here while it is not shown.
            const auto items = QuickScreen::descendants(m_screen.window()->contentItem());
            return std::any_of(items.cbegin(), items.cend(), [](const QQuickItem *each) {
                return each->objectName() == QStringLiteral("tableOverviewView");
            });
        };
        QTRY_VERIFY(built());
        QVERIFY(!tables()->isScreenVisible());
        // Being built is not enough to start the timer. If it were, a phone would request the
        // tables from any tab.
        QVERIFY(!tables()->isPollTimerRunning());

        showTab(11);
        QTRY_VERIFY(tables()->isScreenVisible());
        QVERIFY(tables()->isPollTimerRunning());
        QTRY_VERIFY(m_screen.shown("tablePhoneBranchChoice"));
        QQuickItem *choice = item("tablePhoneBranchChoice");
        // All Branches plus the scripted branches 3 and 4 make three choices, so index 2 below is
        // branch 4.
        QTRY_COMPARE(choice->property("count").toInt(), 3);
        QCOMPARE(choice->property("displayText").toString(), QStringLiteral("All Branches"));
        // Forgets earlier requests, so the next check can be met only by one sent after the
        // choice.
        m_office->clearRequests();
        // Emits the signal a user's pick would emit. That alone doesn't move a combo box's current
        // index, so the new display text has to come back through the tables' own state.
        QVERIFY(QMetaObject::invokeMethod(choice, "activated", Q_ARG(int, 2)));
        QTRY_VERIFY(!m_office->requests(viewTablePath + "/4").isEmpty());
        QTRY_COMPARE(choice->property("displayText").toString(), QStringLiteral("Branch 4"));

        m_office->clearRequests();
        // Refresh must keep the chosen branch: the path asked for again ends in /4.
        click("tablePhoneRefresh");
        QTRY_VERIFY(!m_office->requests(viewTablePath + "/4").isEmpty());
        // Back to All Branches, so the filter doesn't stay on for later cases.
        QVERIFY(QMetaObject::invokeMethod(choice, "activated", Q_ARG(int, 0)));

        showTab(0);
        QTRY_VERIFY(!tables()->isScreenVisible());
        QVERIFY(!tables()->isPollTimerRunning());
        showTab(11);
        QTRY_VERIFY(tables()->isPollTimerRunning());

        kit::Navigator::instance().replaceAll(AppRoutes::loginView);
        QTRY_VERIFY(!m_screen.shown("homeView"));
        // Leaving the dashboard may remove the controller or keep it with its timer stopped; both
        // are accepted. hasInstance comes first so that tables() is used only when there is one.
        QVERIFY(!kit::Registry::instance().hasInstance<TableController>() || !tables()->isPollTimerRunning());
        kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
        QTRY_VERIFY(m_screen.shown("homeView"));
        // The dashboard was built anew, so the pointer and the empty exit handler are both renewed
        // for the remaining cases.
        m_home = kit::Registry::instance().find<HomeController>();
        m_home->setExitHandler([] {});
    }

    void screenshots_data() { QuickScreen::addFormsAndLanguages(); }

    void screenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The same limit as in the width case, needed here to know which drawer to expect and
        // whether the tabs are shot one by one.
        const bool wide = size.width() > 600;
        setForm(size, language);
        if (!wide) {
            for (int tab = 0; tab < 12; ++tab) {
                showTab(tab);
                // A short pause after the tab changes, so the picture is not taken while the
                // section is still being drawn.
                QTest::qWait(100);
                QVERIFY(m_screen.shoot(QStringLiteral("home-tab%1-%2").arg(tab).arg(tag)));
            }
            showTab(0);
            goOffline();
            QTRY_VERIFY(m_screen.shown("offlineBar"));
            QVERIFY(m_screen.shoot("home-offline-" + tag));
            goOnline();
        }
        showTab(0);
        // One call serves both forms: the controller opens the drawer belonging to the current
        // one.
        m_home->showNavigationDrawer();
        const QString drawer = wide ? "appTabletDrawer" : "homePhoneDrawer";
        QTRY_VERIFY(drawerOpen(drawer));
        QTest::qWait(350);
        QVERIFY(m_screen.shoot(QStringLiteral("home-drawer-") + tag));
        // init doesn't close drawers, so one left open would cover the next row.
        QMetaObject::invokeMethod(m_screen.window()->findChild<QObject *>(drawer), "close");
        QTRY_VERIFY(drawerGone(drawer));
    }

    // The phone drawer's entries run past the fold of a 690-high window: its list shows a scroll bar
    // whose handle, dragged to its end, brings the last entry into view. Every entry can be brought
    // into view with the mouse wheel over the list as well, and then lies whole inside the drawer,
    // clear of the pinned buttons, in either language.
    void thePhoneDrawerReachesEveryEntry_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("phone-en") << QStringLiteral("en_US");
        QTest::newRow("phone-ar") << QStringLiteral("ar_SA");
    }
    void thePhoneDrawerReachesEveryEntry() {
        QFETCH(QString, language);
        setForm({360, 690}, language);
        showTab(0);
        m_home->showNavigationDrawer();
        QTRY_VERIFY(drawerOpen("homePhoneDrawer"));
        QQuickItem *list = item("homePhoneDrawerList");
        QVERIFY(list);
        QStringList names;
        // Keeps the visible delegates whose names begin with "drawer", which leaves out the labels
        // and icons inside them. The names are kept, and each entry is looked up again when its
        // turn comes.
        for (QQuickItem *found : QuickScreen::descendants(list))
            if (found->isVisible() && found->inherits("QQuickItemDelegate") &&
                found->objectName().startsWith(QLatin1String("drawer")))
                names.append(found->objectName());
        // Guards the loop further down: with an empty or partial list it would pass without having
        // tested the last entries.
        for (const char *name : {"drawerEntry_11", "drawerSettings", "drawerLanguage"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
        // The last entry must start outside the list, or dragging the bar would prove nothing.
        QVERIFY(!QuickScreen::sceneBox(list).contains(QuickScreen::sceneBox(item("drawerLanguage"))));
        QQuickItem *bar = item("homePhoneDrawerScrollBar");
        QVERIFY(bar && bar->isVisible());
        // Four pixels below the bar's top, where the handle lies while the list is unscrolled.
        const QPoint grip = QuickScreen::sceneBox(bar).topLeft().toPoint() + QPoint(bar->width() / 2, 4);
        QTest::mousePress(m_screen.window(), Qt::LeftButton, {}, grip);
        // The drag is split into ten moves, as one jump might not be taken as a drag. With a bar
        // 500 high, the pointer goes down 50 pixels at a time.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(m_screen.window(), grip + QPoint(0, int(bar->height()) * step / 10), 16);
        QTest::mouseRelease(m_screen.window(), Qt::LeftButton, {}, grip + QPoint(0, int(bar->height())), 16);
        QTRY_VERIFY(QuickScreen::sceneBox(list).contains(QuickScreen::sceneBox(item("drawerLanguage"))));
        const QRectF window(QPointF(0, 0), QSizeF(m_screen.window()->size()));
        // A Flickable takes a wheel's turns by the time between them.
        ulong stamp = 1000;
        for (const QString &name : names) {
            QQuickItem *entry = item(name);
            // The block runs anew at each poll: it measures the entry, and if that is not wholly
            // inside the list, sends one wheel turn and reports false. The next poll then measures
            // the result.
            QTRY_VERIFY2(([&] {
                             const QRectF shown = QuickScreen::sceneBox(entry);
                             if (QuickScreen::sceneBox(list).contains(shown))
                                 return true;
                             // An entry below the middle needs the content to move up, which is a
                             // negative turn; 120 is one notch of a common wheel. The drag left
                             // the list at its end, so the first entries need turns the other way.
                             const bool below = shown.center().y() > QuickScreen::sceneBox(list).center().y();
                             const QPointF over = QuickScreen::sceneBox(list).center();
                             QWheelEvent wheel(over, m_screen.window()->mapToGlobal(over), QPoint(),
                                               QPoint(0, below ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                                               Qt::NoScrollPhase, false);
                             stamp += 50;
                             wheel.setTimestamp(stamp);
                             QCoreApplication::sendEvent(m_screen.window(), &wheel);
                             return false;
                         }()),
                         qPrintable(name));
            QVERIFY2(window.contains(QuickScreen::sceneBox(entry)), qPrintable(name));
            // Lying inside the window is not enough, since an entry could still be covered by the
            // logout button.
            QVERIFY2(!QuickScreen::sceneBox(entry).intersects(QuickScreen::sceneBox(item("drawerLogout"))),
                     qPrintable(name));
        }
        for (const char *name : {"drawerSwitchStore", "drawerLogout"}) {
            QQuickItem *pinned = item(QLatin1String(name));
            // A pinned button may be hidden, and then its position doesn't matter.
            QVERIFY2(!pinned->isVisible() || window.contains(QuickScreen::sceneBox(pinned)), name);
        }
        // The last wheel turn may still be gliding, which would blur what the picture shows.
        QTRY_VERIFY(!list->property("moving").toBool());
        QVERIFY(
            m_screen.shoot(QStringLiteral("home-drawer-scrolled-") + QLatin1String(QTest::currentDataTag())));
        QMetaObject::invokeMethod(m_screen.window()->findChild<QObject *>("homePhoneDrawer"), "close");
        QTRY_VERIFY(drawerGone("homePhoneDrawer"));
    }

    // "Switch Branch (Main branch)" is read whole in both drawers: a second line, not an ellipsis.
    void aLongDrawerEntryKeepsItsWords_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 800);
        QTest::newRow("phone") << QSize(360, 690);
    }

    void aLongDrawerEntryKeepsItsWords() {
        QFETCH(QSize, size);
        setForm(size);
        showTab(0);
        m_home->showNavigationDrawer();
        const QString drawer = size.width() > 600 ? "appTabletDrawer" : "homePhoneDrawer";
        QTRY_VERIFY(drawerOpen(drawer));
        QQuickItem *entry = item("drawerSwitchBranch");
        QVERIFY(entry);
        // Written straight to the entry, because the active branch, North, gives a label too short
        // to need a second line.
        entry->setProperty("label", QStringLiteral("Switch Branch (Main branch)"));
        QVERIFY(m_screen.settle());
        // Searched for inside this entry, as other entries can have a label of the same name.
        QQuickItem *label = m_screen.item("drawerEntryLabel", entry);
        QVERIFY(label);
        QVERIFY(!label->property("truncated").toBool());
        // Text that isn't cut off could still spill out of its row, so the row must have grown
        // with it.
        QVERIFY(label->height() <= entry->height());
        QMetaObject::invokeMethod(m_screen.window()->findChild<QObject *>(drawer), "close");
        QTRY_VERIFY(drawerGone(drawer));
    }

    // QtTest runs slots in the order they are declared, so this one stays last to cover the
    // warnings of all the cases before it.
    void noQmlWarnings() {
        const QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

QTEST_MAIN(TestHomeView)
#include "test_home_view.moc"
