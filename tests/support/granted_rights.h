#pragma once

#include "core/platform/storage/app_storage.h"
#include "core/records/role_tab_permission.h"
#include "core/services/permission_service.h"
#include "kit/registry.h"
#include "support/await_task.h"

#include <nlohmann/json.hpp>

#include <QList>

namespace testing_support {

// A permission service, registered, holding the view right of `modules` only.
inline void grantOnly(const QList<int> &modules) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int module : modules) {
        RoleTabPermission permission;
        permission.roleId = 1;
        permission.moduleId = module;
        permission.canView = true;
        rows.push_back(permission.toJson());
    }
    // A module that is held but not viewable keeps the rights "loaded" when the list is empty.
    RoleTabPermission placeholder;
    placeholder.roleId = 1;
    placeholder.moduleId = 1;
    rows.push_back(placeholder.toJson());
    AppStorage::box().setValue(PermissionService::cacheKey, rows.dump());
    auto *service = kit::Registry::instance().put(new PermissionService, true);
    awaitTask(service->loadLocalPermissions());
}

} // namespace testing_support
