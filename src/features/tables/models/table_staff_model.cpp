/*
 * Reads a staff member with a name suited to the interface language, and writes the record back to
 * JSON. Reading walks one of two key orders until a name that is not blank turns up.
 */
#include "features/tables/models/table_staff_model.h"

#include "features/tables/models/table_fields.h"

#include <array>

using json_fields::Json;

namespace {

// The candidates after the language's own, in the order they are tried.
constexpr std::array arabicOrder{"name_ar",      "name_en",    "name",    "full_name",
                                 "cashier_name", "staff_name", "username"};
constexpr std::array otherOrder{"name_en",      "name",       "name_ar", "full_name",
                                "cashier_name", "staff_name", "username"};

} // namespace

TableStaffModel TableStaffModel::fromJson(const Json &object, const QString &languageCode) {
    TableStaffModel staff;
    staff.id = table_fields::whole(object, {"id", "user_id", "staff_id", "order_processed_by"}, 0);
    // Only the exact code "ar" picks the Arabic order; a code such as "ar_EG" gets the other one.
    const auto &order = languageCode == QLatin1String("ar") ? arabicOrder : otherOrder;
    for (const char *key : order) {
        const auto candidate = json_fields::optionalText(object, key);
        // A blank "name_ar" does not end the search, so "name_en" is tried next. If every
        // candidate is blank, the name stays empty.
        if (candidate && !candidate->trimmed().isEmpty()) {
            staff.name = candidate->trimmed();
            break;
        }
    }
    return staff;
}

Json TableStaffModel::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["name"] = json_fields::toStd(name);
    object["username"] = json_fields::toStd(name);
    return object;
}
