/*
 * Runs a HistoryController on a real HistoryRepositoryImpl against a scripted back office, a fake
 * connectivity source and the local database, and checks what it asks for, lists, caches and
 * reports. init() builds a new session for each test row and cleanup() drops it; in between, a
 * test scripts a reply, starts a load, waits for it, then compares the request bodies with the
 * rows and flags. A script stays in force for its method and path until the next one replaces it,
 * so it has to be set before the request that should get it. Loads that return a task are awaited,
 * while void calls such as loadMore() are followed by polling with QTRY macros. Held replies let a
 * test decide in which order overlapping loads end.
 */
#include "core/database/database_helper.h"
#include "core/database/database_test_support.h"
#include "core/localization/app_translations.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/downloader/file_downloader.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/cart_order_access.h"
#include "core/services/connectivity_service.h"
#include "core/services/dashboard_context.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/widgets/date_range_selection.h"
#include "features/history/bindings/history_binding.h"
#include "features/history/controller/history_controller.h"
#include "features/history/repository/history_repository_impl.h"
#include "history_test_session.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "kit/units.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using history_testing::deletePath;
using history_testing::detailsPath;
using history_testing::exportPath;
using history_testing::FakeCart;
using history_testing::listPath;
using history_testing::refundPath;
using history_testing::tenthOfMarch;
using history_testing::uniqueIds;
using testing_support::awaitTask;

namespace {

// The binding test scripts its GET reply under this path. It has to equal the path the start-up
// load asks for, spelling included, or the payment methods expected there would not arrive.
const QString sourcesPath = QStringLiteral("/pos/api/mobile/peyment-sources");

// The id and total are JSON numbers, while isDraft is the text "0" or "1", the same form in which
// the list requests send it and the items hold it.
Json row(qint64 id, const QString &uniqueId, const QString &orderFrom = QStringLiteral("pos"),
         const QString &isDraft = QStringLiteral("0")) {
    return Json{{"id", id},
                {"unique_id", uniqueId.toStdString()},
                {"order_from", orderFrom.toStdString()},
                {"isDraft", isDraft.toStdString()},
                {"total", 2.5}};
}

// `count` rows numbered from `first`, as one page of `lastPage` pages and `total` orders.
Json page(int first, int count, int total, int lastPage, const QString &prefix = QStringLiteral("A-")) {
    // Starting from an explicit array keeps "data" a list even for a count of 0, where a default
    // Json would be null.
    Json rows = Json::array();
    for (int id = first; id < first + count; ++id)
        rows.push_back(row(id, prefix + QString::number(id)));
    // The total and last page are whatever the caller claims and are not checked against the rows:
    // page(4, 3, 9, 3) holds A-4 to A-6 but reports 9 orders on 3 pages. This is how a small reply
    // can stand for one page of a longer history.
    return Json{
        {"status", 200}, {"pagination", Json{{"total", total}, {"last_page", lastPage}}}, {"data", rows}};
}

// Each item gets the same creation time, so the newest-first order expected of the offline lists
// cannot come from that field.
OrderHistoryItem cachedItem(qint64 id, const QString &uniqueId, const QString &orderFrom,
                            const QString &name = {}) {
    OrderHistoryItem item;
    item.id = id;
    item.uniqueId = uniqueId;
    item.orderFrom = orderFrom;
    item.name = name;
    item.createdAt = QStringLiteral("2026-03-10 09:00:00");
    return item;
}

} // namespace

// Qt Test calls the private slots by name: initTestCase() once, then init() and cleanup() around
// each data row of each test. A slot ending in _data supplies the rows of the test it is named
// after, and QFETCH reads the columns by the names given there.
class TestHistoryController : public QObject {
    Q_OBJECT

    std::unique_ptr<history_testing::HistorySession> m_session;
    // Borrowed from m_session, as is m_network. Both are set again in init() and must not be used
    // after cleanup(), since the session owns the objects.
    FakeBackOffice *m_office = nullptr;
    FakeConnectivitySource *m_network = nullptr;

    // A controller as the binding makes it, without its start-up loads.
    std::unique_ptr<HistoryController> make() {
        // Since onInit() is not called here, the request count is still 0 when a test begins its
        // own loads. The caller's local pointer destroys the controller when the test function
        // returns, which is before cleanup() drops the session.
        return std::make_unique<HistoryController>(new HistoryRepositoryImpl);
    }

    // Completed, archived and draft loads post to the same path, so their bodies come back mixed
    // in one list and have to be told apart by isDraft and isDeleted. A body that is not JSON
    // becomes a null entry instead of being skipped, which keeps the indexes in step with the
    // requests.
    QList<Json> listBodies() const {
        QList<Json> bodies;
        for (const auto &request : m_office->requests(listPath))
            bodies.append(request.json().value_or(Json()));
        return bodies;
    }

    // Waits until no load of any list runs, so none outlives the test's back office.
    static void settle(const HistoryController &controller) {
        // The macro runs the event loop while it polls, which is what lets the loads finish. On a
        // timeout it records the failure and returns from settle() alone, so the calling test goes
        // on to its next line.
        QTRY_VERIFY(!controller.isLoading() && !controller.isLoadingMore() &&
                    !controller.isLoadingArchived() && !controller.isLoadingMoreArchived() &&
                    !controller.isLoadingDrafts() && !controller.isLoadingMoreDrafts());
    }

    // One of the three lists, named as in a test's data: its reload from page 1, its rows, its busy flag.
    struct ListAccess {
        // The load starts with the call, and the returned task is the means to wait for its end
        // later. The controller is passed by reference, so it has to outlive the task.
        std::function<QCoro::Task<void>(HistoryController &)> load;
        // Gives the list's own model of loaded rows, not the shown model that also carries pending
        // rows of the offline queue.
        std::function<const OrderHistoryListModel *(const HistoryController &)> rows;
        std::function<bool(const HistoryController &)> busy;
    };
    // A name other than "archived" or "drafts" gets the completed list, so a new kind of list
    // needs a branch here before its data row tests what it says.
    static ListAccess listAccess(const QString &list) {
        if (list == QLatin1String("archived"))
            return {[](HistoryController &c) { return c.fetchArchivedHistoryTask(true); },
                    [](const HistoryController &c) { return c.archivedOrders(); },
                    [](const HistoryController &c) { return c.isLoadingArchived(); }};
        if (list == QLatin1String("drafts"))
            return {[](HistoryController &c) { return c.fetchDraftHistoryTask(true); },
                    [](const HistoryController &c) { return c.draftOrders(); },
                    [](const HistoryController &c) { return c.isLoadingDrafts(); }};
        // The completed list is the fall-through case. As in the other branches, true asks for a
        // reload from page 1.
        return {[](HistoryController &c) { return c.fetchHistoryTask(true); },
                [](const HistoryController &c) { return c.orders(); },
                [](const HistoryController &c) { return c.isLoading(); }};
    }

    static const kit::Notice &lastNotice() { return kit::Notices::instance().shown().back(); }

    void goOffline() {
        // The source is told its answer before the service is made, so the service's first look at
        // the network already finds no connection.
        m_network->answer(ConnectivityResult{ConnectionKind::none});
        auto *service = kit::Registry::instance().put(new ConnectivityService, true);
        // The service learns its state asynchronously. Without this wait a load started right
        // after goOffline() could still see the service as online and send a request.
        QTRY_VERIFY(!service->isOnline());
    }

    // Answers the next confirmation dialog with `answer` as soon as it opens.
    void answerNextDialog(const QVariant &answer) {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(
            &kit::Dialogs::instance(), &kit::Dialogs::openRequested, this, [connection, answer](int id) {
                QObject::disconnect(*connection);
                QMetaObject::invokeMethod(
                    &kit::Dialogs::instance(), [id, answer] { kit::Dialogs::instance().finish(id, answer); },
                    Qt::QueuedConnection);
            });
    }

    // Writes straight to the database and blocks until the row is stored, so a controller made
    // afterwards finds it. The returned id is what failOfflineOrder() needs to change the same
    // row.
    static qint64 insertOfflineOrder(const QString &snapshot, const Json &discount, const QString &action,
                                     const QString &status = QStringLiteral("pending")) {
        Json values = Json::object();
        values["action_type"] = action.toStdString();
        // The snapshot is stored as plain text and not parsed here, which lets a test queue a
        // broken one such as "[oops".
        values["cart_snapshot"] = snapshot.toStdString();
        values["payment_method"] = "Cash";
        // The discount is taken as Json so that a whole number and a fraction both go in as
        // numbers and not as text.
        values["discount_value"] = discount;
        values["status"] = status.toStdString();
        values["created_at"] = "2026-03-10T09:00:00";
        return awaitTask(DatabaseHelper::instance().insertOfflineOrder(values));
    }

private slots:
    // Runs once, before the first init(), so the memory vault is in place before a session is
    // built.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // Each data row gets its own session, so neither the request count nor the scripted replies
    // carry over from the row before.
    void init() {
        m_session = std::make_unique<history_testing::HistorySession>();
        m_office = m_session->office.get();
        m_network = m_session->network.get();
        // The default reply: orders A-1 to A-3 on a single page. Tests that script nothing count
        // on these three rows, for example the draft test that expects A-1 and A-3 after A-2 is
        // left out.
        m_office->script("POST", listPath, Reply::json(page(1, 3, 3, 1)));
    }

    // Qt Test calls this after a failed test too, so a session does not leak into the next row.
    void cleanup() { m_session.reset(); }

    // ---- Date filter ----

    void theDateFilterCountsBackFromTheClock_data() {
        // The expected texts take 10 March 2026 as today. An invalid start or end means that no
        // such date was picked, and an empty expected text means that the request must carry no
        // date filter.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("dates");
        const QDateTime first(QDate(2026, 3, 1), QTime(0, 0));
        // Both languages expect the same text, which pins the month names in the request to
        // English even when the app runs in Arabic.
        for (const QString &language : {QStringLiteral("en_US"), QStringLiteral("ar_SA")}) {
            const QByteArray tag = language.toLatin1() + " ";
            QTest::newRow(tag + "today")
                << language << "today" << QDateTime() << QDateTime() << "10/Mar/2026 to 10/Mar/2026";
            QTest::newRow(tag + "yesterday")
                << language << "yesterday" << QDateTime() << QDateTime() << "09/Mar/2026 to 09/Mar/2026";
            // Seven days are taken off today, 10 - 7 = 3, and both ends are named, so the range
            // spans eight calendar dates.
            QTest::newRow(tag + "last7days")
                << language << "last7days" << QDateTime() << QDateTime() << "03/Mar/2026 to 10/Mar/2026";
            // The custom range uses the dates as picked: 1 March plus 6 days ends on 7 March,
            // whatever the clock says.
            QTest::newRow(tag + "custom")
                << language << "custom" << first << first.addDays(6) << "01/Mar/2026 to 07/Mar/2026";
            // A custom range with one end missing is treated as no filter, as is the unknown range
            // name in the next row, instead of being filled in from the clock.
            QTest::newRow(tag + "custom start only") << language << "custom" << first << QDateTime() << "";
            QTest::newRow(tag + "unknown") << language << "weekly" << QDateTime() << QDateTime() << "";
        }
    }
    void theDateFilterCountsBackFromTheClock() {
        QFETCH(QString, language);
        QFETCH(QString, range);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, dates);
        kit::Translator::instance().setLanguage(language);
        auto controller = make();
        // A custom range is set through its own call with both dates, while the other names go
        // through selectDateRange().
        if (range == QLatin1String("custom"))
            controller->setCustomDateRange(start, end);
        else
            controller->selectDateRange(range);
        // Choosing a range sends nothing by itself. The filter reaches the back office with the
        // next load, which the test starts explicitly.
        QCOMPARE(m_office->requests(listPath).size(), 0);
        awaitTask(controller->fetchHistoryTask(true));
        const Json body = listBodies().last();
        // Checks that the key is absent, because reading it with a default would give the same
        // empty text for a missing key and for an empty one.
        if (dates.isEmpty())
            QVERIFY2(!body.contains("dates"), body.dump().c_str());
        else
            QCOMPARE(body.value("dates", std::string()), dates.toStdString());
    }

    void yesterdayAtTheStartOfAMonthIsTheMonthBefore() {
        // Moves today to 1 March, so that one day back crosses the month: 2026 is not a leap year,
        // which makes it 28 February. Subtracting 1 from the day number would give 0 here.
        DateRangeSelection::setClock([] { return QDateTime(QDate(2026, 3, 1), QTime(8, 0)); });
        auto controller = make();
        controller->selectDateRange(QStringLiteral("yesterday"));
        QCOMPARE(controller->buildDateFilter(), QStringLiteral("28/Feb/2026 to 28/Feb/2026"));
    }

    // A custom range from 7 to 10 March is set first, so there are dates for the chip to clear. If
    // they stayed, the controller would hold a start and an end that no longer belong to the
    // selected range.
    void aFixedDateChipClearsTheCustomRange() {
        auto controller = make();
        controller->setCustomDateRange(tenthOfMarch.addDays(-3), tenthOfMarch);
        controller->selectDateRange(QStringLiteral("yesterday"));
        QVERIFY(!controller->customStartDate().isValid());
        QVERIFY(!controller->customEndDate().isValid());
    }

    // beginCustomDateRange() remembers the current filter, setCustomDateRange() may then change
    // it, and cancelCustomDateRange() puts the remembered one back. The calls have to come in this
    // order for the cancel to have something to return to.
    void cancellingTheCustomRangeRestoresTheFilterFromBefore() {
        auto controller = make();
        controller->selectDateRange(QStringLiteral("last7days"));
        controller->beginCustomDateRange();
        controller->setCustomDateRange(tenthOfMarch.addDays(-20), tenthOfMarch.addDays(-15));
        QCOMPARE(controller->selectedDateRange(), QStringLiteral("custom"));
        controller->cancelCustomDateRange();
        QCOMPARE(controller->selectedDateRange(), QStringLiteral("last7days"));
        QVERIFY(!controller->customStartDate().isValid());
        // The whole begin, set and cancel sequence stays local and sends no request.
        QCOMPARE(m_office->requests(listPath).size(), 0);

        // The second round starts from a custom range, 5 to 10 March. Here the name is "custom"
        // before and after, so the start date is what shows that the cancel restored the dates too
        // and did not keep 8 March.
        const QDateTime start = tenthOfMarch.addDays(-5);
        controller->setCustomDateRange(start, tenthOfMarch);
        controller->beginCustomDateRange();
        controller->setCustomDateRange(tenthOfMarch.addDays(-2), tenthOfMarch);
        controller->cancelCustomDateRange();
        QCOMPARE(controller->customStartDate(), start);
    }

    // ---- Requests, filters and the order-type test ----

    void theSharedValuesGoIntoEveryListRequest() {
        // The event id is stored before the controller starts, so that the loads find it.
        awaitTask(SharedPref::setCurrentEventId(QStringLiteral("12")));
        auto controller = make();
        controller->onInit();
        // Start-up loads two lists, the completed and the archived one; the drafts are not among
        // them.
        QTRY_COMPARE(m_office->requests(listPath).size(), 2);
        QTRY_VERIFY(!controller->isLoading() && !controller->isLoadingArchived());
        controller->toggleOrderSource(4);
        controller->togglePaymentMethod(QStringLiteral("Cash"));
        // The source and payment choices are merely recorded, so the count stays at 2 until
        // something starts a load.
        QCOMPARE(m_office->requests(listPath).size(), 2);
        // Choosing an order type does reload, and for all three lists: 2 + 3 = 5 requests. These
        // are the first to carry the three filters together.
        controller->selectOrderType(QStringLiteral("website"));
        QTRY_COMPARE(m_office->requests(listPath).size(), 5);
        QTRY_VERIFY(!controller->isLoading() && !controller->isLoadingArchived() &&
                    !controller->isLoadingDrafts());

        // Skips the two start-up bodies and files the other three by mode, so the test does not
        // depend on the order in which the lists are asked for. A body with isDeleted is the
        // archived one; the others are known by isDraft "0" or "1".
        QHash<QString, Json> byMode;
        for (const Json &body : listBodies().mid(2))
            byMode.insert(body.contains("isDeleted")
                              ? QStringLiteral("archived")
                              : QString::fromStdString(body.value("isDraft", std::string())),
                          body);
        // Two bodies of the same mode would share a key, so a size of 3 proves that each mode was
        // asked for once.
        QCOMPARE(byMode.size(), 3);
        for (const Json &body : byMode) {
            // The source id is a number in the controller but travels as text, under the key
            // order_by.
            QCOMPARE(body.value("order_by", std::string()), std::string("4"));
            QCOMPARE(body.value("payment_type", std::string()), std::string("Cash"));
            QCOMPARE(body.value("order_from", std::string()), std::string("website"));
        }
        QCOMPARE(byMode.value("0").value("event_id", std::string()), std::string("12"));
        QCOMPARE(byMode.value("1").value("event_id", std::string()), std::string("12"));
        // The event id belongs to the completed and draft requests. The archived request leaves it
        // out and has isDeleted in place of isDraft.
        QVERIFY(!byMode.value("archived").contains("event_id"));
        QVERIFY(!byMode.value("archived").contains("isDraft"));

        // Choosing the selected value a second time clears it, and the cleared choice reads as a
        // null value.
        controller->togglePaymentMethod(QStringLiteral("Cash"));
        QVERIFY(controller->selectedPaymentMethodValue().isNull());
        controller->toggleOrderSource(4);
        QVERIFY(controller->selectedOrderSourceIdValue().isNull());
    }

    // An order passes when either its source or its type fits the filter, so the rows leave one of
    // the two empty or unrelated to show which one decided.
    void theOrderTypeTest_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("orderFrom");
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<bool>("passes");
        QTest::newRow("all passes anything") << "all"
                                             << "kiosk"
                                             << "" << true;
        // "menus" and "table_qr" stand for the same kind of order, and the row two below checks
        // the pair the other way round.
        QTest::newRow("menus takes table_qr") << "menus"
                                              << "table_qr"
                                              << "" << true;
        QTest::newRow("menus takes a QR Menu type") << "menus"
                                                    << "pos"
                                                    << "QR Menu" << true;
        QTest::newRow("table_qr takes menus") << "table_qr"
                                              << "menus"
                                              << "" << true;
        QTest::newRow("menus refuses pos") << "menus"
                                           << "pos"
                                           << "dine in" << false;
        QTest::newRow("website takes web") << "website"
                                           << "web"
                                           << "" << true;
        QTest::newRow("website takes Website Order") << "website"
                                                     << ""
                                                     << "Website Order" << true;
        // The source is compared as a whole, so a value that merely begins with POS is refused.
        QTest::newRow("pos refuses POS Counter") << "pos"
                                                 << "POS Counter"
                                                 << "" << false;
        QTest::newRow("pos takes POS by type") << "pos"
                                               << "app"
                                               << "POS" << true;
        // A filter without aliases of its own falls back to equality that ignores case: "Kiosk"
        // fits "kiosk", while "kiosks" in the next row does not.
        QTest::newRow("another value by equality") << "kiosk"
                                                   << "Kiosk"
                                                   << "" << true;
        QTest::newRow("another value refused") << "kiosk"
                                               << "kiosks"
                                               << "" << false;
    }
    void theOrderTypeTest() {
        QFETCH(QString, filter);
        QFETCH(QString, orderFrom);
        QFETCH(QString, orderType);
        QFETCH(bool, passes);
        auto controller = make();
        // This also starts background loads of the lists, although the test needs just the
        // selected type. That is why it ends with settle().
        controller->selectOrderType(filter);
        OrderHistoryItem order;
        order.orderFrom = orderFrom;
        order.orderType = orderType;
        QCOMPARE(controller->matchesSelectedOrderType(order), passes);
        // The map form of the same order has to give the same answer as the item, or a list row
        // and its order could be filtered differently.
        QCOMPARE(controller->matchesSelectedOrderType(OrderHistoryListModel::toMap(order)), passes);
        settle(*controller);
    }

    // "menus" and "table_qr" share one label, in line with the filter test, where each accepts the
    // other.
    void theOrderTypeLabel_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("pos") << "pos"
                             << "POS";
        QTest::newRow("menus") << "menus"
                               << "Table Qr";
        QTest::newRow("table_qr") << "table_qr"
                                  << "Table Qr";
        QTest::newRow("website") << "website"
                                 << "Website";
        QTest::newRow("all") << "all"
                             << "All Orders";
    }
    void theOrderTypeLabel() {
        QFETCH(QString, value);
        QFETCH(QString, label);
        auto controller = make();
        // Selecting a type starts loads here as well, so settle() has to run before the controller
        // goes.
        controller->selectOrderType(value);
        QCOMPARE(controller->selectedOrderTypeLabel(), label);
        settle(*controller);
    }

    void fiveKeystrokesWithinTheDebounceSendOneRequest() {
        // Made before the controller, so the debounce runs on virtual time and moves only when the
        // test advances it.
        VirtualClock clock;
        auto controller = make();
        // The keys fall at 0, 100, 200, 300 and 400 ms, and the clock stands at 500 ms after the
        // loop. The last key is then just 100 ms old, and no request has gone out, so each key
        // must restart the delay instead of letting the first one run on.
        for (const char *text : {"t", "te", "tea", "tea ", "tea l"}) {
            controller->onSearchChanged(QString::fromLatin1(text), false, false);
            clock.advance(std::chrono::milliseconds(100));
        }
        // The query text changes at once with each key; it is the request that waits.
        QCOMPARE(controller->searchQuery(), QStringLiteral("tea l"));
        QCOMPARE(m_office->requests(listPath).size(), 0);
        // Brings the time since the last key to 100 + 400 = 500 ms, enough for the delay to end
        // and send the single request with the final text.
        clock.advance(std::chrono::milliseconds(400));
        QTRY_COMPARE(m_office->requests(listPath).size(), 1);
        QCOMPARE(listBodies().first().value("search", std::string()), std::string("tea l"));
        QCOMPARE(listBodies().first().value("isDraft", std::string()), std::string("0"));

        // Starts a new delay and resets before it ends. The reset has to stop the waiting search,
        // or the 1000 ms below would send a request for "x".
        controller->onSearchChanged(QStringLiteral("x"), true, false);
        controller->resetSearchAndFilters();
        clock.advance(std::chrono::milliseconds(1000));
        // A real wait, because a request sent by mistake would reach the fake back office through
        // the event loop and not through the virtual clock.
        QTest::qWait(50);
        QCOMPARE(m_office->requests(listPath).size(), 1);
        QCOMPARE(controller->searchQuery(), QString());
        settle(*controller);
    }

    // The marker is a key and its value, written as key=value, that must be in the request body to
    // prove which list was reloaded.
    void theSearchReloadsTheModeItWasTypedIn_data() {
        QTest::addColumn<bool>("isArchived");
        QTest::addColumn<bool>("isDraft");
        QTest::addColumn<QString>("marker");
        QTest::newRow("completed") << false << false << "isDraft=0";
        QTest::newRow("archived") << true << false << "isDeleted=1";
        QTest::newRow("drafts") << false << true << "isDraft=1";
        // With both flags set the archived list is loaded, so the archived flag is tested before
        // the draft one.
        QTest::newRow("archived wins") << true << true << "isDeleted=1";
    }
    void theSearchReloadsTheModeItWasTypedIn() {
        QFETCH(bool, isArchived);
        QFETCH(bool, isDraft);
        QFETCH(QString, marker);
        VirtualClock clock;
        auto controller = make();
        controller->onSearchChanged(QStringLiteral("A-1"), isArchived, isDraft);
        // Uses the controller's own constant, so the test stays right when the delay is changed.
        clock.advance(HistoryController::searchDebounceDelay);
        QTRY_COMPARE(m_office->requests(listPath).size(), 1);
        const Json body = listBodies().first();
        const QStringList parts = marker.split(QLatin1Char('='));
        QCOMPARE(body.value(parts[0].toStdString(), std::string()), parts[1].toStdString());
    }

    // ---- Pages, counts and the cache ----

    void countsFollowTheReplies() {
        // One page of 15 rows that reports 60 orders on 4 pages, so that a count taken from the
        // rows differs from one taken from the pagination.
        m_office->script("POST", listPath, Reply::json(page(1, 15, 60, 4)));
        auto controller = make();
        awaitTask(controller->fetchHistoryTask(true));
        awaitTask(controller->fetchDraftHistoryTask(true));
        QCOMPARE(controller->totalCount(), 60);
        QCOMPARE(controller->lastPage(), 4);
        // The draft count is the number of rows listed, 15, while the completed count above is the
        // reported total, 60. The last page comes from the pagination for both.
        QCOMPARE(controller->draftCount(), 15);
        QCOMPARE(controller->draftLastPage(), 4);
        QCOMPARE(controller->orders()->size(), 15);
    }

    // The cart may know its open order by the order number or by the numeric id. Both values here
    // point at the second default row, and either has to remove it.
    void theCartsOpenDraftIsNeverListed_data() {
        QTest::addColumn<QString>("openOrder");
        QTest::newRow("by order number") << "A-2";
        QTest::newRow("by numeric id") << "2";
    }
    void theCartsOpenDraftIsNeverListed() {
        QFETCH(QString, openOrder);
        auto *cart = kit::Registry::instance().put(new FakeCart, true);
        // Makes the cart findable by its interface, so the controller can meet it without knowing
        // the concrete type.
        kit::Registry::instance().implement<CartOrderAccess, FakeCart>();
        cart->openOrder = openOrder;
        auto controller = make();
        awaitTask(controller->fetchDraftHistoryTask(true));
        QCOMPARE(uniqueIds(controller->draftOrders()), (QStringList{"A-1", "A-3"}));
        // The count is taken after the open draft is left out: 3 rows in the reply, 2 counted.
        QCOMPARE(controller->draftCount(), 2);
    }

    // Reloading the current page must replace that page's rows and keep the earlier pages, so the
    // list neither doubles rows nor holds on to ones that are gone.
    void aLaterPageAppendsAndItsReloadReplacesIt() {
        auto controller = make();
        m_office->script("POST", listPath, Reply::json(page(1, 3, 9, 3)));
        awaitTask(controller->fetchHistoryTask(true));
        m_office->script("POST", listPath, Reply::json(page(4, 3, 9, 3)));
        // Nothing is returned to wait on, so the test polls for 3 + 3 = 6 rows and then for the
        // busy flag to drop.
        controller->loadMore();
        QTRY_COMPARE(controller->orders()->size(), 6);
        QTRY_VERIFY(!controller->isLoadingMore());
        QCOMPARE(controller->currentPage(), 2);
        QCOMPARE(listBodies().last().value("page", 0), 2);

        // The reconnect's reload of the current page, with one order gone meanwhile.
        Json again = page(4, 3, 8, 3);
        // Drops A-4 from the second page, which leaves A-5 and A-6.
        again["data"].erase(0);
        m_office->script("POST", listPath, Reply::json(again));
        // With false the load asks for the page the controller is on, page 2, instead of starting
        // again at page 1. A-4 has to disappear while A-1 to A-3 stay.
        awaitTask(controller->fetchHistoryTask(false));
        QCOMPARE(uniqueIds(controller->orders()), (QStringList{"A-1", "A-2", "A-3", "A-5", "A-6"}));
        // With an empty offline queue and no order type chosen, the shown list holds the same
        // orders as the loaded one.
        QCOMPARE(uniqueIds(controller->shownOrders()), uniqueIds(controller->orders()));
    }

    // loadMore() moves to the next page for its request, so a failure has to undo that step;
    // otherwise the next try would skip a page.
    void aFailedLaterPagePutsThePageBack() {
        auto controller = make();
        m_office->script("POST", listPath, Reply::json(page(1, 3, 12, 4)));
        awaitTask(controller->fetchHistoryTask(true));
        m_office->script("POST", listPath, Reply::json(page(4, 3, 12, 4)));
        controller->loadMore();
        QTRY_COMPARE(controller->orders()->size(), 6);
        QTRY_VERIFY(!controller->isLoadingMore());

        m_office->script("POST", listPath, Reply::status(500));
        controller->loadMore();
        // Waiting for the third request first makes sure that the failing load was really sent
        // before the busy flag is read as its end.
        QTRY_COMPARE(m_office->requests(listPath).size(), 3);
        QTRY_VERIFY(!controller->isLoadingMore());
        // Back on page 2 with the 6 rows kept. A failed later page sets no error message, unlike a
        // failed first page with an empty cache.
        QCOMPARE(controller->currentPage(), 2);
        QCOMPARE(controller->orders()->size(), 6);
        QCOMPARE(controller->errorMessage(), QString());

        m_office->script("POST", listPath, Reply::json(page(7, 3, 12, 4)));
        controller->loadMore();
        QTRY_COMPARE(m_office->requests(listPath).size(), 4);
        // The next try asks for page 3 again and not page 4, and its rows bring the list to 9.
        QCOMPARE(listBodies().last().value("page", 0), 3);
        QTRY_COMPARE(controller->orders()->size(), 9);
        settle(*controller);
    }

    void loadMoreDoesNothingWhenItMayNot_data() {
        QTest::addColumn<QString>("situation");
        QTest::newRow("at the last page") << "last";
        QTest::newRow("offline") << "offline";
        QTest::newRow("while a load runs") << "busy";
    }
    void loadMoreDoesNothingWhenItMayNot() {
        QFETCH(QString, situation);
        auto controller = make();
        // Two more pages are on offer except in the "last" case, so in the other two cases the
        // connection or the running load is the one reason for refusing.
        m_office->script("POST", listPath,
                         Reply::json(page(1, 3, situation == QLatin1String("last") ? 3 : 9,
                                          situation == QLatin1String("last") ? 1 : 3)));
        // The three lists are loaded while online, so each stands at page 1 with a known last page
        // before the situation is set up.
        awaitTask(controller->fetchHistoryTask(true));
        awaitTask(controller->fetchArchivedHistoryTask(true));
        awaitTask(controller->fetchDraftHistoryTask(true));
        const int before = m_office->requests(listPath).size();
        if (situation == QLatin1String("offline"))
            goOffline();
        if (situation == QLatin1String("busy")) {
            // Held replies keep the three reloads of refreshData() running while loadMore() and
            // its siblings are called.
            m_office->script("POST", listPath, Reply::json(page(1, 3, 9, 3)).held());
            controller->refreshData();
            QTRY_COMPARE(m_office->requests(listPath).size(), before + 3);
        }
        // Counted again here, since the "busy" case has added three requests of its own.
        const int asked = m_office->requests(listPath).size();
        controller->loadMore();
        controller->loadMoreArchived();
        controller->loadMoreDraft();
        // A request that must not come cannot be polled for, so the test gives a wrong one a short
        // time to show up.
        QTest::qWait(50);
        QCOMPARE(m_office->requests(listPath).size(), asked);
        QCOMPARE(controller->currentPage(), 1);
        QCOMPARE(controller->archivedPage(), 1);
        QCOMPARE(controller->draftPage(), 1);
        // Without this the held loads of the "busy" case would not end, and settle() would run
        // into its timeout.
        m_office->releaseAll();
        settle(*controller);
    }

    // The three lists follow the same rule separately, and the name in each row picks the
    // functions through listAccess().
    void onlyTheLatestLoadOfAListApplies_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("completed") << "completed";
        QTest::newRow("archived") << "archived";
        QTest::newRow("drafts") << "drafts";
    }

    void onlyTheLatestLoadOfAListApplies() {
        QFETCH(QString, list);
        const ListAccess access = listAccess(list);
        auto controller = make();

        // The stale reply arrives after the latest load has ended.
        m_office->script("POST", listPath, Reply::json(page(1, 2, 2, 1, QStringLiteral("OLD-"))).held());
        QCoro::Task<void> stale = access.load(*controller);
        // The first request has to arrive before the next script is set, because the reply is
        // picked on arrival; otherwise it could get the NEW- rows.
        QTRY_COMPARE(m_office->requests(listPath).size(), 1);
        m_office->script("POST", listPath, Reply::json(page(1, 3, 3, 1, QStringLiteral("NEW-"))));
        // This later load is not held, so it ends first and fills the list while the older one
        // still waits.
        awaitTask(access.load(*controller));
        QCOMPARE(uniqueIds(access.rows(*controller)), (QStringList{"NEW-1", "NEW-2", "NEW-3"}));
        // The busy flag follows the latest load, so it is already down although the stale one has
        // not ended.
        QVERIFY(!access.busy(*controller));
        // Now the stale reply comes in. Its OLD- rows must be dropped, or an outdated answer would
        // overwrite a newer one.
        m_office->releaseAll();
        awaitTask(std::move(stale));
        QCOMPARE(uniqueIds(access.rows(*controller)), (QStringList{"NEW-1", "NEW-2", "NEW-3"}));
        QVERIFY(!access.busy(*controller));

        // A stale load that ends while the latest runs leaves the list and the busy flag alone.
        m_office->script("POST", listPath, Reply::json(page(1, 2, 2, 1, QStringLiteral("OLD-"))).held());
        // The second round reverses the endings: the stale load finishes while the latest is still
        // waiting. The variable can be used again because its earlier task was moved out.
        stale = access.load(*controller);
        QTRY_COMPARE(m_office->requests(listPath).size(), 3);
        m_office->script("POST", listPath, Reply::json(page(1, 1, 1, 1, QStringLiteral("LATE-"))).held());
        QCoro::Task<void> latest = access.load(*controller);
        // Both loads are now waiting with replies of their own, the third request with OLD- and
        // the fourth with LATE-.
        QTRY_COMPARE(m_office->requests(listPath).size(), 4);
        // Answers the oldest held request, which is the stale one, and leaves the latest waiting.
        m_office->releaseFirst("POST", listPath);
        awaitTask(std::move(stale));
        QCOMPARE(uniqueIds(access.rows(*controller)), (QStringList{"NEW-1", "NEW-2", "NEW-3"}));
        // Still busy: a load that has been overtaken may not lower the flag, or the view would
        // look finished while the latest load runs.
        QVERIFY(access.busy(*controller));
        m_office->releaseAll();
        awaitTask(std::move(latest));
        QCOMPARE(uniqueIds(access.rows(*controller)), (QStringList{"LATE-1"}));
        QVERIFY(!access.busy(*controller));
    }

    // The cache stands in for the first page when the app is offline. Storing a narrowed result
    // there would make the cache look as if the other orders did not exist.
    void theFirstPageIsCachedOnlyWithoutSearchOrPayment() {
        auto controller = make();
        awaitTask(controller->fetchHistoryTask(true));
        // Reads the table with SQL and not through the controller, so the check does not rest on
        // the code that reads the cache back.
        QCOMPARE(database_testing::sqliteTool(
                     QStringLiteral("SELECT unique_id FROM order_history_cache WHERE is_archived=0 "
                                    "ORDER BY id;")),
                 QStringLiteral("A-1\nA-2\nA-3"));
        awaitTask(controller->fetchArchivedHistoryTask(true));
        QCOMPARE(database_testing::sqliteTool(
                     QStringLiteral("SELECT count(*) FROM order_history_cache WHERE is_archived=1;")),
                 QStringLiteral("3"));
        // The scripted rows say nothing about being archived, so the mark comes from the list they
        // were loaded for.
        QVERIFY(controller->archivedOrders()->at(0).isArchived);

        m_office->script("POST", listPath, Reply::json(page(8, 1, 1, 1)));
        // Sets the query at once; the load is then started directly, so the test need not wait for
        // the debounce.
        controller->onSearchChanged(QStringLiteral("A-8"), false, false);
        awaitTask(controller->fetchHistoryTask(true));
        QCOMPARE(uniqueIds(controller->orders()), QStringList{"A-8"});
        // Clears the search, so that the payment method is the one thing that keeps the next load
        // out of the cache. The reply is still the single order A-8.
        controller->resetSearchAndFilters();
        controller->togglePaymentMethod(QStringLiteral("Cash"));
        awaitTask(controller->fetchHistoryTask(true));
        // Two loads have listed A-8 since, yet the cache still holds the rows of the first,
        // unfiltered load.
        QCOMPARE(database_testing::sqliteTool(
                     QStringLiteral("SELECT group_concat(unique_id) FROM order_history_cache WHERE "
                                    "is_archived=0;")),
                 QStringLiteral("A-1,A-2,A-3"));
    }

    // Of the four completed orders, "Coffee" fails the search and A-2 fails the type, which leaves
    // A-4 before A-1. The blanks around "  Tea " have to be trimmed for the names to match.
    void offlineTheCacheIsSearchedNewestFirst() {
        awaitTask(DatabaseHelper::instance().saveOrderHistoryCache(
            {cachedItem(1, QStringLiteral("A-1"), QStringLiteral("pos"), QStringLiteral("Tea House")),
             cachedItem(2, QStringLiteral("A-2"), QStringLiteral("website"), QStringLiteral("Tea Garden")),
             cachedItem(3, QStringLiteral("A-3"), QStringLiteral("pos"), QStringLiteral("Coffee")),
             cachedItem(4, QStringLiteral("A-4"), QStringLiteral("pos"), QStringLiteral("Tea Room"))},
            false));
        // The last argument files these two orders as archived, apart from the completed ones
        // above.
        awaitTask(DatabaseHelper::instance().saveOrderHistoryCache(
            {cachedItem(7, QStringLiteral("B-7"), QStringLiteral("pos"), QStringLiteral("Tea")),
             cachedItem(9, QStringLiteral("B-9"), QStringLiteral("website"), QStringLiteral("Tea"))},
            true));
        goOffline();
        auto controller = make();
        controller->selectOrderType(QStringLiteral("pos"));
        controller->onSearchChanged(QStringLiteral("  Tea "), false, false);
        awaitTask(controller->fetchHistoryTask(true));
        awaitTask(controller->fetchArchivedHistoryTask(true));
        QCOMPARE(uniqueIds(controller->orders()), (QStringList{"A-4", "A-1"}));
        // B-9 came from the website and is listed although "pos" is selected, so the order type
        // does not narrow this model of archived rows.
        QCOMPARE(uniqueIds(controller->archivedOrders()), (QStringList{"B-9", "B-7"}));
        QCOMPARE(m_office->requests(listPath).size(), 0);
        QVERIFY(!controller->isLoading());
        QCOMPARE(controller->errorMessage(), QString());
    }

    void aFailedFirstPageFallsBackToTheCache() {
        // This failing reply stays in force for both loads of the test; what changes between them
        // is the cache.
        m_office->script("POST", listPath, Reply::json(Json{{"message", "down"}}, 500));
        auto controller = make();
        awaitTask(controller->fetchHistoryTask(true));
        // With an empty cache there is nothing to show instead, so the failure reaches the user,
        // and the message names the status.
        QVERIFY(controller->orders()->isEmpty());
        QVERIFY2(controller->errorMessage().contains(QStringLiteral("500")),
                 qPrintable(controller->errorMessage()));

        awaitTask(DatabaseHelper::instance().saveOrderHistoryCache(
            {cachedItem(5, QStringLiteral("A-5"), QStringLiteral("pos"))}, false));
        // The same failure with one cached order: the order is listed and the earlier error is
        // cleared, so a successful fallback does not look like an error.
        awaitTask(controller->fetchHistoryTask(true));
        QCOMPARE(uniqueIds(controller->orders()), QStringList{"A-5"});
        QCOMPARE(controller->errorMessage(), QString());
    }

    // One online load fills the list first, so the test can tell rows that were kept from a list
    // that was emptied.
    void draftsAreNotLoadedOffline() {
        auto controller = make();
        awaitTask(controller->fetchDraftHistoryTask(true));
        QCOMPARE(controller->draftOrders()->size(), 3);
        goOffline();
        awaitTask(controller->fetchDraftHistoryTask(true));
        // The count of 1 is the online load. Offline, no request goes out, the three rows stay and
        // the busy flag is not left raised.
        QCOMPARE(m_office->requests(listPath).size(), 1);
        QCOMPARE(controller->draftOrders()->size(), 3);
        QVERIFY(!controller->isLoadingDrafts());
    }

    // ---- Rows of the offline queue ----

    void pendingRowsComeFromTheOfflineQueue_data() {
        // The order total is the sum of price times quantity over the snapshot's lines, and the
        // total is that sum less the discount.
        QTest::addColumn<QString>("snapshot");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("orderTotal");
        QTest::addColumn<double>("total");
        // 1.25 * 4 = 5, and the line without a quantity counts once, so 5 + 3 = 8; less the
        // discount of 0.5 that makes 7.5.
        QTest::newRow("two lines") << R"([{"price":1.25,"quantity":4},{"price":3}])" << 0.5 << 8.0 << 7.5;
        QTest::newRow("quantity missing is one")
            << R"([{"price":2.5,"quantity":2},{"price":1}])" << 1.0 << 6.0 << 5.0;
        // The discount may exceed the sum: 6 - 10 gives -4, which is shown as it is and not raised
        // to 0.
        QTest::newRow("not clamped") << R"([{"price":2.5,"quantity":2},{"price":1}])" << 10.0 << 6.0 << -4.0;
        // The sum stops at the first price that is not a number: 2 is kept, and neither "3" nor
        // the 5 after it is added.
        QTest::newRow("a text price ends the sum")
            << R"([{"price":2,"quantity":1},{"price":"3"},{"price":5}])" << 0.0 << 2.0 << 2.0;
        // A snapshot that cannot be read as a list of lines gives 0, but the order still gets its
        // row, so it does not vanish from the pending list.
        QTest::newRow("not JSON") << "[oops" << 0.0 << 0.0 << 0.0;
        QTest::newRow("not a list") << R"({"price":3})" << 0.0 << 0.0 << 0.0;
    }
    void pendingRowsComeFromTheOfflineQueue() {
        QFETCH(QString, snapshot);
        QFETCH(double, discount);
        QFETCH(double, orderTotal);
        QFETCH(double, total);
        insertOfflineOrder(snapshot, discount, QStringLiteral("place_order"));
        auto controller = make();
        awaitTask(controller->loadPendingOfflineOrdersTask());
        QCOMPARE(controller->pendingOfflineOrders()->size(), 1);
        const OrderHistoryItem item = controller->pendingOfflineOrders()->at(0);
        // The number is built from the queue's own id, so the order with id 7 reads LOCAL-7 and
        // can be told from the numbers of the back office.
        QCOMPARE(item.uniqueId, QStringLiteral("LOCAL-") + QString::number(item.id));
        QCOMPARE(item.orderTotal, orderTotal);
        QCOMPARE(item.discount, discount);
        QCOMPARE(item.total, total);
        QCOMPARE(item.orderStatus, QStringLiteral("Pending Sync"));
        QCOMPARE(item.paymentType, QStringLiteral("Cash"));
        QCOMPARE(item.orderFrom, QStringLiteral("pos"));
        QCOMPARE(item.isDraft, QStringLiteral("0"));
    }

    // The status text depends on the stored status and on a failure reason, if there is one; the
    // draft mark depends on the action alone.
    void pendingRowsReadTheirStateAndMode_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("shownStatus");
        QTest::addColumn<QString>("isDraft");
        QTest::newRow("pending order") << "place_order"
                                       << "pending"
                                       << "Pending Sync"
                                       << "0";
        // An order that is being sent reads the same as one that is still waiting.
        QTest::newRow("syncing draft") << "draft"
                                       << "syncing"
                                       << "Pending Sync"
                                       << "1";
        QTest::newRow("failed order") << "place_order"
                                      << "failed"
                                      << "Failed"
                                      << "0";
        // "refused" is this test's own word and is not stored. It selects the path through
        // failOfflineOrder(), whose reason then follows "Failed: " in the shown text.
        QTest::newRow("order refused by the back office") << "place_order"
                                                          << "refused"
                                                          << "Failed: order source: Table is taken"
                                                          << "0";
    }
    void pendingRowsReadTheirStateAndMode() {
        QFETCH(QString, action);
        QFETCH(QString, status);
        QFETCH(QString, shownStatus);
        QFETCH(QString, isDraft);
        const bool refused = status == QLatin1String("refused");
        // A refused order is queued as "syncing" first, the state of an order that is being sent,
        // and is then failed by its id.
        const qint64 id =
            insertOfflineOrder(QStringLiteral("[]"), 0, action, refused ? QStringLiteral("syncing") : status);
        // The replay's way of failing an order: with the back office's reason.
        if (refused)
            awaitTask(DatabaseHelper::instance().failOfflineOrder(
                id, QStringLiteral("order source: Table is taken")));
        auto controller = make();
        awaitTask(controller->loadPendingOfflineOrdersTask());
        QCOMPARE(controller->pendingOfflineOrders()->size(), 1);
        QCOMPARE(controller->pendingOfflineOrders()->at(0).orderStatus, shownStatus);
        QCOMPARE(controller->pendingOfflineOrders()->at(0).isDraft, isDraft);
    }

    void pendingRowsStandAboveTheirModesList() {
        // Two orders and one draft go into the queue, so the pending counts of the two modes
        // differ and a mix-up would show.
        insertOfflineOrder(QStringLiteral("[]"), 0, QStringLiteral("place_order"));
        insertOfflineOrder(QStringLiteral("[]"), 0, QStringLiteral("draft"));
        insertOfflineOrder(QStringLiteral("[]"), 0, QStringLiteral("place_order"));
        m_office->script("POST", listPath, Reply::json(page(1, 15, 60, 4)));
        auto controller = make();
        awaitTask(controller->fetchHistoryTask(true));
        awaitTask(controller->fetchDraftHistoryTask(true));
        awaitTask(controller->fetchArchivedHistoryTask(true));
        // 15 loaded rows and 2 pending orders make 17. No separate call reads the queue here, so
        // the list loads have to bring the pending rows along.
        QCOMPARE(controller->shownOrders()->size(), 17);
        QCOMPARE(controller->shownPendingCount(), 2);
        // The pending rows take indexes 0 and 1, and the first order from the back office follows
        // at index 2.
        QVERIFY(controller->shownOrders()->get(0).value("isPending").toBool());
        QVERIFY(controller->shownOrders()->get(1).value("isPending").toBool());
        QVERIFY(!controller->shownOrders()->get(2).value("isPending").toBool());
        // 15 + 1 pending draft = 16, while the archived list stays at 15 because queued orders do
        // not appear there.
        QCOMPARE(controller->shownDraftOrders()->size(), 16);
        QCOMPARE(controller->shownPendingDraftCount(), 1);
        QCOMPARE(controller->shownArchivedOrders()->size(), 15);

        controller->selectOrderType(QStringLiteral("website"));
        // Checked without waiting: the pending and the loaded rows are all from "pos", so the new
        // type hides them at once, before its reload has answered.
        QCOMPARE(controller->shownOrders()->size(), 0);
        settle(*controller);
    }

    // ---- Clearing ----

    void clearDataKeepsFiltersAndPages() {
        auto controller = make();
        awaitTask(controller->fetchHistoryTask(true));
        awaitTask(controller->fetchArchivedHistoryTask(true));
        controller->selectDateRange(QStringLiteral("yesterday"));
        // Set up before the call, since a spy records just the signals sent after it is made.
        QSignalSpy cleared(controller.get(), &HistoryController::searchControllerCleared);
        controller->clearData();
        QVERIFY(controller->orders()->isEmpty());
        QVERIFY(controller->archivedOrders()->isEmpty());
        QCOMPARE(controller->totalCount(), 0);
        QCOMPARE(controller->archivedCount(), 0);
        // The rows and totals go, but the chosen range stays, so the next load asks with the same
        // filter as before.
        QCOMPARE(controller->selectedDateRange(), QStringLiteral("yesterday"));
        QCOMPARE(cleared.size(), 1);
    }

    // Sets a search, a range and a source, so that one call shows which of them it keeps. Unlike
    // the single date and source choices, clearing starts a reload of the three lists.
    void clearFiltersKeepsTheSearchAndReloads() {
        auto controller = make();
        controller->onSearchChanged(QStringLiteral("tea"), false, false);
        controller->selectDateRange(QStringLiteral("last7days"));
        controller->toggleOrderSource(3);
        controller->clearFilters();
        QTRY_COMPARE(m_office->requests(listPath).size(), 3);
        QCOMPARE(controller->searchQuery(), QStringLiteral("tea"));
        // The cleared date filter is "today" and not an empty range, so the reloads are still
        // limited to one day.
        QCOMPARE(controller->selectedDateRange(), QStringLiteral("today"));
        QVERIFY(controller->selectedOrderSourceIdValue().isNull());
        for (const Json &body : listBodies())
            QCOMPARE(body.value("search", std::string()), std::string("tea"));
        settle(*controller);
    }

    void theBindingSharesOneControllerAndItsFirstLoads() {
        // Stored before the binding runs, because the image address is put together from it: the
        // base address, a slash and "c.png".
        awaitTask(SharedPref::setBaseWebsiteUrl(QStringLiteral("https://shop.test")));
        m_office->script(
            "GET", sourcesPath,
            Reply::json(Json{
                {"status", 200},
                {"data", Json{{"orderspaymode", Json::array({Json{{"name", "Cash"}, {"image", "c.png"}}})},
                              {"ordersource", Json::array()}}}}));
        HistoryBinding::dependencies();
        // Called twice on purpose: the second call has to find the controller of the first instead
        // of making another one or loading again.
        HistoryBinding::dependencies();
        auto *controller = kit::Registry::instance().find<HistoryController>();
        QVERIFY(controller);
        // The controller must also be found by its interface. The cast turns the pointer into one
        // to that base, so both sides are of the same type when compared.
        QCOMPARE(kit::Registry::instance().findImplementation<OrderHistoryRefresher>(),
                 static_cast<OrderHistoryRefresher *>(controller));
        // The same two start-up loads as after onInit(), so the binding does start the controller
        // that it registers.
        QTRY_COMPARE(m_office->requests(listPath).size(), 2);
        QTRY_COMPARE(controller->paymentMethodsForView().size(), 1);
        QTRY_COMPARE(controller->baseWebsiteUrl(), QStringLiteral("https://shop.test"));
        QCOMPARE(controller->paymentMethodsForView().first().toMap().value("imageUrl").toString(),
                 QStringLiteral("https://shop.test/c.png"));
        // Gives loads of the second dependencies() call time to show up; the count has to stay at
        // 2 and not reach 4.
        QTest::qWait(50);
        QCOMPARE(m_office->requests(listPath).size(), 2);
    }
};

// Supplies main() with a Qt application, whose event loop the waits above need. The class with
// Q_OBJECT is defined in a .cpp file, so its moc output has to be included after it for the
// program to link.
QTEST_MAIN(TestHistoryController)
#include "test_history_controller.moc"
