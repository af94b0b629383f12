/*
 * Follows a print job through the ways DesktopPrinterService can try, with processes, print queues
 * and time replaced by fakes. On Windows, PowerShell is asked for the printer's name, then come an
 * outside viewer, the print backend and a PowerShell script; on Linux, the backend and then lp. A
 * test scripts how programs end and which printers exist, prints, and reads back the programs
 * started and the jobs received. The later tests go through ServerInvoicePrinter, which adds
 * copies and notices. init must come first, as it builds the fakes and sets the options.
 */
#include "core/localization/app_translations.h"
#include "core/platform/desktop_print/desktop_printer_service.h"
#include "core/platform/storage/app_storage.h"
#include "core/printing/server_invoice_printer.h"
#include "kit/notices.h"
#include "kit/translator.h"
#include "support/await_task.h"
#include "support/fake_print_backend.h"
#include "support/scripted_process_runner.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using testing_support::awaitTask;
using Flavour = DesktopPrinterService::Flavour;
using namespace std::chrono_literals;

class TestDesktopPrinterService : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_temp;
    // Plays back the scripted endings of a program in order, one for each start, and records the
    // calls. A program without a script acts as one that cannot start, which is how the "lp
    // missing" rows work.
    std::unique_ptr<ScriptedProcessRunner> m_runner;
    std::unique_ptr<FakePrintBackend> m_backend;
    // Time moves only when a test calls advance, so delays are checked to the millisecond without
    // real waiting.
    std::unique_ptr<VirtualClock> m_clock;

    // Replaces the whole set of options, so a test may call it again after init to change the
    // flavour. Both folders lie inside the test's own temporary directory, which keeps files of
    // one test out of the next.
    void useFlavour(Flavour flavour) {
        DesktopPrinterService::Options options;
        options.flavour = flavour;
        options.temporaryFolder = m_temp->filePath(QStringLiteral("tmp"));
        options.scriptFolder = m_temp->filePath(QStringLiteral("scripts"));
        QDir().mkpath(options.temporaryFolder);
        DesktopPrinterService::setOptions(options);
    }

    // The programs in the order they were started. Comparing the full list shows which ways were
    // tried and also that no other program ran.
    QStringList programs() const {
        QStringList names;
        for (const auto &call : m_runner->calls)
            names << call.program;
        return names;
    }

    // Waits for the printing coroutine to finish and returns its result. The PDF bytes are fixed,
    // so a test can compare them with what the backend received.
    DesktopPrinterService::Result print(const QString &job = QStringLiteral("receipt_1")) {
        return awaitTask(DesktopPrinterService::printViaNativeOs(job, "%PDF-1.4 receipt"));
    }

private slots:
    // Runs before each test and before each data row, so no script, job or notice carries over.
    void init() {
        testing_support::resetKit();
        // Notices are compared by their English wording, so the texts have to be installed after
        // the kit has been reset.
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        AppStorage::box().clearExcept();
        m_temp = std::make_unique<QTemporaryDir>();
        m_runner = std::make_unique<ScriptedProcessRunner>();
        m_backend = std::make_unique<FakePrintBackend>();
        m_clock = std::make_unique<VirtualClock>();
        // Windows is the starting flavour. Tests about Linux call useFlavour again before they
        // print.
        useFlavour(Flavour::Windows);
    }

    // Takes the fakes down in the reverse order of their making. The options are static and would
    // otherwise still point into the temporary directory that has just been deleted.
    void cleanup() {
        m_clock.reset();
        m_backend.reset();
        m_runner.reset();
        m_temp.reset();
        DesktopPrinterService::setOptions({});
        testing_support::resetKit();
    }

    // Walks the Windows path up to the backend: the name is found, the viewer is found but fails,
    // and the job goes to the queue of that name.
    void viewerFailingHandsOverToTheMatchingDirectPrinter() {
        // The answer has spaces and a line end around it. The viewer must get "Office Laser", so
        // the name is trimmed before use.
        m_runner->script("powershell", {ScriptedProcessRunner::exited(0, " Office Laser \r\n")});
        m_runner->script("where", {ScriptedProcessRunner::exited(0)});
        m_runner->script("SumatraPDF", {ScriptedProcessRunner::exited(1)});
        // The queue is matched without regard to case, and the name counts for more than the
        // default mark: "office laser" gets the job although Reception is the default.
        m_backend->printers = {{"Reception", true}, {"office laser", false}};
        const auto result = print();
        QVERIFY(result.printed);
        QCOMPARE(programs(), (QStringList{"powershell", "where", "SumatraPDF"}));
        // Index 2 is the viewer's call. The comparison of programs above leaves the test on a
        // mismatch, so the index is in range here.
        const QStringList viewer = m_runner->calls[2].arguments;
        // Only the first five arguments are compared; whatever follows them is not checked here.
        QCOMPARE(viewer.mid(0, 5),
                 (QStringList{"-print-to", "Office Laser", "-silent", "-print-settings", "fit"}));
        QCOMPARE(m_backend->jobs.size(), 1);
        QCOMPARE(m_backend->jobs.first().printer, QStringLiteral("office laser"));
        QCOMPARE(m_backend->jobs.first().pdf, QByteArray("%PDF-1.4 receipt"));
    }

    void directPrintChoosesTheDefaultElseTheFirst_data() {
        QTest::addColumn<QList<PrintQueueInfo>>("printers");
        QTest::addColumn<QString>("chosen");
        // B is taken although it comes second, because it is marked. In the next row neither is
        // marked, so A is taken as the first.
        QTest::newRow("marked default") << QList<PrintQueueInfo>{{"A", false}, {"B", true}} << "B";
        QTest::newRow("first") << QList<PrintQueueInfo>{{"A", false}, {"B", false}} << "A";
    }

    void directPrintChoosesTheDefaultElseTheFirst() {
        QFETCH(QList<PrintQueueInfo>, printers);
        QFETCH(QString, chosen);
        m_runner->script("powershell", {ScriptedProcessRunner::exited(1)});
        m_backend->printers = printers;
        QVERIFY(print().printed);
        // No name known: no viewer lookup starts the viewer, and the service's own default is used.
        QCOMPARE(m_backend->jobs.first().printer, chosen);
    }

    // The quote and the semicolon would end a string and start a second command if the name were
    // pasted into script text. The test shows that the name travels as a separate argument
    // instead.
    void printToKeepsAHostileNameAsOneArgument() {
        const QString name = QStringLiteral("Front\"; Remove-Item x");
        // The first PowerShell start answers with the name and the second does the printing. With
        // no script for where, no viewer is found, and with no printers in the backend the job
        // reaches the shell script.
        m_runner->script("powershell",
                         {ScriptedProcessRunner::exited(0, name.toUtf8()), ScriptedProcessRunner::exited(0)});
        const auto result = print();
        QVERIFY2(result.printed, qPrintable(result.error));
        QCOMPARE(programs(), (QStringList{"powershell", "where", "powershell"}));
        const QStringList arguments = m_runner->calls.last().arguments;
        QCOMPARE(arguments.last(), name);
        const int file = arguments.indexOf(QStringLiteral("-File"));
        QVERIFY(file >= 0);
        // After -File come the script, the PDF and the name, at file + 1, file + 2 and file + 3,
        // so the list has file + 4 entries. A name split at its spaces would make it longer.
        QCOMPARE(arguments.size(), file + 4);
        QCOMPARE(QDir::fromNativeSeparators(arguments[file + 2]), m_temp->filePath("tmp/receipt_1.pdf"));
        // Stops before the last argument, which is the name itself and the one place where its
        // text may appear.
        for (int i = 0; i < arguments.size() - 1; ++i)
            QVERIFY(!arguments[i].contains(QStringLiteral("Remove-Item")));
        // Reads the script that was passed to PowerShell, to show that it prints by the PrintTo
        // verb and does not contain the name.
        QFile script(QDir::fromNativeSeparators(arguments[file + 1]));
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QByteArray text = script.readAll();
        QVERIFY(text.contains("-Verb PrintTo"));
        QVERIFY(!text.contains("Remove-Item"));
    }

    // With no name to pass on, the list ends after the PDF: -File, script and PDF make file + 3
    // entries, one fewer than with a name.
    void shellVerbWithoutANameIsPrint() {
        m_runner->script("powershell", {ScriptedProcessRunner::exited(1), ScriptedProcessRunner::exited(0)});
        QVERIFY(print().printed);
        const QStringList arguments = m_runner->calls.last().arguments;
        QCOMPARE(arguments.size(), arguments.indexOf(QStringLiteral("-File")) + 3);
    }

    void noWayPrintedAnswersFalseWithTheReason_data() {
        QTest::addColumn<int>("flavour");
        QTest::addColumn<bool>("lastWayStarts");
        QTest::addColumn<QString>("reason");
        // The name query ends with 1 and the print script with 2. The reason must carry the 2, the
        // ending of the last way tried.
        QTest::newRow("Windows, PowerShell ends non-zero")
            << int(Flavour::Windows) << true << "PowerShell printing ended with exit code 2";
        // The expected text stops after the colon because the system's own wording follows. That
        // is why the test compares only the start of the error.
        QTest::newRow("Linux, lp missing") << int(Flavour::Linux) << false << "lp could not start: ";
        QTest::newRow("Linux, lp ends non-zero")
            << int(Flavour::Linux) << true << "lp ended with exit code 2";
    }

    void noWayPrintedAnswersFalseWithTheReason() {
        QFETCH(int, flavour);
        QFETCH(bool, lastWayStarts);
        QFETCH(QString, reason);
        useFlavour(Flavour(flavour));
        // Scripts for both flavours are set together, since a flavour starts only its own
        // programs. Without them lp has no script and cannot start.
        if (lastWayStarts) {
            m_runner->script("powershell",
                             {ScriptedProcessRunner::exited(1), ScriptedProcessRunner::exited(2)});
            m_runner->script("lp", {ScriptedProcessRunner::exited(2)});
        }
        const auto result = print();
        QVERIFY(!result.printed);
        QVERIFY2(result.error.startsWith(reason), qPrintable(result.error));
    }

    void linuxUsesTheBackendDefaultThenLp() {
        useFlavour(Flavour::Linux);
        m_backend->printers = {{"Laser", true}};
        // The backend knows the printer but refuses the job, which makes lp the next way.
        m_backend->printError = QStringLiteral("stopped");
        m_runner->script("lp", {ScriptedProcessRunner::exited(0)});
        QVERIFY(print(QStringLiteral("Report_1")).printed);
        // lp is the only program started, so Linux asks neither PowerShell nor where.
        QCOMPARE(programs(), QStringList{"lp"});
        // The queue name comes from the backend's default printer and the title is the job's name.
        // The double dash ends the options, so what follows is read as a file.
        QCOMPARE(m_runner->calls.first().arguments,
                 (QStringList{"-d", "Laser", "-t", "Report_1", "--", m_temp->filePath("tmp/Report_1.pdf")}));
    }

    // The slash in the job's name becomes an underscore, so the file lies directly in the folder
    // and not in a subfolder.
    void temporaryFileLiesInTheFolderAndGoesAfterTheDelay() {
        m_backend->printers = {{"A", true}};
        QVERIFY(print(QStringLiteral("receipt_A/B")).printed);
        const QString path = m_temp->filePath(QStringLiteral("tmp/receipt_A_B.pdf"));
        QVERIFY(QFile::exists(path));
        QCOMPARE(QDir(m_temp->filePath("tmp")).entryList(QDir::Files), QStringList{"receipt_A_B.pdf"});
        // 9999 ms leave the file in place and one more removes it, so the delay is exactly 10
        // seconds. The print system gets that long to read the file.
        m_clock->advance(9999ms);
        QVERIFY(QFile::exists(path));
        m_clock->advance(1ms);
        QVERIFY(!QFile::exists(path));
    }

    void fileNames_data() {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("file");
        QTest::newRow("slash") << "receipt_A/B"
                               << "receipt_A_B.pdf";
        // Both backslashes and the colon turn into underscores while the dots stay: ..\..\x:y
        // becomes .._.._x_y, and .pdf is added.
        QTest::newRow("windows separators") << "..\\..\\x:y"
                                            << ".._.._x_y.pdf";
        QTest::newRow("report") << "Report_20240102_101010"
                                << "Report_20240102_101010.pdf";
    }

    void fileNames() {
        QFETCH(QString, job);
        QFETCH(QString, file);
        QCOMPARE(DesktopPrinterService::fileNameFor(job), file);
    }

    void previewStopsAtTheFirstCopyNoWayPrinted() {
        // A printer that is there but fails: the technical reason is what the cashier can act on.
        m_backend->printers = {{"Laser", false}};
        m_backend->printError = QStringLiteral("stopped");
        m_runner->script("powershell", {ScriptedProcessRunner::exited(1), ScriptedProcessRunner::exited(5)});
        auto task = ServerInvoicePrinter::openPdfPreview(QStringLiteral("receipt_9"), "%PDF-1.4 x", 3);
        awaitTask(std::move(task));
        // Each try at a copy would look for the viewer once. One lookup with three copies asked
        // for shows that the loop ended after the first failure.
        QCOMPARE(programs().count(QStringLiteral("where")), 1);
        const auto &shown = kit::Notices::instance().shown();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown.back().message,
                 QStringLiteral("Could not print invoice: PowerShell printing ended with exit code 5"));
    }

    // No row has a printer in the backend. An empty list and a failed listing must lead to the
    // same notice.
    void withoutAnyPrinterThePreviewSaysWhereToChooseOne_data() {
        QTest::addColumn<int>("flavour");
        QTest::addColumn<bool>("printSystem");
        QTest::newRow("Linux, lp missing") << int(Flavour::Linux) << true;
        QTest::newRow("Linux, no print system") << int(Flavour::Linux) << false;
        QTest::newRow("Windows, PowerShell fails") << int(Flavour::Windows) << true;
    }

    void withoutAnyPrinterThePreviewSaysWhereToChooseOne() {
        QFETCH(int, flavour);
        QFETCH(bool, printSystem);
        useFlavour(Flavour(flavour));
        if (!printSystem)
            m_backend->listError = QStringLiteral("no print system");
        m_runner->script("powershell", {ScriptedProcessRunner::exited(1), ScriptedProcessRunner::exited(5)});
        // Capturing has to begin before the preview runs, or the line with the technical reason
        // would be missed.
        testing_support::LogCapture log;
        auto task = ServerInvoicePrinter::openPdfPreview(QStringLiteral("receipt_9"), "%PDF-1.4 x", 1);
        awaitTask(std::move(task));
        const auto &shown = kit::Notices::instance().shown();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown.back().message,
                 QStringLiteral("No printer is set up. Choose one in Settings → Select Default Printer."));
        // The technical reason stays in the log.
        QVERIFY(log.contains(QStringLiteral("no printer is set up: ") +
                             (flavour == int(Flavour::Linux) ? QStringLiteral("lp could not start")
                                                             : QStringLiteral("PowerShell printing ended"))));
    }

    // lp has no script, so both ways fail. A queue exists all the same, so noPrinter stays false
    // and the caller can tell a broken printer from none at all.
    void aPrinterThatFailsIsNotAMissingOne() {
        useFlavour(Flavour::Linux);
        m_backend->printers = {{"Laser", true}};
        m_backend->printError = QStringLiteral("stopped");
        const auto result = print();
        QVERIFY(!result.printed);
        QVERIFY(!result.noPrinter);
    }

    // Three copies go out at 0, 300 and 600 ms, so there are two pauses and none after the last
    // copy.
    void previewPrintsEveryCopy300msApart() {
        m_backend->printers = {{"A", true}};
        bool done = false;
        // The wrapper sets done once the preview has finished. The lambda must stay in a variable
        // for as long as its coroutine runs, because the captured references live in the lambda
        // object and not in the coroutine.
        auto run = [&]() -> QCoro::Task<void> {
            co_await ServerInvoicePrinter::openPdfPreview(QStringLiteral("receipt_9"), "%PDF-1.4 x", 3);
            done = true;
        };
        auto task = run();
        // Waits for the first job before time is moved, so that the 300 ms are counted from a copy
        // that has already been sent.
        QTRY_COMPARE(m_backend->jobs.size(), 1);
        m_clock->advance(299ms);
        QCOMPARE(m_backend->jobs.size(), 1);
        m_clock->advance(1ms);
        QTRY_COMPARE(m_backend->jobs.size(), 2);
        m_clock->advance(300ms);
        QTRY_VERIFY(done);
        QCOMPARE(m_backend->jobs.size(), 3);
        QVERIFY(kit::Notices::instance().shown().empty());
    }
};

QTEST_MAIN(TestDesktopPrinterService)
#include "test_desktop_printer_service.moc"
