#include "features/login/bindings/login_binding.h"

#include "features/login/controller/login_controller.h"
#include "kit/registry.h"

void LoginBinding::dependencies() {
    // Made again after a removal, so every sign-in screen from outside the flow starts afresh.
    kit::Registry::instance().lazyPut<LoginController>([] { return new LoginController; },
                                                       {.recreateAfterRemoval = true});
}
