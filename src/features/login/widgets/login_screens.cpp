/*
 * Asks the registry for the sign-in controller at each call and keeps no pointer.
 */
#include "features/login/widgets/login_screens.h"

#include "features/login/controller/login_controller.h"
#include "kit/registry.h"

LoginController *LoginScreens::controller() {
    return kit::Registry::instance().find<LoginController>();
}
