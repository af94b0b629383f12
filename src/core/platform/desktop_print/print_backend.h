#pragma once

#include "core/platform/desktop_print/print_queue_info.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The print service's printer list and its direct print of a PDF, without a dialog. Errors are
// raised as std::exception.
class PrintBackend {
public:
    virtual ~PrintBackend() = default;

    virtual QCoro::Task<QList<PrintQueueInfo>> listPrinters() = 0;
    virtual QCoro::Task<void> printPdf(QString printer, QString jobName, QByteArray pdf) = 0;

    // The backend of the run: one that saves each job as a file when VALDRIN_PRINT_CAPTURE_DIR is
    // set, else the system's spooler; a test's backend when one was set.
    static PrintBackend &current();
    // Not owned; nullptr brings the run's own back.
    static void setCurrent(PrintBackend *backend);
};
