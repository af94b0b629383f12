/*
 * Checks how moving between routes changes the stack and which controllers live along with it.
 * Entering a route runs its bindings, which register controllers in the shared registry; leaving
 * it takes those controllers away, except the ones registered as permanent. The small controller
 * classes have no behaviour and serve only as types to register and find. Navigator and registry
 * are shared by the tests, so the kit is reset and the route table set before each one.
 */
#include "kit/controller.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "support/test_support.h"

#include <QtTest>

namespace {

class SessionService : public kit::Controller {
    Q_OBJECT
};

class DashboardController : public kit::Controller {
    Q_OBJECT
};

class SharedController : public kit::Controller {
    Q_OBJECT
};

class SignInController : public kit::Controller {
    Q_OBJECT
};

} // namespace

using kit::Navigator;
using kit::Registry;

class TestNavigator : public QObject {
    Q_OBJECT

    static void dashboardBinding() {
        auto &registry = Registry::instance();
        // The dashboard is entered more than once in a test, while the service stays registered
        // from the first visit. The check avoids making a second service for a place already
        // taken.
        if (!registry.isRegistered<SessionService>())
            registry.put(new SessionService, true);
        registry.lazyPut<DashboardController>([] { return new DashboardController; });
        registry.lazyPut<SharedController>([] { return new SharedController; });
    }

    static void sharedBinding() {
        // Repeats a registration that dashboardBinding has already made, so that one route
        // registers the same type twice.
        Registry::instance().lazyPut<SharedController>([] { return new SharedController; });
    }

    static void signInBinding() {
        // With this option the factory survives the removal of the instance, so a later find can
        // make a fresh controller even when no sign-in route is on the stack.
        Registry::instance().lazyPut<SignInController>([] { return new SignInController; },
                                                       {.recreateAfterRemoval = true});
    }

private slots:
    void init() {
        testing_support::resetKit();
        Navigator::instance().setRoutes({
            {"/login-view", QUrl("qrc:/login.qml"), {&signInBinding}},
            {"/store-selection", QUrl("qrc:/stores.qml"), {&signInBinding}},
            {"/dashboard", QUrl("qrc:/dashboard.qml"), {&dashboardBinding, &sharedBinding}},
            {"/mobile-cart", QUrl("qrc:/cart.qml"), {}},
        });
    }

    void routeOperationsShapeTheStack() {
        auto &navigator = Navigator::instance();
        QSignalSpy pushed(&navigator, &Navigator::pushed);
        navigator.replaceAll("/login-view");
        QVERIFY(navigator.push("/store-selection", QVariantMap{{"from", "login"}}));
        QCOMPARE(navigator.stack(), (QStringList{"/login-view", "/store-selection"}));
        QCOMPARE(navigator.arguments().toMap().value("from").toString(), QString("login"));
        QCOMPARE(pushed.count(), 1);
        QCOMPARE(pushed.first().at(0).toUrl(), QUrl("qrc:/stores.qml"));

        navigator.replaceAll("/dashboard");
        navigator.push("/mobile-cart");
        // Replacing swaps the top entry and leaves the depth alone: the stack holds two routes
        // before and after, not three.
        QVERIFY(navigator.replace("/mobile-cart"));
        QCOMPARE(navigator.stack(), (QStringList{"/dashboard", "/mobile-cart"}));
        navigator.popUntil("/dashboard");
        QCOMPARE(navigator.currentRoute(), QString("/dashboard"));
        // The last route cannot be popped, and an unknown route cannot be pushed. Both calls
        // return false and leave the stack as it was.
        QVERIFY(!navigator.pop());
        QVERIFY(!navigator.push("/nowhere"));
        QCOMPARE(navigator.stack(), QStringList{"/dashboard"});
    }

    void routeControllersGoWithTheirRouteAndServicesStay() {
        auto &navigator = Navigator::instance();
        auto &registry = Registry::instance();
        navigator.replaceAll("/dashboard");
        QPointer<DashboardController> first = registry.find<DashboardController>();
        QVERIFY(first);
        QVERIFY(registry.find<SharedController>());
        // Registered by both bindings of the route, it exists once.
        QCOMPARE(registry.registrationOrder().count("SharedController"), 1);

        navigator.push("/mobile-cart");
        // A route pushed on top only covers the dashboard, so its controller remains the same
        // object.
        QCOMPARE(registry.find<DashboardController>(), first.data());

        navigator.replaceAll("/login-view");
        QVERIFY(!registry.isRegistered<DashboardController>());
        QVERIFY(registry.hasInstance<SessionService>());
        // The registration is gone at once, but the object itself may be deleted a little later,
        // so this check polls.
        QTRY_VERIFY(first.isNull());

        navigator.replaceAll("/dashboard");
        DashboardController *second = registry.find<DashboardController>();
        QVERIFY(second);
        QVERIFY(second != first.data());
    }

    void signInControllerIsMadeAgainAfterItsRoutesLeave() {
        auto &navigator = Navigator::instance();
        auto &registry = Registry::instance();
        navigator.replaceAll("/login-view");
        QPointer<SignInController> first = registry.find<SignInController>();
        navigator.push("/store-selection");
        // Both sign-in routes use the same binding. The second finds the type registered and
        // shares the existing instance.
        QCOMPARE(registry.find<SignInController>(), first.data());

        navigator.replaceAll("/dashboard");
        QVERIFY(!registry.hasInstance<SignInController>());
        QTRY_VERIFY(first.isNull());

        // Made from the kept factory while the dashboard is showing. Going back to the sign-in
        // route then drops this instance too, so sign-in does not begin with a leftover one.
        SignInController *again = registry.find<SignInController>();
        QVERIFY(again);
        navigator.replaceAll("/login-view");
        QVERIFY(!registry.hasInstance<SignInController>());
    }
};

QTEST_GUILESS_MAIN(TestNavigator)
#include "test_navigator.moc"
