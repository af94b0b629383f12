/*
 * The lookup runs anew on each call and caches nothing; a miss comes back as null, which the form
 * states' constructors accept.
 */
#include "features/order/widgets/checkout_form_controller.h"

#include "features/order/controller/order_controller.h"
#include "features/order/order_log.h"
#include "kit/registry.h"

OrderController *checkoutFormController(const char *form) {
    auto *controller = kit::Registry::instance().find<OrderController>();
    if (!controller)
        qCWarning(lcOrder).noquote() << QString::fromLatin1(form) + ": no order controller is registered";
    return controller;
}
