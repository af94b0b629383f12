/*
 * Notes each call before answering from the scripted fields, so a refused printInvoice still
 * leaves its "html <id>" entry in calls; getOrderReceiptPdf ignores its second argument.
 */
#include "support/fake_receipt_calls.h"

#include <stdexcept>

QCoro::Task<std::optional<QByteArray>> FakeReceiptCalls::getOrderReceiptPdf(QString orderId,
                                                                            std::optional<int>) {
    calls << "pdf " + orderId;
    co_return pdf;
}

QCoro::Task<std::optional<QString>> FakeReceiptCalls::printInvoice(QString orderId) {
    calls << "html " + orderId;
    if (refusal)
        throw std::runtime_error(refusal->toStdString());
    co_return fragment;
}
