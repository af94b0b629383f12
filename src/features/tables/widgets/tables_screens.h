#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class TableCartController;
class TableController;

Q_MOC_INCLUDE("features/tables/controller/table_cart_controller.h")
Q_MOC_INCLUDE("features/tables/controller/table_controller.h")

// How the tables screens reach their two controllers: by type, never by a name.
class TablesScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Each as the route's binding registered it, created on first use; null outside those routes. A
    // screen takes it once, when it is made, into a typed property.
    Q_INVOKABLE static TableController *list();
    Q_INVOKABLE static TableCartController *cart();

    // A card's actions, for the listed table of that id.
    Q_INVOKABLE static void tapTable(qint64 tableId);
    Q_INVOKABLE static void acceptTable(qint64 tableId);
    Q_INVOKABLE static void viewBill(qint64 tableId);
    Q_INVOKABLE static void addItems(qint64 tableId);
    Q_INVOKABLE static void openQrBooking();
};
