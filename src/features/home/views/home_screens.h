#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class HomeController;

Q_MOC_INCLUDE("features/home/controller/home_controller.h")

// How the dashboard's screens reach its controller: by type, never by a name.
class HomeScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The dashboard's controller as its route's binding registered it, created on first use; null
    // outside that route. A screen takes it once, when it is made, into a typed property.
    Q_INVOKABLE static HomeController *controller();
};
