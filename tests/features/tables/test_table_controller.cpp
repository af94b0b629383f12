/*
 * Drives the table controller through a real repository against a fake office that answers from
 * scripted replies, and judges it by the requests that arrive and the rows that end up listed.
 * Each test scripts its replies first, then loads, resumes or selects, and moves the virtual clock
 * by hand, so the edges of the poll interval can be checked to the millisecond. Replies still come
 * through the event loop: the QTRY macros wait for something to happen, while processEvents before
 * a count gives an unwanted request the chance to show itself. Session and controller are rebuilt
 * for every test and data row, so no list, timer or script carries over.
 */
#include "features/tables/controller/table_controller.h"
#include "features/tables/repository/table_repository_impl.h"
#include "support/await_task.h"
#include "support/memory_token_vault.h"
#include "table_list_fixture.h"
#include "tables_test_session.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;
using namespace table_list_fixture;
using Reply = FakeBackOffice::Reply;
using testing_support::awaitTask;

// The table list against the fake back office, its poll on the virtual clock.
class TestTableController : public QObject {
    Q_OBJECT

    std::unique_ptr<TablesTestSession> m_session;
    // The three raw pointers are borrowed from the session and are valid only from init until
    // cleanup resets it.
    FakeBackOffice *m_office = nullptr;
    VirtualClock *m_clock = nullptr;
    CountingAlertSink *m_alert = nullptr;
    // Declared after the session, so it is also destroyed before it if cleanup has not already
    // done so.
    std::unique_ptr<TableController> m_controller;

    TableController &controller() { return *m_controller; }

    int requestsTo(const QString &path) const { return m_session->requestsTo(path); }

    // The ids of the tables now listed, with their flags and waiters.
    QStringList listed() const {
        // One string per table as id:flag:waiter, so table 1 with flag 3 and no waiter reads
        // "1:3:-". A waiter that is present but empty would read "1:3:" and stay distinguishable.
        // The name is filled in last, so a percent sign in it cannot be taken for a placeholder.
        QStringList seen;
        for (const auto &table : m_controller->tableEntries())
            seen.append(QStringLiteral("%1:%2:%3")
                            .arg(table.id)
                            .arg(table.tableFlage)
                            .arg(table.staffName.value_or("-")));
        return seen;
    }

    // Lets the clock reach the next poll and waits for its reply to be taken.
    void tick() {
        // One whole interval makes the poll due from wherever the clock stands; the wait then
        // covers failed polls too, since they must also clear the polling flag.
        m_clock->advance(TableController::pollInterval);
        QTRY_VERIFY(!controller().isPolling());
    }

    // Branches 4 and 11 with two tables each, no branch chosen, the overview on screen; the list it
    // shows is the one read a moment before, not read again.
    void showTwoBranches(QObject *screen = nullptr) {
        // Branch 4 stands first in the branch list, which makes it the one polled while none is
        // chosen.
        m_office->script("GET", viewTablePath,
                         Reply::json(viewTable(
                             Json::array({table(1, 4), table(2, 4), table(3, 11), table(4, 11)}), {4, 11})));
        // The load has to finish before the resume: the resume then finds a list of age zero and
        // sends nothing, which the count of one request below confirms.
        awaitTask(controller().loadViewTable(true));
        controller().onScreenResume(screen);
        QCoreApplication::processEvents();
        QCOMPARE(requestsTo(viewTablePath), 1);
    }

private slots:
    // Runs once, ahead of the first init, so the vault is in place before any session is built.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // Runs before each test function and again before each data row.
    void init() {
        m_session = std::make_unique<TablesTestSession>();
        m_office = m_session->office.get();
        m_clock = m_session->clock.get();
        m_alert = m_session->alert.get();
        auto repository = std::make_unique<TableRepositoryImpl>();
        // A short limit lets the time-out row finish well within the default wait of the QTRY
        // macros. It is set here because the controller takes ownership of the repository on the
        // next line.
        repository->setPollTimeout(150ms);
        m_controller = std::make_unique<TableController>(std::move(repository));
    }

    // The controller goes first, while the clock and office it was used with still exist.
    void cleanup() {
        m_controller.reset();
        m_session.reset();
    }

    // Checks both sides of the edge: nothing is sent at 4999 ms, one request at 5000 ms. The reply
    // names only tables 1 and 2, so 3 and 4 must survive from the earlier load.
    void theFirstPollComesAfterFiveSecondsForTheFirstBranchAndKeepsTheOthers() {
        showTwoBranches();
        m_office->script("GET", ajaxPath(4), Reply::json(polled(Json::array({table(1, 4, 3), table(2, 4)}))));
        m_clock->advance(4999ms);
        QCoreApplication::processEvents();
        QCOMPARE(requestsTo(ajaxPath(4)), 0);
        m_clock->advance(1ms);
        QTRY_COMPARE(requestsTo(ajaxPath(4)), 1);
        QTRY_COMPARE(listed(), (QStringList{"1:3:-", "2:0:-", "3:0:-", "4:0:-"}));
        QCOMPARE(requestsTo(ajaxPath(11)), 0);
    }

    void aPollOfOneBranchReplacesOnlyThatBranchsTables() {
        showTwoBranches();
        // Table 2 went, table 5 came; the poll does not say which branch its tables are of.
        Json one = table(1, 4, 2);
        // Without the field, table 1 has to count as belonging to the polled branch 4; otherwise
        // the next merge could not tell which rows to replace.
        one.erase("branch_id");
        m_office->script("GET", ajaxPath(4), Reply::json(polled(Json::array({one, table(5, 4)}))));
        tick();
        // The polled rows take the place of branch 4's old ones, with the new table 5 ahead of
        // branch 11's untouched 3 and 4.
        QCOMPARE(listed(), (QStringList{"1:2:-", "5:0:-", "3:0:-", "4:0:-"}));
    }

    void ticksWhileAPollIsHeldSendNothing() {
        showTwoBranches();
        // The held reply keeps the first poll open for as long as the test needs, whatever the
        // virtual clock does.
        m_office->script("GET", ajaxPath(4), Reply::json(polled(Json::array({table(1, 4)}))).held());
        m_clock->advance(5s);
        QTRY_COMPARE(requestsTo(ajaxPath(4)), 1);
        QVERIFY(controller().isPolling());
        // Two more intervals pass with the poll still open; both ticks are dropped, not queued, as
        // the count stays at one.
        m_clock->advance(5s);
        m_clock->advance(5s);
        QCoreApplication::processEvents();
        QCOMPARE(requestsTo(ajaxPath(4)), 1);
        m_office->releaseAll();
        QTRY_VERIFY(!controller().isPolling());
        // The next reply is scripted without a hold, because tick waits for the poll to end. The
        // second request shows that polling picks up again after the skipped ticks.
        m_office->script("GET", ajaxPath(4), Reply::json(polled(Json::array({table(1, 4)}))));
        tick();
        QCOMPARE(requestsTo(ajaxPath(4)), 2);
    }

    void aPollIsMarkedRunningBeforeItWaits() {
        showTwoBranches();
        m_office->script("GET", ajaxPath(4), Reply::json(polled(Json::array({table(1, 4)}))).held());
        // The flag must be set by the time the call returns, before any reply. If it were set
        // later, a second caller could slip in and send its own request.
        auto first = controller().pollTables();
        QVERIFY(controller().isPolling());
        // This call completes although the first one's reply is still held, so it returns at once
        // instead of joining the wait.
        awaitTask(controller().pollTables());
        QTRY_COMPARE(requestsTo(ajaxPath(4)), 1);
        m_office->releaseAll();
        awaitTask(std::move(first));
        QVERIFY(!controller().isPolling());
        QCOMPARE(requestsTo(ajaxPath(4)), 1);
    }

    void afterThePauseNoPollRuns() {
        showTwoBranches();
        m_office->script("GET", ajaxPath(4), Reply::json(polled(Json::array({table(1, 4)}))));
        // Pauses 100 ms before the poll is due, then lets six more intervals go by; the pause has
        // to stop the timer itself, not just hide the result.
        m_clock->advance(4900ms);
        controller().onScreenPause();
        m_clock->advance(30s);
        QCoreApplication::processEvents();
        QCOMPARE(requestsTo(ajaxPath(4)), 0);
        QVERIFY(!controller().isPollTimerRunning());
    }

    // Every request for the tables puts the next poll a whole interval off: the list is never asked
    // for twice within one.
    void aLoadPutsTheNextPollAWholeIntervalOff() {
        showTwoBranches();
        m_office->script("GET", ajaxPath(4), Reply::json(polled(Json::array({table(1, 4)}))));
        // The poll was due at 5 s, but the refresh at 3 s moves it to 8 s. The clock stands still
        // during the load, so the next check falls at 7.999 s and the request at 8 s.
        m_clock->advance(3s);
        controller().refresh();
        QTRY_COMPARE(requestsTo(viewTablePath), 2);
        QTRY_VERIFY(!controller().isLoading());
        m_clock->advance(4999ms);
        QCoreApplication::processEvents();
        QCOMPARE(requestsTo(ajaxPath(4)), 0);
        m_clock->advance(1ms);
        QTRY_COMPARE(requestsTo(ajaxPath(4)), 1);
    }

    // Shown again, or its tab chosen again, within the interval, the overview reads nothing more; after
    // it, it reads the list once.
    void theOverviewShownAgainSoonReadsNothingMore() {
        showTwoBranches();
        controller().onScreenPause();
        // Two seconds after the read the list is still fresh, so neither the resume nor the reload
        // sends anything.
        m_clock->advance(2s);
        controller().onScreenResume();
        controller().reloadTableList();
        QCoreApplication::processEvents();
        QCOMPARE(requestsTo(viewTablePath), 1);
        controller().onScreenPause();
        // The list is now 12 s old. Resume and reload both ask for it, yet must share one request:
        // the total goes from 1 to 2, not to 3.
        m_clock->advance(10s);
        controller().onScreenResume();
        controller().reloadTableList();
        QTRY_COMPARE(requestsTo(viewTablePath), 2);
        QTRY_VERIFY(!controller().isLoading());
        // A second request would be sent late, so the queue is drained before the final count.
        QCoreApplication::processEvents();
        QCOMPARE(requestsTo(viewTablePath), 2);
    }

    // Two overviews on screen at once (the window changing form builds the new one before the old one
    // goes) poll as one, until the last of them leaves the screen or goes.
    void overviewsOnScreenTogetherPollAsOne() {
        // Plain objects are enough as screens, since the controller only has to tell them apart.
        // The second is on the heap so that it can be destroyed in mid-test.
        QObject first;
        auto second = std::make_unique<QObject>();
        showTwoBranches(&first);
        controller().onScreenResume(second.get());
        m_office->script("GET", ajaxPath(4), Reply::json(polled(Json::array({table(1, 4)}))));
        tick();
        QCOMPARE(requestsTo(ajaxPath(4)), 1);
        // The other screen is still registered, so the overview stays visible and the next tick
        // polls.
        controller().onScreenPause(&first);
        QVERIFY(controller().isScreenVisible());
        tick();
        QCOMPARE(requestsTo(ajaxPath(4)), 2);
        // Destroyed without a pause call: the controller must notice the destruction by itself, or
        // it would go on polling for a screen that is gone.
        second.reset();
        QVERIFY(!controller().isScreenVisible());
        m_clock->advance(20s);
        QCoreApplication::processEvents();
        QCOMPARE(requestsTo(ajaxPath(4)), 2);
        QVERIFY(!controller().isPollTimerRunning());
    }

    // Polling is started without a resume. The timer keeps running through four intervals, but
    // each tick finds no screen and sends nothing; a pause, by contrast, stops the timer.
    void aTickPollsOnlyWhileTheOverviewIsShown() {
        m_office->script("GET", viewTablePath, Reply::json(viewTable(Json::array({table(1, 4)}), {4})));
        m_office->script("GET", ajaxPath(4), Reply::json(polled(Json::array({table(1, 4)}))));
        awaitTask(controller().loadViewTable(false));
        controller().startPolling();
        m_clock->advance(20s);
        QCoreApplication::processEvents();
        QCOMPARE(requestsTo(ajaxPath(4)), 0);
        QVERIFY(controller().isPollTimerRunning());
    }

    void choosingABranchLoadsItThenPollsIt() {
        showTwoBranches();
        // This reply lists no branches, and the two already known must remain, or the user would
        // have no way back to branch 4.
        m_office->script("GET", viewTablePath + QStringLiteral("/11"),
                         Reply::json(viewTable(Json::array({table(3, 11), table(4, 11)}))));
        m_office->script("GET", ajaxPath(11),
                         Reply::json(polled(Json::array({table(3, 11, 4), table(4, 11)}))));
        controller().selectBranch(11);
        // Loading is already reported when selectBranch returns, so the wait below cannot pass
        // before the load has begun.
        QVERIFY(controller().isLoading());
        QTRY_VERIFY(!controller().isLoading());
        QCOMPARE(listed(), (QStringList{"3:0:-", "4:0:-"}));
        QCOMPARE(controller().branches().size(), 2);
        tick();
        QCOMPARE(requestsTo(ajaxPath(11)), 1);
        QCOMPARE(requestsTo(ajaxPath(4)), 0);
        QCOMPARE(listed(), (QStringList{"3:4:-", "4:0:-"}));
    }

    // An invalid variant means selectBranch is not called at all, while 0 is a valid variant and
    // does get chosen.
    void withoutBranchesEachPollIsAFullLoad_data() {
        QTest::addColumn<QVariant>("chosen");
        QTest::newRow("no branch known") << QVariant();
        QTest::newRow("branch 0 chosen") << QVariant(0);
    }

    void withoutBranchesEachPollIsAFullLoad() {
        QFETCH(QVariant, chosen);
        m_office->script("GET", viewTablePath, Reply::json(viewTable(Json::array({table(1, 4)}))));
        if (chosen.isValid()) {
            // This load makes branch 4 known, so the row proves that a chosen 0 wins over falling
            // back to the first branch: the poll must still be a full load.
            m_office->script("GET", viewTablePath, Reply::json(viewTable(Json::array({table(1, 4)}), {4})));
            controller().selectBranch(chosen.toLongLong());
            QTRY_VERIFY(!controller().isLoading());
        }
        // Counted only now, because choosing the branch may already have loaded the list.
        const int loads = requestsTo(viewTablePath);
        awaitTask(controller().pollTables());
        QCOMPARE(requestsTo(viewTablePath), loads + 1);
        QVERIFY(!controller().isLoading());
        QVERIFY(m_office->requests(ajaxPath(4)).isEmpty());
    }

    // Every row must leave the list as it was. An empty poll counts as no news, unlike an empty
    // full load, which clears the list.
    void aFailedOrEmptyPollKeepsTheList_data() {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("empty list") << Reply::json(Json::array());
        QTest::newRow("empty tables") << Reply::json(polled(Json::array()));
        QTest::newRow("500") << Reply::status(500);
        // The reply comes long after the 150 ms limit. It carries flag 2, so taking it late would
        // alter the list and ring the alert.
        QTest::newRow("time-out") << Reply::json(polled(Json::array({table(1, 4, 2)}))).delayed(2000);
        // One bad entry discards the whole reply: the valid table 1 beside it, with flag 2, must
        // not be applied either.
        QTest::newRow("a table that is no object") << Reply::json(polled(Json::array({table(1, 4, 2), 5})));
        QTest::newRow("not JSON") << Reply::text("<html>", "text/html");
    }

    void aFailedOrEmptyPollKeepsTheList() {
        QFETCH(Reply, reply);
        showTwoBranches();
        const QStringList before = listed();
        m_office->script("GET", ajaxPath(4), reply);
        tick();
        QCOMPARE(requestsTo(ajaxPath(4)), 1);
        QCOMPARE(listed(), before);
        QCOMPARE(m_alert->rings(), 0);
    }

    void aPollKeepsTheWaitersItDoesNotName() {
        m_office->script(
            "GET", viewTablePath,
            Reply::json(viewTable(Json::array({table(1, 4, 3, "Ali"), table(2, 4, 3, "Sara")}), {4})));
        awaitTask(controller().loadViewTable(true));
        // Table 1 comes back with no waiter and table 2 with an empty one; both count as not
        // named, so Ali and Sara stay. New tables have nothing to keep: 3 takes Omar and 6 has
        // none.
        Json blank = table(2, 4, 3, "");
        m_office->script(
            "GET", ajaxPath(4),
            Reply::json(polled(Json::array({table(1, 4, 3), blank, table(3, 4, 0, "Omar"), table(6, 4)}))));
        // Called directly with no screen resumed, since the visibility check applies to ticks and
        // not to this call.
        awaitTask(controller().pollTables());
        QCOMPARE(listed(), (QStringList{"1:3:Ali", "2:3:Sara", "3:0:Omar", "6:0:-"}));
    }

    void aFailedLoadKeepsTheListAndAnEmptyOneEmptiesIt() {
        m_office->script("GET", viewTablePath, Reply::json(viewTable(Json::array({table(1, 4)}), {4})));
        awaitTask(controller().loadViewTable(true));
        m_office->script("GET", viewTablePath, Reply::status(503));
        awaitTask(controller().loadViewTable(true));
        QCOMPARE(listed(), (QStringList{"1:0:-"}));
        QVERIFY(!controller().isLoading());
        // A successful reply with no tables is taken at its word and clears the rows, but the
        // branch it does not mention is kept.
        m_office->script("GET", viewTablePath, Reply::json(viewTable(Json::array())));
        awaitTask(controller().loadViewTable(false));
        QVERIFY(listed().isEmpty());
        QCOMPARE(controller().branches().size(), 1);
    }

    void theAlertRingsForEachNewQrOrder() {
        // Ids pending in each round; the ring totals below are cumulative. Table 5 rings in round
        // 1 and not again while it stays pending, and 8 rings in round 3. Once round 4 has cleared
        // both, 8 counts as new and brings the total to 3.
        const QList<QList<qint64>> pendingRounds{{}, {5}, {5}, {5, 8}, {}, {8}};
        const QList<int> rings{0, 1, 1, 2, 2, 3};
        for (int round = 0; round < pendingRounds.size(); ++round) {
            Json tables = Json::array({table(5, 4), table(8, 4), table(9, 4)});
            // Flag 2 is what makes a table pending; the others keep flag 0 from the helper.
            for (auto &entry : tables)
                if (pendingRounds.at(round).contains(
                        json_fields::wholeNumber(entry["restaurant_tables_id"]).value()))
                    entry["table_flage"] = 2;
            m_office->script("GET", viewTablePath, Reply::json(viewTable(tables)));
            awaitTask(controller().loadViewTable(false));
            QCOMPARE(m_alert->rings(), rings.at(round));
        }
    }

    void aPollChangesOnlyTheRowsThatChanged() {
        Json tables = Json::array();
        for (qint64 id = 1; id <= 200; ++id)
            tables.push_back(table(id, 4));
        m_office->script("GET", viewTablePath, Reply::json(viewTable(tables, {4})));
        awaitTask(controller().loadViewTable(false));
        // Ids run from 1 and array positions from 0, so ids 7, 80 and 199 sit at rows 6, 79 and
        // 198.
        for (qint64 id : {7, 80, 199})
            tables[std::size_t(id - 1)]["table_flage"] = 3;
        m_office->script("GET", ajaxPath(4), Reply::json(polled(tables)));
        // The spies are attached after the load, so its own model signals are not counted. A reset
        // on a poll would make a view drop its scroll position and selection.
        QSignalSpy resets(controller().tableList(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(controller().tableList(), &QAbstractItemModel::dataChanged);
        awaitTask(controller().pollTables());
        QCOMPARE(resets.size(), 0);
        // One signal per changed row, even though the poll sent all 200 tables.
        QCOMPARE(changes.size(), 3);
        QList<int> rows;
        for (const auto &change : changes)
            rows.append(change.at(0).toModelIndex().row());
        QCOMPARE(rows, (QList<int>{6, 79, 198}));
        QCOMPARE(controller().tableList()->data(controller().tableList()->index(79),
                                                TableListModel::TableFlageRole),
                 QVariant(qint64(3)));
    }

    // Flag 0 is free, 1 and 3 are occupied, 2 is pending and 4 is billing. Table 6 has flag 7,
    // which fits none of these and shows only under "all" or a filter name that is not known.
    void filtersAndCountsOverTheList_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QVariant>("branch");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::newRow("all") << "all"
                             << "" << QVariant() << QList<qint64>{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("free") << "free"
                              << "" << QVariant() << QList<qint64>{1, 7};
        QTest::newRow("occupied") << "occupied"
                                  << "" << QVariant() << QList<qint64>{2, 4};
        QTest::newRow("pending") << "pending"
                                 << "" << QVariant() << QList<qint64>{3};
        QTest::newRow("billing") << "billing"
                                 << "" << QVariant() << QList<qint64>{5};
        QTest::newRow("unknown filter") << "odd"
                                        << "" << QVariant() << QList<qint64>{1, 2, 3, 4, 5, 6, 7};
        // The search is trimmed and ignores case: "t1" matches table 1 by its label T1, table 6 by
        // the waiter t1-waiter and table 7 by the order OT1X.
        QTest::newRow("search by label, waiter or order") << "all"
                                                          << "  T1 " << QVariant() << QList<qint64>{1, 6, 7};
        QTest::newRow("branch 9 and tables without branch") << "all"
                                                            << "" << QVariant(9) << QList<qint64>{6, 7};
    }

    void filtersAndCountsOverTheList() {
        QFETCH(QString, filter);
        QFETCH(QString, search);
        QFETCH(QVariant, branch);
        QFETCH(QList<qint64>, shown);
        Json tables = Json::array({table(1, 7, 0), table(2, 7, 1), table(3, 7, 2), table(4, 7, 3),
                                   table(5, 7, 4), table(6, 9, 7, "t1-waiter"), table(7, 0, 0)});
        // Removes the field altogether, so table 7 has no branch rather than branch 0, and is
        // therefore shown under every branch.
        tables[6].erase("branch_id");
        tables[6]["order_id"] = "OT1X";
        tables[1]["table_number"] = "Table 12";
        m_office->script("GET", viewTablePath, Reply::json(viewTable(tables)));
        // The branch path returns all seven tables as well, so the narrowing to branch 9 has to
        // happen in filteredTables.
        m_office->script("GET", viewTablePath + QStringLiteral("/9"), Reply::json(viewTable(tables)));
        if (branch.isValid()) {
            controller().selectBranch(branch.toLongLong());
            QTRY_VERIFY(!controller().isLoading());
        } else {
            awaitTask(controller().loadViewTable(false));
        }
        // Filter and search work on the list in memory, so the result can be read straight away.
        controller().changeFilter(filter);
        controller().updateSearch(search);
        QList<qint64> ids;
        for (const auto &entry : controller().filteredTables())
            ids.append(entry.id);
        QCOMPARE(ids, shown);
        // The counts are the same in every row because they cover the whole list, not the filtered
        // one. The four groups add up to 6 of the 7 tables, as table 6 with flag 7 counts only in
        // the total.
        QCOMPARE(controller().totalCount(), 7);
        QCOMPARE(controller().freeCount(), 2);
        QCOMPARE(controller().pendingCount(), 1);
        QCOMPARE(controller().occupiedCount(), 2);
        QCOMPARE(controller().billingCount(), 1);
    }

    // A table with id 1 and no label of its own in the test is referred to as T1, and its waiter
    // is passed on.
    void theCartEngineReadsTheListAsReferences() {
        m_office->script("GET", viewTablePath, Reply::json(viewTable(Json::array({table(1, 4, 3, "Ali")}))));
        awaitTask(controller().loadViewTable(false));
        const QList<RestaurantTableRef> refs = controller().tables();
        QCOMPARE(refs.size(), 1);
        QCOMPARE(refs.first(),
                 (RestaurantTableRef{QStringLiteral("T1"), std::nullopt, QStringLiteral("Ali")}));
    }
};

// Needs only a core application, as the tests use models and the event loop but no windows. The
// moc include after it is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestTableController)
#include "test_table_controller.moc"
