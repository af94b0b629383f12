#include "features/inventory/views/inventory_screens.h"

#include "features/inventory/controller/inventory_controller.h"
#include "kit/registry.h"

InventoryController *InventoryScreens::controller() {
    auto &registry = kit::Registry::instance();
    return registry.isRegistered<InventoryController>() ? registry.find<InventoryController>() : nullptr;
}
