#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

// Silent printing of a PDF on the system's default printer, trying one way after another:
// Windows: the SumatraPDF viewer when it is on the search path, the print service's direct print,
// then the shell's print verb through PowerShell. Linux: the spooler's direct print, then `lp`.
// The PDF goes through a temporary file removed again after a delay.
class DesktopPrinterService {
public:
    enum class Flavour { Windows, Linux };
    struct Options {
#ifdef Q_OS_WIN
        Flavour flavour = Flavour::Windows;
#else
        Flavour flavour = Flavour::Linux;
#endif
        // Empty: the system's temporary folder.
        QString temporaryFolder;
        std::chrono::milliseconds removalDelay{10000};
        // Where the PowerShell print-verb script is kept; empty: the application's data folder.
        QString scriptFolder;
    };
    struct Result {
        bool printed = false;
        // The system has no printer at all, so no way could print.
        bool noPrinter = false;
        // Why no way printed.
        QString error;
    };

    static QCoro::Task<Result> printViaNativeOs(QString jobName, QByteArray bytes);

    // The job name as one plain file name: characters no file name may hold become "_".
    static QString fileNameFor(const QString &jobName);

    static Options options();
    static void setOptions(Options options);
};
