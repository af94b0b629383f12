#include "features/order/widgets/checkout_form_controller.h"

#include "features/order/controller/order_controller.h"
#include "kit/registry.h"

#include <QDebug>

OrderController *checkoutFormController(const char *form) {
    auto *controller = kit::Registry::instance().find<OrderController>();
    if (!controller)
        qWarning().noquote() << QString::fromLatin1(form) + ": no order controller is registered";
    return controller;
}
