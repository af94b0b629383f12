#pragma once

#include "features/order/controller/order_submission_snapshot.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

class OrderCatalogue;
class OrderCheckout;
class ProductListModel;
class ReceiptQueue;
class SaleCompletionHost;

// What follows a sale the back office took: its receipt taken from the cart, its table freed, the
// cart emptied, the history and the catalogue's stock read again, and the receipt printed.
class SaleCompletion : public QObject {
    Q_OBJECT
public:
    // The pause between an accepted order and its receipt print.
    static constexpr std::chrono::milliseconds receiptPrintDelay{300};

    // `lines` is the cart's; `checkout` holds what the cashier chose for it.
    SaleCompletion(SaleCompletionHost &host, const ProductListModel &lines, const OrderCheckout &checkout,
                   OrderCatalogue &catalogue, ReceiptQueue &receipts);

    // `cartOrderId` is the order the cart held when it was submitted; its table is the one freed.
    QCoro::Task<void> complete(OrderSubmissionSnapshot snapshot, QString cartOrderId);

private:
    // The cart's lines, totals and payment, read before the cart is emptied.
    void fillReceipt(OrderSubmissionSnapshot &snapshot) const;

    SaleCompletionHost &m_host;
    const ProductListModel &m_lines;
    const OrderCheckout &m_checkout;
    OrderCatalogue &m_catalogue;
    ReceiptQueue &m_receipts;
};
