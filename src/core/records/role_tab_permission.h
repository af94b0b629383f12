#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

// One module's rights for a role, or for several roles merged. The same nine-key map serves the
// back office's JSON, the key-value box cache and a "user_permissions" row.
struct RoleTabPermission {
    qint64 permissionId = 0;
    qint64 roleId = 0;
    QString roleName;
    qint64 moduleId = 0;
    QString moduleName;
    bool canView = false;
    bool canAdd = false;
    bool canEdit = false;
    bool canDelete = false;

    // A permission of the back office; `roleId` and `roleName` are the enclosing role entry's,
    // used where the map has no role of its own.
    static RoleTabPermission fromJson(const json_fields::Json &json, qint64 roleId = 0,
                                      const QString &roleName = {});
    // A map of the box cache or a database row.
    static RoleTabPermission fromMap(const json_fields::Json &map);
    // The nine keys in order; ids as integers, rights as 1 or 0.
    json_fields::Json toJson() const;
    // This record with `other` of the same module: rights OR-ed, role names joined.
    RoleTabPermission merge(const RoleTabPermission &other) const;
    // None is false, a number is true unless 0; text only for "1" or "true" (trimmed, any case).
    static bool parseBool(const json_fields::Json &value);

    bool operator==(const RoleTabPermission &) const = default;
};
