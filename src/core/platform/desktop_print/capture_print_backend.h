#pragma once

#include "core/platform/desktop_print/print_backend.h"

// A backend with one default printer, "Capture", that saves every job as a numbered PDF file in
// a folder: for trying the client without paper.
class CapturePrintBackend final : public PrintBackend {
public:
    static constexpr const char *printerName = "Capture";

    explicit CapturePrintBackend(QString folder);

    QCoro::Task<QList<PrintQueueInfo>> listPrinters() override;
    QCoro::Task<void> printPdf(QString printer, QString jobName, QByteArray pdf) override;

private:
    QString m_folder;
    int m_jobs = 0;
};
