/*
 * Drives ConnectivityService from outside: tests feed it platform network changes through a fake
 * source and back-office answers through a fake server, then read isOnline() and count the replays
 * handed to a registered controller. The first check runs as the service starts, so the source's
 * answers and the controller are set up before startService(). Probe pauses run on VirtualClock
 * and pass only through advance(), while requests and their replies still need the event loop,
 * hence the qWait and QTRY calls beside the clock steps. init() and cleanup() reset the shared
 * registry, source and first frame around each test.
 */
#include "core/platform/connectivity/network_information_source.h"
#include "core/platform/window/first_frame.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_failure.h"
#include "core/services/connection_restored_listener.h"
#include "core/services/connectivity_service.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QElapsedTimer>
#include <QtTest>

#include <qcoro/qcorosignal.h>

#include <memory>

using Kinds = ConnectivityResult;
using namespace std::chrono_literals;

namespace {

// Tests that script no reply for this path get a 404 from the fake, which still counts as an
// answer from the back office.
const QString anyCall = QStringLiteral("/pos/api/mobile/loadcart");

// Blocks until one GET has ended and folds both outcomes into one number, so an HTTP status and a
// failure such as clientErrorStatus compare alike. Several tests ignore the result and call this
// only so that the service learns how the call went.
int statusOfCall(FakeBackOffice &office) {
    const ApiResult result =
        testing_support::awaitTask(ApiClient::request(APIType::get, office.url(anyCall)));
    return result.success() ? result.success()->statusCode : result.failure()->statusCode;
}

// Calls made by the tests themselves are GETs, so filtering on HEAD leaves what the service sent
// on its own. The list is a copy: a size taken earlier stays put while later probes arrive.
QList<FakeBackOffice::Request> probes(const FakeBackOffice &office) {
    QList<FakeBackOffice::Request> found;
    for (const auto &request : office.requests())
        if (request.method == "HEAD")
            found.append(request);
    return found;
}

} // namespace

// Stands in for the cart engine's controller: counts the reconnections it is handed. A held one
// stays inside its replay until released, like a long sync.
class OrderController : public kit::Controller, public ConnectionRestoredListener {
    Q_OBJECT
public:
    // Raised before the possible wait, finished after it, so the difference is the number of
    // replays still running.
    int started = 0;
    int finished = 0;
    bool hold = false;

    // Without hold nothing suspends, so both counters have risen by the time the caller goes on
    // and tests may compare finished directly. hold is read once per replay, at its start.
    QCoro::Task<void> onConnectionRestored() override {
        ++started;
        if (hold)
            co_await qCoro(this, &OrderController::released);
        ++finished;
    }

signals:
    // One emission resumes each replay waiting at that moment, not just the oldest.
    void released();
};

class TestConnectivityService : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeConnectivitySource> m_source;

    // Hands the service to the registry and returns a plain pointer for looking at it. Unless the
    // source's checks or the first frame are held, the first check has already set the flag on
    // return, so tests compare isOnline() without waiting.
    ConnectivityService *startService() {
        return kit::Registry::instance().put(new ConnectivityService, true);
    }
    // Both steps are needed: put() supplies the object, and implement() lets it be found under the
    // ConnectionRestoredListener interface.
    OrderController *registerOrderController() {
        auto &registry = kit::Registry::instance();
        registry.implement<ConnectionRestoredListener, OrderController>();
        return registry.put(new OrderController);
    }

private slots:
    // QtTest runs this before each test and before each data row, so rows share no service or
    // flag. The source has to be current before a test starts a service, because the first check
    // asks it.
    void init() {
        testing_support::resetKit();
        m_source = std::make_unique<FakeConnectivitySource>();
        ConnectivitySource::setCurrent(m_source.get());
    }

    // Runs after a failed test too, since a failing QVERIFY only returns from the test function.
    // Passing the frame here keeps a test that stopped while holding it from blocking the first
    // check of the next one. The registry is emptied while the source still exists, and the source
    // is withdrawn as current before it is destroyed, so the current pointer is not left dangling.
    void cleanup() {
        FirstFrame::instance().pass();
        testing_support::resetKit();
        ConnectivitySource::setCurrent(nullptr);
        m_source.reset();
    }

    // An empty list is offline just like a list of nothing but none. "none twice" shows that the
    // length does not matter, and "none and ethernet" that a single other kind is enough.
    void resultCountsAsOnlineWhenSomeKindIsNotNone_data() {
        QTest::addColumn<Kinds>("kinds");
        QTest::addColumn<bool>("online");
        QTest::newRow("empty") << Kinds{} << false;
        QTest::newRow("none") << Kinds{ConnectionKind::none} << false;
        QTest::newRow("none twice") << Kinds{ConnectionKind::none, ConnectionKind::none} << false;
        QTest::newRow("none and ethernet") << Kinds{ConnectionKind::none, ConnectionKind::ethernet} << true;
        QTest::newRow("wifi") << Kinds{ConnectionKind::wifi} << true;
        QTest::newRow("vpn") << Kinds{ConnectionKind::vpn} << true;
        QTest::newRow("other") << Kinds{ConnectionKind::other} << true;
    }

    void resultCountsAsOnlineWhenSomeKindIsNotNone() {
        QFETCH(Kinds, kinds);
        QFETCH(bool, online);
        QCOMPARE(ConnectivityService::countsAsOnline(kinds), online);
        // The same rule through a change event of a running service.
        auto *service = startService();
        m_source->sendEvent(kinds);
        QCOMPARE(service->isOnline(), online);
    }

    // The service is optimistic: until a check has answered it calls itself online. The held check
    // lets the test look into that gap, where an event of none changes nothing because the
    // subscription is made only after the check.
    void flagIsTrueUntilTheFirstCheckAnswers() {
        m_source->answer(Kinds{ConnectionKind::none});
        m_source->holdChecks();
        auto *service = startService();
        QVERIFY(service->isOnline());
        // Events before the first check has finished find no subscription.
        m_source->sendEvent({ConnectionKind::none});
        QVERIFY(service->isOnline());
        // Attached after the ignored event, so the single count belongs to the held answer of none
        // turning the flag false.
        QSignalSpy changed(service, &ConnectivityService::isOnlineChanged);
        m_source->release();
        QTRY_VERIFY(!service->isOnline());
        QCOMPARE(changed.count(), 1);
    }

    // The frame must be held before the service starts, or the first check would run at once.
    // Until pass() the source is not asked at all and the flag keeps its initial true.
    void aHeldFirstFrameDelaysTheFirstCheckUntilItIsDrawn() {
        m_source->answer(Kinds{ConnectionKind::none});
        auto &frame = FirstFrame::instance();
        frame.hold();
        auto *service = startService();
        QCOMPARE(m_source->checks(), 0);
        QVERIFY(service->isOnline());
        frame.pass();
        QTRY_COMPARE(m_source->checks(), 1);
        QVERIFY(!service->isOnline());
        // Subscribed from then on.
        m_source->sendEvent({ConnectionKind::wifi});
        QVERIFY(service->isOnline());
    }

    // The service is removed while it still waits for the frame, so pass() must not carry on into
    // a check for a closed service. The short wait gives a late check the chance to show up.
    void aServiceClosedBeforeTheFirstFrameChecksNothing() {
        auto &frame = FirstFrame::instance();
        frame.hold();
        startService();
        kit::Registry::instance().remove<ConnectivityService>(true);
        frame.pass();
        QTest::qWait(20);
        QCOMPARE(m_source->checks(), 0);
    }

    // Only the change from offline to online starts a replay: the first answer of none leaves the
    // count at 0, and the wifi event raises it to 1.
    void startingOfflineThenWifiStartsExactlyOneReplay() {
        testing_support::LogCapture log;
        auto *orders = registerOrderController();
        m_source->answer(Kinds{ConnectionKind::none});
        auto *service = startService();
        QVERIFY(!service->isOnline());
        QCOMPARE(orders->started, 0);

        m_source->sendEvent({ConnectionKind::wifi});
        QVERIFY(service->isOnline());
        QCOMPARE(orders->started, 1);
        QCOMPARE(orders->finished, 1);
        QVERIFY(log.contains("📶 Connection restored — triggering sync"));
    }

    void goingOfflineAndBackStartsOneReplayAndTwoOnlineEventsStartOne() {
        auto *orders = registerOrderController();
        auto *service = startService();
        QVERIFY(service->isOnline());

        m_source->sendEvent({ConnectionKind::none});
        QVERIFY(!service->isOnline());
        QCOMPARE(orders->started, 0);
        m_source->sendEvent({ConnectionKind::wifi});
        // Already online through wifi, so this event changes the network but not the flag, and the
        // count stays at 1.
        m_source->sendEvent({ConnectionKind::ethernet});
        QVERIFY(service->isOnline());
        QCOMPARE(orders->started, 1);
    }

    // made is set only when the registry runs the factory, so a non-null pointer proves that the
    // replay itself had the controller built. The empty first answer makes the service start
    // offline, which the mobile event then ends.
    void aLazilyRegisteredOrderControllerIsCreatedForTheReplay() {
        OrderController *made = nullptr;
        kit::Registry::instance().lazyPut<OrderController>([&made] { return made = new OrderController; });
        kit::Registry::instance().implement<ConnectionRestoredListener, OrderController>();
        m_source->answer(Kinds{});
        startService();
        m_source->sendEvent({ConnectionKind::mobile});
        QVERIFY(made);
        QCOMPARE(made->started, 1);
    }

    // A missing controller costs only the replay: the flag still turns true and the skip is
    // logged.
    void reconnectionWithoutOrderControllerLogsTheSkipLine() {
        testing_support::LogCapture log;
        m_source->answer(Kinds{ConnectionKind::none});
        auto *service = startService();
        m_source->sendEvent({ConnectionKind::wifi});
        QVERIFY(service->isOnline());
        QVERIFY(log.contains("ConnectivityService: OrderController not yet registered, skipping sync. Error: "
                             "OrderController is not registered"));
    }

    // Replays are neither merged nor queued. wifi, none, wifi gives two that have started and none
    // that has finished, and a single released() then ends both.
    void aSecondReconnectionDuringALongReplayStartsASecondOne() {
        auto *orders = registerOrderController();
        orders->hold = true;
        m_source->answer(Kinds{ConnectionKind::none});
        startService();
        m_source->sendEvent({ConnectionKind::wifi});
        m_source->sendEvent({ConnectionKind::none});
        m_source->sendEvent({ConnectionKind::wifi});
        QCOMPARE(orders->started, 2);
        QCOMPARE(orders->finished, 0);
        emit orders->released();
        QTRY_COMPARE(orders->finished, 2);
    }

    // Mended: a failed first check used to leave the service deaf to every later change.
    void aFailedFirstCheckStillSubscribesSoAReconnectionReplays() {
        testing_support::LogCapture log;
        auto *orders = registerOrderController();
        // An answer of nullopt makes the check fail rather than report no network, so the flag
        // keeps its initial true.
        m_source->answer(std::nullopt);
        auto *service = startService();
        QVERIFY(service->isOnline());
        QVERIFY(log.contains("ConnectivityService: first connectivity check failed:"));

        m_source->sendEvent({ConnectionKind::none});
        QVERIFY(!service->isOnline());
        m_source->sendEvent({ConnectionKind::wifi});
        QCOMPARE(orders->started, 1);
    }

    // startService() uses up the first answer, none, and isConnected() the second, wifi. The fresh
    // check turns the flag true without a replay. The wifi event that follows finds the service
    // online already, so there is no change left to start one.
    void freshCheckUpdatesTheFlagAndTheLaterEventStartsNoReplay() {
        auto *orders = registerOrderController();
        m_source->answerInTurn({Kinds{ConnectionKind::none}, Kinds{ConnectionKind::wifi}});
        auto *service = startService();
        QVERIFY(!service->isOnline());

        QVERIFY(QCoro::waitFor(ConnectivityService::isConnected()));
        QVERIFY(service->isOnline());
        QCOMPARE(orders->started, 0);
        m_source->sendEvent({ConnectionKind::wifi});
        QCOMPARE(orders->started, 0);
    }

    // When the check fails, the service's flag answers instead: true after the start, false after
    // the none event. Without a service there is no flag to fall back to, and the answer is false.
    void failingFreshCheckFallsBackToTheFlag() {
        m_source->answer(std::nullopt);
        QVERIFY(!QCoro::waitFor(ConnectivityService::isConnected()));

        auto *service = startService();
        QVERIFY(QCoro::waitFor(ConnectivityService::isConnected()));
        m_source->sendEvent({ConnectionKind::none});
        QVERIFY(!service->isOnline());
        QVERIFY(!QCoro::waitFor(ConnectivityService::isConnected()));
    }

    // With no service registered the answer is judged by the same rule as countsAsOnline(): none
    // with ethernet is online, an empty list is not.
    void freshCheckWithoutServiceAnswersTheCheck() {
        m_source->answer(Kinds{ConnectionKind::none, ConnectionKind::ethernet});
        QVERIFY(QCoro::waitFor(ConnectivityService::isConnected()));
        m_source->answer(Kinds{});
        QVERIFY(!QCoro::waitFor(ConnectivityService::isConnected()));
    }

    // The service is closed while offline, so a wifi event would start a replay if it were still
    // subscribed. Deletion may come later than removal, so events are sent both before and after
    // the QPointer turns null.
    void closingCancelsTheSubscription() {
        auto *orders = registerOrderController();
        QPointer<ConnectivityService> service = startService();
        m_source->sendEvent({ConnectionKind::none});
        QVERIFY(kit::Registry::instance().remove<ConnectivityService>(true));
        m_source->sendEvent({ConnectionKind::wifi});
        QCOMPARE(orders->started, 0);
        QTRY_VERIFY(service.isNull());
        m_source->sendEvent({ConnectionKind::none});
        m_source->sendEvent({ConnectionKind::wifi});
        QCOMPARE(orders->started, 0);
    }

    void aCallWithoutAnswerIsOfflineUntilTheProbeIsAnswered() {
        testing_support::LogCapture log;
        VirtualClock clock;
        const auto office = testing_support::startFakeBackOffice();
        auto *orders = registerOrderController();
        auto *service = startService();
        // The platform still reports a network here; the refused call alone takes the service
        // offline.
        office->stopListening();
        QCOMPARE(statusOfCall(*office), ApiFailure::clientErrorStatus);
        QVERIFY(!service->isOnline());
        QVERIFY(!service->isBackOfficeReachable());
        QCOMPARE(orders->started, 0);

        QVERIFY(office->listenAgain());
        // One millisecond short of the pause no probe may go out, and the remaining one makes it
        // due. The real wait in between lets a probe sent too early reach the fake and be counted.
        clock.advance(ConnectivityService::firstProbePause - 1ms);
        QTest::qWait(20);
        QVERIFY(probes(*office).isEmpty());
        clock.advance(1ms);
        QTRY_VERIFY(service->isOnline());
        QCOMPARE(orders->started, 1);
        QVERIFY(log.contains("Back office answers again — triggering sync"));
        // The probe is light: the base address, no token, no body.
        const auto sent = probes(*office);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().path, QString("/"));
        QVERIFY(!sent.first().hasHeader("Authorization"));
        QVERIFY(sent.first().body.isEmpty());
        // Reachable again: no more probes.
        clock.advance(ConnectivityService::longestProbePause * 2);
        QTest::qWait(20);
        QCOMPARE(probes(*office).size(), 1);
    }

    void theProbePauseDoublesUpToFifteenSeconds() {
        VirtualClock clock;
        const auto office = testing_support::startFakeBackOffice();
        // Every probe reaches the fake and gets no answer before the client gives up.
        office->script("HEAD", "/", FakeBackOffice::Reply::status(200).held());
        // Keeps each held probe short in real time, because the next pause starts only once the
        // client has given up.
        ApiClient::setDefaultTimeout(50ms);
        auto *service = startService();
        office->stopListening();
        statusOfCall(*office);
        QVERIFY(office->listenAgain());
        QVERIFY(!service->isOnline());
        // Pauses double from 2 s to 4 s and 8 s; 16 s would pass the limit, so 15 s follows, and
        // its repetition shows that the pause stays there.
        for (const qint64 pause : {2000, 4000, 8000, 15000, 15000}) {
            const qsizetype before = probes(*office).size();
            // Waits until the previous probe has failed and the next pause is scheduled. Moving
            // the clock earlier would spend time that no pause is counting. For the first pause
            // the clock then moves 1999 ms without a probe, and 1 ms more sends one.
            QTRY_COMPARE(clock.pendingCount(), 1);
            clock.advance(std::chrono::milliseconds(pause - 1));
            QTest::qWait(10);
            QCOMPARE(probes(*office).size(), before);
            clock.advance(1ms);
            QTRY_COMPARE(probes(*office).size(), before + 1);
        }
        QVERIFY(!service->isOnline());
    }

    void anHttpErrorIsAnAnswerNotOffline_data() {
        QTest::addColumn<int>("status");
        for (const int status : {400, 404, 500, 503})
            QTest::newRow(qPrintable(QString::number(status))) << status;
    }

    // Even a 500 or 503 proves that the back office was reached, so the flag stays true and, with
    // nothing pending on the clock, no probe is scheduled.
    void anHttpErrorIsAnAnswerNotOffline() {
        QFETCH(int, status);
        VirtualClock clock;
        const auto office = testing_support::startFakeBackOffice();
        office->script("GET", anyCall, FakeBackOffice::Reply::status(status));
        auto *service = startService();
        QCOMPARE(statusOfCall(*office), status);
        QVERIFY(service->isOnline());
        QCOMPARE(clock.pendingCount(), 0);
    }

    // The clock is never moved here, so the 50 ms timeout passes in real time. A server that
    // accepts the call but stays silent counts as offline, just like one that refuses it.
    void aTimedOutCallIsNoAnswer() {
        VirtualClock clock;
        const auto office = testing_support::startFakeBackOffice();
        office->script("GET", anyCall, FakeBackOffice::Reply::status(200).held());
        auto *service = startService();
        ApiClient::Options options;
        options.timeout = 50ms;
        const ApiResult result = testing_support::awaitTask(
            ApiClient::request(APIType::get, office->url(anyCall), std::move(options)));
        QCOMPARE(result.failure()->statusCode, ApiFailure::timedOutStatus);
        QVERIFY(!service->isOnline());
    }

    void anyOtherAnswerEndsTheProbingAndReplaysOnce() {
        VirtualClock clock;
        const auto office = testing_support::startFakeBackOffice();
        auto *orders = registerOrderController();
        auto *service = startService();
        office->stopListening();
        statusOfCall(*office);
        QVERIFY(!service->isOnline());
        QVERIFY(office->listenAgain());
        // The path is unscripted, so the fake says 404. That ordinary answer brings the service
        // back before the first probe is due, starts the one replay and cancels the probing; the
        // later clock step finds no probe to send.
        QCOMPARE(statusOfCall(*office), 404);
        QVERIFY(service->isOnline());
        QCOMPARE(orders->started, 1);
        statusOfCall(*office);
        QCOMPARE(orders->started, 1);
        clock.advance(ConnectivityService::longestProbePause);
        QTest::qWait(20);
        QVERIFY(probes(*office).isEmpty());
    }

    // Network and back office are both lost here. The wifi event leaves the flag false but sends a
    // probe straight away: the clock never moves, so the probe counted at the end cannot come from
    // a pause. The office has to listen again before the event, or that probe would be refused.
    void theNetworkComingBackProbesAtOnce() {
        VirtualClock clock;
        const auto office = testing_support::startFakeBackOffice();
        auto *orders = registerOrderController();
        auto *service = startService();
        m_source->sendEvent({ConnectionKind::none});
        office->stopListening();
        statusOfCall(*office);
        QVERIFY(office->listenAgain());
        // The platform's network alone is not enough while the back office has not answered.
        m_source->sendEvent({ConnectionKind::wifi});
        QVERIFY(!service->isOnline());
        QCOMPARE(orders->started, 0);
        QTRY_VERIFY(service->isOnline());
        QCOMPARE(probes(*office).size(), 1);
        QCOMPARE(orders->started, 1);
    }

    // Five minutes of refused calls, then the back office listens again: at most one pause later the
    // client is back, and replays once.
    void aBackOfficeDownForMinutesIsNoticedWithinTheLongestPause() {
        VirtualClock clock;
        const auto office = testing_support::startFakeBackOffice();
        auto *orders = registerOrderController();
        auto *service = startService();
        office->stopListening();
        statusOfCall(*office);
        QVERIFY(!service->isOnline());
        // Steps of one second, each with a turn of the event loop, let a probe go out, be refused
        // and schedule the next pause. One big jump would not play through the series of growing
        // pauses.
        for (auto down = 0ms; down < 5min; down += 1s) {
            clock.advance(1s);
            QTest::qWait(1);
        }
        QVERIFY(!service->isOnline());
        QVERIFY(office->listenAgain());
        // A probe still failing as the office came back is answered after one more pause, so the
        // notice can take up to two pauses from here; a pause that kept growing would take minutes.
        // Time moves only while a probe waits for its turn, not while one is on its way, so that a
        // loaded machine's slow probes see the same pauses.
        QElapsedTimer real;
        real.start();
        // waited counts virtual time and grows only when the clock moves. The real timer is a
        // separate limit that ends the loop when no pause ever becomes due.
        for (auto waited = 0ms; waited < 2 * ConnectivityService::longestProbePause && !service->isOnline() &&
                                !real.hasExpired(60000);) {
            if (clock.nextDueIn()) {
                clock.advance(500ms);
                waited += 500ms;
            }
            QTest::qWait(10);
        }
        // A probe sent within the two pauses may still be on its way.
        QTRY_VERIFY_WITH_TIMEOUT(service->isOnline(), 60000);
        // However many probes failed in those minutes, there was one change back to online and so
        // one replay.
        QCOMPARE(orders->started, 1);
    }

    // A back office on the shop's own network answers although the platform reports no network (no
    // route out): the client is online, and follows the platform's later changes without a restart.
    void aBackOfficeThatAnswersWithoutThePlatformNetworkIsOnline() {
        VirtualClock clock;
        const auto office = testing_support::startFakeBackOffice();
        auto *orders = registerOrderController();
        auto *service = startService();
        m_source->sendEvent({ConnectionKind::none});
        QVERIFY(!service->isOnline());
        // Losing the platform's network also schedules a probe. The fake has been listening all
        // along and answers it, which puts the service online although the platform still says
        // none.
        clock.advance(ConnectivityService::firstProbePause);
        QTRY_VERIFY(service->isOnline());
        QCOMPARE(probes(*office).size(), 1);
        QCOMPARE(orders->started, 1);

        // A route appears: nothing to replay, it was online already.
        m_source->sendEvent({ConnectionKind::ethernet});
        QVERIFY(service->isOnline());
        QCOMPARE(orders->started, 1);

        // Both gone: offline until the back office is heard again.
        office->stopListening();
        // A none event takes the service offline even though the last probe was answered; that
        // earlier answer does not carry over. Probing then begins again with the first pause, and
        // this probe is refused.
        m_source->sendEvent({ConnectionKind::none});
        QVERIFY(!service->isOnline());
        clock.advance(ConnectivityService::firstProbePause);
        QTest::qWait(50);
        QVERIFY(!service->isOnline());
        QVERIFY(office->listenAgain());
        // As above: time moves while a probe waits, never under one on its way.
        QElapsedTimer waited;
        waited.start();
        // Advancing by the longest pause makes the waiting probe due whatever length its pause has
        // grown to.
        while (!service->isOnline() && !waited.hasExpired(60000)) {
            if (clock.nextDueIn())
                clock.advance(ConnectivityService::longestProbePause);
            QTest::qWait(20);
        }
        QTRY_VERIFY(service->isOnline());
        QCOMPARE(orders->started, 2);
    }

    // Unknown reachability yields no result at all, whatever the medium, and its kinds column is
    // not compared. Disconnected gives none even with an Ethernet medium. Local and Site count as
    // connected just like Online, and an unknown medium becomes other, which still counts as
    // online.
    void platformStatesMapToConnectionKinds_data() {
        using R = QNetworkInformation::Reachability;
        using M = QNetworkInformation::TransportMedium;
        QTest::addColumn<R>("reachability");
        QTest::addColumn<M>("medium");
        QTest::addColumn<bool>("known");
        QTest::addColumn<Kinds>("kinds");
        QTest::newRow("unknown") << R::Unknown << M::WiFi << false << Kinds{};
        QTest::newRow("disconnected")
            << R::Disconnected << M::Ethernet << true << Kinds{ConnectionKind::none};
        QTest::newRow("online wifi") << R::Online << M::WiFi << true << Kinds{ConnectionKind::wifi};
        QTest::newRow("site ethernet") << R::Site << M::Ethernet << true << Kinds{ConnectionKind::ethernet};
        QTest::newRow("local cellular") << R::Local << M::Cellular << true << Kinds{ConnectionKind::mobile};
        QTest::newRow("online bluetooth")
            << R::Online << M::Bluetooth << true << Kinds{ConnectionKind::bluetooth};
        QTest::newRow("online unknown medium")
            << R::Online << M::Unknown << true << Kinds{ConnectionKind::other};
    }

    void platformStatesMapToConnectionKinds() {
        QFETCH(QNetworkInformation::Reachability, reachability);
        QFETCH(QNetworkInformation::TransportMedium, medium);
        QFETCH(bool, known);
        QFETCH(Kinds, kinds);
        const auto result = NetworkInformationSource::resultOf(reachability, medium);
        QCOMPARE(result.has_value(), known);
        // Only a known state has a value to dereference; a mismatch in has_value() has already
        // ended the test above.
        if (known)
            QCOMPARE(*result, kinds);
    }
};

// Supplies a QCoreApplication, whose event loop the waits need, without requiring a display.
QTEST_GUILESS_MAIN(TestConnectivityService)
#include "test_connectivity_service.moc"
