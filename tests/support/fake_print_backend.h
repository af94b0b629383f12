#pragma once

#include "core/platform/desktop_print/print_backend.h"

#include <optional>

// The print service's printer list and direct print, scripted; installed while it lives.
class FakePrintBackend final : public PrintBackend {
public:
    struct Job {
        QString printer;
        QString jobName;
        QByteArray pdf;
    };

    FakePrintBackend();
    ~FakePrintBackend() override;

    QCoro::Task<QList<PrintQueueInfo>> listPrinters() override;
    QCoro::Task<void> printPdf(QString printer, QString jobName, QByteArray pdf) override;

    QList<PrintQueueInfo> printers;
    std::optional<QString> printError;
    // The listing fails with this, as without any print system.
    std::optional<QString> listError;
    QList<Job> jobs;
};
