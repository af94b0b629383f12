/*
 * Converts a staff record between JSON and its struct; reply elements and stored rows use the same
 * keys, so one reader serves both.
 */
#include "features/order/models/staff_model.h"

using namespace json_fields;

StaffModel StaffModel::fromJson(const Json &json) {
    requireObject(json, "a member of staff");
    return StaffModel{truncatedNumber(json, "id"), text(json, "username")};
}

StaffModel StaffModel::fromMap(const Json &row) {
    return fromJson(row);
}

Json StaffModel::toMap() const {
    Json row = Json::object();
    row["id"] = id;
    row["username"] = toStd(username);
    return row;
}
