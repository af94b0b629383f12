#pragma once

#include "core/services/permission_service.h"
#include "core/utils/app_routes.h"
#include "features/order/controller/order_controller.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "support/app_screen.h"
#include "support/fake_order_repository.h"
#include "support/memory_token_vault.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// What the order screen tests share: a product as the catalogue lists it, the cart engine over a
// repository that notes every call, and the program's window on the dashboard.
namespace order_screen_fixture {

inline ProductModel product(qint64 id, const QString &title, double price) {
    ProductModel made;
    made.id = id;
    made.title = title;
    made.title_ar = title;
    made.price = price;
    made.quantity = QStringLiteral("100");
    made.product_qty_type = QStringLiteral("yes");
    made.category_id = 1;
    return made;
}

// The order controller registered with the rights service, once its own start-up load has ended;
// null when that load did not end.
inline OrderController *startOrderController(std::unique_ptr<FakeOrderRepository> repository) {
    testing_support::installMemoryTokenVaultOnce();
    kit::Registry::instance().put(new PermissionService, true);
    auto *order = new OrderController(std::move(repository));
    QSignalSpy startedUp(order, &OrderController::initialLoadFinished);
    kit::Registry::instance().put(order, true);
    return !startedUp.isEmpty() || startedUp.wait(10000) ? order : nullptr;
}

// The root window started and on the dashboard; false when the dashboard did not show.
inline bool openDashboard(testing_support::AppScreen &screen) {
    if (!screen.start())
        return false;
    kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
    return QTest::qWaitFor([&] { return screen.shown(QStringLiteral("homeView")); });
}

} // namespace order_screen_fixture
