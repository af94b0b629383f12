// The least forms of the catalogue reloads that run after an order: each completes at once until the
// catalogue loaders take their place.
#include "features/order/controller/order_controller.h"

QCoro::Task<void> OrderController::loadProducts(bool) {
    co_return;
}

QCoro::Task<void> OrderController::loadMostSellingProducts() {
    co_return;
}

QCoro::Task<void> OrderController::loadCategories() {
    co_return;
}
