#include "features/home/views/home_screens.h"

#include "features/home/controller/home_controller.h"
#include "kit/registry.h"

HomeController *HomeScreens::controller() {
    return kit::Registry::instance().find<HomeController>();
}
