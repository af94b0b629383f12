#pragma once

#include "app/valdrin_app.h"
#include "core/platform/window/quick_window_ops.h"
#include "features/order/controller/order_controller.h"
#include "kit/registry.h"
#include "support/fake_back_office.h"
#include "support/fake_order_repository.h"
#include "support/quick_screen.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The program's window at 1280 × 800 over a registered order controller whose start-up load has
// ended, with a fake back office on 127.0.0.1 for every call it makes.
struct OrderScreenWindow {
    // First, so the controller's own start-up calls (categories, staff) never leave the machine.
    std::unique_ptr<FakeBackOffice> office = [] {
        auto made = std::make_unique<FakeBackOffice>();
        qputenv("VALDRIN_BACKOFFICE_URL", made->baseUrl().toUtf8());
        return made;
    }();
    QQmlApplicationEngine engine;
    QuickWindowOps windowOps;
    QQuickWindow *window = nullptr;
    testing_support::QuickScreen screen;
    OrderController *order = nullptr;

    OrderScreenWindow() {
        auto *made = new OrderController(std::make_unique<FakeOrderRepository>());
        QSignalSpy startedUp(made, &OrderController::initialLoadFinished);
        order = kit::Registry::instance().put(made, true);
        // The start-up load replaces the grid when it ends: the benchmarks fill it after that.
        if (startedUp.isEmpty() && !startedUp.wait(10000))
            qWarning("The order controller's start-up load did not end.");
        engine.addImportPath(QStringLiteral("qrc:/"));
        ValdrinApp::start(engine, windowOps);
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        screen.setWindow(window);
        window->resize(1280, 800);
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("The order screen window was not shown.");
    }
};
