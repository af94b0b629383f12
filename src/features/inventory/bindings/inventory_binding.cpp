/*
 * Registers a factory for the inventory controller unless one is already registered, so repeated
 * calls change nothing.
 */
#include "features/inventory/bindings/inventory_binding.h"

#include "features/inventory/controller/inventory_controller.h"
#include "kit/registry.h"

void InventoryBinding::dependencies() {
    auto &registry = kit::Registry::instance();
    if (!registry.isRegistered<InventoryController>())
        registry.lazyPut<InventoryController>([] { return new InventoryController; });
}
