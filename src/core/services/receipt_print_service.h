#pragma once

#include "core/services/receipt_printer.h"

// Printing's side of the receipt after an order: the PDF checks and the route to paper.
class ReceiptPrintService final : public ReceiptPrinter {
    Q_OBJECT
public:
    using ReceiptPrinter::ReceiptPrinter;

    bool isValidPdf(const QByteArray &bytes) const override;
    std::optional<QByteArray> sanitizePdfBytes(const QByteArray &bytes) const override;
    QCoro::Task<void> printReceipt(QString orderId, QByteArray pdf) override;
};
