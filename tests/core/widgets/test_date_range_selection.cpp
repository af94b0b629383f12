/*
 * Exercises the date range selection as a plain object, without a window: taps go in through
 * pick(), given ranges through showRange(), and the tests read back the dates, the shown month and
 * the signals. The clock is static and shared by all selections, so it is fixed before each test
 * and replaced afterwards. Its date is the upper bound for the days that can be picked.
 */
#include "core/widgets/date_range_selection.h"

#include <QSignalSpy>
#include <QtTest>

// The range picker's selection with "today" fixed at 16 December 2026.
class TestDateRangeSelection : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Must be in place before a selection is created, since a new one already opens on the
        // clock's month. Half an hour before midnight still counts as 16 December.
        DateRangeSelection::setClock([] { return QDateTime(QDate(2026, 12, 16), QTime(23, 30)); });
    }
    void cleanup() { DateRangeSelection::setClock({}); }

    void opensOnTodaysMonthWithNothingPicked() {
        DateRangeSelection selection;
        QCOMPARE(selection.earliest(), QDate(1900, 1, 1));
        QCOMPARE(selection.latest(), QDate(2026, 12, 16));
        QCOMPARE(selection.month(), 12);
        QCOMPARE(selection.year(), 2026);
        QVERIFY(!selection.start().isValid());
        // December 2026 holds the latest day, so there is no later month to show, while the lower
        // bound in 1900 leaves room to go back.
        QVERIFY(!selection.canGoForward());
        QVERIFY(selection.canGoBack());
    }

    void picks_data() {
        QTest::addColumn<QList<QDate>>("taps");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // Each accepted tap counts as one change, and only a tap that sets the end counts as
        // completed. Refused taps count as neither.
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("completed");
        const QDate d1(2026, 12, 1), d5(2026, 12, 5), d9(2026, 12, 9);
        QTest::newRow("first day only") << QList<QDate>{d5} << d5 << QDate() << 1 << 0;
        QTest::newRow("a range") << QList<QDate>{d1, d9} << d1 << d9 << 2 << 1;
        // The tap on the 9th sets the start; the tap on the 1st lies before it, so the 1st becomes
        // the start and the 9th the end.
        QTest::newRow("second tap earlier swaps") << QList<QDate>{d9, d1} << d1 << d9 << 2 << 1;
        QTest::newRow("one day range") << QList<QDate>{d5, d5} << d5 << d5 << 2 << 1;
        // The third tap drops the finished range and leaves the 5th as a start without an end.
        // That makes three changes, but still one completion.
        QTest::newRow("third tap starts again") << QList<QDate>{d1, d9, d5} << d5 << QDate() << 3 << 1;
        QTest::newRow("tomorrow is refused")
            << QList<QDate>{QDate(2026, 12, 17)} << QDate() << QDate() << 0 << 0;
        QTest::newRow("before 1900 is refused")
            << QList<QDate>{QDate(1899, 12, 31)} << QDate() << QDate() << 0 << 0;
        QTest::newRow("today is allowed")
            << QList<QDate>{d1, QDate(2026, 12, 16)} << d1 << QDate(2026, 12, 16) << 2 << 1;
    }
    void picks() {
        QFETCH(QList<QDate>, taps);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, changes);
        QFETCH(int, completed);
        DateRangeSelection selection;
        QSignalSpy changed(&selection, &DateRangeSelection::selectionChanged);
        QSignalSpy done(&selection, &DateRangeSelection::rangeCompleted);
        for (const QDate &day : taps)
            selection.pick(day);
        QCOMPARE(selection.start(), start);
        QCOMPARE(selection.end(), end);
        QCOMPARE(changed.size(), changes);
        QCOMPARE(done.size(), completed);
        // The signal's second argument is the end date. Rows without an end are skipped because
        // the spy may be empty there, and last() needs an entry.
        if (end.isValid())
            QCOMPARE(done.last().at(1).toDate(), end);
    }

    void opensWithAGivenRange_data() {
        QTest::addColumn<QDate>("givenStart");
        QTest::addColumn<QDate>("givenEnd");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("month");
        const QDate oct3(2026, 10, 3), oct9(2026, 10, 9), today(2026, 12, 16);
        QTest::newRow("a past range") << oct3 << oct9 << oct3 << oct9 << 10;
        QTest::newRow("a start only") << oct3 << QDate() << oct3 << QDate() << 10;
        // Both days lie past the upper bound, so each is pulled back to 16 December and the month
        // shown is 12, not January.
        QTest::newRow("future days come back to today")
            << QDate(2027, 1, 2) << QDate(2027, 1, 5) << today << today << 12;
        // Unlike a second tap, a given end before the start is not swapped: the end is raised to
        // the start, giving 9 October to 9 October.
        QTest::newRow("an end before the start") << oct9 << oct3 << oct9 << oct9 << 10;
        QTest::newRow("nothing given") << QDate() << QDate() << QDate() << QDate() << 12;
    }
    void opensWithAGivenRange() {
        QFETCH(QDate, givenStart);
        QFETCH(QDate, givenEnd);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, month);
        DateRangeSelection selection;
        QSignalSpy done(&selection, &DateRangeSelection::rangeCompleted);
        selection.showRange(givenStart, givenEnd);
        QCOMPARE(selection.start(), start);
        QCOMPARE(selection.end(), end);
        QCOMPARE(selection.month(), month);
        // Showing a given range is not a choice by the user, so it must not report a completed
        // one.
        QCOMPARE(done.size(), 0);
        // The next tap starts a new range, as after any completed one.
        if (end.isValid()) {
            // The row with a start only is left out, as this tap would complete its range from 3
            // October to 1 December.
            selection.pick(QDate(2026, 12, 1));
            QCOMPARE(selection.start(), QDate(2026, 12, 1));
            QVERIFY(!selection.end().isValid());
        }
    }

    void monthsStayWithinTheBounds() {
        DateRangeSelection selection;
        selection.showNextMonth();
        QCOMPARE(selection.month(), 12);
        selection.setEarliest(QDate(2026, 11, 20));
        // November can still be shown although only its days from the 20th on are selectable. A
        // further step back would leave the bounds, so the month stays 11.
        selection.showPreviousMonth();
        QCOMPARE(selection.month(), 11);
        QVERIFY(!selection.canGoBack());
        selection.showPreviousMonth();
        QCOMPARE(selection.month(), 11);
        // The lower bound is inclusive: the 19th is refused and the 20th accepted.
        QVERIFY(!selection.isSelectable(QDate(2026, 11, 19)));
        QVERIFY(selection.isSelectable(QDate(2026, 11, 20)));
    }
};

// Nothing here draws or takes input, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestDateRangeSelection)
#include "test_date_range_selection.moc"
