#pragma once

#include "core/platform/storage/app_storage.h"
#include "core/records/role_tab_permission.h"
#include "core/services/permission_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "kit/registry.h"
#include "support/await_task.h"

#include <nlohmann/json.hpp>

#include <QList>

namespace testing_support {

// The back office's rights reply for an administrator with every right on the modules the dashboard's
// drawers list.
inline nlohmann::ordered_json administratorRightsReply() {
    using Json = nlohmann::ordered_json;
    Json permissions = Json::array();
    for (int module : {35, 36, 41, 47, 56, 65, 67, 68, 69})
        permissions.push_back(Json{{"role_id", 2},
                                   {"role_name", "Manager"},
                                   {"module_id", module},
                                   {"can_view", 1},
                                   {"can_add", 1},
                                   {"can_edit", 1},
                                   {"can_delete", 1}});
    return Json{
        {"message", "Permissions fetched"},
        {"user", Json{{"id", 7}, {"username", "mona"}, {"admin_panel", "1"}}},
        {"role_tabs_permissions",
         Json::array({Json{{"role_id", 2}, {"role_name", "Manager"}, {"permissions", permissions}}})}};
}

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

// A permission service, registered, with the admin panel open and the view right of `module` alone,
// with the add, edit and delete rights asked for.
inline PermissionService *grantModuleRights(int module, bool add, bool edit, bool remove) {
    RoleTabPermission permission;
    permission.roleId = 1;
    permission.moduleId = module;
    permission.canView = true;
    permission.canAdd = add;
    permission.canEdit = edit;
    permission.canDelete = remove;
    nlohmann::ordered_json rows = nlohmann::ordered_json::array({permission.toJson()});
    AppStorage::box().setValue(PermissionService::cacheKey, rows.dump());
    awaitTask(SharedPref::setAdminAccess(1));
    auto *service = kit::Registry::instance().put(new PermissionService, true);
    awaitTask(service->loadLocalPermissions());
    awaitTask(service->setAdminAccess(1));
    return service;
}

} // namespace testing_support
