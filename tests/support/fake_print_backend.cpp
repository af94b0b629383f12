/*
 * Makes itself the current print backend while it lives and answers from its public fields. An
 * error that is set is thrown before anything is listed or recorded, so a failed print leaves no
 * job.
 */
#include "support/fake_print_backend.h"

#include <stdexcept>

FakePrintBackend::FakePrintBackend() {
    PrintBackend::setCurrent(this);
}

FakePrintBackend::~FakePrintBackend() {
    PrintBackend::setCurrent(nullptr);
}

QCoro::Task<QList<PrintQueueInfo>> FakePrintBackend::listPrinters() {
    if (listError)
        throw std::runtime_error(listError->toStdString());
    const QList<PrintQueueInfo> listed = printers;
    co_return listed;
}

QCoro::Task<void> FakePrintBackend::printPdf(QString printer, QString jobName, QByteArray pdf) {
    if (printError)
        throw std::runtime_error(printError->toStdString());
    jobs.append({printer, jobName, pdf});
    co_return;
}
