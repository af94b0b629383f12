#pragma once

#include "core/records/role_tab_permission.h"

#include <QList>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

// The back office's permission reply: one merged record per module, the user's roles and the user.
struct UserPermissionResponse {
    using Json = nlohmann::ordered_json;

    // The reply's "user" object; none when there is no object there.
    std::optional<Json> user;
    // In the order each module id first comes; modules met again are merged into the first.
    QList<RoleTabPermission> permissions;
    QStringList roleNames;
    QList<int> roleIds;

    static UserPermissionResponse fromJson(const Json &reply);
};
