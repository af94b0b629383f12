#pragma once

#include <QUrl>

#include <qcoro/qcorotask.h>

// Opens the checkout forms: as a dialog when the screen's shortest side is at least 600, else the same
// component as a bottom sheet (its property `sheet` true). The details forms finish with true once
// their details are applied (kit::Dialogs::finish); every other ending counts as cancelled.
class CheckoutForms {
public:
    enum class Form { DineIn, TakeAway, Delivery, SplitPayment, Discount };

    static int open(Form form);
    static QCoro::Task<bool> openAndWait(Form form);

    static QUrl page(Form form);
};
