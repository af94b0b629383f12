/*
 * Flattens the reply's list of roles into one list of rights with a single record per module,
 * collecting role ids and names on the way. Entries of the wrong kind are skipped rather than
 * failing the whole reply, and the user object is read even when the roles are missing.
 */
#include "core/services/permissions/user_permission_response.h"

#include "core/json_fields/json_fields.h"

namespace {

// A whole decimal integer from any value's text form; 0 when it does not read as one.
qint64 integerOf(const nlohmann::ordered_json &value) {
    if (value.is_null())
        return 0;
    bool ok = false;
    // The text "42" gives 42, while "4x" sets ok to false and gives 0.
    const qint64 number = json_fields::textForm(value).toLongLong(&ok);
    return ok ? number : 0;
}

} // namespace

UserPermissionResponse UserPermissionResponse::fromJson(const Json &reply) {
    UserPermissionResponse response;
    const Json &roles = json_fields::member(reply, "role_tabs_permissions");
    if (roles.is_array()) {
        for (const auto &role : roles) {
            if (!role.is_object())
                continue;
            const qint64 roleId = integerOf(json_fields::member(role, "role_id"));
            const QString roleName = json_fields::text(role, "role_name");
            // 0 means the id was missing or unreadable, so it is not listed, though the role's
            // rights are still read below.
            if (roleId != 0 && !response.roleIds.contains(int(roleId)))
                response.roleIds.append(int(roleId));
            // Names drop duplicates separately from ids: roles 3 and 4, both called "Cashier",
            // give two ids and one name. Do not pair the two lists by index.
            if (!roleName.isEmpty() && !response.roleNames.contains(roleName))
                response.roleNames.append(roleName);

            QList<RoleTabPermission> read;
            const Json &permissions = json_fields::member(role, "permissions");
            if (permissions.is_array()) {
                for (const auto &permission : permissions) {
                    if (permission.is_object())
                        read.append(RoleTabPermission::fromJson(permission, roleId, roleName));
                }
            } else {
                // Without a "permissions" array the role entry is itself read as one right, so
                // flat rows work too.
                read.append(RoleTabPermission::fromJson(role));
            }

            for (const auto &permission : std::as_const(read)) {
                if (permission.moduleId == 0)
                    continue;
                // If module 36 comes under two roles, the second record is merged into the first,
                // which keeps its place in the list.
                auto held = std::find_if(
                    response.permissions.begin(), response.permissions.end(),
                    [&](const RoleTabPermission &p) { return p.moduleId == permission.moduleId; });
                if (held == response.permissions.end())
                    response.permissions.append(permission);
                else
                    *held = held->merge(permission);
            }
        }
    }
    const Json &user = json_fields::member(reply, "user");
    if (user.is_object())
        response.user = user;
    return response;
}
