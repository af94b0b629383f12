/*
 * Tests QrTableBookState with real table and order controllers, while the back office, network,
 * dashboard and clock are fakes. A typical test has checked() load a table, scripts the reply to
 * the next action, triggers it and waits for the busy flag or a notice. It then looks at the
 * requests sent, the page's state and the results collected from finished(). Closing after a
 * success runs on the virtual clock, so those tests advance time by hand. init() and cleanup()
 * build and take down the surroundings in an order that matters.
 */
#include "core/database/database_helper.h"
#include "core/services/connectivity_service.h"
#include "core/services/dashboard_context.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/controller/order_controller.h"
#include "features/order/repository/order_repository_impl.h"
#include "features/tables/bindings/table_binding.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/views/qr_table_book_state.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_dashboard.h"
#include "support/memory_token_vault.h"
#include "table_list_fixture.h"
#include "tables_test_session.h"

#include <QtTest>

using namespace table_list_fixture;
using Reply = FakeBackOffice::Reply;
using testing_support::awaitTask;

namespace {

const QString checkPrefix = QStringLiteral("/pos/api/mobile/check-table-by-qr/");
const QString bookPath = QStringLiteral("/pos/api/mobile/book-table");
const QString releasePath = QStringLiteral("/pos/api/mobile/release-table");

// Takes the token unencoded, since scripts are matched against the decoded path; what really went
// over the wire is read from rawPath.
QString checkPath(const QString &token) {
    return checkPrefix + token;
}

QString acceptPath(const QString &key) {
    return QStringLiteral("/pos/api/mobile/orderaccept/") + key;
}

// Nests the fields under "table"; other tests send the same fields at the top level, and the page
// reads both forms.
Json freeTable() {
    return Json{{"table", Json{{"table_number", "12"}, {"is_free", true}, {"table_flage", 0}}}};
}

} // namespace

// One opening of the QR booking page against the fake back office: the check, book, accept and release
// flows, what they show, and what still happens once the page is closed.
class TestQrTableBookState : public QObject {
    Q_OBJECT

    std::unique_ptr<TablesTestSession> m_session;
    // Borrowed from m_session, which owns the office, so it is valid only until cleanup() resets
    // the session.
    FakeBackOffice *m_office = nullptr;
    std::unique_ptr<FakeConnectivitySource> m_network;
    std::unique_ptr<testing_support::LogCapture> m_log;
    // The list and the order engine are borrowed from the kit registry and fetched anew in init().
    TableController *m_list = nullptr;
    OrderController *m_engine = nullptr;
    std::unique_ptr<QrTableBookState> m_page;
    // Each result of finished() in order: true after a completed action, false after a cancel.
    // Comparing the whole list also proves that the page finished just once.
    QList<bool> m_results;

    QrTableBookState &page() { return *m_page; }

    // Points into the shown notices, so ask again after anything that may change them instead of
    // keeping the pointer.
    const kit::Notice *lastNotice() const {
        const auto &shown = kit::Notices::instance().shown();
        return shown.empty() ? nullptr : &shown.back();
    }

    // The requests of the booking flow as sent, in order; the order screen's own calls left out.
    QStringList paths() const {
        static const QStringList flow{checkPrefix, bookPath, releasePath, viewTablePath,
                                      QStringLiteral("/pos/api/mobile/orderaccept/")};
        QStringList seen;
        for (const auto &request : m_office->requests())
            for (const QString &start : flow)
                if (request.path.startsWith(start)) {
                    // Matching uses the decoded path, but the raw one is recorded so that tests
                    // can see the percent-encoding.
                    seen.append(request.rawPath);
                    break;
                }
        return seen;
    }

    void storeUser(const QString &id, const QString &name) {
        awaitTask(SharedPref::setUserId(id));
        awaitTask(SharedPref::setUserName(name));
    }

    // The page shows `token`'s table as the back office answers `reply`.
    void checked(const QString &token, const Json &reply) {
        m_office->script("GET", checkPath(token), Reply::json(reply));
        page().processScannedValue(token);
        QTRY_VERIFY(!page().isLoading());
        // Forgets the first check, so a later count of 1 on the check path means exactly one
        // recheck. The script stays and answers that recheck unless the test replaces it.
        m_office->clearRequests();
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        m_session = std::make_unique<TablesTestSession>();
        m_office = m_session->office.get();
        m_log = std::make_unique<testing_support::LogCapture>();
        m_network = std::make_unique<FakeConnectivitySource>();
        // The source must be current before the service is created, and its answer must have
        // arrived before the controllers start making requests.
        ConnectivitySource::setCurrent(m_network.get());
        auto &registry = kit::Registry::instance();
        registry.put(new ConnectivityService, true);
        m_network->answer(ConnectivityResult{ConnectionKind::ethernet});
        QVERIFY(awaitTask(ConnectivityService::isConnected()));
        registry.put(new FakeDashboard, true);
        registry.implement<DashboardContext, FakeDashboard>();
        m_engine = registry.put(
            new OrderController(std::make_unique<OrderRepositoryImpl>(DatabaseHelper::instance())));
        // Makes the order controller reachable as DineInHandover, the way a booked table's number
        // and staff name arrive in m_engine.
        registry.implement<DineInHandover, OrderController>();
        // Scripted ahead of the binding because the list loads as soon as its dependencies are set
        // up.
        m_office->script("GET", viewTablePath, Reply::json(viewTable(Json::array({table(12, 0, 0)}))));
        TableBinding::dependencies();
        m_list = registry.find<TableController>();
        QTRY_VERIFY(!m_list->isLoading());
        // Drops the list's initial load, so view-table requests counted in a test are the
        // refreshes its own action caused.
        m_office->clearRequests();
        m_results.clear();
        m_page = std::make_unique<QrTableBookState>(m_list);
        connect(m_page.get(), &QrTableBookState::finished, this,
                [this](bool result) { m_results.append(result); });
    }

    void cleanup() {
        // The page goes first. Held replies are then let go and the list is allowed to settle
        // while the office still exists.
        m_page.reset();
        m_office->releaseAll();
        QTRY_VERIFY(!m_list->isLoading());
        m_log.reset();
        m_session.reset();
        // The current source is a plain pointer to m_network's object, so it has to be cleared
        // before that object is destroyed.
        ConnectivitySource::setCurrent(nullptr);
        m_network.reset();
    }

    void aCodeIsCheckedAsOnePathSegment_data() {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("sent");
        QTest::newRow("blanks around") << " T-07 "
                                       << "T-07"
                                       << "T-07";
        // From an address the last path segment is taken, with the trailing slash and the query
        // dropped.
        QTest::newRow("address") << "https://h/qr/T12/?s=1"
                                 << "T12"
                                 << "T12";
        // The segment is decoded for display and encoded once when sent; encoding the scanned text
        // directly would turn %20 into %2520.
        QTest::newRow("encoded blank") << "http://h/t/a%20b"
                                       << "a b"
                                       << "a%20b";
        // With no path segment the token is "?q", and its question mark must go out as %3F or it
        // would begin a query.
        QTest::newRow("bare query") << "https://h/?q"
                                    << "?q"
                                    << "%3Fq";
    }

    void aCodeIsCheckedAsOnePathSegment() {
        QFETCH(QString, scanned);
        QFETCH(QString, token);
        QFETCH(QString, sent);
        m_office->script("GET", checkPath(token), Reply::json(freeTable()));
        page().setManualCode(scanned);
        page().submitManualCode();
        QCOMPARE(page().qrToken(), token);
        QCOMPARE(page().manualCode(), token);
        // Loading is already set when submitManualCode() returns, before the reply has had a
        // chance to arrive.
        QVERIFY(page().isLoading());
        QTRY_VERIFY(!page().isLoading());
        QCOMPARE(paths(), QStringList{checkPrefix + sent});
        QVERIFY(page().hasTable());
        QCOMPARE(page().stateName(), QString("available"));
    }

    void aBlankCodeChecksNothing() {
        page().setManualCode("   ");
        page().submitManualCode();
        QCOMPARE(page().qrToken(), QString());
        QVERIFY(!page().isLoading());
        // Gives the event loop time for a request to show up, as an empty list right after the
        // call would prove little.
        QTest::qWait(20);
        QVERIFY(paths().isEmpty());
    }

    void aCheckThatNamesNoTableShowsWhy_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("error");
        // The server's own words win when the reply has some; the other rows fall back to a text
        // that names the token.
        QTest::newRow("404 with words")
            << Reply::json(Json{{"message", "Unknown code"}}, 404) << "Unknown code";
        QTest::newRow("time-out") << Reply::json(freeTable()).delayed(60000)
                                  << "Table \"T12\" not found. Please check the QR code.";
        QTest::newRow("connection closed")
            << Reply::dropped() << "Table \"T12\" not found. Please check the QR code.";
        QTest::newRow("not JSON") << Reply::text("<html>", "text/html")
                                  << "Table \"T12\" not found. Please check the QR code.";
    }

    void aCheckThatNamesNoTableShowsWhy() {
        QFETCH(Reply, reply);
        QFETCH(QString, error);
        m_office->script("GET", checkPath("T12"), reply);
        page().processScannedValue("T12");
        // The client's own time-out ends the slow answer.
        QTRY_VERIFY_WITH_TIMEOUT(!page().isLoading(), 40000);
        QCOMPARE(page().errorMessage(), error);
        QVERIFY(!page().hasTable());
        QCOMPARE(page().stateName(), QString());
    }

    void bookingAssignsTheTableAndClosesAfterThePause() {
        // The id is stored as text but must be sent as the number 23 in waiter_id.
        storeUser("23", "Mona");
        checked("T12", freeTable());
        // The order_id of this reply names the accept request that follows, hence the 7710 in the
        // next path.
        m_office->script("POST", bookPath, Reply::json(Json{{"status", 200}, {"order_id", "7710"}}));
        m_office->script("POST", acceptPath("7710"), Reply::json(Json{{"status", 200}}));
        page().book();
        QVERIFY(page().isBooking());
        QTRY_VERIFY(lastNotice() && lastNotice()->title == "Table Booked & Assigned");
        QCOMPARE(lastNotice()->message, QString("Table 12 has been booked and assigned to Mona"));
        QCOMPARE(lastNotice()->background, QColor(0xFF10B981));
        QCOMPARE(lastNotice()->position, kit::Notice::Position::Top);
        QCOMPARE(m_office->lastRequest(bookPath)->json(),
                 std::optional(Json{{"qr_token", "T12"}, {"staff_name", "Mona"}, {"waiter_id", 23}}));
        // The JSON comparison above checks the values; the raw bytes also fix the order of the
        // keys.
        QCOMPARE(m_office->lastRequest(bookPath)->body,
                 QByteArray(R"({"qr_token":"T12","staff_name":"Mona","waiter_id":23})"));
        const QStringList seen = paths();
        QCOMPARE(seen.first(), bookPath);
        // indexOf gives -1 for a request that was never sent and 0 for the first, so above 0 means
        // the list was refreshed after the booking. The accept must come later still.
        QVERIFY(seen.indexOf(viewTablePath) > 0);
        QVERIFY(seen.indexOf(acceptPath("7710")) > seen.indexOf(viewTablePath));
        QCOMPARE(m_engine->tableNumber(), QString("12"));
        QCOMPARE(m_engine->staffName(), QString("Mona"));
        // The pause is 600 ms: at 599 the page is still open, and one more millisecond finishes it
        // with true.
        m_session->clock->advance(std::chrono::milliseconds(599));
        QVERIFY(m_results.isEmpty());
        m_session->clock->advance(std::chrono::milliseconds(1));
        QCOMPARE(m_results, QList<bool>{true});
        QVERIFY(!page().isOpen());
    }

    void aFailingFollowUpAcceptStillCloses() {
        checked("T12", freeTable());
        // "success" counts as booked just like the number 200. With no order_id in the reply, the
        // accept falls back to table_id, here 4.
        m_office->script("POST", bookPath, Reply::json(Json{{"status", "success"}, {"table_id", 4}}));
        // The table is already booked by then, so a failing accept changes neither the notice nor
        // the closing.
        m_office->script("POST", acceptPath("4"), Reply::status(500));
        page().book();
        QTRY_VERIFY(lastNotice() && lastNotice()->title == "Table Booked & Assigned");
        // No user signed in: the waiter and the first staff id stand in.
        QCOMPARE(m_office->lastRequest(bookPath)->json(),
                 std::optional(Json{{"qr_token", "T12"}, {"staff_name", "Waiter"}, {"waiter_id", 1}}));
        QCOMPARE(m_office->requests(acceptPath("4")).size(), 1);
        m_session->clock->advance(QrTableBookState::closeDelay);
        QCOMPARE(m_results, QList<bool>{true});
        QTRY_VERIFY(!page().isBooking() || !page().isOpen());
    }

    void aRefusedBookingShowsItsWordsAboveTheFreshDetails_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << Reply::json(Json{{"status", "error"}, {"message", "Table busy"}})
                                 << "Table busy";
        // A refusal without words gets a text of its own, while a 2xx that is not JSON is reported
        // as a network error.
        QTest::newRow("refused without words")
            << Reply::json(Json{{"status", "error"}}) << "Table is already booked";
        QTest::newRow("2xx not JSON")
            << Reply::text("oops", "text/plain") << "Network error. Please try again.";
        QTest::newRow("5xx with words") << Reply::json(Json{{"message", "Down"}}, 503) << "Down";
    }

    void aRefusedBookingShowsItsWordsAboveTheFreshDetails() {
        QFETCH(Reply, reply);
        QFETCH(QString, error);
        checked("T12", freeTable());
        m_office->script("POST", bookPath, reply);
        // Replaces the free table, so the state "active" below can only come from a recheck made
        // after the refusal.
        m_office->script("GET", checkPath("T12"),
                         Reply::json(Json{{"table", Json{{"table_number", "12"}, {"table_flage", 1}}}}));
        page().book();
        QTRY_VERIFY(!page().isBooking());
        // The recheck refreshes the details but must leave the booking's error standing, or the
        // user would not learn why it failed.
        QCOMPARE(page().errorMessage(), error);
        QVERIFY(page().hasTable());
        QCOMPARE(page().stateName(), QString("active"));
        QCOMPARE(m_office->requests(checkPath("T12")).size(), 1);
        // Nothing was booked, so the list is not reloaded and the page stays open.
        QVERIFY(m_office->requests(viewTablePath).isEmpty());
        QVERIFY(m_results.isEmpty());
    }

    void cancelDuringAHeldBookingClosesAtOnceAndThePrefillFollows() {
        storeUser("23", "Mona");
        checked("T12", freeTable());
        m_office->script("POST", bookPath, Reply::json(Json{{"status", 200}, {"order_id", "7710"}}).held());
        m_office->script("POST", acceptPath("7710"), Reply::json(Json{{"status", 200}}));
        page().book();
        // Waits until the office has the request, so the cancel falls in the middle of the booking
        // and not before it.
        QTRY_COMPARE(m_office->requests(bookPath).size(), 1);
        page().cancel();
        QCOMPARE(m_results, QList<bool>{false});
        // From here the rest of the booking runs without its page: the reply must still fill the
        // order screen and send the accept, without touching the destroyed object or showing a
        // notice.
        m_page.reset();
        m_office->release("POST", bookPath);
        QTRY_COMPARE(m_engine->tableNumber(), QString("12"));
        QCOMPARE(m_engine->staffName(), QString("Mona"));
        QCOMPARE(m_office->requests(acceptPath("7710")).size(), 1);
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    void acceptingAPendingOrderNamesItsOrder() {
        storeUser("23", "Mona");
        // Flag 2 is shown as pending. The reply has both an orderId and an id, and the accept must
        // use 88, not 3.
        checked("T5", Json{{"table_number", "5"}, {"table_flage", 2}, {"orderId", "88"}, {"id", 3}});
        QCOMPARE(page().stateName(), QString("pending"));
        m_office->script("POST", acceptPath("88"), Reply::json(Json{{"status", 200}}));
        page().acceptExisting();
        QTRY_VERIFY(lastNotice() && lastNotice()->title == "Order Accepted");
        QCOMPARE(lastNotice()->message, QString("Table 5 accepted and assigned to Mona"));
        QCOMPARE(m_office->lastRequest(acceptPath("88"))->json()->value("cashier_name", ""), "Mona");
        QCOMPARE(m_engine->tableNumber(), QString("5"));
        m_session->clock->advance(QrTableBookState::closeDelay);
        QCOMPARE(m_results, QList<bool>{true});
    }

    void aFailedAcceptRechecksThenSaysSo() {
        // Without an orderId the accept goes to the id, 3. The table is active through flag 3 and
        // an active order and cannot be released, unlike the flag 1 table in the release tests.
        checked("T5", Json{{"table_number", "5"}, {"table_flage", 3}, {"has_active_order", true}, {"id", 3}});
        QCOMPARE(page().stateName(), QString("active"));
        QVERIFY(!page().canRelease());
        m_office->script("POST", acceptPath("3"), Reply::json(Json{{"message", "No"}}, 422));
        page().acceptExisting();
        QTRY_VERIFY(!page().isAccepting());
        // The reply's "No" is not shown; a failed accept has a fixed text, which must outlast the
        // recheck that comes before it.
        QCOMPARE(page().errorMessage(), QString("Failed to accept order. Please try again."));
        QCOMPARE(m_office->requests(checkPath("T5")).size(), 1);
        QVERIFY(page().hasTable());
        QVERIFY(m_results.isEmpty());
    }

    // An empty notice marks the rows where the release fails; the test branches on it.
    void releaseFollowsTheSuccessRule_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("error");
        QTest::newRow("valid with words")
            << Reply::json(Json{{"valid", true}, {"message", "Freed"}}) << "Freed"
            << "";
        // A list has no fields to read, yet as a 2xx it counts as released, with a shorter text
        // than a valid reply without words.
        QTest::newRow("2xx list") << Reply::json(Json::array()) << "Table released"
                                  << "";
        QTest::newRow("valid without words")
            << Reply::json(Json{{"valid", true}}) << "Table is now free and vacant"
            << "";
        // "ok" does not count as success, and neither does "200" sent as text in the row after it;
        // such replies keep the table as it was.
        QTest::newRow("status ok") << Reply::json(Json{{"status", "ok"}}) << ""
                                   << "Failed to release table";
        QTest::newRow("refused with words")
            << Reply::json(Json{{"status", "200"}, {"message", "Has bill"}}) << ""
            << "Has bill";
    }

    void releaseFollowsTheSuccessRule() {
        QFETCH(Reply, reply);
        QFETCH(QString, notice);
        QFETCH(QString, error);
        checked("T1", Json{{"table_number", "1"}, {"table_flage", 1}});
        QVERIFY(page().canRelease());
        m_office->script("POST", releasePath, reply);
        // Scripted for the failing rows too, where the check count of zero shows that it was never
        // asked for.
        m_office->script("GET", checkPath("T1"), Reply::json(Json{{"table_number", "1"}, {"is_free", true}}));
        page().release();
        QTRY_VERIFY(!page().isReleasing());
        QCOMPARE(m_office->lastRequest(releasePath)->json(), std::optional(Json{{"qr_token", "T1"}}));
        QCOMPARE(page().errorMessage(), error);
        QVERIFY(m_results.isEmpty());
        if (notice.isEmpty()) {
            QVERIFY(kit::Notices::instance().shown().empty());
            // A failed release neither rechecks nor changes the state, so the table still reads as
            // active.
            QVERIFY(m_office->requests(checkPath("T1")).isEmpty());
            QCOMPARE(page().stateName(), QString("active"));
            return;
        }
        QCOMPARE(lastNotice()->title, QString("Table Released"));
        QCOMPARE(lastNotice()->message, notice);
        QCOMPARE(lastNotice()->background, QColor(0xFF3B82F6));
        // A release that succeeds checks the table again and reloads the list, once each, and the
        // page stays open with the table now free.
        QCOMPARE(m_office->requests(checkPath("T1")).size(), 1);
        QCOMPARE(m_office->requests(viewTablePath).size(), 1);
        QCOMPARE(page().stateName(), QString("available"));
    }

    void resetEmptiesThePageButKeepsABusyFlag() {
        checked("T1", Json{{"table_number", "1"}, {"table_flage", 1}});
        // Held so that the release is still under way when reset() runs; cleanup() lets the reply
        // go after the page is gone.
        m_office->script("POST", releasePath, Reply::json(Json{{"valid", true}}).held());
        page().release();
        page().reset();
        QCOMPARE(page().qrToken(), QString());
        QCOMPARE(page().manualCode(), QString());
        QVERIFY(!page().hasTable());
        // The flag belongs to the running request, not to the page's contents. Clearing it here
        // would make the page look idle while the release is still unanswered.
        QVERIFY(page().isReleasing());
    }
};

QTEST_MAIN(TestQrTableBookState)
#include "test_qr_table_book_state.moc"
