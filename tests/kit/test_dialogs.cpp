/*
 * Drives the shared popup list directly, with signal spies in place of a host that would show the
 * popups and a waiting coroutine in place of the code that opened one. An id ties the steps
 * together: opening returns it, closing or finishing takes it, and the opener awaits its result by
 * it. The list outlives a single test, so it is reset before each one.
 */
#include "kit/dialogs.h"

#include <QSignalSpy>
#include <QtTest>

#include <optional>

using kit::Dialogs;

namespace {

// The optional keeps "not answered yet" apart from "answered with an invalid QVariant", which a
// plain QVariant could not. The coroutine writes through the pointer when it resumes, so the
// caller's variable must still exist then.
QCoro::Task<void> hearResult(int id, std::optional<QVariant> *heard) {
    *heard = co_await Dialogs::instance().result(id);
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void init() { Dialogs::instance().reset(); }

    void opensDialogsAndSheetsInOrder() {
        auto &dialogs = Dialogs::instance();
        QSignalSpy requested(&dialogs, &Dialogs::openRequested);
        const int first = dialogs.openDialog(QUrl("qrc:/a.qml"), {{"title", "A"}});
        const int second = dialogs.openBottomSheet(QUrl("qrc:/b.qml"));
        QVERIFY(first != second);
        QCOMPARE(dialogs.openCount(), 2);
        QCOMPARE(dialogs.open().front().kind, Dialogs::Kind::Dialog);
        QCOMPARE(dialogs.open().back().kind, Dialogs::Kind::BottomSheet);
        QCOMPARE(requested.count(), 2);
        QCOMPARE(requested.at(0).at(1).toUrl(), QUrl("qrc:/a.qml"));
        QCOMPARE(requested.at(0).at(2).toBool(), false);
        QCOMPARE(requested.at(0).at(3).toMap().value("title"), QVariant("A"));
        QCOMPARE(requested.at(1).at(2).toBool(), true);
    }

    void closingAsksTheHostOnceAndForgets() {
        auto &dialogs = Dialogs::instance();
        QSignalSpy closeRequested(&dialogs, &Dialogs::closeRequested);
        const int id = dialogs.openDialog(QUrl("qrc:/a.qml"));
        dialogs.close(id);
        // The first call has already forgotten the id, so this one finds nothing to close and the
        // signal count stays at one.
        dialogs.close(id);
        QCOMPARE(closeRequested.count(), 1);
        QCOMPARE(dialogs.openCount(), 0);
    }

    void closedByTheHostIsForgottenWithoutAnEcho() {
        auto &dialogs = Dialogs::instance();
        QSignalSpy closeRequested(&dialogs, &Dialogs::closeRequested);
        const int kept = dialogs.openDialog(QUrl("qrc:/a.qml"));
        const int tapped = dialogs.openDialog(QUrl("qrc:/b.qml"));
        // This is the host's own report that the popup is gone. Asking the host to close it again
        // would be an echo, hence the count of zero below.
        dialogs.closed(tapped);
        QCOMPARE(closeRequested.count(), 0);
        QCOMPARE(dialogs.openCount(), 1);
        QCOMPARE(dialogs.open().front().id, kept);
    }

    // Whoever opened a form hears its answer, or an invalid one when it went away unanswered.
    void theOpenerHearsHowThePopupEnded_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("finished true") << "finish" << QVariant(true);
        QTest::newRow("closed by its opener") << "close" << QVariant();
        QTest::newRow("tapped away in the host") << "closed" << QVariant();
        QTest::newRow("reset") << "reset" << QVariant();
    }

    void theOpenerHearsHowThePopupEnded() {
        QFETCH(QString, ending);
        QFETCH(QVariant, expected);
        auto &dialogs = Dialogs::instance();
        const int other = dialogs.openDialog(QUrl("qrc:/other.qml"));
        const int id = dialogs.openDialog(QUrl("qrc:/a.qml"));
        std::optional<QVariant> heard;
        auto waiting = hearResult(id, &heard);
        // Another popup's answer must not wake this waiter. Events are processed before the check
        // so that a resumption queued by mistake would show.
        dialogs.finish(other, false);
        QCoreApplication::processEvents();
        QVERIFY(!heard.has_value());
        if (ending == "finish")
            dialogs.finish(id, true);
        else if (ending == "close")
            dialogs.close(id);
        else if (ending == "closed")
            dialogs.closed(id);
        else
            dialogs.reset();
        QTRY_VERIFY(heard.has_value());
        QCOMPARE(*heard, expected);
    }

    void aPopupNotOpenAnswersAtOnce() {
        auto &dialogs = Dialogs::instance();
        const int id = dialogs.openDialog(QUrl("qrc:/a.qml"));
        dialogs.finish(id, true);
        dialogs.finish(id, false);
        std::optional<QVariant> heard;
        auto waiting = hearResult(id, &heard);
        // Checked without turning the event loop: the wait has to end inside the call itself. The
        // earlier answer of true is not kept for latecomers, so what arrives is invalid.
        QVERIFY(heard.has_value());
        QVERIFY(!heard->isValid());
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
