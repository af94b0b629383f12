/*
 * Runs timed actions and a sleeping coroutine on a virtual clock that moves only when told to, so
 * exact milliseconds can be checked without waiting. While such a clock exists it is the current
 * scheduler; the last test checks that the real one returns afterwards.
 */
#include "kit/scheduler.h"
#include "kit/task.h"
#include "support/virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TestScheduler : public QObject {
    Q_OBJECT
private slots:
    void virtualClockRunsDueActionsInTimeOrder() {
        VirtualClock clock;
        QStringList ran;
        clock.schedule(300ms, nullptr, [&] { ran << "b"; });
        clock.schedule(100ms, nullptr, [&] {
            ran << "a";
            // Scheduled at 100 for 100 later, it falls due at 200, within the same advance to 299,
            // and so runs before that call returns.
            clock.schedule(100ms, nullptr, [&] { ran << "a2"; });
        });
        // Due at the same time as "b"; ties run in the order they were scheduled.
        clock.schedule(300ms, nullptr, [&] { ran << "c"; });
        clock.advance(299ms);
        QCOMPARE(ran, QStringList({"a", "a2"}));
        clock.advance(1ms);
        QCOMPARE(ran, QStringList({"a", "a2", "b", "c"}));
        QCOMPARE(clock.nowMs(), 300);
    }

    void cancelledAndOrphanedActionsNeverRun() {
        VirtualClock clock;
        int ran = 0;
        const auto id = clock.schedule(10ms, nullptr, [&] { ++ran; });
        auto *context = new QObject;
        clock.schedule(10ms, context, [&] { ++ran; });
        QVERIFY(clock.isPending(id));
        clock.cancel(id);
        // An action tied to a context object is dropped when that object is deleted.
        delete context;
        clock.advance(1s);
        QCOMPARE(ran, 0);
        QVERIFY(!clock.isPending(id));
    }

    void sleepResumesWhenTheClockReachesIt() {
        VirtualClock clock;
        bool done = false;
        // The flag is a parameter, not a capture: a coroutine keeps its parameters, while captures
        // would die with the temporary lambda before the sleep ends.
        kit::spawn([](bool &flag) -> QCoro::Task<void> {
            co_await kit::Scheduler::current().sleep(250ms);
            flag = true;
        }(done));
        clock.advance(249ms);
        QVERIFY(!done);
        clock.advance(1ms);
        QVERIFY(done);
    }

    void theRealSchedulerIsBackWhenTheClockGoes() {
        {
            VirtualClock clock;
            QCOMPARE(&kit::Scheduler::current(), static_cast<kit::Scheduler *>(&clock));
        }
        bool ran = false;
        kit::Scheduler::current().schedule(1ms, nullptr, [&] { ran = true; });
        QTRY_VERIFY(ran);
    }
};

QTEST_GUILESS_MAIN(TestScheduler)
#include "test_scheduler.moc"
