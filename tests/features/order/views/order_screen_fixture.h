#pragma once

#include "core/platform/connectivity/connectivity_source.h"
#include "core/services/permission_service.h"
#include "core/utils/app_routes.h"
#include "features/order/controller/order_controller.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "support/app_screen.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_repository.h"
#include "support/memory_token_vault.h"

#include <QCoreApplication>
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

// The back office the dashboard's start-up asks for the rights and the branches; an answer, whatever it
// is, keeps the screens online. It lives as long as the application.
inline FakeBackOffice *backOffice() {
    static FakeBackOffice *const office = [] {
        FakeBackOffice *started = testing_support::startFakeBackOffice().release();
        started->setParent(QCoreApplication::instance());
        return started;
    }();
    return office;
}

// The order controller over `repository`, registered with the rights service once its own start-up
// load has ended, and the program's window on the dashboard, `network` telling the connectivity;
// null when either did not come up.
inline OrderController *openOrderScreen(testing_support::AppScreen &screen, FakeConnectivitySource &network,
                                        std::unique_ptr<FakeOrderRepository> repository) {
    testing_support::installMemoryTokenVaultOnce();
    backOffice();
    ConnectivitySource::setCurrent(&network);
    kit::Registry::instance().put(new PermissionService, true);
    auto *order = new OrderController(std::move(repository));
    QSignalSpy startedUp(order, &OrderController::initialLoadFinished);
    kit::Registry::instance().put(order, true);
    if (startedUp.isEmpty() && !startedUp.wait(10000)) {
        qWarning("The order controller's start-up load did not end");
        return nullptr;
    }
    if (!screen.start())
        return nullptr;
    kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
    if (!QTest::qWaitFor([&] { return screen.shown(QStringLiteral("homeView")); })) {
        qWarning("The dashboard did not show");
        return nullptr;
    }
    return order;
}

} // namespace order_screen_fixture
