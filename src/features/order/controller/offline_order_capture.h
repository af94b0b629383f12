#pragma once

#include "features/order/models/offline_order_rules.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class OfflineOrderCaptureHost;
class OrderCheckout;
class OrderRepository;
class ProductListModel;

// Keeps the open cart on the device as a sale the reconnect sends: its lines, its checkout details and
// payment, and whether the back office may have been paid for it already.
class OfflineOrderCapture : public QObject {
    Q_OBJECT
public:
    // `lines` is the cart's; `checkout` holds what the cashier chose for it.
    OfflineOrderCapture(OfflineOrderCaptureHost &host, OrderRepository &repository,
                        const OrderCheckout &checkout, const ProductListModel &lines);

    // With `mayBePaidAs`, the back-office order whose payment got no answer: the replay asks about that
    // order before it pays anything. The cart is emptied once the sale is kept, and kept when it is not.
    QCoro::Task<void> keep(QString actionType, std::optional<QString> mayBePaidAs);

private:
    OfflineOrderRules::Checkout checkoutAtPress() const;

    OfflineOrderCaptureHost &m_host;
    OrderRepository &m_repository;
    const OrderCheckout &m_checkout;
    const ProductListModel &m_lines;
};
