/*
 * Ties route names to QML views compiled into the program and to the binding functions each view
 * is listed with. ValdrinApp::install hands the table to the navigator before it opens the login
 * route. Routes with an empty binding list rely on something that already exists when they open,
 * as the phone cart does with the dashboard's order controller.
 */
#include "app/app_pages.h"

#include "core/utils/app_routes.h"
#include "features/history/bindings/history_binding.h"
#include "features/home/bindings/home_binding.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/login/bindings/login_binding.h"
#include "features/report/bindings/report_binding.h"
#include "features/tables/bindings/table_binding.h"

namespace {

// `path` is relative to the Valdrin resource folder and begins with a module's folder:
// "Login/views/LoginView.qml" becomes "qrc:/Valdrin/Login/views/LoginView.qml". The bytes are read
// as Latin-1, so keep the paths to ASCII.
QUrl page(const char *path) {
    return QUrl(QStringLiteral("qrc:/Valdrin/") + QLatin1String(path));
}

} // namespace

// The table is built anew on each call and nothing here keeps it.
std::vector<kit::Route> AppPages::routes() {
    return {
        {AppRoutes::loginView, page("Login/views/LoginView.qml"), {&LoginBinding::dependencies}},
        {AppRoutes::storeSelection,
         page("Login/views/StoreSelectionView.qml"),
         {&LoginBinding::dependencies}},
        {AppRoutes::dashboard,
         page("Home/views/HomeView.qml"),
         {&HomeBinding::dependencies, &HistoryBinding::dependencies, &ReportBinding::dependencies,
          &TableBinding::dependencies}},
        {AppRoutes::tables, page("Tables/views/TableOverviewView.qml"), {&TableBinding::dependencies}},
        // The phone details page shares the dashboard's history controller.
        {AppRoutes::mobileOrderDetails,
         page("History/views/MobileOrderDetailsView.qml"),
         {&HistoryBinding::dependencies}},
        // The phone cart and checkout use the dashboard's order controller.
        {AppRoutes::mobileCart, page("Order/views/MobileCartView.qml"), {}},
        {AppRoutes::mobileCheckout, page("Order/views/MobileCheckoutView.qml"), {}},
        {AppRoutes::productListing,
         page("Inventory/views/ProductListingView.qml"),
         {&InventoryBinding::dependencies}},
        {AppRoutes::addProduct,
         page("Inventory/views/AddEditProductView.qml"),
         {&InventoryBinding::dependencies}},
        {AppRoutes::categoryListing,
         page("Inventory/views/CategoryListingView.qml"),
         {&InventoryBinding::dependencies}},
        {AppRoutes::addCategory,
         page("Inventory/views/AddEditCategoryView.qml"),
         {&InventoryBinding::dependencies}},
        {AppRoutes::addons, page("Inventory/views/AddonsView.qml"), {&InventoryBinding::dependencies}},
    };
}
