/*
 * Gives QML the permission and connectivity services by asking the registry at each call, and
 * passes on the signal that the first frame is no longer held.
 */
#include "core/widgets/core_services.h"

#include "core/platform/window/first_frame.h"
#include "kit/registry.h"

CoreServices::CoreServices(QObject *parent)
    : QObject(parent) {
    connect(&FirstFrame::instance(), &FirstFrame::passed, this, &CoreServices::firstFrameDrawnChanged);
}

bool CoreServices::firstFrameDrawn() const {
    return !FirstFrame::instance().isHeld();
}

PermissionService *CoreServices::permissions() {
    return kit::Registry::instance().find<PermissionService>();
}

ConnectivityService *CoreServices::connectivity() {
    return kit::Registry::instance().find<ConnectivityService>();
}
