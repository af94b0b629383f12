/*
 * Exercises the shared registry that makes, finds and removes controllers by type, by name or by
 * an interface they implement. A registration holds either a ready object or a factory that runs
 * at the first find, and it may belong to a numbered owner whose removal takes its controllers
 * along. Interface look-ups need two separate steps, a declaration that a class implements the
 * interface and a registration of that class. Two of the test controllers write their opening and
 * closing to a common log, from which the order of calls is read.
 */
#include "kit/controller.h"
#include "kit/registry.h"
#include "support/test_support.h"

#include <QtTest>

namespace {

// Shared by Alpha and Beta, so that the order between controllers can be checked as well as the
// calls themselves.
QStringList lifecycle;

class Alpha : public kit::Controller {
    Q_OBJECT
public:
    void onInit() override { lifecycle.append("init Alpha"); }
    void onClose() override { lifecycle.append("close Alpha"); }
};

class Beta : public kit::Controller {
    Q_OBJECT
public:
    void onInit() override { lifecycle.append("init Beta"); }
    void onClose() override { lifecycle.append("close Beta"); }
};

// An interface a lower module declares and an upper one implements.
class Greeter {
public:
    virtual ~Greeter() = default;
    virtual QString greeting() const = 0;
};

// With two base classes, the Greeter part of the object need not have the same address as the
// controller part.
class Gamma : public kit::Controller, public Greeter {
    Q_OBJECT
public:
    QString greeting() const override { return QStringLiteral("hello"); }
};

class Delta : public kit::Controller, public Greeter {
    Q_OBJECT
public:
    QString greeting() const override { return QStringLiteral("hi"); }
};

} // namespace

using kit::Registry;

class TestRegistry : public QObject {
    Q_OBJECT

private slots:
    void init() {
        testing_support::resetKit();
        // Cleared after the reset, since closing controllers left from the previous test could
        // still write to the log.
        lifecycle.clear();
    }

    void anImplementationIsFoundByItsInterface() {
        auto &registry = Registry::instance();
        QCOMPARE(registry.findImplementation<Greeter>(), nullptr);
        registry.implement<Greeter, Gamma>();
        // Declared but not registered: still nothing to reach.
        QCOMPARE(registry.findImplementation<Greeter>(), nullptr);
        int made = 0;
        registry.lazyPut<Gamma>([&made] {
            ++made;
            return new Gamma;
        });
        Greeter *greeter = registry.findImplementation<Greeter>();
        QVERIFY(greeter != nullptr);
        QCOMPARE(made, 1);
        QCOMPARE(greeter->greeting(), QStringLiteral("hello"));
        // The cast adjusts the pointer to the Greeter part. The registry has to make the same
        // adjustment; a controller pointer merely taken for a Greeter would not match.
        QCOMPARE(greeter, static_cast<Greeter *>(registry.find<Gamma>()));
        // Removing the registration is enough to end the interface look-up, although the
        // declaration still stands.
        registry.remove<Gamma>(true);
        QCOMPARE(registry.findImplementation<Greeter>(), nullptr);
    }

    // Asking for an existing implementation never makes a lazy one.
    void anExistingImplementationIsNotMade() {
        auto &registry = Registry::instance();
        registry.implement<Greeter, Gamma>();
        int made = 0;
        registry.lazyPut<Gamma>([&made] {
            ++made;
            return new Gamma;
        });
        QCOMPARE(registry.existingImplementation<Greeter>(), nullptr);
        QCOMPARE(made, 0);
        Greeter *greeter = registry.findImplementation<Greeter>();
        // Once a find has made the controller, the look-up that never makes one returns that same
        // object.
        QCOMPARE(registry.existingImplementation<Greeter>(), greeter);
        QCOMPARE(made, 1);
        registry.remove<Gamma>(true);
        QCOMPARE(registry.existingImplementation<Greeter>(), nullptr);
    }

    // Two types answer as one interface: a single look-up gets the one declared last, the list
    // every registered one in the order of declaration, and a declaration repeated moves to the end.
    void severalImplementationsOfOneInterface() {
        auto &registry = Registry::instance();
        registry.implement<Greeter, Gamma>();
        registry.implement<Greeter, Delta>();
        QVERIFY(!registry.hasImplementation<Greeter>());
        QVERIFY(registry.findImplementations<Greeter>().empty());
        registry.lazyPut<Delta>([] { return new Delta; });
        // A lazy registration counts as an implementation, and asking whether there is one does
        // not run the factory.
        QVERIFY(registry.hasImplementation<Greeter>());
        QVERIFY(!registry.hasInstance<Delta>());
        QCOMPARE(registry.findImplementation<Greeter>()->greeting(), QStringLiteral("hi"));
        registry.put(new Gamma);
        auto greetings = [&registry] {
            QStringList texts;
            for (Greeter *greeter : registry.findImplementations<Greeter>())
                texts.append(greeter->greeting());
            return texts;
        };
        // Gamma was registered after Delta but declared before it, so "hello" comes first:
        // declaration order decides, not registration order.
        QCOMPARE(greetings(), (QStringList{"hello", "hi"}));
        registry.implement<Greeter, Gamma>();
        QCOMPARE(greetings(), (QStringList{"hi", "hello"}));
        QCOMPARE(registry.findImplementation<Greeter>()->greeting(), QStringLiteral("hello"));
        registry.remove<Gamma>(true);
        QCOMPARE(greetings(), QStringList{"hi"});
        // The single look-up goes to the last declaration, now Gamma, and does not fall back to
        // Delta when Gamma is not registered. The list still finds Delta.
        QCOMPARE(registry.findImplementation<Greeter>(), nullptr);
    }

    void resetForgetsTheImplementations() {
        auto &registry = Registry::instance();
        registry.implement<Greeter, Gamma>();
        registry.reset();
        registry.put(new Gamma);
        // Registering the class again does not bring its declaration back; after a reset both
        // steps are needed.
        QCOMPARE(registry.findImplementation<Greeter>(), nullptr);
    }

    void lazyRegistrationCreatesAtFirstFind() {
        auto &registry = Registry::instance();
        int made = 0;
        registry.lazyPut<Alpha>([&] {
            ++made;
            return new Alpha;
        });
        QVERIFY(registry.isRegistered<Alpha>());
        QVERIFY(!registry.hasInstance<Alpha>());
        QCOMPARE(made, 0);
        Alpha *first = registry.find<Alpha>();
        QVERIFY(first);
        QCOMPARE(registry.find<Alpha>(), first);
        QCOMPARE(made, 1);
        // Two finds gave one init entry: onInit runs when the object is made, not at each look-up.
        QCOMPARE(lifecycle, QStringList{"init Alpha"});
    }

    void firstRegistrationWins() {
        auto &registry = Registry::instance();
        auto *kept = registry.put(new Alpha);
        QPointer<Alpha> newcomer = new Alpha;
        QCOMPARE(registry.put(newcomer.data()), kept);
        // The registry takes ownership of what it is handed, even when the type is taken: the
        // newcomer is deleted within the call. Callers must go on with the returned pointer, not
        // the one they passed in.
        QVERIFY(newcomer.isNull());
        registry.lazyPut<Alpha>([] { return new Alpha; });
        QCOMPARE(registry.find<Alpha>(), kept);
    }

    void registrationByNameIsSeenWithoutCreating() {
        auto &registry = Registry::instance();
        registry.lazyPut<Beta>([] { return new Beta; });
        // The name is the bare class name, without its namespace.
        QVERIFY(registry.isRegistered(QStringLiteral("Beta")));
        QVERIFY(!registry.hasInstance<Beta>());
        QVERIFY(!registry.isRegistered(QStringLiteral("Alpha")));
        registry.remove<Beta>();
        QVERIFY(!registry.isRegistered(QStringLiteral("Beta")));
    }

    void removingAnOwnerClosesItsControllersNewestFirst() {
        auto &registry = Registry::instance();
        {
            // Registrations made while the scope lives belong to owner 7. The finds come after the
            // scope has ended, so ownership follows the registration and not the moment of
            // creation.
            Registry::OwnerScope scope(registry, 7);
            registry.lazyPut<Alpha>([] { return new Alpha; });
            registry.lazyPut<Beta>([] { return new Beta; });
        }
        QPointer<Alpha> alpha = registry.find<Alpha>();
        registry.find<Beta>();
        registry.removeOwnedBy(7);
        QVERIFY(!registry.isRegistered<Alpha>());
        QVERIFY(!registry.isRegistered<Beta>());
        // Closing runs against the order of making, so a controller can still use an older one in
        // its onClose.
        QCOMPARE(lifecycle, (QStringList{"init Alpha", "init Beta", "close Beta", "close Alpha"}));
        QTRY_VERIFY(alpha.isNull());
    }

    void permanentRegistrationsOutliveTheirRoute() {
        auto &registry = Registry::instance();
        {
            Registry::OwnerScope scope(registry, 3);
            registry.put(new Alpha, true);
        }
        registry.removeOwnedBy(3);
        QVERIFY(registry.hasInstance<Alpha>());
        // A plain remove refuses a permanent registration and returns false; passing true forces
        // it.
        QVERIFY(!registry.remove<Alpha>());
        QVERIFY(registry.remove<Alpha>(true));
    }

    void recreatableControllerComesBackFreshAfterRemoval() {
        auto &registry = Registry::instance();
        int made = 0;
        auto factory = [&] {
            ++made;
            return new Alpha;
        };
        {
            Registry::OwnerScope scope(registry, 1);
            registry.lazyPut<Alpha>(factory, {.recreateAfterRemoval = true});
        }
        QPointer<Alpha> first = registry.find<Alpha>();
        registry.removeOwnedBy(1);
        // The type stays registered without an instance: the object went with its owner, the
        // factory stayed.
        QVERIFY(registry.isRegistered<Alpha>());
        QVERIFY(!registry.hasInstance<Alpha>());

        // The next route that registers it again owns the new instance.
        {
            // The factory is still registered from owner 1, yet this second registration is not
            // lost: it hands the type to owner 2. Were it ignored, the removal of owner 2 below
            // would leave the new instance behind.
            Registry::OwnerScope scope(registry, 2);
            registry.lazyPut<Alpha>(factory, {.recreateAfterRemoval = true});
        }
        Alpha *second = registry.find<Alpha>();
        QVERIFY(second);
        // One run of the factory for each owner's instance, none for the repeated registration.
        QCOMPARE(made, 2);
        QTRY_VERIFY(first.isNull());
        registry.removeOwnedBy(2);
        QVERIFY(!registry.hasInstance<Alpha>());
    }

    void registrationOrderIsKept() {
        auto &registry = Registry::instance();
        registry.put(new Beta, true);
        registry.lazyPut<Alpha>([] { return new Alpha; });
        // Ready and lazy registrations share one order, and a lazy one takes its place when
        // registered, not when made.
        QCOMPARE(registry.registrationOrder(), (QStringList{"Beta", "Alpha"}));
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "test_registry.moc"
