/*
 * The PDF checks go to a temporary real print service, so they give its verdicts, while printing
 * only records.
 */
#include "support/recording_receipt_printer.h"

#include "core/services/receipt_print_service.h"

#include <qcoro/qcorosignal.h>

bool RecordingReceiptPrinter::isValidPdf(const QByteArray &bytes) const {
    return ReceiptPrintService().isValidPdf(bytes);
}

std::optional<QByteArray> RecordingReceiptPrinter::sanitizePdfBytes(const QByteArray &bytes) const {
    return ReceiptPrintService().sanitizePdfBytes(bytes);
}

QCoro::Task<void> RecordingReceiptPrinter::printReceipt(QString orderId, QByteArray pdf) {
    // Recorded before the wait, so a held print already shows in printed().
    m_printed.append({orderId, pdf});
    if (m_hold)
        co_await qCoro(this, &RecordingReceiptPrinter::released);
}
