/*
 * Follows a switch of branch or account through to the stored preferences, the currency, the shown
 * tab and the refreshed sections. init() puts a fake network, a fake back office and a recording
 * history in place. A test stores branches or events, scripts a reply where one is needed, and
 * awaits the switch. The outcome is read from the office's request log, the preferences, the
 * notices and the recorded history calls. The order engine is started just by the tests that need
 * sales handled or the start data reloaded.
 */
#include "core/database/database_helper.h"
#include "core/localization/app_translations.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/connectivity_service.h"
#include "core/services/currency_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/home/controller/home_controller.h"
#include "features/order/controller/order_controller.h"
#include "features/order/repository/order_repository_impl.h"
#include "kit/dialogs.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/await_task.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_back_office.h"
#include "support/granted_rights.h"
#include "support/memory_token_vault.h"
#include "support/recording_order_history.h"
#include "support/test_support.h"

#include <QtTest>

using testing_support::awaitTask;
using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;

namespace {

// The same constants script a reply and look up its requests, so the two cannot drift apart.
const QString branchesPath = QStringLiteral("/pos/api/mobile/user-branches");
const QString switchPath = QStringLiteral("/pos/api/mobile/switch-account");

// Sets the id and the name; the other fields keep the defaults of BranchModel.
BranchModel branch(qint64 id, const QString &name) {
    BranchModel made;
    made.id = id;
    made.storeName = name;
    return made;
}

// Reads what was saved, past the controller. A key that was never written and one that holds an
// empty text both give "", so tests that must tell them apart ask contains().
QString stored(const char *key) {
    return AppStorage::preferences().string(key).value_or(QString());
}

// A sale kept offline: one line of product 11.
Json offlineSale() {
    const Json line = {{"product_id", 11},          {"quantity", 1},        {"price", 1.5},
                       {"title", "Item"},           {"addon_ids", nullptr}, {"addon_qtys", nullptr},
                       {"special_request", nullptr}};
    // The cart goes in as text: the array with its one line is dumped to a string first. Branch
    // "3" is the one storeTwoBranches() makes active, so the sale belongs to the branch that is
    // being left.
    return {{"action_type", "place_order"},
            {"cart_snapshot", Json::array({line}).dump()},
            {"payment_method", "cash"},
            {"order_by", "4"},
            {"discount_type", ""},
            {"discount_value", 0},
            {"order_source_payload", nullptr},
            {"branch_id", "3"},
            {"created_at", "2026-01-01T10:00:00Z"}};
}

// Queries the table directly, lowest id first, so a test sees what is really left in the queue
// without asking the order engine.
SqlRows offlineOrders() {
    SqlDatabase *database = awaitTask(DatabaseHelper::instance().database());
    return awaitTask(database->query("offline_orders", SqlQuery{.orderBy = "id ASC"}));
}

} // namespace

// Branch and account switches against the fake back office, with the real order repository and its
// offline queue in a real SQLite file.
class TestHomeSwitch : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    // Built on *m_office, so it is created after the office and reset before it.
    std::unique_ptr<FakeOrderBackOffice> m_shop;
    // ConnectivitySource is given a plain pointer to this object, so that pointer must be cleared
    // before the object goes.
    std::unique_ptr<FakeConnectivitySource> m_network;
    // Points to an object handed to the registry in init(), like m_connectivity below. cleanup()
    // sets both to null once resetKit() has run.
    RecordingOrderHistory *m_history = nullptr;
    ConnectivityService *m_connectivity = nullptr;

    // The cart engine, started, with its start-up requests forgotten.
    void startOrderController() {
        auto *order = new OrderController(std::make_unique<OrderRepositoryImpl>(DatabaseHelper::instance()));
        // Connected before the controller is registered, because a signal emitted before the spy
        // exists would be lost.
        QSignalSpy started(order, &OrderController::initialLoadFinished);
        kit::Registry::instance().put(order);
        // The switch finds the engine by role: one interface for the sales still unsent, the other
        // for reloading the start data.
        kit::Registry::instance().implement<BranchSwitchSales, OrderController>();
        kit::Registry::instance().implement<CatalogueReloader, OrderController>();
        // The count is looked at first: if the load has already finished, wait() would look for a
        // further signal and fail after 10 s.
        QVERIFY(!started.isEmpty() || started.wait(10000));
        // Safe to forget only after the initial load has finished. A start-up request arriving
        // later could pass for the reload that a switch sets off.
        m_office->clearRequests();
    }

    // The network gone, and with it the back office.
    void goOffline() {
        // The office stops before the event is sent, so nothing that reacts to the event can still
        // reach it. The service changes its state from the event loop, hence the wait.
        m_office->stopListening();
        m_network->sendEvent({ConnectionKind::none});
        QTRY_VERIFY(!m_connectivity->isOnline());
    }

    void storeTwoBranches() {
        // With 3 active, a switch to 4 is a real one and a switch to 3 is not.
        awaitTask(SharedPref::setBranches(
            QStringLiteral(R"([{"id":3,"store_name":"North"},{"id":4,"store_name":"South"}])")));
        awaitTask(SharedPref::setActiveBranchId(QStringLiteral("3")));
        awaitTask(SharedPref::setActiveBranchName(QStringLiteral("North")));
    }

    void storeEvents() {
        // The ids are a text and a number on purpose, and only the second event carries the expiry
        // flag.
        awaitTask(SharedPref::setEvents(QStringLiteral(
            R"([{"id":"31","name":"Winter Fair"},{"id":32,"name":"Expo","is_expired":true}])")));
    }

    QString lastMessage() const {
        // The empty case is handled apart because back() on an empty list is undefined.
        const auto &shown = kit::Notices::instance().shown();
        return shown.empty() ? QString() : shown.back().message;
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // The order counts: the kit is reset before anything is registered, the fake network is made
    // current before ConnectivityService is built, and the office exists before the shop that is
    // built on it.
    void init() {
        testing_support::resetKit();
        kit::Dialogs::instance().reset();
        AppStorage::preferences().clearExcept();
        AppStorage::box().clearExcept();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        m_network = std::make_unique<FakeConnectivitySource>();
        ConnectivitySource::setCurrent(m_network.get());
        m_office = testing_support::startFakeBackOffice();
        m_shop = std::make_unique<FakeOrderBackOffice>(*m_office);
        // The database file outlives a single test, so a cart or sale left behind would be counted
        // or sent by the next one.
        awaitTask(DatabaseHelper::instance().clearOfflineCart());
        awaitTask(DatabaseHelper::instance().clearOfflineOrders());
        // One test takes BHD from a reply, while aRefusedSwitchKeepsTheAccount() relies on
        // starting with KWD.
        awaitTask(CurrencyService::resetCurrency());
        auto &registry = kit::Registry::instance();
        m_connectivity = registry.put(new ConnectivityService, true);
        m_history = registry.put(new RecordingOrderHistory, true);
        registry.implement<OrderHistoryRefresher, RecordingOrderHistory>();
    }

    // Takes things down before what they rest on: the kit first, then the shop, then its office,
    // and the network last, once the source no longer points to it.
    void cleanup() {
        testing_support::resetKit();
        m_history = nullptr;
        m_connectivity = nullptr;
        m_shop.reset();
        m_office.reset();
        ConnectivitySource::setCurrent(nullptr);
        m_network.reset();
    }

    // Nothing stored: the list comes from the back office, the first branch becomes active when the
    // stored one is not listed, and the list is kept with every field of each branch.
    void theBranchesAreFetchedWhenNoneAreStored() {
        // The reply below lists 3 and 4, so the stored 9 has to give way.
        awaitTask(SharedPref::setActiveBranchId(QStringLiteral("9")));
        // The reply is given as raw text so that the id 4.2 arrives as written; it is cut to the
        // whole number 4, as the stored list shows.
        m_office->script(
            "GET", branchesPath,
            Reply::text(
                R"({"status":200,"data":[{"id":3,"store_name":"North"},{"id":4.2,"store_name":"South"}]})",
                "application/json"));
        HomeController home;
        awaitTask(home.initData());
        QCOMPARE(stored("active_branch_id"), QStringLiteral("3"));
        QCOMPARE(stored("active_branch_name"), QStringLiteral("North"));
        QCOMPARE(home.activeBranchId(), QStringLiteral("3"));
        QCOMPARE(home.activeBranchName(), QStringLiteral("North"));
        const Json list = Json::parse(stored("user_branches").toStdString());
        QCOMPARE(list.size(), std::size_t(2));
        // The reply had two fields per branch, yet each is stored with 14. The ones it lacked are
        // filled in: is_active becomes "yes" and deleted_at null.
        for (const Json &entry : list)
            QCOMPARE(entry.size(), std::size_t(14));
        QCOMPARE(list[1]["id"], Json(4));
        QCOMPARE(list[1]["is_active"], Json("yes"));
        QCOMPARE(list[1]["deleted_at"], Json());
        QCOMPARE(home.branches().size(), 2);
        QVERIFY(!home.isLoadingBranches());
    }

    // A stored empty list counts as an answer. A request is made when the key is missing, not when
    // the list has no entries.
    void anEmptyStoredListIsNotFetched() {
        awaitTask(SharedPref::setBranches(QStringLiteral("[]")));
        HomeController home;
        awaitTask(home.initData());
        QVERIFY(m_office->requests(branchesPath).isEmpty());
        QVERIFY(home.branches().isEmpty());
    }

    void aReplyWithoutAListChangesNothing() {
        awaitTask(SharedPref::setActiveBranchId(QStringLiteral("9")));
        // The status is 200, but data is an object where a list is needed, so the reply is dropped
        // as a whole. The stored id 9 is not replaced, as there is no first branch to take.
        m_office->script("GET", branchesPath, Reply::json({{"status", 200}, {"data", Json::object()}}));
        HomeController home;
        awaitTask(home.initData());
        QCOMPARE(m_office->requests(branchesPath).size(), 1);
        QCOMPARE(stored("active_branch_id"), QStringLiteral("9"));
        // The key must be absent, not just empty: a stored empty list would keep the next start
        // from asking again.
        QVERIFY(!AppStorage::preferences().contains("user_branches"));
        QVERIFY(home.branches().isEmpty());
        // The loading flag has to go off on this path too, not just after a usable reply.
        QVERIFY(!home.isLoadingBranches());
    }

    // The same replacement as with a fetched list, here made from the stored one without a
    // request. The saved id is corrected as well, from 9 to 3.
    void aStoredBranchNotListedGivesWayToTheFirst() {
        awaitTask(SharedPref::setBranches(QStringLiteral(R"([{"id":3,"store_name":"North"}])")));
        awaitTask(SharedPref::setActiveBranchId(QStringLiteral("9")));
        HomeController home;
        awaitTask(home.initData());
        QVERIFY(m_office->requests(branchesPath).isEmpty());
        QCOMPARE(home.activeBranchName(), QStringLiteral("North"));
        QCOMPARE(stored("active_branch_id"), QStringLiteral("3"));
    }

    void theActiveBranchOnlyClosesThePicker() {
        storeTwoBranches();
        HomeController home;
        awaitTask(home.initData());
        kit::Dialogs::instance().openDialog(QUrl(QStringLiteral("qrc:/picker.qml")));
        // Taken just before the call, so notices shown earlier do not matter.
        const std::size_t notices = kit::Notices::instance().shown().size();
        awaitTask(home.switchBranchTask(branch(3, QStringLiteral("North"))));
        QCOMPARE(kit::Dialogs::instance().openCount(), 0);
        QCOMPARE(kit::Notices::instance().shown().size(), notices);
        QVERIFY(m_history->calls.isEmpty());
    }

    void anotherBranchBecomesActiveAndTheSectionsRefresh() {
        storeTwoBranches();
        startOrderController();
        HomeController home;
        awaitTask(home.initData());
        kit::Dialogs::instance().openBottomSheet(QUrl(QStringLiteral("qrc:/picker.qml")));
        // Forgets what initData() may have sent, so the requests checked below belong to the
        // switch.
        m_office->clearRequests();
        awaitTask(home.switchBranchTask(branch(4, QStringLiteral("South"))));
        QCOMPARE(stored("active_branch_id"), QStringLiteral("4"));
        QCOMPARE(stored("active_branch_name"), QStringLiteral("South"));
        QCOMPARE(lastMessage(), QStringLiteral("Branch switched successfully"));
        QCOMPARE(kit::Notices::instance().shown().back().position, kit::Notice::Position::Bottom);
        QCOMPARE(kit::Dialogs::instance().openCount(), 0);
        // The order matters: the old branch's orders leave the list before those of the new one
        // are asked for.
        QCOMPARE(m_history->calls, (QStringList{"clear", "refresh"}));
        // The cart engine reloads its start data.
        QTRY_VERIFY(!m_office->requests(QStringLiteral("/pos/api/mobile/get_staff_tables")).isEmpty());
        // Switching a branch sends nothing to the account switch path; the active branch is kept
        // in the preferences.
        QVERIFY(m_office->requests(switchPath).isEmpty());
    }

    // No switch may leave sales of the old branch or account unsent: they go out first, and the switch
    // waits for a connection while any is still waiting.
    void unsentSalesGoOutBeforeASwitch_data() {
        QTest::addColumn<bool>("account");
        QTest::newRow("branch") << false;
        QTest::newRow("account") << true;
    }
    // Both kinds of switch go through the same steps: two sales are queued, an attempt without a
    // network is refused, and the same attempt succeeds once the network is back.
    void unsentSalesGoOutBeforeASwitch() {
        QFETCH(bool, account);
        storeTwoBranches();
        storeEvents();
        // Used by the account row; a branch switch makes no request to this path.
        m_office->script("POST", switchPath, Reply::json({{"status", 200}}));
        startOrderController();
        HomeController home;
        awaitTask(home.initData());
        awaitTask(DatabaseHelper::instance().insertOfflineOrder(offlineSale()));
        awaitTask(DatabaseHelper::instance().insertOfflineOrder(offlineSale()));
        const auto switching = [&] {
            if (account)
                awaitTask(home.switchAccountTask(QStringLiteral("event"), QStringLiteral("31")));
            else
                awaitTask(home.switchBranchTask(branch(4, QStringLiteral("South"))));
        };

        goOffline();
        // Cleared once the network is gone, so the empty log below speaks for the refused attempt
        // alone.
        m_office->clearRequests();
        switching();
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(stored("active_branch_id"), QStringLiteral("3"));
        QCOMPARE(home.activeEventId(), QString());
        // Both sales must still be queued: a refused switch may not drop what it could not send.
        QCOMPARE(offlineOrders().size(), std::size_t(2));
        QCOMPARE(lastMessage(),
                 QStringLiteral("Offline sales are waiting to be sent. Connect and try again."));
        QCOMPARE(kit::Notices::instance().shown().back().background, QColor(0xF4, 0x43, 0x36));
        QVERIFY(m_history->calls.isEmpty());

        // The office listens again before the network event, since the event may set off requests
        // at once.
        QVERIFY(m_office->listenAgain());
        m_network->sendEvent({ConnectionKind::wifi});
        QTRY_VERIFY(m_connectivity->isOnline());
        switching();
        // A plain comparison, not a waiting one: the sales must have gone out by the time the
        // switch is finished. Two rows give exactly 2 orders, so none was sent twice.
        QCOMPARE(m_shop->placedOrders().size(), std::size_t(2));
        QVERIFY(offlineOrders().empty());
        if (account) {
            QCOMPARE(home.activeEventId(), QStringLiteral("31"));
            QCOMPARE(m_office->requests(switchPath).size(), 1);
        } else {
            QCOMPARE(stored("active_branch_id"), QStringLiteral("4"));
        }
    }

    // A sale the back office refused waits for the user, not for the network: it does not hold up a
    // switch, and the switch keeps it.
    void aRefusedSaleDoesNotHoldTheSwitch() {
        storeTwoBranches();
        startOrderController();
        HomeController home;
        awaitTask(home.initData());
        // The id that the insert returns is what picks the row to mark as failed in the next step.
        const qint64 id = awaitTask(DatabaseHelper::instance().insertOfflineOrder(offlineSale()));
        awaitTask(DatabaseHelper::instance().failOfflineOrder(id, QStringLiteral("Out of stock")));
        awaitTask(home.switchBranchTask(branch(4, QStringLiteral("South"))));
        QCOMPARE(stored("active_branch_id"), QStringLiteral("4"));
        // The cart engine's reload after the switch leaves it too.
        QTRY_VERIFY(!m_office->requests(QStringLiteral("/pos/api/mobile/get_staff_tables")).isEmpty());
        // Read after the reload has been seen, so the row has outlived both the switch and the
        // reload, and still as "failed".
        const SqlRows rows = offlineOrders();
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows.front()["status"], Json("failed"));
    }

    void anEventSwitchSendsItsIdAndTakesTheCurrency() {
        storeEvents();
        m_office->script("POST", switchPath, Reply::json({{"status", 200}, {"currency", "BHD"}}));
        HomeController home;
        awaitTask(home.initData());
        // Leaves tab 0 so that the return to it after the switch can be seen. The recorder is then
        // emptied, so it holds just the calls of the switch.
        home.changeTabIndex(2);
        m_history->calls.clear();
        awaitTask(home.switchAccountTask(QStringLiteral("event"), QStringLiteral("31")));
        // The raw bytes are compared, so the order of the keys counts, and the id must go out as
        // the text "31". The switch back to the shop below sends a null id instead.
        QCOMPARE(m_office->lastRequest(switchPath)->body, QByteArray(R"({"type":"event","id":"31"})"));
        QCOMPARE(CurrencyService::current(), QStringLiteral("BHD"));
        QCOMPARE(lastMessage(), QStringLiteral("Account switched successfully"));
        QCOMPARE(home.activeEventId(), QStringLiteral("31"));
        QCOMPARE(stored("active_event_id"), QStringLiteral("31"));
        QCOMPARE(stored("active_event_name"), QStringLiteral("Winter Fair"));
        QCOMPARE(home.tabIndex(), 0);
        QCOMPARE(m_history->calls, (QStringList{"clear", "refresh"}));
        // The name may arrive after the switch task has finished, hence the waiting comparison.
        QTRY_COMPARE(home.posName(), QStringLiteral("Winter Fair"));

        // Going back to the shop has no event, so both the stored id and the stored name must end
        // up empty, or a restart would bring the event back.
        awaitTask(home.switchAccountTask(QStringLiteral("shop"), std::nullopt));
        QCOMPARE(m_office->lastRequest(switchPath)->body, QByteArray(R"({"type":"shop","id":null})"));
        QCOMPARE(home.activeEventId(), QString());
        QCOMPARE(stored("active_event_id"), QString());
        QCOMPARE(stored("active_event_name"), QString());
    }

    void aRefusedSwitchKeepsTheAccount() {
        storeEvents();
        // The refusal is the status in the body. The reply carries a currency all the same, and it
        // must be ignored: KWD stays, not OMR.
        m_office->script("POST", switchPath,
                         Reply::json({{"status", 500}, {"get_options", {{"currency", "OMR"}}}}));
        HomeController home;
        awaitTask(home.initData());
        home.changeTabIndex(2);
        m_history->calls.clear();
        awaitTask(home.switchAccountTask(QStringLiteral("event"), QStringLiteral("31")));
        QCOMPARE(lastMessage(), QStringLiteral("Failed to switch account"));
        QCOMPARE(kit::Notices::instance().shown().back().title, QStringLiteral("Error"));
        QCOMPARE(CurrencyService::current(), QStringLiteral("KWD"));
        QCOMPARE(home.activeEventId(), QString());
        // The key must never have been written, which an empty text from stored() could not show.
        QVERIFY(!AppStorage::preferences().contains("active_event_id"));
        QCOMPARE(home.tabIndex(), 2);
        QVERIFY(m_history->calls.isEmpty());
    }

    // An event the stored list lacks still becomes the stored one, so a restart keeps the mode.
    void anUnlistedEventIsStoredWithoutAName() {
        // The stored events are 31 and 32, so the 77 used below is in neither entry.
        storeEvents();
        awaitTask(SharedPref::setReportHeadData(QStringLiteral(R"({"name":"Café Nour"})")));
        m_office->script("POST", switchPath, Reply::json({{"status", 200}}));
        HomeController home;
        awaitTask(home.initData());
        awaitTask(home.switchAccountTask(QStringLiteral("event"), QStringLiteral("77")));
        QCOMPARE(home.activeEventId(), QStringLiteral("77"));
        QCOMPARE(stored("active_event_id"), QStringLiteral("77"));
        QCOMPARE(stored("active_event_name"), QString());
        // Without an event name to show, the dashboard falls back to the saved header's name,
        // although an event is active.
        QTRY_COMPARE(home.posName(), QStringLiteral("Café Nour"));
    }

    // After a switch the dashboard shows the order tab, or the first tab the user may see.
    void theTabAfterASwitchIsOneTheUserMaySee_data() {
        QTest::addColumn<QList<int>>("granted");
        QTest::addColumn<int>("tab");
        QTest::newRow("order allowed") << QList<int>{35, 41} << 0;
        // Right 41 would still allow tab 3, where the user was, but the switch does not keep it:
        // without 35, the first allowed tab is 1.
        QTest::newRow("order denied") << QList<int>{36, 41} << 1;
    }
    void theTabAfterASwitchIsOneTheUserMaySee() {
        QFETCH(QList<int>, granted);
        QFETCH(int, tab);
        testing_support::grantOnly(granted);
        m_office->script("POST", switchPath, Reply::json({{"status", 200}}));
        HomeController home;
        // Right 41 is in both rows, so this opens, and the switch starts from a tab that neither
        // row expects at the end.
        home.changeTabIndex(3);
        awaitTask(home.switchAccountTask(QStringLiteral("shop"), std::nullopt));
        QCOMPARE(home.tabIndex(), tab);
    }

    void theEventListsSplitByExpiry() {
        storeEvents();
        HomeController home;
        awaitTask(home.initData());
        // Event 31 has no is_expired field at all, and that counts as active. Each event is in one
        // list, not in both.
        QCOMPARE(home.activeEvents().size(), 1);
        QCOMPARE(home.activeEvents().first().toMap().value("id").toString(), QStringLiteral("31"));
        QCOMPARE(home.expiredEvents().size(), 1);
        QCOMPARE(home.expiredEvents().first().toMap().value("id").toString(), QStringLiteral("32"));
    }
};

// The .moc include has to stay below the class, since the generated code needs its full
// declaration.
QTEST_MAIN(TestHomeSwitch)
#include "test_home_switch.moc"
