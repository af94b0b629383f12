/*
 * Runs the blocking spooler calls on a worker thread while the coroutine is suspended, then throws
 * any error text that comes back as std::runtime_error to the awaiting caller.
 */
#include "core/platform/desktop_print/spooler_print_backend.h"

#include "core/platform/desktop_print/spooler.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

QCoro::Task<QList<PrintQueueInfo>> SpoolerPrintBackend::listPrinters() {
    const spooler::Listing listing = co_await QtConcurrent::run(&spooler::tryListQueues);
    if (!listing.error.isEmpty())
        throw std::runtime_error(listing.error.toStdString());
    co_return listing.queues;
}

QCoro::Task<void> SpoolerPrintBackend::printPdf(QString printer, QString jobName, QByteArray pdf) {
    // Captured by value, so the worker thread uses its own copies of the arguments.
    const QString error = co_await QtConcurrent::run([printer, jobName, pdf] {
        return spooler::trySubmitJob(printer, jobName, spooler::Format::Pdf, pdf);
    });
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}
