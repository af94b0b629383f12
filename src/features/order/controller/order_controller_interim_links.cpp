// The least forms of what checkout needs of the sync worker and the catalogue loaders: the barrier,
// the server-cart reload and the catalogue reloads complete at once; the id store and the queue reset
// are whole.
#include "features/order/controller/order_controller.h"

#include "core/utils/shared_prefrence/shared_pref.h"
#include "kit/scheduler.h"

QCoro::Task<void> OrderController::ensureCartSynced() {
    co_return;
}

QCoro::Task<void> OrderController::fetchAndSyncCart(bool, bool) {
    co_return;
}

QCoro::Task<void> OrderController::_persistCurrentOrderId(QString orderId) {
    setCurrentOrderId(orderId);
    try {
        co_await SharedPref::setCurrentOrderId(orderId);
    } catch (const std::exception &) {
    }
}

void OrderController::_resetCartSyncState() {
    for (const kit::Scheduler::TimerId timer : std::as_const(debounceTimers))
        kit::Scheduler::current().cancel(timer);
    debounceTimers.clear();
    pendingOps.clear();
    syncQueue.clear();
    resolvedTempIds.clear();
    inFlightLineKey.reset();
    pendingDiscountRemoval = false;
    pendingDeliveryRemoval = false;
    ++cartVersion;
}

bool OrderController::_hasPendingCartSync() const {
    return !debounceTimers.isEmpty() || !pendingOps.empty() || !syncQueue.isEmpty() || isSyncing ||
           pendingDiscountRemoval || pendingDeliveryRemoval;
}

QCoro::Task<void> OrderController::loadProducts(bool) {
    co_return;
}

QCoro::Task<void> OrderController::loadMostSellingProducts() {
    co_return;
}

QCoro::Task<void> OrderController::loadCategories() {
    co_return;
}
