#include "features/tables/widgets/tables_screens.h"

#include "features/tables/controller/table_cart_controller.h"
#include "features/tables/controller/table_controller.h"
#include "kit/registry.h"

namespace {

template <typename T> T *registered() {
    auto &registry = kit::Registry::instance();
    return registry.isRegistered<T>() ? registry.find<T>() : nullptr;
}

} // namespace

TableController *TablesScreens::list() {
    return registered<TableController>();
}

TableCartController *TablesScreens::cart() {
    return registered<TableCartController>();
}
