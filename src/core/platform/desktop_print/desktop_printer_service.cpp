/*
 * Prints a PDF without a dialog by trying several ways in turn until one works. The job first
 * finds the default printer's name and writes the PDF to a temporary file, then tries the viewer
 * (Windows only), the print backend and finally a system command. An empty printer name means that
 * none is known, and each way then falls back to a default of its own. The helpers report failure
 * differently, by a false, an exception or a text, and printViaNativeOs turns all of these into
 * one Result.
 */
#include "core/platform/desktop_print/desktop_printer_service.h"

#include "core/platform/desktop_print/print_backend.h"
#include "core/platform/desktop_print/process_runner.h"
#include "core/platform/error_text.h"
#include "core/platform/platform_log.h"
#include "kit/scheduler.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace {

using Options = DesktopPrinterService::Options;
Options current;

const QString defaultPrinterQuery =
    QString("(Get-CimInstance -ClassName Win32_Printer -Filter 'Default=TRUE').Name");

// Path and printer arrive as parameters, so nothing in them is ever read as PowerShell code.
const QByteArray printVerbScript =
    "param([string]$File, [string]$Printer)\r\n"
    "if ($Printer) {\r\n"
    "  Start-Process -FilePath $File -Verb PrintTo -ArgumentList ('\"' + $Printer + "
    "'\"') -Wait\r\n"
    "} else {\r\n"
    "  Start-Process -FilePath $File -Verb Print -Wait\r\n"
    "}\r\n";

// Switches shared by the PowerShell calls. The caller adds -Command or -File after them, since
// PowerShell hands whatever follows those two to the command or script.
QStringList powerShellArguments() {
    return {QString("-NoProfile"), QString("-NonInteractive"), QString("-ExecutionPolicy"),
            QString("Bypass")};
}

void log(const QString &line) {
    qCDebug(lcPlatform).noquote() << "DesktopPrinterService: " + line;
}

QString normalised(const QString &name) {
    return name.trimmed().toLower();
}

// Throws unless all bytes were written and committed. QSaveFile puts the new file in place only on
// commit, so a failed write leaves an earlier file as it was.
void writeFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
}

// A failed lookup ends in an empty name and not in an exception, so printing goes on without a
// known printer. Trimming removes the line end that PowerShell puts after the name.
QCoro::Task<QString> windowsDefaultPrinter() {
    try {
        const QStringList arguments = powerShellArguments() << QString("-Command") << defaultPrinterQuery;
        const ProcessResult result = co_await ProcessRunner::current().run(QString("powershell"), arguments);
        if (result.exitCode == 0)
            co_return QString::fromLocal8Bit(result.standardOutput).trimmed();
    } catch (const std::exception &error) {
        log("Default printer lookup failed: " + errorText(error));
    }
    co_return QString();
}

QCoro::Task<QString> backendDefaultPrinter() {
    try {
        const QList<PrintQueueInfo> printers = co_await PrintBackend::current().listPrinters();
        for (const PrintQueueInfo &printer : printers) {
            if (printer.isDefault)
                co_return printer.name;
        }
    } catch (const std::exception &error) {
        log("Default printer lookup failed: " + errorText(error));
    }
    co_return QString();
}

QCoro::Task<bool> printWithSumatra(QString defaultName, QString path) {
    try {
        const QStringList viewer{QString("SumatraPDF")};
        // The exit code of "where" tells whether the viewer is on the search path. A false from
        // here, as from a failed print, sends the caller on to the next way.
        const ProcessResult where = co_await ProcessRunner::current().run(QString("where"), viewer);
        if (where.exitCode != 0)
            co_return false;
        QStringList arguments;
        if (defaultName.isEmpty())
            arguments << QString("-print-to-default");
        else
            arguments << QString("-print-to") << defaultName;
        arguments << QString("-silent") << QString("-print-settings") << QString("fit")
                  << QDir::toNativeSeparators(path);
        const ProcessResult printed = co_await ProcessRunner::current().run(QString("SumatraPDF"), arguments);
        co_return printed.exitCode == 0;
    } catch (const std::exception &error) {
        log("SumatraPDF failed: " + errorText(error));
    }
    co_return false;
}

// Raises when there is no printer (setting `noPrinter`) or the print fails.
QCoro::Task<void> printDirectly(QString defaultName, QString jobName, QByteArray bytes, bool *noPrinter) {
    QList<PrintQueueInfo> printers;
    try {
        printers = co_await PrintBackend::current().listPrinters();
    } catch (const std::exception &) {
        // Without a print system there is no printer either.
        *noPrinter = true;
        throw;
    }
    if (printers.isEmpty()) {
        *noPrinter = true;
        throw std::runtime_error("no printer is installed");
    }
    // Chosen in three steps: the queue with the default's name, else the one marked as default,
    // else the first. For "Office" with queues "Lab" (default) and "office", the second is taken,
    // as case and outer spaces do not count; for "Attic" it is "Lab". The list is not empty here,
    // so the last step finds a printer.
    auto chosen = printers.cend();
    if (!defaultName.isEmpty()) {
        chosen = std::find_if(printers.cbegin(), printers.cend(), [&](const PrintQueueInfo &printer) {
            return normalised(printer.name) == normalised(defaultName);
        });
    }
    if (chosen == printers.cend())
        chosen = std::find_if(printers.cbegin(), printers.cend(),
                              [](const PrintQueueInfo &p) { return p.isDefault; });
    if (chosen == printers.cend())
        chosen = printers.cbegin();
    co_await PrintBackend::current().printPdf(chosen->name, jobName, bytes);
}

// Checks the start first, because an exit code says nothing about a process that never ran.
QString describe(const QString &way, const ProcessResult &result) {
    if (!result.started)
        return way + " could not start: " + result.error;
    if (result.exitCode < 0)
        return way + " ended abnormally: " + result.error;
    return way + " ended with exit code " + QString::number(result.exitCode);
}

// The last way; "" when it printed, else why not.
QCoro::Task<QString> printWithShellVerb(Options options, QString defaultName, QString path) {
    const QString folder = options.scriptFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                               : options.scriptFolder;
    QDir().mkpath(folder);
    const QString script = QDir(folder).filePath(QString("print_verb.ps1"));
    // Written anew for each job, so the script on disk matches the text above. If this throws, the
    // outer catch in printViaNativeOs reports it as the job's error.
    writeFile(script, printVerbScript);
    QStringList arguments = powerShellArguments() << QString("-File") << QDir::toNativeSeparators(script)
                                                  << QDir::toNativeSeparators(path);
    // Fills the script's second parameter. Without it $Printer is empty and the script uses the
    // Print verb, which leaves the printer to the system.
    if (!defaultName.isEmpty())
        arguments << defaultName;
    const ProcessResult result = co_await ProcessRunner::current().run(QString("powershell"), arguments);
    co_return result.exitCode == 0 ? QString() : describe(QString("PowerShell printing"), result);
}

QCoro::Task<QString> printWithLp(QString defaultName, QString jobName, QString path) {
    QStringList arguments;
    if (!defaultName.isEmpty())
        arguments << QString("-d") << defaultName;
    // The "--" ends the options, so a path that begins with "-" is still read as a file. A job
    // "Label" for "Office" runs as: lp -d Office -t Label -- /tmp/Label.pdf.
    arguments << QString("-t") << jobName << QString("--") << path;
    const ProcessResult result = co_await ProcessRunner::current().run(QString("lp"), arguments);
    co_return result.exitCode == 0 ? QString() : describe(QString("lp"), result);
}

} // namespace

// Replaces control characters as well as the listed ones: "Order 7/12" becomes "Order 7_12.pdf".
// The ending is added in every case, so "a.pdf" becomes "a.pdf.pdf".
QString DesktopPrinterService::fileNameFor(const QString &jobName) {
    QString name = jobName;
    for (QChar &c : name) {
        if (c.unicode() < 32 || QString("<>:\"/\\|?*").contains(c))
            c = QLatin1Char('_');
    }
    return name + QString(".pdf");
}

DesktopPrinterService::Options DesktopPrinterService::options() {
    return current;
}

void DesktopPrinterService::setOptions(Options options) {
    current = std::move(options);
}

QCoro::Task<DesktopPrinterService::Result> DesktopPrinterService::printViaNativeOs(QString jobName,
                                                                                   QByteArray bytes) {
    // A copy, so that setOptions called while this job is suspended affects later jobs only.
    const Options options = current;
    const bool windows = options.flavour == Flavour::Windows;
    const QString folder = options.temporaryFolder.isEmpty() ? QDir::tempPath() : options.temporaryFolder;
    const QString path = QDir(folder).filePath(fileNameFor(jobName));
    Result result;
    try {
        // Kept out of a conditional expression: GCC 12 miscompiles co_await inside one.
        QString defaultName;
        if (windows)
            defaultName = co_await windowsDefaultPrinter();
        else
            defaultName = co_await backendDefaultPrinter();
        // Must come before the attempts: the viewer, the shell verb and lp read the file, while
        // the direct print gets the bytes.
        writeFile(path, bytes);
        if (windows && co_await printWithSumatra(defaultName, path)) {
            result.printed = true;
        } else {
            // Caught here and not by the outer handler, so that a failed direct print still leads
            // to the last way.
            try {
                co_await printDirectly(defaultName, jobName, bytes, &result.noPrinter);
                result.printed = true;
            } catch (const std::exception &error) {
                log("Direct print failed: " + errorText(error));
            }
        }
        if (!result.printed) {
            if (windows)
                result.error = co_await printWithShellVerb(options, defaultName, path);
            else
                result.error = co_await printWithLp(defaultName, jobName, path);
            // An empty error is the sign of success. The direct print may have set noPrinter
            // although lp then printed, so the flag stays only if the last way failed too and no
            // default printer was known.
            result.printed = result.error.isEmpty();
            result.noPrinter = result.noPrinter && !result.printed && defaultName.isEmpty();
        }
    } catch (const std::exception &error) {
        result.error = errorText(error);
        log("Windows print error: " + result.error);
    }
    // Reached after success and failure alike; no file exists if writing it failed. The path is
    // captured by value because the removal runs after this coroutine has ended.
    if (QFile::exists(path)) {
        kit::Scheduler::current().schedule(options.removalDelay, nullptr, [path] { QFile::remove(path); });
    }
    co_return result;
}
