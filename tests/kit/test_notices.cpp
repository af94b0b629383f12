/*
 * Queues notices on the shared instance and checks that one is current at a time, the next
 * following when its time runs out or it is dismissed. A reset before each test empties what the
 * last one left.
 */
#include "kit/notices.h"

#include <QtTest>

using kit::Notice;
using kit::Notices;

class TestNotices : public QObject {
    Q_OBJECT

private slots:
    void init() { Notices::instance().reset(); }

    void noticesShowOneAtATimeForTheirDuration() {
        auto &notices = Notices::instance();
        // Short enough to run out while the test polls for the second title.
        notices.show(Notice{"First", "one", Qt::red, Qt::white, Notice::Position::Bottom, 30});
        // The second stays until dismissed, so polling cannot miss it.
        notices.show(Notice{"Second", "two", Qt::blue, Qt::white, Notice::Position::Top, 600000});
        QCOMPARE(notices.title(), QString("First"));
        QVERIFY(notices.atBottom());
        QTRY_COMPARE(notices.title(), QString("Second"));
        QVERIFY(!notices.atBottom());
        notices.dismiss();
        QVERIFY(!notices.visible());
        // The record of shown notices keeps both after they have left the screen.
        QCOMPARE(notices.shown().size(), size_t(2));
        QCOMPARE(notices.shown().back().message, QString("two"));
    }

    void dismissShowsTheNextAtOnce() {
        auto &notices = Notices::instance();
        notices.showText("A", "a");
        notices.showText("B", "b");
        notices.dismiss();
        QCOMPARE(notices.title(), QString("B"));
        notices.dismiss();
        QVERIFY(!notices.visible());
    }
};

QTEST_GUILESS_MAIN(TestNotices)
#include "test_notices.moc"
