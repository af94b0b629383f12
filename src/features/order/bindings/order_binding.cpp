#include "features/order/bindings/order_binding.h"

#include "features/order/controller/order_controller.h"
#include "features/order/widgets/product_form_dialogs.h"
#include "kit/registry.h"

void OrderBinding::dependencies() {
    auto &registry = kit::Registry::instance();
    if (!registry.isRegistered<OrderController>())
        registry.lazyPut<OrderController>([] {
            auto *controller = new OrderController;
            controller->setProductDialogs(std::make_unique<ProductFormDialogs>());
            return controller;
        });
    // Core's picture resolution reaches the store's website through this interface.
    registry.implement<WebsiteBaseSource, OrderController>();
    // The connectivity service hands the return of the network to the cart engine through this one.
    registry.implement<ConnectionRestoredListener, OrderController>();
    // Order history reads the open order and loads a restored draft through this one.
    registry.implement<CartOrderAccess, OrderController>();
    // The logout confirmation signs out through the cart engine.
    registry.implement<SignOutHandler, OrderController>();
    // The barcode scanner hands its codes to the cart engine first.
    registry.implement<ScannedBarcodeHandler, OrderController>();
    // The tables hand a table's order over to checkout through this one.
    registry.implement<DineInHandover, OrderController>();
    // The dashboard and the inventory read the catalogue again through this one.
    registry.implement<CatalogueReloader, OrderController>();
    // The dashboard sends kept sales before a switch and drops the cart after it through this one.
    registry.implement<BranchSwitchSales, OrderController>();
    // The navigation drawer shows the signed-in user through this one.
    registry.implement<SignedInUser, OrderController>();
    // The garment cart mirror follows the engine's cart through this one.
    registry.implement<OrderCartView, OrderController>();
}
