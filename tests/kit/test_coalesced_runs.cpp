#include "kit/coalesced_runs.h"
#include "kit/signal_wait.h"

#include <QTest>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// A body whose runs each wait until the test lets them end.
struct HeldBody {
    std::vector<std::shared_ptr<kit::SignalWait>> runs;

    QCoro::Task<void> run() {
        auto gate = std::make_shared<kit::SignalWait>();
        runs.push_back(gate);
        co_await gate->wait(std::chrono::milliseconds(-1));
    }
    void endRun(size_t index) { runs.at(index)->settle(); }
};

QCoro::Task<void> callAndNote(kit::CoalescedRuns &runs, bool *ended) {
    auto running = runs.run();
    co_await std::move(running);
    *ended = true;
}

} // namespace

class TestCoalescedRuns : public QObject {
    Q_OBJECT
private slots:
    // Calls made while a run is under way wait for it and for one more run, which they share.
    void callsDuringARunShareOneMoreRun() {
        HeldBody body;
        kit::CoalescedRuns runs([&body] { return body.run(); });
        bool first = false, second = false, third = false;
        std::vector<QCoro::Task<void>> calls;
        calls.push_back(callAndNote(runs, &first));
        QCOMPARE(body.runs.size(), size_t(1));
        calls.push_back(callAndNote(runs, &second));
        calls.push_back(callAndNote(runs, &third));
        QCOMPARE(body.runs.size(), size_t(1));

        body.endRun(0);
        // The run after the calls has started; they end with it, not with the run they came during.
        QTRY_COMPARE(body.runs.size(), size_t(2));
        QTest::qWait(10);
        QVERIFY(!second && !third);
        QVERIFY(runs.isRunning());

        body.endRun(1);
        QTRY_VERIFY(first && second && third);
        QCOMPARE(body.runs.size(), size_t(2));
        QVERIFY(!runs.isRunning());

        // With nothing under way a call runs at once.
        bool fourth = false;
        calls.push_back(callAndNote(runs, &fourth));
        QCOMPARE(body.runs.size(), size_t(3));
        body.endRun(2);
        QTRY_VERIFY(fourth);
    }

    // A call made during the follow-up run waits for a further one.
    void aCallDuringTheFollowUpRunGetsAFurtherRun() {
        HeldBody body;
        kit::CoalescedRuns runs([&body] { return body.run(); });
        bool first = false, second = false, third = false;
        std::vector<QCoro::Task<void>> calls;
        calls.push_back(callAndNote(runs, &first));
        calls.push_back(callAndNote(runs, &second));
        body.endRun(0);
        QTRY_COMPARE(body.runs.size(), size_t(2));
        calls.push_back(callAndNote(runs, &third));
        body.endRun(1);
        QTRY_VERIFY(second);
        QVERIFY(!third);
        QTRY_COMPARE(body.runs.size(), size_t(3));
        body.endRun(2);
        QTRY_VERIFY(first && third);
    }

    // Calls still waiting when their owner goes end instead of waiting for ever.
    void waitingCallsEndWhenTheRunsGo() {
        HeldBody body;
        auto runs = std::make_unique<kit::CoalescedRuns>([&body] { return body.run(); });
        bool first = false, second = false;
        std::vector<QCoro::Task<void>> calls;
        calls.push_back(callAndNote(*runs, &first));
        calls.push_back(callAndNote(*runs, &second));
        runs.reset();
        QTRY_VERIFY(second);
        body.endRun(0);
        QTRY_VERIFY(first);
        QCOMPARE(body.runs.size(), size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestCoalescedRuns)
#include "test_coalesced_runs.moc"
