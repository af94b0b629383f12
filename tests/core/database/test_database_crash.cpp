/*
 * Kills a second copy of this test program in the middle of a large cache replacement and checks
 * that the earlier rows survive. The main function picks the role from an environment variable:
 * the child runs the replacement, the parent runs the test class, starts the child, watches its
 * write-ahead log grow and kills it. Both use the same database file, so the parent closes its
 * handle before the child starts.
 */
#include "core/database/database_helper.h"
#include "database_test_support.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QtTest>

using namespace database_testing;

namespace {

QList<AddonModel> addons(qint64 first, int count) {
    QList<AddonModel> list;
    const QString description = QString(200, QLatin1Char('d'));
    for (int i = 0; i < count; ++i)
        list.append(AddonModel{first + i, QStringLiteral("Addon %1").arg(first + i), "إضافة", description,
                               description, 0, 3, 0.125 * i, 1, 1, 1});
    return list;
}

// The child replaces the add-on cache with a list big enough to be caught in the middle.
int replaceAsChild() {
    awaitTask(DatabaseHelper::instance().database());
    const QList<AddonModel> replacement = addons(1000, 80000);
    QTextStream(stdout) << "replacing" << Qt::endl;
    awaitTask(DatabaseHelper::instance().saveAddons(replacement));
    // Printed only once the save has finished, so its absence tells the parent that the kill came
    // before the commit.
    QTextStream(stdout) << "committed" << Qt::endl;
    return 0;
}

} // namespace

class TestDatabaseCrash : public QObject {
    Q_OBJECT

private slots:
    void aProcessKilledMidReplacementLeavesThePreviousCacheWhole() {
        resetDatabase();
        const QList<AddonModel> previous = addons(1, 3);
        awaitTask(DatabaseHelper::instance().saveAddons(previous));
        awaitTask(DatabaseHelper::instance().close());

        QProcess child;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VALDRIN_DB_CHILD"), QStringLiteral("replace"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        // The replacement's pages go to the write-ahead log long before its commit: past a few
        // megabytes of log the transaction is open and far from its end.
        const QString log = databasePath() + QStringLiteral("-wal");
        // 80000 rows with two 200-character descriptions each carry about 32 MB of text, far more
        // than these 4 MiB.
        constexpr qint64 midReplacement = 4 * 1024 * 1024;
        QElapsedTimer waited;
        waited.start();
        while (QFileInfo(log).size() < midReplacement && waited.elapsed() < 120000 &&
               child.state() == QProcess::Running)
            QThread::usleep(200);
        // The loop also ends on the timeout or when the child exits, so the size is checked again
        // before the kill.
        QVERIFY2(QFileInfo(log).size() >= midReplacement, "the replacement never started");
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QVERIFY(!child.readAllStandardOutput().contains("committed"));

        // The handle was closed above, so this read opens the file anew, with the killed child's
        // unfinished log beside it.
        QCOMPARE(awaitTask(DatabaseHelper::instance().getCachedAddons()), previous);
        QCOMPARE(sqliteTool("PRAGMA integrity_check;"), QStringLiteral("ok"));
        resetDatabase();
    }
};

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariable("VALDRIN_DB_CHILD") == QLatin1String("replace"))
        return replaceAsChild();
    TestDatabaseCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_database_crash.moc"
