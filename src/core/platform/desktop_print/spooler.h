#pragma once

#include "core/platform/desktop_print/print_queue_info.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The system's print spooler, called directly: CUPS on Linux, the Windows spooler under Windows.
// Every call blocks, so callers run them on a worker thread.
namespace spooler {

enum class Format { Raw, Pdf };

// Raises std::runtime_error when the spooler cannot be asked.
QList<PrintQueueInfo> listQueues();
// One job of `bytes` on `queue`; raises std::runtime_error with the spooler's reason on failure.
void submitJob(const QString &queue, const QString &title, Format format, const QByteArray &bytes);

// The same for worker threads, whose exceptions do not cross back: the error's text, or "".
struct Listing {
    QList<PrintQueueInfo> queues;
    QString error;
};
Listing tryListQueues();
QString trySubmitJob(const QString &queue, const QString &title, Format format, const QByteArray &bytes);

} // namespace spooler
