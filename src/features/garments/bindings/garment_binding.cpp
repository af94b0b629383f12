/*
 * Puts a lazily made garment controller in the registry unless one is registered already, then
 * names that same type as the implementation of two interfaces.
 */
#include "features/garments/bindings/garment_binding.h"

#include "features/garments/controller/garment_controller.h"
#include "kit/registry.h"

void GarmentBinding::dependencies() {
    auto &registry = kit::Registry::instance();
    if (!registry.isRegistered<GarmentController>())
        registry.lazyPut<GarmentController>([] { return new GarmentController; });
    registry.implement<ScannedBarcodeHandler, GarmentController>();
    registry.implement<GarmentCartAccess, GarmentController>();
}
