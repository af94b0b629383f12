/*
 * Asks the registry afresh on each call and keeps no pointer of its own.
 */
#include "features/inventory/views/inventory_screens.h"

#include "features/inventory/controller/inventory_controller.h"
#include "kit/registry.h"

InventoryController *InventoryScreens::controller() {
    return kit::Registry::instance().find<InventoryController>();
}
