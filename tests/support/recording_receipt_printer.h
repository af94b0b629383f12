#pragma once

#include "core/services/receipt_printer.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The receipt printer of the cart engine's tests: it judges PDFs as printing does and records every
// receipt handed to it instead of printing. With holdPrints, each print waits until release().
class RecordingReceiptPrinter final : public ReceiptPrinter {
    Q_OBJECT
public:
    using ReceiptPrinter::ReceiptPrinter;

    bool isValidPdf(const QByteArray &bytes) const override;
    std::optional<QByteArray> sanitizePdfBytes(const QByteArray &bytes) const override;
    QCoro::Task<void> printReceipt(QString orderId, QByteArray pdf) override;

    // Order id and PDF of each receipt printed (or started, while held), in order.
    const QList<QPair<QString, QByteArray>> &printed() const { return m_printed; }
    void setHoldPrints(bool hold) { m_hold = hold; }
    // Lets every held print finish.
    void release() { emit released(); }

signals:
    void released();

private:
    QList<QPair<QString, QByteArray>> m_printed;
    bool m_hold = false;
};
