#include "features/home/bindings/home_binding.h"

#include "core/services/barcode_scanner_service.h"
#include "core/services/connectivity_service.h"
#include "features/home/controller/dashboard_drawer_source.h"
#include "features/home/controller/home_controller.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/order/bindings/order_binding.h"
#include "kit/registry.h"

void HomeBinding::dependencies() {
    auto &registry = kit::Registry::instance();
    if (!registry.isRegistered<ConnectivityService>())
        registry.put(new ConnectivityService, true);
    if (!registry.isRegistered<BarcodeScannerService>())
        registry.put(new BarcodeScannerService, true);
    if (!registry.isRegistered<HomeController>())
        registry.lazyPut<HomeController>([] { return new HomeController; });
    OrderBinding::dependencies();
    // The dashboard's inventory tabs and the inventory routes share one instance.
    InventoryBinding::dependencies();
    registry.implement<DashboardContext, HomeController>();
    // The cart engine reads the store's plan and reloads the shown name after a language switch.
    registry.implement<DashboardStoreInfo, HomeController>();
    // Both navigation drawers read the dashboard and the user through this one.
    if (!registry.isRegistered<DashboardDrawerSource>())
        registry.lazyPut<DashboardDrawerSource>([] { return new DashboardDrawerSource; });
    registry.implement<NavigationDrawerSource, DashboardDrawerSource>();
    // Sign-in tells the dashboard how many stores the account has.
    registry.implement<StoreCountListener, HomeController>();
}
