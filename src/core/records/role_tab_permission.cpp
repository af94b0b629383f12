/*
 * Reads a permission map into a record, writes it back and folds two records into one. Both
 * factories share one reader, which falls back on the caller's role where the map gives none.
 * Rights are accepted as boolean, number or text but written as 1 or 0, which the reader takes
 * back unchanged. Merging returns a new record and leaves both inputs alone.
 */
#include "core/records/role_tab_permission.h"

namespace {

using json_fields::Json;

// The text form parsed as a whole number; absent or null count as "0", unparsable gives `fallback`.
qint64 wholeField(const Json &map, const char *key, qint64 fallback = 0) {
    const Json &value = json_fields::member(map, key);
    // Null is caught before the text form is taken, so a null "role_id" gives the enclosing role's
    // id.
    if (value.is_null())
        return fallback;
    return json_fields::parseWhole(json_fields::textForm(value)).value_or(fallback);
}

RoleTabPermission read(const Json &map, qint64 roleId, const QString &roleName) {
    RoleTabPermission permission;
    permission.permissionId = wholeField(map, "permission_id");
    permission.roleId = wholeField(map, "role_id", roleId);
    permission.roleName = json_fields::text(map, "role_name", roleName);
    permission.moduleId = wholeField(map, "module_id");
    permission.moduleName = json_fields::text(map, "module_name");
    permission.canView = RoleTabPermission::parseBool(json_fields::member(map, "can_view"));
    permission.canAdd = RoleTabPermission::parseBool(json_fields::member(map, "can_add"));
    permission.canEdit = RoleTabPermission::parseBool(json_fields::member(map, "can_edit"));
    permission.canDelete = RoleTabPermission::parseBool(json_fields::member(map, "can_delete"));
    return permission;
}

} // namespace

RoleTabPermission RoleTabPermission::fromJson(const Json &json, qint64 roleId, const QString &roleName) {
    return read(json, roleId, roleName);
}

RoleTabPermission RoleTabPermission::fromMap(const Json &map) {
    return read(map, 0, QString());
}

bool RoleTabPermission::parseBool(const Json &value) {
    if (value.is_null())
        return false;
    if (value.is_boolean())
        return value.get<bool>();
    // Compared as a double: 0.0 is false, 2 and 0.5 are true. The text "2" reaches the last test
    // instead and is false.
    if (value.is_number())
        return value.get<double>() != 0;
    const QString text = json_fields::textForm(value).trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true");
}

Json RoleTabPermission::toJson() const {
    return Json{{"permission_id", permissionId},
                {"role_id", roleId},
                {"role_name", roleName.toStdString()},
                {"module_id", moduleId},
                {"module_name", moduleName.toStdString()},
                {"can_view", canView ? 1 : 0},
                {"can_add", canAdd ? 1 : 0},
                {"can_edit", canEdit ? 1 : 0},
                {"can_delete", canDelete ? 1 : 0}};
}

RoleTabPermission RoleTabPermission::merge(const RoleTabPermission &other) const {
    RoleTabPermission merged = *this;
    if (moduleName.trimmed().isEmpty())
        merged.moduleName = other.moduleName;
    // An id of 0 counts as missing. Where both are set, this record's stays: role 3 merged with
    // role 5 keeps 3, even though both names are joined below.
    if (permissionId == 0)
        merged.permissionId = other.permissionId;
    if (roleId == 0)
        merged.roleId = other.roleId;
    if (moduleId == 0)
        merged.moduleId = other.moduleId;
    // Whole strings are compared: "Cashier" with "Waiter" gives "Cashier, Waiter", while equal
    // names are kept once.
    if (!roleName.isEmpty() && !other.roleName.isEmpty() && roleName != other.roleName)
        merged.roleName = roleName + QStringLiteral(", ") + other.roleName;
    else if (roleName.isEmpty())
        merged.roleName = other.roleName;
    merged.canView = canView || other.canView;
    merged.canAdd = canAdd || other.canAdd;
    merged.canEdit = canEdit || other.canEdit;
    merged.canDelete = canDelete || other.canDelete;
    return merged;
}
