#pragma once

#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

// What keeping a sale on the device needs of the cart engine it serves.
class OfflineOrderCaptureHost {
public:
    virtual ~OfflineOrderCaptureHost() = default;

    // Name of the selected order source; "" means none.
    virtual QString orderType() const = 0;
    // The back-office order of the open cart; "" means no server cart yet.
    virtual QString currentOrderId() const = 0;
    // Empties the cart and everything chosen at checkout.
    virtual void clearCart() = 0;
    virtual QCoro::Task<void> _persistCurrentOrderId(QString orderId) = 0;
    // A translated notice at the bottom in white text; only logged while no screen can show it.
    virtual void showNotice(const QString &titleKey, const QString &messageKey, const QColor &background,
                            int durationMs) = 0;
    // Leaves checkout once an order is done with: the empty cart panel, or the dashboard on a phone.
    virtual void returnAfterOrder() = 0;
};
