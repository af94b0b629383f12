#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class InventoryController;

Q_MOC_INCLUDE("features/inventory/controller/inventory_controller.h")

// How the inventory screens reach their controller: by type, never by a name.
class InventoryScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The inventory controller as the route's binding registered it, created on first use; null
    // outside the dashboard and the inventory routes. A screen takes it once, when it is made, into
    // a typed property.
    Q_INVOKABLE static InventoryController *controller();
};
