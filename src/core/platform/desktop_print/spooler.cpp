/*
 * Lists printers and submits jobs through one of two implementations of listQueues and submitJob,
 * picked at compile time: the Windows spooler API or CUPS. Both report failure by throwing
 * std::runtime_error, and the two try functions turn that into text, so an empty error means
 * success. The CUPS side finds its functions at run time and shares one table of them for the life
 * of the process.
 */
#include "core/platform/desktop_print/spooler.h"

#include <stdexcept>

namespace spooler {
QList<PrintQueueInfo> listQueues();
void submitJob(const QString &queue, const QString &title, Format format, const QByteArray &bytes);

// An empty list with an empty error means that the spooler answered and listed no printer, so
// callers have to look at the error first.
Listing tryListQueues() {
    try {
        return {listQueues(), QString()};
    } catch (const std::exception &error) {
        return {{}, QString::fromUtf8(error.what())};
    }
}

QString trySubmitJob(const QString &queue, const QString &title, Format format, const QByteArray &bytes) {
    try {
        submitJob(queue, title, format, bytes);
        return QString();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}
} // namespace spooler

#ifdef Q_OS_WIN
#include <windows.h>
#include <winspool.h>

#include <vector>

namespace spooler {

namespace {
std::runtime_error lastError(const char *step) {
    return std::runtime_error(std::string(step) + " failed (" + std::to_string(GetLastError()) + ")");
}
} // namespace

QList<PrintQueueInfo> listQueues() {
    DWORD needed = 0, count = 0;
    // The first call has no buffer and only reports the bytes needed; the second fills a buffer of
    // that size. With nothing to list, needed stays 0, the second call is skipped and the loop
    // below runs zero times.
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    if (needed > 0 && !EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, buffer.data(),
                                     needed, &needed, &count))
        throw lastError("EnumPrinters");
    wchar_t defaultName[512];
    DWORD defaultSize = 512;
    // Without a default printer this stays empty, so no named queue is marked as the default.
    const QString defaultQueue =
        GetDefaultPrinterW(defaultName, &defaultSize) ? QString::fromWCharArray(defaultName) : QString();
    QList<PrintQueueInfo> queues;
    // The names these records point to lie in the same buffer, which therefore has to outlive the
    // loop that copies them.
    const auto *info = reinterpret_cast<const PRINTER_INFO_4W *>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        const QString name = QString::fromWCharArray(info[i].pPrinterName);
        queues.append({name, name == defaultQueue});
    }
    return queues;
}

void submitJob(const QString &queue, const QString &title, Format format, const QByteArray &bytes) {
    HANDLE printer = nullptr;
    std::wstring queueName = queue.toStdWString();
    if (!OpenPrinterW(queueName.data(), &printer, nullptr))
        throw lastError("OpenPrinter");
    std::wstring docName = title.toStdWString();
    // The spooler passes both kinds through untouched; a PDF then needs a printer that reads PDF.
    Q_UNUSED(format);
    std::wstring dataType = L"RAW";
    DOC_INFO_1W doc{docName.data(), nullptr, dataType.data()};
    // StartDocPrinterW gives the job's number, or 0 on failure. Each later step runs only if the
    // ones before it succeeded.
    bool ok = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc)) != 0;
    DWORD written = 0;
    // A short write counts as a failure too: the single call has to take all the bytes.
    ok = ok && StartPagePrinter(printer) &&
         WritePrinter(printer, const_cast<char *>(bytes.constData()), static_cast<DWORD>(bytes.size()),
                      &written) &&
         written == static_cast<DWORD>(bytes.size());
    // Reached after a failed step as well, so that the handle is closed on both paths before the
    // exception leaves.
    EndPagePrinter(printer);
    EndDocPrinter(printer);
    ClosePrinter(printer);
    if (!ok)
        throw lastError("WritePrinter");
}

} // namespace spooler

#else
#include <cups/cups.h>

#include <QLibrary>

namespace spooler {

namespace {

// CUPS is opened the first time a printer is listed or a job is sent: linking it would load it, and
// the TLS, Kerberos and Avahi libraries it brings, before the first screen of every start.
struct Cups {
    // decltype takes each signature from the CUPS header without calling the function, so the
    // pointers match the header and the program still does not link to the library.
    decltype(&cupsGetDests2) getDests = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsLastError) lastError = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;
    decltype(&cupsCreateJob) createJob = nullptr;
    decltype(&cupsStartDocument) startDocument = nullptr;
    decltype(&cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&cupsFinishDocument) finishDocument = nullptr;
    decltype(&cupsCancelJob2) cancelJob = nullptr;
    // Empty when all the functions above were found; otherwise the first problem met while opening
    // the library.
    QString missing;
};

// Looks up one function by name. Only the first missing name is recorded, so the message does not
// change as later lookups fail too.
template <typename Function>
void resolve(QLibrary &library, Function &function, const char *name, QString &missing) {
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function && missing.isEmpty())
        missing = QStringLiteral("CUPS has no %1").arg(QLatin1String(name));
}

Cups openCups() {
    Cups cups;
    // Asks for major version 2, which is libcups.so.2 on Linux.
    static QLibrary library(QStringLiteral("cups"), 2);
    if (!library.load()) {
        cups.missing = QStringLiteral("CUPS is not installed: ") + library.errorString();
        return cups;
    }
    resolve(library, cups.getDests, "cupsGetDests2", cups.missing);
    resolve(library, cups.freeDests, "cupsFreeDests", cups.missing);
    resolve(library, cups.lastError, "cupsLastError", cups.missing);
    resolve(library, cups.lastErrorString, "cupsLastErrorString", cups.missing);
    resolve(library, cups.createJob, "cupsCreateJob", cups.missing);
    resolve(library, cups.startDocument, "cupsStartDocument", cups.missing);
    resolve(library, cups.writeRequestData, "cupsWriteRequestData", cups.missing);
    resolve(library, cups.finishDocument, "cupsFinishDocument", cups.missing);
    resolve(library, cups.cancelJob, "cupsCancelJob2", cups.missing);
    return cups;
}

// Opens the library at the first call; C++ makes other threads wait while that happens. The
// outcome is kept, a failure included, so later calls throw the same message without trying again.
// Callers that get a reference can use all the pointers in it.
const Cups &cups() {
    static const Cups opened = openCups();
    if (!opened.missing.isEmpty())
        throw std::runtime_error(opened.missing.toStdString());
    return opened;
}

} // namespace

QList<PrintQueueInfo> listQueues() {
    const Cups &api = cups();
    cups_dest_t *dests = nullptr;
    const int count = api.getDests(CUPS_HTTP_DEFAULT, &dests);
    // A count of 0 may just mean that there are no printers. It is an error only when the last
    // status lies above the highest of the success codes.
    if (count == 0 && api.lastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw std::runtime_error(api.lastErrorString());
    QList<PrintQueueInfo> queues;
    for (int i = 0; i < count; ++i) {
        // An instance is a named set of options for a queue and is listed under that queue's name;
        // skipping it avoids repeating the queue.
        if (dests[i].instance)
            continue;
        queues.append({QString::fromUtf8(dests[i].name), dests[i].is_default != 0});
    }
    api.freeDests(count, dests);
    return queues;
}

void submitJob(const QString &queue, const QString &title, Format format, const QByteArray &bytes) {
    const Cups &api = cups();
    const QByteArray name = queue.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    // Makes a job that has no document yet, so a failure in the later steps has to cancel it.
    const int job = api.createJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
    if (job == 0)
        throw std::runtime_error(api.lastErrorString());
    // Raw bytes reach the printer unfiltered, while a PDF is converted by CUPS where the printer
    // needs it.
    const char *mime = format == Format::Raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_PDF;
    // The order is fixed: announce the document, send its bytes, finish it. The first failure
    // skips the rest. The 1 marks this as the job's last document.
    if (api.startDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(), mime, 1) !=
            HTTP_STATUS_CONTINUE ||
        api.writeRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), static_cast<size_t>(bytes.size())) !=
            HTTP_STATUS_CONTINUE ||
        api.finishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK) {
        // Copied before the cancel, which is a CUPS request of its own and can replace the last
        // error text.
        const std::string reason = api.lastErrorString();
        api.cancelJob(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        throw std::runtime_error(reason);
    }
}

} // namespace spooler
#endif
