#include "core/widgets/core_services.h"

#include "kit/registry.h"

PermissionService *CoreServices::permissions() {
    return kit::Registry::instance().find<PermissionService>();
}

ConnectivityService *CoreServices::connectivity() {
    return kit::Registry::instance().find<ConnectivityService>();
}
