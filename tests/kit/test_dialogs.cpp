#include "kit/dialogs.h"

#include <QSignalSpy>
#include <QtTest>

using kit::Dialogs;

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
        dialogs.close(id);
        QCOMPARE(closeRequested.count(), 1);
        QCOMPARE(dialogs.openCount(), 0);
    }

    void closedByTheHostIsForgottenWithoutAnEcho() {
        auto &dialogs = Dialogs::instance();
        QSignalSpy closeRequested(&dialogs, &Dialogs::closeRequested);
        const int kept = dialogs.openDialog(QUrl("qrc:/a.qml"));
        const int tapped = dialogs.openDialog(QUrl("qrc:/b.qml"));
        dialogs.closed(tapped);
        QCOMPARE(closeRequested.count(), 0);
        QCOMPARE(dialogs.openCount(), 1);
        QCOMPARE(dialogs.open().front().id, kept);
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
