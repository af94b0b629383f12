#pragma once

#include <QObject>
#include <QUrl>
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

    // The screen and the phone top-bar actions of a tab another feature provides; empty when none does.
    Q_INVOKABLE static QUrl sectionScreen(int tab);
    Q_INVOKABLE static QUrl sectionBarActions(int tab);
};
