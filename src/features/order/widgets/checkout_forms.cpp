/*
 * Maps each form to a QML page in the Qt resources and shows it through kit::Dialogs. openAndWait
 * passes the number that open returns to the dialogs' result and suspends there until the form has
 * ended.
 */
#include "features/order/widgets/checkout_forms.h"

#include "kit/dialogs.h"
#include "kit/units.h"

#include <QVariantMap>

QUrl CheckoutForms::page(Form form) {
    const char *file = "";
    switch (form) {
    case Form::DineIn:
        file = "checkout/modals/DineInDetailsForm.qml";
        break;
    case Form::TakeAway:
        file = "checkout/modals/TakeAwayDetailsForm.qml";
        break;
    case Form::Delivery:
        file = "checkout/modals/DeliveryDetailsForm.qml";
        break;
    case Form::SplitPayment:
        file = "checkout/modals/SplitPaymentForm.qml";
        break;
    case Form::Discount:
        file = "DiscountForm.qml";
        break;
    }
    // The discount page lies directly in widgets/, so its entry has no checkout/modals/ part.
    return QUrl(QStringLiteral("qrc:/Valdrin/Order/widgets/") + QLatin1String(file));
}

int CheckoutForms::open(Form form) {
    auto &dialogs = kit::Dialogs::instance();
    const bool sheet = !kit::Units::instance().tablet();
    const QVariantMap properties{{QStringLiteral("sheet"), sheet}};
    return sheet ? dialogs.openBottomSheet(page(form), properties)
                 : dialogs.openDialog(page(form), properties);
}

QCoro::Task<bool> CheckoutForms::openAndWait(Form form) {
    const QVariant answer = co_await kit::Dialogs::instance().result(open(form));
    // An empty QVariant converts to false, so an ending that carries no value reads as cancelled.
    co_return answer.toBool();
}
