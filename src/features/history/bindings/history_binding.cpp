#include "features/history/bindings/history_binding.h"

#include "features/history/controller/history_controller.h"
#include "features/history/repository/history_repository_impl.h"
#include "kit/registry.h"

void HistoryBinding::dependencies() {
    auto &registry = kit::Registry::instance();
    if (!registry.isRegistered<HistoryController>())
        registry.lazyPut<HistoryController>([] { return new HistoryController(new HistoryRepositoryImpl); });
    // The cart engine and the dashboard reload the lists through this interface.
    registry.implement<OrderHistoryRefresher, HistoryController>();
}
