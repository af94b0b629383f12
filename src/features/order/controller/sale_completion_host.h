#pragma once

#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

// What the close of a sale the back office took needs of the cart engine it serves.
class SaleCompletionHost {
public:
    virtual ~SaleCompletionHost() = default;

    virtual double subtotal() const = 0;
    virtual double discountAmount() const = 0;
    virtual double totalAmount() const = 0;
    virtual QString userName() const = 0;
    // Empties the cart and everything chosen at checkout.
    virtual void clearCart() = 0;
    virtual QCoro::Task<void> _persistCurrentOrderId(QString orderId) = 0;
    // The screens' loading state while the order is on its way.
    virtual void setSubmissionLoading(bool value) = 0;
    virtual void setIsSubmitting(bool value) = 0;
    // Leaves checkout once an order is done with: the empty cart panel, or the dashboard on a phone.
    virtual void returnAfterOrder() = 0;
    // A notice at the bottom; only logged while no screen can show it.
    virtual void _showSafeSnackbar(const QString &title, const QString &message,
                                   const QColor &background) = 0;
};
