/*
 * Drives a HomeController through tab changes, stored preferences, dialogs and the mobile back
 * key, and checks what it shows and what it asks of its collaborators. init() gives each test an
 * empty store, a fake back office and a recording order history that is registered under the
 * OrderHistoryRefresher interface. A test then grants rights or stores preferences, builds the
 * controller, awaits initData() where the start-up path matters, and compares tab, names, notices
 * and recorded calls. Rights and preferences have to be in place before the controller acts on
 * them.
 */
#include "core/localization/app_translations.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/records/role_tab_permission.h"
#include "core/services/permission_service.h"
#include "core/services/store_count_listener.h"
#include "core/services/table_list_reloader.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/home/bindings/home_binding.h"
#include "features/home/controller/home_controller.h"
#include "features/inventory/controller/inventory_controller.h"
#include "kit/dialogs.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "kit/units.h"
#include "support/await_task.h"
#include "support/fake_back_office_session.h"
#include "support/granted_rights.h"
#include "support/memory_token_vault.h"
#include "support/recording_order_history.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QtTest>

namespace {

// The tables' list as the dashboard sees it: it counts the reloads asked of it.
class CountingTableList : public QObject, public TableListReloader {
public:
    int reloads = 0;
    void reloadTableList() override { ++reloads; }
};

} // namespace

// QtTest runs each private slot as a test, once per row of its _data slot, with init() before and
// cleanup() after each row. Nothing may be carried over from one row to the next.
class TestHomeController : public QObject {
    Q_OBJECT

    RecordingOrderHistory *m_history = nullptr;
    // Owned by the fixture and let go in cleanup(), after resetKit() has run.
    std::unique_ptr<FakeBackOffice> m_office;

private slots:
    // Runs once, ahead of the first init(); init() does not install the vault again.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // Builds the state a row starts from. resetKit() comes first because the registrations at the
    // end must land in a registry that is not reset afterwards. Both storage areas are emptied so
    // that an event or a plan stored by one row cannot reach the next.
    void init() {
        testing_support::resetKit();
        m_office = testing_support::startFakeBackOffice();
        kit::Dialogs::instance().reset();
        AppStorage::box().clearExcept();
        AppStorage::preferences().clearExcept();
        // The pointer is kept so that a test can read the recorded calls.
        m_history = kit::Registry::instance().put(new RecordingOrderHistory, true);
        kit::Registry::instance().implement<OrderHistoryRefresher, RecordingOrderHistory>();
    }

    // The kit is reset while the fake back office still exists, so whatever the reset lets go of
    // can still refer to the office.
    void cleanup() {
        testing_support::resetKit();
        m_office.reset();
    }

    // Tabs 1, 3 and 5 each load a list of their own, and the reset must come before the load: for
    // tab 3 the recorder holds exactly "reset", then "archived 1". Tabs 0 and 2 leave the recorder
    // empty.
    void aHistoryTabResetsAndReloadsItsList_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("order history") << 1 << QStringList{"reset", "history 1"};
        QTest::newRow("archived") << 3 << QStringList{"reset", "archived 1"};
        QTest::newRow("drafts") << 5 << QStringList{"reset", "drafts 1"};
        QTest::newRow("order tab") << 0 << QStringList{};
        QTest::newRow("sales report") << 2 << QStringList{};
    }
    // The whole call list is compared, so an extra call, or a load ahead of the reset, fails the
    // row too. The tabs open here without any grantOnly() call.
    void aHistoryTabResetsAndReloadsItsList() {
        QFETCH(int, tab);
        QFETCH(QStringList, calls);
        HomeController home;
        home.changeTabIndex(tab);
        QCOMPARE(home.tabIndex(), tab);
        QCOMPARE(m_history->calls, calls);
    }

    // Choosing the tab that is already shown is not skipped: two calls with 3 give two pairs of
    // reset and load, four entries in all.
    void theShownTabReloadsAgain() {
        HomeController home;
        home.changeTabIndex(3);
        home.changeTabIndex(3);
        QCOMPARE(m_history->calls, (QStringList{"reset", "archived 1", "reset", "archived 1"}));
    }

    // Tab 3 depends on module 41, and holding 35 and 36 together does not open it. Tab 5 opens
    // with 36 alone, and 41 is no help there.
    void aDeniedTabStaysAndSaysSo_data() {
        QTest::addColumn<QList<int>>("granted");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("archived without module 41") << QList<int>{35, 36} << 3 << false;
        QTest::newRow("archived with module 41") << QList<int>{41} << 3 << true;
        QTest::newRow("drafts through module 36") << QList<int>{36} << 5 << true;
        QTest::newRow("drafts with neither 35 nor 36") << QList<int>{41} << 5 << false;
    }
    // A refusal has three effects to check: the tab does not move, the history gets no call, and a
    // notice tells the user why.
    void aDeniedTabStaysAndSaysSo() {
        QFETCH(QList<int>, granted);
        QFETCH(int, tab);
        QFETCH(bool, allowed);
        testing_support::grantOnly(granted);
        HomeController home;
        home.changeTabIndex(tab);
        // A new controller shows tab 0, so after a refused change the index must still read 0.
        QCOMPARE(home.tabIndex(), allowed ? tab : 0);
        // Calls exist exactly when the tab opened, which means the right is checked before the
        // list is touched.
        QCOMPARE(m_history->calls.isEmpty(), !allowed);
        if (!allowed) {
            // back() needs at least one notice, so it is read only in the refused rows, where the
            // latest notice is the refusal.
            const kit::Notice &notice = kit::Notices::instance().shown().back();
            QCOMPARE(notice.title, QStringLiteral("Access Denied"));
            QCOMPARE(notice.message, QStringLiteral("You do not have permission to access this module."));
            QCOMPARE(notice.position, kit::Notice::Position::Top);
        }
    }

    void theStoredEventsAreReadInOrder_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("english") << "en_US" << QStringList{"Winter Fair", "Expo"};
        QTest::newRow("arabic, an empty Arabic name falls back")
            << "ar_SA" << QStringList{"معرض الشتاء", "Expo"};
    }
    void theStoredEventsAreReadInOrder() {
        QFETCH(QString, language);
        QFETCH(QStringList, names);
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")), language);
        // The first id is a JSON number and the second a text, and both are accepted: 9 comes back
        // from eventList() as the text "9". The second name_ar is empty, so that event shows
        // "Expo" in both languages.
        testing_support::awaitTask(SharedPref::setEvents(QStringLiteral(
            R"([{"id":9,"name":"Winter Fair","name_ar":"معرض الشتاء"},{"id":"4","name":"Expo","name_ar":""}])")));
        // The active id names the first stored event, which is why activeEventName() is compared
        // with the first expected name, in the language installed above.
        testing_support::awaitTask(SharedPref::setActiveEventId(QStringLiteral("9")));
        HomeController home;
        testing_support::awaitTask(home.initData());
        QCOMPARE(home.events().size(), 2);
        QCOMPARE(home.eventList().first().id, QStringLiteral("9"));
        QStringList shown;
        for (const auto &entry : home.eventEntries())
            shown.append(entry.name);
        QCOMPARE(shown, names);
        QCOMPARE(home.activeEventName(), names.first());
    }

    // The dashboard's name: the active event's, else the saved print header's, else the fallback.
    void thePosNameFollowsTheEventOrTheHeader_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("activeEventId");
        QTest::addColumn<QString>("name");
        QTest::newRow("no header saved") << ""
                                         << ""
                                         << "The Valdrin";
        // This is valid JSON, but an array has no name to offer, so the result is the same as with
        // nothing saved.
        QTest::newRow("a header that is no map") << "[1,2]"
                                                 << ""
                                                 << "The Valdrin";
        QTest::newRow("the header's name") << R"({"name":"Café Nour","phone":"1"})"
                                           << ""
                                           << "Café Nour";
        QTest::newRow("an active event") << R"({"name":"Café Nour"})"
                                         << "9"
                                         << "Winter Fair";
        // The stored list holds event 9 alone. Id 5 matches nothing, and the name falls through to
        // the header instead of becoming empty.
        QTest::newRow("an event id no event has") << R"({"name":"Café Nour"})"
                                                  << "5"
                                                  << "Café Nour";
    }
    void thePosNameFollowsTheEventOrTheHeader() {
        QFETCH(QString, header);
        QFETCH(QString, activeEventId);
        QFETCH(QString, name);
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        testing_support::awaitTask(SharedPref::setReportHeadData(header));
        testing_support::awaitTask(
            SharedPref::setEvents(QStringLiteral(R"([{"id":9,"name":"Winter Fair"}])")));
        testing_support::awaitTask(SharedPref::setActiveEventId(activeEventId));
        HomeController home;
        testing_support::awaitTask(home.initData());
        // The name is worked out from the events and the active id, so initData() is awaited
        // first. loadPosName() is awaited as well, so that posName() is read after the load and
        // not during it.
        testing_support::awaitTask(home.loadPosName());
        QCOMPARE(home.posName(), name);
    }

    // The cart engine reaches the dashboard's plan and name through the store-info interface.
    void theBindingOffersTheStoreInfo() {
        HomeBinding::dependencies();
        // The lookup goes by interface alone, so it fails if dependencies() registers no
        // implementation for it.
        auto *info = kit::Registry::instance().findImplementation<DashboardStoreInfo>();
        QVERIFY(info);
        // init() emptied the preferences, so this is the plan the controller has when none is
        // stored.
        QCOMPARE(info->posPlanCategory(), QStringLiteral("restaurant"));
    }

    // The two inventory tabs treat their section differently. Tab 6 starts a full load, while tab
    // 7 keeps a product that is being edited but empties the form of a new one.
    void theInventoryTabsReloadTheirSection() {
        auto *permissions = kit::Registry::instance().put(new PermissionService, true);
        // Admin access is what lets tab 6 open here; without this call it is refused, as
        // theInventoryTabsNeedAdminAccess() shows.
        testing_support::awaitTask(permissions->setAdminAccess(1));
        HomeBinding::dependencies();
        auto *inventory = kit::Registry::instance().find<InventoryController>();
        // Leaves a query behind, so that the check for an empty one below proves a reset and not a
        // query that was never set.
        inventory->searchProducts(QStringLiteral("latte"));
        HomeController home;
        home.changeTabIndex(6);
        QCOMPARE(home.tabIndex(), 6);
        // The full load has started: it resets the list's search at once.
        QVERIFY(inventory->isLoading());
        QCOMPARE(inventory->productSearchQuery(), QString());

        // A form prepared with a product that has an id is an edit, and opening tab 7 must leave
        // its title alone.
        ProductModel edited;
        edited.id = 41;
        edited.title = QStringLiteral("Mint Tea");
        inventory->prepareProductForm(edited);
        home.changeTabIndex(7);
        QCOMPARE(home.tabIndex(), 7);
        QCOMPARE(inventory->titleController()->text(), QStringLiteral("Mint Tea"));
        // Without an argument the form is for a new product, so the text typed next belongs to
        // nothing saved. Choosing tab 7 again must clear it, even though that tab is already
        // shown.
        inventory->prepareProductForm();
        inventory->titleController()->setText(QStringLiteral("Half typed"));
        home.changeTabIndex(7);
        QCOMPARE(inventory->titleController()->text(), QString());
    }

    // The service is registered, but setAdminAccess() is not called, so tab 6 is refused and tab 0
    // stays.
    void theInventoryTabsNeedAdminAccess() {
        kit::Registry::instance().put(new PermissionService, true);
        HomeController home;
        home.changeTabIndex(6);
        QCOMPARE(home.tabIndex(), 0);
        QCOMPARE(kit::Notices::instance().shown().back().title, QStringLiteral("Access Denied"));
    }

    // The first visit runs with no TableListReloader registered: the tab must open all the same,
    // just without a reload.
    void theTablesTabReloadsTheTableList() {
        HomeController home;
        home.changeTabIndex(dashboard::TablesTab);
        // Comparing with the plain number pins the value of the constant as well as the change of
        // tab.
        QCOMPARE(home.tabIndex(), 11);
        // Registered only now, so the visit above is not counted. The two changes below are: one
        // comes from tab 0, the other finds the tab already shown, which makes 2.
        auto *tables = kit::Registry::instance().put(new CountingTableList, true);
        kit::Registry::instance().implement<TableListReloader, CountingTableList>();
        home.changeTabIndex(0);
        home.changeTabIndex(dashboard::TablesTab);
        home.changeTabIndex(dashboard::TablesTab);
        QCOMPARE(tables->reloads, 2);
        QVERIFY(m_history->calls.isEmpty());
    }

    // A user who may see the history but not the order screen starts on the history, without its
    // reload; one who may see neither stays on the order tab.
    void theStartTabIsTheFirstAllowedOne_data() {
        // Right 35 stands for the order tab and 36 for the history. With both granted the result
        // is 0, because the order tab comes first.
        QTest::addColumn<QList<int>>("granted");
        QTest::addColumn<int>("tab");
        QTest::newRow("36 without 35") << QList<int>{36} << 1;
        QTest::newRow("nothing granted") << QList<int>{} << 0;
        QTest::newRow("35") << QList<int>{35, 36} << 0;
    }
    void theStartTabIsTheFirstAllowedOne() {
        QFETCH(QList<int>, granted);
        QFETCH(int, tab);
        testing_support::grantOnly(granted);
        HomeController home;
        testing_support::awaitTask(home.initData());
        QCOMPARE(home.tabIndex(), tab);
        // changeTabIndex(1) would reset and load the history, but the choice made at start-up does
        // not.
        QVERIFY(m_history->calls.isEmpty());
        // Moving away from a tab the user may not see is silent at start-up, since the user asked
        // for nothing.
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    void aCategoryFormWithoutTheAddRightIsRefused() {
        // One of the module's three rights is granted: enough to open tab 8, not enough for tab 9.
        testing_support::grantModuleRights(68, false, true, false);
        HomeBinding::dependencies();
        auto *inventory = kit::Registry::instance().find<InventoryController>();
        HomeController home;
        home.changeTabIndex(8);
        QCOMPARE(home.tabIndex(), 8);
        // The typed text is a marker. Had the refused change prepared a new category form, the
        // text would be gone, so finding it again shows that the right is checked before the form
        // is touched.
        inventory->categoryNameController()->setText(QStringLiteral("Half typed"));
        home.changeTabIndex(9);
        QCOMPARE(home.tabIndex(), 8);
        QCOMPARE(inventory->categoryNameController()->text(), QStringLiteral("Half typed"));
        const kit::Notice &notice = kit::Notices::instance().shown().back();
        QCOMPARE(notice.title, QStringLiteral("Access Denied"));
        QCOMPARE(notice.background, QColor(0xD3, 0x2F, 0x2F));
        QCOMPARE(notice.textColor, QColor(Qt::white));
    }

    // The press has three things it could act on: the drawer, a dialog and tab 5. It may deal with
    // the drawer alone, so the dialog stays open and the tab stays put.
    void theBackKeyClosesTheDrawerFirst() {
        HomeController home;
        home.changeTabIndex(5);
        home.setPhoneDrawerOpen(true);
        kit::Dialogs::instance().openDialog(QUrl(QStringLiteral("qrc:/nothing.qml")));
        // The controller asks for the drawer to close by a signal. A spy records only what is
        // emitted after it is connected, so it has to exist before the press.
        QSignalSpy closing(&home, &HomeController::phoneDrawerCloseRequested);
        home.handleMobileBackPress();
        QCOMPARE(closing.size(), 1);
        QCOMPARE(kit::Dialogs::instance().openCount(), 1);
        QCOMPARE(home.tabIndex(), 5);
    }

    // Each press undoes one step: the dialog, then the sheet, and with nothing left open, the move
    // from tab 5 back to tab 0.
    void theBackKeyClosesADialogThenASheet() {
        HomeController home;
        home.changeTabIndex(5);
        auto &dialogs = kit::Dialogs::instance();
        // The sheet is opened first and so lies beneath the dialog. Its id is kept to prove that
        // the first press took the dialog and left the sheet.
        const int sheet = dialogs.openBottomSheet(QUrl(QStringLiteral("qrc:/sheet.qml")));
        dialogs.openDialog(QUrl(QStringLiteral("qrc:/dialog.qml")));
        home.handleMobileBackPress();
        QCOMPARE(dialogs.openCount(), 1);
        QCOMPARE(dialogs.open().front().id, sheet);
        home.handleMobileBackPress();
        QCOMPARE(dialogs.openCount(), 0);
        QCOMPARE(home.tabIndex(), 5);
        home.handleMobileBackPress();
        QCOMPARE(home.tabIndex(), 0);
    }

    // On the order tab the first press arms a window of 2 s; a press at its end leaves, a press
    // after it arms it again.
    void aSecondBackPressWithinTheWindowExits_data() {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("exits");
        QTest::newRow("2.000 s later") << 2000 << true;
        QTest::newRow("2.001 s later") << 2001 << false;
    }
    void aSecondBackPressWithinTheWindowExits() {
        QFETCH(int, afterMs);
        QFETCH(bool, exits);
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        // With virtual time, the gap between two presses is exactly what advance() is given, so
        // the limit can be tested to the millisecond.
        VirtualClock clock;
        HomeController home;
        int exited = 0;
        // The handler takes the place of quitting, so the test process lives on and can count the
        // exits.
        home.setExitHandler([&exited] { ++exited; });
        home.handleMobileBackPress();
        QCOMPARE(exited, 0);
        QCOMPARE(kit::Notices::instance().shown().back().message, QStringLiteral("Press back again to exit"));
        // Taken after the first press: a press that exits must add no notice, a late one adds
        // exactly one.
        const std::size_t notices = kit::Notices::instance().shown().size();
        clock.advance(std::chrono::milliseconds(afterMs));
        home.handleMobileBackPress();
        QCOMPARE(exited, exits ? 1 : 0);
        QCOMPARE(kit::Notices::instance().shown().size(), exits ? notices : notices + 1);
        if (!exits) {
            QCOMPARE(home.lastBackPressTime(), std::optional<qint64>(clock.nowMs()));
            // The window starts again from the second press.
            clock.advance(std::chrono::milliseconds(1500));
            // This press comes 3501 ms after the first one but only 1500 ms after the second, so
            // it can exit only if the late press armed the window anew.
            home.handleMobileBackPress();
            QCOMPARE(exited, 1);
        }
    }

    // Right 41 opens tab 3 but not the order tab. The second press tries to go back to the order
    // tab and is refused; it must not count as the second press of an exit, and no press time may
    // remain after it.
    void aDeniedOrderTabKeepsTheTabAndClearsTheWindow() {
        testing_support::grantOnly({41});
        VirtualClock clock;
        HomeController home;
        int exited = 0;
        home.setExitHandler([&exited] { ++exited; });
        home.handleMobileBackPress();
        // The controller shows tab 0 from construction, so this first press arms the window
        // although right 35 is missing.
        QVERIFY(home.lastBackPressTime());
        home.changeTabIndex(3);
        home.handleMobileBackPress();
        QCOMPARE(home.tabIndex(), 3);
        QCOMPARE(kit::Notices::instance().shown().back().title, QStringLiteral("Access Denied"));
        QVERIFY(!home.lastBackPressTime());
        QCOMPARE(exited, 0);
    }

    // The event chip and the drawer open the event picker only for a user who may switch events.
    void theEventPickerNeedsTheRightToSwitch_data() {
        QTest::addColumn<QList<int>>("granted");
        QTest::addColumn<bool>("opens");
        QTest::newRow("with 65") << QList<int>{35, 65} << true;
        QTest::newRow("without 65") << QList<int>{35} << false;
    }
    void theEventPickerNeedsTheRightToSwitch() {
        QFETCH(QList<int>, granted);
        QFETCH(bool, opens);
        testing_support::grantOnly(granted);
        HomeController home;
        QCOMPARE(home.canSwitchEvents(), opens);
        // The first call chooses its form by device, a dialog on a tablet and a bottom sheet
        // otherwise. The second is told "not a tablet" and must give a sheet on either.
        home.showEventSelection();
        home.showEventSelectionAs(false);
        const auto &open = kit::Dialogs::instance().open();
        // Both ways in check the right for themselves: without 65 the list stays empty, and with
        // it there is one entry per call, in the order of the calls.
        QCOMPARE(open.size(), opens ? std::size_t(2) : std::size_t(0));
        if (opens) {
            QCOMPARE(open[0].kind, kit::Units::instance().tablet() ? kit::Dialogs::Kind::Dialog
                                                                   : kit::Dialogs::Kind::BottomSheet);
            QCOMPARE(open[1].kind, kit::Dialogs::Kind::BottomSheet);
            QCOMPARE(open[1].properties.value("isTablet"), QVariant(false));
            QVERIFY(open[1].page.toString().endsWith(QStringLiteral("EventSelectionDialog.qml")));
        }
    }

    void theStoreCountComesFromSignIn() {
        HomeBinding::dependencies();
        auto *listener = kit::Registry::instance().findImplementation<StoreCountListener>();
        QVERIFY(listener);
        // The count is set through the listener interface and read back from the controller found
        // by its own type, so the two must be connected by the binding.
        listener->setStoreCount(2);
        auto *home = kit::Registry::instance().find<HomeController>();
        QCOMPARE(home->storeCount(), 2);
        QVERIFY(home->hasMultipleStores());
        // Going down from 2 to 1 has to switch the flag off again, not just leave it as it was.
        listener->setStoreCount(1);
        QVERIFY(!home->hasMultipleStores());
    }

    void garmentModeFollowsThePlan_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<bool>("garments");
        QTest::newRow("Garments Shop") << "Garments Shop"
                                       << "Garments Shop" << true;
        // An empty stored plan does not overwrite the one the controller starts with. A text such
        // as "cafe" does, yet it leaves garment mode off.
        QTest::newRow("empty keeps restaurant") << ""
                                                << "restaurant" << false;
        QTest::newRow("cafe") << "cafe"
                              << "cafe" << false;
    }
    void garmentModeFollowsThePlan() {
        QFETCH(QString, stored);
        QFETCH(QString, plan);
        QFETCH(bool, garments);
        testing_support::awaitTask(SharedPref::setPosPlanCategory(stored));
        HomeController home;
        testing_support::awaitTask(home.initData());
        QCOMPARE(home.planCategory(), plan);
        QCOMPARE(home.isGarmentMode(), garments);
    }

    // A bad stored event list leaves the events as they were.
    void aBadEventListIsIgnored_data() {
        QTest::addColumn<QString>("stored");
        // One bad element discards the whole list: event 9 is well formed here, and eventList()
        // must be empty all the same.
        QTest::newRow("an element that is no map") << R"([{"id":9,"name":"Fair"},7])";
        QTest::newRow("a name that is a number") << R"([{"id":9,"name":5}])";
        // A single event that is not inside an array is not taken as a list of one.
        QTest::newRow("not a list") << R"({"id":9})";
    }
    void aBadEventListIsIgnored() {
        QFETCH(QString, stored);
        testing_support::awaitTask(SharedPref::setEvents(stored));
        HomeController home;
        // The capture must begin before initData(), which writes the line. Only its start is
        // compared, so the cause that follows the colon is free to differ.
        testing_support::LogCapture log;
        testing_support::awaitTask(home.initData());
        QVERIFY(home.eventList().isEmpty());
        QVERIFY(log.contains(QStringLiteral("❌ Load Local Events Error: ")));
    }

    // Index 12 is the one after the tables tab. It is ignored and not clamped to the nearest tab,
    // so the controller stays on 0.
    void anUnhostedTabChangesNothing() {
        HomeController home;
        home.changeTabIndex(12);
        QCOMPARE(home.tabIndex(), 0);
        QVERIFY(m_history->calls.isEmpty());
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included below, or
// its meta-object code would be missing at link time.
QTEST_MAIN(TestHomeController)
#include "test_home_controller.moc"
