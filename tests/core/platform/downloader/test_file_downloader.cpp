#include "core/platform/downloader/file_downloader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestFileDownloader : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_downloads;
    QStringList m_opened;

private slots:
    void init() {
        QVERIFY(m_root.isValid());
        m_downloads = m_root.filePath(QStringLiteral("Downloads"));
        QDir(m_downloads).removeRecursively();
        qputenv("VALDRIN_DOWNLOADS_DIR", m_downloads.toUtf8());
        m_opened.clear();
        FileDownloader::setOpener([this](const QString &path) {
            m_opened.append(path);
            return true;
        });
    }

    void cleanup() { FileDownloader::setOpener({}); }

    void safeNames_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain") << "report.pdf"
                               << "report.pdf";
        QTest::newRow("arabic") << "تقرير 2025.xlsx"
                                << "تقرير 2025.xlsx";
        QTest::newRow("unix folders") << "../../etc/passwd"
                                      << "passwd";
        QTest::newRow("windows folders") << "..\\..\\Startup\\run.bat"
                                         << "run.bat";
        QTest::newRow("drive") << "C:evil.pdf"
                               << "C_evil.pdf";
        QTest::newRow("reserved characters") << "a<b>|c?*\".pdf"
                                             << "a_b__c___.pdf";
        QTest::newRow("line breaks") << "x\r\ny.pdf"
                                     << "x__y.pdf";
        QTest::newRow("parent only") << ".."
                                     << "";
        QTest::newRow("trailing folder") << "reports/"
                                         << "";
        QTest::newRow("trailing dots") << "invoice.pdf. . "
                                       << "invoice.pdf";
    }

    void safeNames() {
        QFETCH(QString, given);
        QFETCH(QString, saved);
        QCOMPARE(FileDownloader::safeFileName(given), saved);
    }

    void savesInsideDownloadsAndOpensThePath() {
        QVERIFY(
            QCoro::waitFor(FileDownloader::saveAndOpenFile("%PDF-1", QStringLiteral("../receipt 81.pdf"))));
        const QString path = QDir(m_downloads).filePath(QStringLiteral("receipt 81.pdf"));
        QCOMPARE(m_opened, QStringList{path});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF-1"));
        QVERIFY(!QFile::exists(m_root.filePath(QStringLiteral("receipt 81.pdf"))));
    }

    void savingAgainOverwritesAndOpensAgain() {
        QVERIFY(QCoro::waitFor(FileDownloader::saveAndOpenFile("first, longer", QStringLiteral("r.pdf"))));
        QVERIFY(QCoro::waitFor(FileDownloader::saveAndOpenFile("second", QStringLiteral("r.pdf"))));
        QCOMPARE(m_opened.size(), 2);
        QFile file(m_opened.last());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
        QCOMPARE(QDir(m_downloads).entryList(QDir::Files), QStringList{QStringLiteral("r.pdf")});
    }

    void unusableNamesAndFailedOpensGiveFalse() {
        QVERIFY(!QCoro::waitFor(FileDownloader::saveAndOpenFile("x", QStringLiteral(".."))));
        QVERIFY(m_opened.isEmpty());
        FileDownloader::setOpener([](const QString &) { return false; });
        QVERIFY(!QCoro::waitFor(FileDownloader::saveAndOpenFile("x", QStringLiteral("x.pdf"))));
    }

    void anUnwritableFolderGivesFalse() {
        QFile blocker(m_root.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("VALDRIN_DOWNLOADS_DIR", blocker.fileName().toUtf8());
        QVERIFY(!QCoro::waitFor(FileDownloader::saveAndOpenFile("x", QStringLiteral("x.pdf"))));
        QVERIFY(m_opened.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileDownloader)
#include "test_file_downloader.moc"
