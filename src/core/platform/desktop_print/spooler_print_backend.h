#pragma once

#include "core/platform/desktop_print/print_backend.h"

// Printers and PDF jobs of the system's spooler (CUPS here), asked on a worker thread.
class SpoolerPrintBackend final : public PrintBackend {
public:
    QCoro::Task<QList<PrintQueueInfo>> listPrinters() override;
    QCoro::Task<void> printPdf(QString printer, QString jobName, QByteArray pdf) override;
};
