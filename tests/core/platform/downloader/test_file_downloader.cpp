/*
 * Saves files through FileDownloader into a downloads folder below a temporary directory and reads
 * back what was written and what was opened. init points an environment variable at that folder
 * and installs an opener that only notes the path, so no outside program starts. Name cleaning is
 * tested by itself first, then as part of saving. The last tests break the opener or the folder
 * and check that saved, opened and failure tell these cases apart.
 */
#include "core/platform/downloader/file_downloader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestFileDownloader : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_downloads;
    // Paths given to the opener, in order. Empty means that it was not called, which the tests of
    // failed saves rely on.
    QStringList m_opened;

private slots:
    void init() {
        QVERIFY(m_root.isValid());
        m_downloads = m_root.filePath(QStringLiteral("Downloads"));
        // m_root lives as long as the test object, so what an earlier test saved has to be removed
        // here. The folder is not made again: saving must create it.
        QDir(m_downloads).removeRecursively();
        qputenv("VALDRIN_DOWNLOADS_DIR", m_downloads.toUtf8());
        m_opened.clear();
        FileDownloader::setOpener([this](const QString &path) {
            m_opened.append(path);
            return true;
        });
    }

    // The opener captures this test object, so it is removed after each test and cannot outlive
    // it.
    void cleanup() { FileDownloader::setOpener({}); }

    void safeNames_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain") << "report.pdf"
                               << "report.pdf";
        QTest::newRow("arabic") << "تقرير 2025.xlsx"
                                << "تقرير 2025.xlsx";
        // Only the part after the last separator is kept, and the next row shows that backslashes
        // count as separators too.
        QTest::newRow("unix folders") << "../../etc/passwd"
                                      << "passwd";
        QTest::newRow("windows folders") << "..\\..\\Startup\\run.bat"
                                         << "run.bat";
        QTest::newRow("drive") << "C:evil.pdf"
                               << "C_evil.pdf";
        // Each reserved character becomes one underscore: < and > give one each, | another, and
        // ?*" three in a row, hence a_b__c___.
        QTest::newRow("reserved characters") << "a<b>|c?*\".pdf"
                                             << "a_b__c___.pdf";
        QTest::newRow("line breaks") << "x\r\ny.pdf"
                                     << "x__y.pdf";
        QTest::newRow("parent only") << ".."
                                     << "";
        // Nothing follows the last slash, so the name is empty. An empty result stands for a name
        // that cannot be used.
        QTest::newRow("trailing folder") << "reports/"
                                         << "";
        // Dots and spaces at the end are stripped together, in whatever order they are mixed.
        QTest::newRow("trailing dots") << "invoice.pdf. . "
                                       << "invoice.pdf";
    }

    void safeNames() {
        QFETCH(QString, given);
        QFETCH(QString, saved);
        QCOMPARE(FileDownloader::safeFileName(given), saved);
    }

    void savesInsideDownloadsAndOpensThePath() {
        const FileDownloader::SavedFile saved =
            QCoro::waitFor(FileDownloader::saveAndOpenFile("%PDF-1", QStringLiteral("../receipt 81.pdf")));
        QVERIFY(saved.saved);
        QVERIFY(saved.opened);
        QCOMPARE(saved.fileName, QStringLiteral("receipt 81.pdf"));
        QCOMPARE(saved.folder, QDir::toNativeSeparators(m_downloads));
        const QString path = QDir(m_downloads).filePath(QStringLiteral("receipt 81.pdf"));
        QCOMPARE(m_opened, QStringList{path});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF-1"));
        // The parent folder is where the name would have led if ../ had been followed.
        QVERIFY(!QFile::exists(m_root.filePath(QStringLiteral("receipt 81.pdf"))));
    }

    // The first text has 13 bytes and the second 6, so bytes left over from the first would show.
    // The folder listing also rules out a second, renamed copy.
    void savingAgainOverwritesAndOpensAgain() {
        QVERIFY(
            QCoro::waitFor(FileDownloader::saveAndOpenFile("first, longer", QStringLiteral("r.pdf"))).opened);
        QVERIFY(QCoro::waitFor(FileDownloader::saveAndOpenFile("second", QStringLiteral("r.pdf"))).opened);
        QCOMPARE(m_opened.size(), 2);
        QFile file(m_opened.last());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
        QCOMPARE(QDir(m_downloads).entryList(QDir::Files), QStringList{QStringLiteral("r.pdf")});
    }

    void anUnusableNameIsNotSaved() {
        const FileDownloader::SavedFile saved =
            QCoro::waitFor(FileDownloader::saveAndOpenFile("x", QStringLiteral("..")));
        QVERIFY(!saved.saved);
        QCOMPARE(saved.failure, QStringLiteral("the name cannot be used for a file"));
        QVERIFY(m_opened.isEmpty());
    }

    // Nothing to open it with is no failure to save: the file is there, whole.
    void aFileNothingOpensIsStillSaved() {
        // Replaces the opener from init with one that reports failure.
        FileDownloader::setOpener([](const QString &) { return false; });
        const FileDownloader::SavedFile saved =
            QCoro::waitFor(FileDownloader::saveAndOpenFile("x,y", QStringLiteral("x.csv")));
        QVERIFY(saved.saved);
        QVERIFY(!saved.opened);
        QVERIFY(saved.failure.isEmpty());
        QFile file(QDir(m_downloads).filePath(QStringLiteral("x.csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("x,y"));
    }

    void anUnwritableFolderGivesFalse() {
        // A plain file stands where the folder should be, so the folder cannot be created,
        // whatever rights the user has.
        QFile blocker(m_root.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("VALDRIN_DOWNLOADS_DIR", blocker.fileName().toUtf8());
        const FileDownloader::SavedFile saved =
            QCoro::waitFor(FileDownloader::saveAndOpenFile("x", QStringLiteral("x.pdf")));
        QVERIFY(!saved.saved);
        QCOMPARE(saved.failure, QStringLiteral("the folder cannot be made"));
        QVERIFY(m_opened.isEmpty());
    }

    // A folder that takes no new file (read-only; for a test run as root, where permissions do not
    // hold, a folder standing where the file would go).
    void aFolderThatTakesNoFileSaysWhy() {
        // The folders must be made while the parent is still writable, before its permissions are
        // cut.
        QVERIFY(QDir().mkpath(m_downloads));
        QVERIFY(QDir(m_downloads).mkdir(QStringLiteral("x.pdf")));
        QVERIFY(QFile::setPermissions(m_downloads, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const FileDownloader::SavedFile saved =
            QCoro::waitFor(FileDownloader::saveAndOpenFile("x", QStringLiteral("x.pdf")));
        // Write permission comes back before the checks, because a failing check leaves the
        // function at once. A folder left read-only could not be emptied by the next init.
        QFile::setPermissions(m_downloads,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!saved.saved);
        // The wording depends on which of the two obstacles stopped the save, so only its presence
        // is checked.
        QVERIFY(!saved.failure.isEmpty());
        QVERIFY(m_opened.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileDownloader)
#include "test_file_downloader.moc"
