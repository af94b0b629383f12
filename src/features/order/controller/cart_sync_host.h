#pragma once

#include "features/order/models/product_model.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// What the cart sync engine needs of the cart it keeps in step with the back office.
class CartSyncHost {
public:
    virtual ~CartSyncHost() = default;

    // The order the queue works on: the open one, else the stored one; "" before the first add.
    virtual QCoro::Task<QString> syncOrderId() = 0;
    // The back office opened an order for the cart's first add.
    virtual QCoro::Task<void> adoptOrderId(QString orderId) = 0;
    virtual bool isNetworkAvailable() const = 0;
    // Puts the server cart back on screen once a pass has ended; `force` after a refusal.
    virtual QCoro::Task<void> reloadServerCart(bool force) = 0;
    virtual const QList<ProductModel> &cartLines() const = 0;
    // The line with the temporary key now has its back-office row.
    virtual void lineBound(qint64 tempId, qint64 serverRowId) = 0;
    // The back office refused an edit; the message is its own, or "" for none.
    virtual void showSyncRefusal(const QString &message) = 0;
    // An edit got no usable answer and now waits in the offline cart table for a replay.
    virtual void callKeptForReplay() = 0;
};
