#pragma once

#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

// What checkout needs of the cart it takes to payment: the cart's state on the back office, its
// totals, and the screens' loading state, panel and notices.
class OrderCheckoutHost {
public:
    virtual ~OrderCheckoutHost() = default;

    virtual bool isNetworkAvailable() const = 0;
    // The back-office order of the open cart; "" means no server cart yet.
    virtual QString currentOrderId() const = 0;
    // The order id for checkout calls, read from the session store.
    virtual QCoro::Task<QString> checkoutOrderId() = 0;
    virtual bool isCartEmpty() const = 0;
    // Edits recorded that have not reached the back office yet.
    virtual bool hasPendingCartEdits() const = 0;
    // Returns once every cart edit made so far has reached the back office (or cannot).
    virtual QCoro::Task<void> cartReachedBackOffice() = 0;
    // The back office's lines and totals of the cart, the catalogue cards left as they are.
    virtual QCoro::Task<void> reloadCartTotals() = 0;
    // Empties the cart and everything chosen at checkout.
    virtual void clearCart() = 0;
    // A Submit runs, from its press to its decision.
    virtual bool isSubmitting() const = 0;

    // Name of the selected order source; "" means none.
    virtual QString orderType() const = 0;
    virtual void setOrderType(const QString &type) = 0;
    virtual double subtotal() const = 0;
    virtual double discountAmount() const = 0;
    virtual double deliveryCharge() const = 0;
    virtual double totalAmount() const = 0;
    virtual void setSubtotal(double value) = 0;
    virtual void setDiscountAmount(double value) = 0;
    virtual void setDeliveryCharge(double value) = 0;
    virtual void setTotalAmount(double value) = 0;
    // Totals anew from the lines on screen.
    virtual void recalcTotals() = 0;

    virtual void showCheckoutLoading(bool loading) = 0;
    virtual bool isCheckoutPanelShown() const = 0;
    // The checkout panel, or the cart panel, beside the catalogue.
    virtual void showCheckoutPanel(bool checkout) = 0;
    // The phone routes are taken only with a screen to show them on.
    virtual bool phoneRoutesInUse() const = 0;
    // A translated notice at the bottom in white text; only logged while no screen can show it.
    virtual void showCheckoutNotice(const QString &titleKey, const QString &messageKey,
                                    const QColor &background) = 0;
    // A notice at the bottom; only logged while no screen can show it.
    virtual void _showSafeSnackbar(const QString &title, const QString &message,
                                   const QColor &background) = 0;
};
