#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class LoginController;

Q_MOC_INCLUDE("features/login/controller/login_controller.h")

// How the sign-in screens reach the sign-in flow: by type, never by a name.
class LoginScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The sign-in controller as the route's binding registered it, created on first use (and afresh
    // after the flow removed the last one); null outside the sign-in routes. A screen takes it once,
    // when it is made, into a typed property.
    Q_INVOKABLE static LoginController *controller();
};
