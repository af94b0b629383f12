#include "features/tables/bindings/table_binding.h"

#include "features/tables/controller/table_cart_controller.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/widgets/tables_dashboard_section.h"
#include "kit/registry.h"

void TableBinding::dependencies() {
    auto &registry = kit::Registry::instance();
    if (!registry.isRegistered<TableController>())
        registry.lazyPut<TableController>([] { return new TableController; });
    if (!registry.isRegistered<TableCartController>())
        registry.lazyPut<TableCartController>([] { return new TableCartController; });
    // The cart engine finds the table of its order in the list through this interface.
    registry.implement<TableListSource, TableController>();
    // The dashboard reloads the list when its tables tab is chosen.
    registry.implement<TableListReloader, TableController>();
    // The dashboard hosts the overview as its tab 11.
    if (!registry.isRegistered<TablesDashboardSection>())
        registry.lazyPut<TablesDashboardSection>([] { return new TablesDashboardSection; });
    registry.implement<DashboardSectionSource, TablesDashboardSection>();
    // The cart engine frees a paid table, and reads the handed-over and opened tables, through this one.
    registry.implement<TableCartAccess, TableCartController>();
}
