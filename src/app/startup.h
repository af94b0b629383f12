#pragma once

#include <qcoro/qcorotask.h>

class QQmlApplicationEngine;
class QuickWindowOps;

// The start-up sequence after the application object exists.
class Startup {
public:
    // Registers the services that live for the whole run, in their fixed order.
    static QCoro::Task<void> registerServices();
    // Everything from opening the key-value box to the root application on screen.
    static QCoro::Task<void> run(QQmlApplicationEngine &engine, QuickWindowOps &window);
};
