#pragma once

#include "core/printing/receipt_calls.h"

#include <QStringList>

// The back office's two receipt calls, scripted: the PDF bytes (or none) and the HTML fragment
// (or none, or a refusal).
class FakeReceiptCalls final : public ReceiptCalls {
public:
    QCoro::Task<std::optional<QByteArray>> getOrderReceiptPdf(QString orderId,
                                                              std::optional<int> newOrder) override;
    QCoro::Task<std::optional<QString>> printInvoice(QString orderId) override;

    std::optional<QByteArray> pdf;
    std::optional<QString> fragment;
    std::optional<QString> refusal;
    // "pdf <id>", "html <id>".
    QStringList calls;
};
