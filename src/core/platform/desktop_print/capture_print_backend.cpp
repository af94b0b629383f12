/*
 * Stands in for a real print system by offering one default printer and writing each accepted job
 * to a folder, which is created when first needed.
 */
#include "core/platform/desktop_print/capture_print_backend.h"

#include "core/platform/desktop_print/desktop_printer_service.h"

#include <QDir>
#include <QSaveFile>

#include <stdexcept>

CapturePrintBackend::CapturePrintBackend(QString folder)
    : m_folder(std::move(folder)) {}

QCoro::Task<QList<PrintQueueInfo>> CapturePrintBackend::listPrinters() {
    co_return QList<PrintQueueInfo>{{QString::fromLatin1(printerName), true}};
}

QCoro::Task<void> CapturePrintBackend::printPdf(QString printer, QString jobName, QByteArray pdf) {
    if (printer != QLatin1String(printerName))
        throw std::runtime_error("No such printer: " + printer.toStdString());
    if (!QDir().mkpath(m_folder))
        throw std::runtime_error("Cannot create the capture folder " + m_folder.toStdString());
    // The count goes up before the write, so a failed job uses up its number too. The first job
    // "Label" becomes "0001_Label.pdf". The job's name is filled in last, so a "%1" inside it is
    // not taken for a placeholder.
    const QString name = QStringLiteral("%1_%2")
                             .arg(++m_jobs, 4, 10, QLatin1Char('0'))
                             .arg(DesktopPrinterService::fileNameFor(jobName));
    QSaveFile file(QDir(m_folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw std::runtime_error("Cannot write " + file.fileName().toStdString() + ": " +
                                 file.errorString().toStdString());
    co_return;
}
