/*
 * Tests the key and value store kept in a JSON file: what is written must be there for another
 * store object and another process, a broken write must leave the old file, and an unreadable file
 * must count as empty. The program is also its own helper: main looks at an environment variable
 * and, when it is set, only writes values and exits. Reading is done through a fresh store on the
 * same path, so values come from the disk and not from the writer's memory.
 */
#include "core/platform/storage/json_file_store.h"
#include "support/test_support.h"

#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

// Run as a child with VALDRIN_STORE_WRITE=<path>: writes a few values and exits, so the parent reads
// them back in another process.
static int writeAsChild(const QString &path) {
    JsonFileStore store(path);
    store.open();
    store.setValue("current_locale", "ar");
    store.setValue("count", 3);
    // The keys are deliberately out of alphabetical order, so an object type that sorts its keys
    // would be noticed by the parent.
    store.setValue("nested", JsonFileStore::Json{{"b", 1}, {"a", 2}});
    return 0;
}

class TestJsonFileStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The tests share one temporary folder, so each uses a file name of its own.
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void valuesSurviveARestartOfTheProcess() {
        const QString file = path("box.json");
        QProcess child;
        auto environment = QProcessEnvironment::systemEnvironment();
        // Added to a copy of the full environment, so the child still finds its libraries.
        environment.insert("VALDRIN_STORE_WRITE", file);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);

        JsonFileStore store(file);
        store.open();
        QCOMPARE(store.string("current_locale"), std::optional<QString>("ar"));
        QCOMPARE(store.integer("count"), std::optional<qint64>(3));
        // A stored number is not turned into text: asking for the wrong type gives nothing.
        QVERIFY(!store.string("count"));
        // Key order is the order of writing, also inside stored objects.
        QCOMPARE(QString::fromStdString(store.value("nested").dump()), QString(R"({"b":1,"a":2})"));
    }

    void aWriteInterruptedBeforeItsRenameLeavesThePreviousFile() {
        const QString file = path("prefs.json");
        JsonFileStore store(file);
        store.open();
        QVERIFY(store.setValue("AuthToken", "old"));
        // The hook runs before the new file replaces the old one, and answering false abandons the
        // write, as if the program had stopped there.
        store.setBeforeCommit([](QSaveFile &) { return false; });
        QVERIFY(!store.setValue("AuthToken", "new"));

        JsonFileStore reread(file);
        reread.open();
        QCOMPARE(reread.string("AuthToken"), std::optional<QString>("old"));
        QDir dir(m_dir.path());
        // QSaveFile writes to a temporary file whose name begins with the final one, so the
        // pattern would also catch a leftover, hidden or not.
        QCOMPARE(dir.entryList({"prefs.json*"}, QDir::Files | QDir::Hidden), QStringList{"prefs.json"});
    }

    void anUnreadableFileIsReportedOnceAndReadAsEmpty_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{\"a\": 1,");
        // Valid JSON, but not an object, so it has no keys to read.
        QTest::newRow("a list") << QByteArray("[1, 2]");
        // The length is given because the first byte is zero and would otherwise end the text at
        // once.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3);
    }

    void anUnreadableFileIsReportedOnceAndReadAsEmpty() {
        QFETCH(QByteArray, content);
        const QString file = path("broken.json");
        QFile raw(file);
        // Truncating matters because every row uses the same file, which the row before left
        // repaired.
        QVERIFY(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
        raw.write(content);
        // Closing flushes the bytes, so the store below reads the whole content.
        raw.close();

        testing_support::LogCapture log;
        JsonFileStore store(file);
        store.open();
        QVERIFY(store.keys().empty());
        QCOMPARE(log.lines().filter("Unreadable store file").size(), 1);
        // The store stays usable and writing repairs the file.
        QVERIFY(store.setValue("k", "v"));
        JsonFileStore reread(file);
        reread.open();
        QCOMPARE(reread.string("k"), std::optional<QString>("v"));
    }

    void clearingKeepsOnlyTheNamedKeys() {
        JsonFileStore store(path("clear.json"));
        store.open();
        store.setValue("current_locale", "ar");
        store.setValue("thermal_printer_name", "Kitchen");
        store.setValue("permissions", JsonFileStore::Json::array());
        // Naming a key that is not stored is no error and does not create it.
        QVERIFY(store.clearExcept({"current_locale", "absent"}));
        QCOMPARE(store.keys(), std::vector<std::string>{"current_locale"});
    }
};

int main(int argc, char *argv[]) {
    // Checked before anything else: a child that ran the tests would start a child of its own, and
    // so on.
    const QString childPath = qEnvironmentVariable("VALDRIN_STORE_WRITE");
    if (!childPath.isEmpty())
        return writeAsChild(childPath);
    QCoreApplication app(argc, argv);
    TestJsonFileStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_json_file_store.moc"
