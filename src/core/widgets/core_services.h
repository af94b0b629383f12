#pragma once

#include "core/services/connectivity_service.h"
#include "core/services/permission_service.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// How screens reach the long-lived services of core: by type, never by a name.
class CoreServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The program's first frame is on screen (always, where no start-up holds it): what the first
    // frame does not show (a picture decoded beside it) waits for this.
    Q_PROPERTY(bool firstFrameDrawn READ firstFrameDrawn NOTIFY firstFrameDrawnChanged)
public:
    explicit CoreServices(QObject *parent = nullptr);

    bool firstFrameDrawn() const;

    // The registered service, or null before start-up (or the dashboard) registered it. A screen
    // takes it once, when it is made, into a typed property.
    Q_INVOKABLE static PermissionService *permissions();
    Q_INVOKABLE static ConnectivityService *connectivity();

signals:
    void firstFrameDrawnChanged();
};

// The services live in a layer below this module; these make their types known to QML, so screens
// and qmllint see their properties and methods. Only the registry makes them.
struct PermissionServiceForQml {
    Q_GADGET
    QML_FOREIGN(PermissionService)
    QML_NAMED_ELEMENT(PermissionService)
    QML_UNCREATABLE("Registered at start-up")
};

struct ConnectivityServiceForQml {
    Q_GADGET
    QML_FOREIGN(ConnectivityService)
    QML_NAMED_ELEMENT(ConnectivityService)
    QML_UNCREATABLE("Registered by the dashboard's binding")
};
