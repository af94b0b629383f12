/*
 * Drives the branch and event pickers with real clicks in a Qt Quick window and checks what is on
 * screen, what the controller then holds and what the back office was sent. One window, log and
 * helper serve the whole class, while init drops the controller, dialogs, notices, scripted
 * replies and recorded requests of the test before. A picker test then calls startHome, which
 * stores the branches and events before it builds a new controller, and opens the picker through
 * that controller. Loading and closing are asynchronous, so the first check after an action is
 * usually a QTRY wait and the plain comparisons follow it.
 */
#include "core/utils/preferences/shared_pref.h"
#include "features/home/controller/home_controller.h"
#include "kit/dialogs.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/await_task.h"
#include "support/granted_rights.h"
#include "support/quick_screen.h"
#include "support/screen_test_helper.h"
#include "support/test_support.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QtTest>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using testing_support::awaitTask;
using testing_support::QuickScreen;

namespace {

const QString branchesPath = QStringLiteral("/pos/api/mobile/user-branches");
const QString switchPath = QStringLiteral("/pos/api/mobile/switch-account");

// Each branch is a display case: 3 has a different Arabic name and an address, 4 repeats its name
// as the Arabic one and has an empty address, and 5 has an empty Arabic name and no address key.
// Changing a value here changes what the card tests below prove.
const QString threeBranches = QStringLiteral(
    R"([{"id":3,"store_name":"North","arabic_name":"الشمال","address":"Gulf Road 1"},)"
    R"({"id":4,"store_name":"South","arabic_name":"South","address":""},)"
    R"({"id":5,"store_name":"Mall kiosk with a very long name that does not fit","arabic_name":""}])");

// Event 31 has both dates, 32 only a start and 33 none, which gives the three forms of the date
// line. 32 and 33 are marked expired, and these two are the count in "Show Expired Events (2)".
const QString events = QStringLiteral(
    R"([{"id":"31","name":"Winter Fair","name_ar":"معرض الشتاء","start_date":"2026-12-01 10:00:00",)"
    R"("end_date":"2026-12-20 22:00:00"},)"
    R"({"id":"32","name":"Summer Expo","start_date":"2026-06-01 10:00:00","is_expired":true},)"
    R"({"id":"33","name":"Spring Market","is_expired":true}])");

} // namespace

// The branch and event pickers on a real Qt Quick window under the offscreen platform, over the
// dashboard controller and the fake back office.
class TestHomePickers : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    ScreenTestHelper m_helper;
    QuickScreen m_screen;
    // Null until startHome has run; init clears it when it removes the controller from the
    // registry, so no test may use it before its own startHome.
    HomeController *m_home = nullptr;

    FakeBackOffice &office() { return m_helper.office(); }

    // The dashboard controller over what sign-in stored, with the rights of `modules`.
    void startHome(const QString &branches, const QList<int> &modules = {35, 65, 66}) {
        // The stored values are written, and each write awaited, before the controller is built:
        // its constructor gets no arguments, so storage is where it finds them.
        awaitTask(SharedPref::setBranches(branches));
        awaitTask(SharedPref::setActiveBranchId(QStringLiteral("3")));
        awaitTask(SharedPref::setActiveBranchName(QStringLiteral("North")));
        awaitTask(SharedPref::setEvents(events));
        testing_support::grantOnly(modules);
        m_home = kit::Registry::instance().put(new HomeController);
        // The controller fills itself asynchronously. Waiting for all three events, expired ones
        // included, and for a branch id keeps a test from opening a picker over half-loaded data.
        QTRY_COMPARE(m_home->eventList().size(), 3);
        QTRY_VERIFY(!m_home->activeBranchId().isEmpty());
    }

    QQuickItem *item(const QString &name, QQuickItem *within = nullptr) const {
        return m_screen.item(name, within);
    }

private slots:
    void initTestCase() {
        // The capture starts before the window is loaded, so that warnings from loading the QML
        // are in the log as well.
        m_log = std::make_unique<testing_support::LogCapture>();
        // The date handed over falls inside the run of event 31, which lasts from 1 to 20 December
        // 2026.
        m_helper.prepare(&m_screen.engine(), QDate(2026, 12, 10));
        QVERIFY(m_screen.openWindow(QuickScreen::dialogWindowQml(), QSize(1280, 800)));
    }

    void init() {
        // Dialogs go before the controller, because an open picker reads the controller live and
        // would otherwise lose it while still on screen.
        kit::Dialogs::instance().reset();
        kit::Notices::instance().reset();
        kit::Registry::instance().remove<HomeController>(true);
        m_home = nullptr;
        office().clearScript();
        office().clearRequests();
        // The data-driven tests change size and language, so each test starts again from the wide
        // English form; the literal English texts and the Done button rely on that.
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
    }

    void cleanup() {
        kit::Dialogs::instance().reset();
        // Lets the window come to rest after the dialogs are reset, ahead of the next init, which
        // removes the controller.
        QVERIFY(m_screen.settle());
    }

    void cleanupTestCase() {
        // Teardown runs from user to provider: the controller, then the window, and last the
        // helper that was prepared with the window's engine.
        kit::Registry::instance().remove<HomeController>(true);
        m_screen.close();
        m_helper.finish();
    }

    // The wide form is a dialog with a footer, the phone form a sheet without one; both read the
    // controller live.
    void theBranchPickerShowsTheBranches_data() { QuickScreen::addFormsAndLanguages(); }
    void theBranchPickerShowsTheBranches() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        // 600 is the dividing width: 1280 counts as wide, and anything up to and including 600 as
        // phone. The word also goes into the screenshot's name, as in "branch-picker-wide-en" for
        // en_US.
        const QString form = size.width() > 600 ? QStringLiteral("wide") : QStringLiteral("phone");
        QVERIFY(m_screen.setForm(size, language));
        startHome(threeBranches);
        m_home->showBranchSelection();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("branchSelectionDialog")));
        const bool wide = form == QLatin1String("wide");
        QCOMPARE(kit::Dialogs::instance().open().back().kind,
                 wide ? kit::Dialogs::Kind::Dialog : kit::Dialogs::Kind::BottomSheet);
        QCOMPARE(m_screen.shown(QStringLiteral("branchPickerDone")), wide);
        // The label is looked up in the translator because the language changes from row to row,
        // while the branch name stays the stored "North" in each of them.
        QCOMPARE(m_screen.textOf(QStringLiteral("branchPickerSubtitle")),
                 kit::Translator::instance().text(QStringLiteral("active_branch")) +
                     QStringLiteral(": North"));
        QVERIFY(m_screen.settle());
        QVERIFY(m_screen.shoot(QStringLiteral("branch-picker-%1-%2").arg(form, language.left(2))));
    }

    void aBranchCardShowsItsNamesAndAddressOnce() {
        startHome(threeBranches);
        m_home->showBranchSelection();
        // Card 5 is the last of the three, so the wait ends once the end of the list is on screen.
        QTRY_VERIFY(m_screen.shown(QStringLiteral("branchCard_5")));
        QQuickItem *north = item(QStringLiteral("branchCard_3"));
        QVERIFY(m_screen.shown(QStringLiteral("branchList")));
        // Object names such as branchArabicName repeat in each card, so the search has to be
        // limited to the card in question.
        QCOMPARE(m_screen.textOf(QStringLiteral("branchArabicName"), north), QStringLiteral("(الشمال)"));
        QVERIFY(item(QStringLiteral("branchAddress"), north)->isVisible());
        QVERIFY(m_screen.visibleTexts(north).contains(QStringLiteral("Active Branch")));
        // Card 4 hides the Arabic name because it equals the main one, card 5 because it is empty.
        // An empty address and a missing one are both hidden too.
        for (const QString &card : {QStringLiteral("branchCard_4"), QStringLiteral("branchCard_5")}) {
            QQuickItem *other = item(card);
            QVERIFY(!item(QStringLiteral("branchArabicName"), other)->isVisible());
            QVERIFY(!item(QStringLiteral("branchAddress"), other)->isVisible());
            QVERIFY(m_screen.visibleTexts(other).contains(QStringLiteral("Select Branch")));
        }
    }

    void theActiveBranchCardOnlyCloses() {
        startHome(threeBranches);
        m_home->showBranchSelection();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("branchCard_3")));
        QVERIFY(m_screen.click(item(QStringLiteral("branchCard_3"))));
        QTRY_COMPARE(kit::Dialogs::instance().openCount(), 0);
        // Read after the picker has closed: choosing the branch that is already active gives no
        // notice and leaves the id at 3.
        QVERIFY(kit::Notices::instance().shown().empty());
        QCOMPARE(m_home->activeBranchId(), QStringLiteral("3"));
    }

    void anotherBranchCardSwitchesAndCloses() {
        startHome(threeBranches);
        m_home->showBranchSelection();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("branchCard_4")));
        QVERIFY(m_screen.click(item(QStringLiteral("branchCard_4"))));
        // Both outcomes are waited for, so the test does not fix whether the switch or the closing
        // comes first. The notice is then read at once and has to be there by that time.
        QTRY_COMPARE(m_home->activeBranchId(), QStringLiteral("4"));
        QTRY_COMPARE(kit::Dialogs::instance().openCount(), 0);
        QCOMPARE(kit::Notices::instance().shown().back().message,
                 QStringLiteral("Branch switched successfully"));
    }

    void theDoneButtonCloses() {
        startHome(threeBranches);
        m_home->showBranchSelection();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("branchPickerDone")));
        QCOMPARE(m_screen.textOf(QStringLiteral("branchPickerDone")), QStringLiteral("Done"));
        QVERIFY(m_screen.click(item(QStringLiteral("branchPickerDone"))));
        QTRY_COMPARE(kit::Dialogs::instance().openCount(), 0);
    }

    // Without branches the picker offers a refresh; while it runs only the spinner shows, then the
    // list in place.
    void anEmptyListOffersARefresh() {
        startHome(QStringLiteral("[]"));
        m_home->showBranchSelection();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("branchPickerEmpty")));
        // The list is empty but the active branch's name is stored apart from it, so the subtitle
        // still says North.
        QCOMPARE(m_screen.textOf(QStringLiteral("branchPickerSubtitle")),
                 QStringLiteral("Active Branch: North"));
        QVERIFY(m_screen.visibleTexts().contains(QStringLiteral("No branches available")));
        // Scripted before the click and held back, so that the loading state lasts until the test
        // releases it; an immediate answer could replace the spinner before it is seen.
        office().script(
            "GET", branchesPath,
            Reply::json(Json::parse(R"({"status":200,"data":[{"id":3,"store_name":"North"}]})")).held());
        QVERIFY(m_screen.click(item(QStringLiteral("branchPickerEmptyRefresh"))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("branchPickerSpinner")));
        QVERIFY(!m_screen.shown(QStringLiteral("branchPickerEmpty")));
        QVERIFY(m_screen.shown(QStringLiteral("branchPickerRefresh")));
        // The request has to reach the office before the release, otherwise there is no held reply
        // to let go.
        QTRY_COMPARE(office().heldCount(), 1);
        office().releaseAll();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("branchCard_3")));
        QVERIFY(!m_screen.shown(QStringLiteral("branchPickerSpinner")));
    }

    void theEventPickerShowsTheShopAndTheEvents_data() { QuickScreen::addFormsAndLanguages(); }
    void theEventPickerShowsTheShopAndTheEvents() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const QString form = size.width() > 600 ? QStringLiteral("wide") : QStringLiteral("phone");
        QVERIFY(m_screen.setForm(size, language));
        startHome(threeBranches);
        // Switched on before the picker opens, since cards 32 and 33 are hidden by default and the
        // wait below is for card 33.
        m_home->setShowExpiredEvents(true);
        m_home->showEventSelection();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("eventSelectionDialog")));
        QCOMPARE(m_screen.shown(QStringLiteral("eventPickerFooterClose")), form == QLatin1String("wide"));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("eventCard_33")));
        QVERIFY(m_screen.settle());
        QVERIFY(m_screen.shoot(QStringLiteral("event-picker-%1-%2").arg(form, language.left(2))));
    }

    // In shop mode the shop item is the selected one; the expired events hide behind the toggle,
    // offered only with module 66.
    void theExpiredEventsNeedTheirRight_data() {
        QTest::addColumn<QList<int>>("modules");
        QTest::addColumn<bool>("offered");
        // The list goes through startHome to grantOnly, so the two rows differ in nothing but
        // module 66.
        QTest::newRow("with 66") << QList<int>{35, 65, 66} << true;
        QTest::newRow("without 66") << QList<int>{35, 65} << false;
    }
    void theExpiredEventsNeedTheirRight() {
        QFETCH(QList<int>, modules);
        QFETCH(bool, offered);
        startHome(threeBranches, modules);
        m_home->showEventSelection();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("shopItem")));
        QVERIFY(m_screen.visibleTexts(item(QStringLiteral("shopItem"))).contains(QStringLiteral("Selected")));
        QVERIFY(
            m_screen.visibleTexts(item(QStringLiteral("eventCard_31"))).contains(QStringLiteral("Select")));
        QCOMPARE(m_screen.shown(QStringLiteral("expiredToggle")), offered);
        QVERIFY(!m_screen.shown(QStringLiteral("eventCard_32")));
        // Without the right there is no toggle to click, so the row ends once the toggle and the
        // expired card are known to be hidden.
        if (!offered)
            return;
        QCOMPARE(m_screen.textOf(QStringLiteral("expiredToggleText")),
                 QStringLiteral("Show Expired Events (2)"));
        QVERIFY(m_screen.click(item(QStringLiteral("expiredToggle"))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("eventCard_32")));
        QCOMPARE(m_screen.textOf(QStringLiteral("expiredToggleText")), QStringLiteral("Hide Expired Events"));
        QVERIFY(m_home->showExpiredEvents());
    }

    void anEventCardShowsItsDates() {
        startHome(threeBranches);
        m_home->setShowExpiredEvents(true);
        m_home->showEventSelection();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("eventCard_33")));
        // The dash joins a start and an end, so only event 31 has it. Event 32 has a start alone,
        // and for event 33 the whole line is hidden.
        QVERIFY(m_screen.textOf(QStringLiteral("eventDates"), item(QStringLiteral("eventCard_31")))
                    .contains(QStringLiteral(" — ")));
        QVERIFY(!m_screen.textOf(QStringLiteral("eventDates"), item(QStringLiteral("eventCard_32")))
                     .contains(QStringLiteral(" — ")));
        QVERIFY(!item(QStringLiteral("eventDates"), item(QStringLiteral("eventCard_33")))->isVisible());
    }

    void choosingAnEventClosesThenSwitches() {
        office().script("POST", switchPath, Reply::json({{"status", 200}}));
        startHome(threeBranches);
        m_home->showEventSelection();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("eventCard_31")));
        QVERIFY(m_screen.click(item(QStringLiteral("selectButton"), item(QStringLiteral("eventCard_31")))));
        QTRY_COMPARE(m_home->activeEventId(), QStringLiteral("31"));
        // Compared without a wait: by the time the event id is set the picker must already be
        // closed, which pins the order closing first, switching second.
        QCOMPARE(kit::Dialogs::instance().openCount(), 0);
        QCOMPARE(office().lastRequest(switchPath)->body, QByteArray(R"({"type":"event","id":"31"})"));

        // The selected card's button does nothing; the shop item goes back to shop mode.
        m_home->showEventSelection();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("eventCard_31")));
        QVERIFY(
            m_screen.visibleTexts(item(QStringLiteral("eventCard_31"))).contains(QStringLiteral("Selected")));
        QVERIFY(m_screen.click(item(QStringLiteral("selectButton"), item(QStringLiteral("eventCard_31")))));
        // A click without effect leaves nothing to wait for, so the window is settled first to
        // give a wrong close or a second request its chance to happen. The picker must still be
        // open and the request count still 1.
        QVERIFY(m_screen.settle());
        QCOMPARE(kit::Dialogs::instance().openCount(), 1);
        QCOMPARE(office().requests(switchPath).size(), 1);
        QVERIFY(m_screen.click(item(QStringLiteral("shopSelectButton"))));
        QTRY_COMPARE(m_home->activeEventId(), QString());
        // Going back to the shop sends an explicit null id, not an empty string or a missing key,
        // and leaves the controller's event id empty.
        QCOMPARE(office().lastRequest(switchPath)->body, QByteArray(R"({"type":"shop","id":null})"));
    }

    // Judges the log gathered since initTestCase. Qt Test runs the slots in the order they are
    // declared, so this one has to stay behind the other tests to cover them; run alone it sees
    // little more than the loading of the window.
    void noQmlWarnings() {
        const QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

// The window needs a GUI application, which this macro creates. The .moc include below is required
// because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestHomePickers)
#include "test_home_pickers.moc"
