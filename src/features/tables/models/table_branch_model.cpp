/*
 * Reads a branch strictly by its id and leniently by its name, and writes both back under the keys
 * that reading tries first.
 */
#include "features/tables/models/table_branch_model.h"

using json_fields::Json;

std::optional<TableBranchModel> TableBranchModel::fromJson(const Json &object) {
    TableBranchModel branch;
    const Json &id = json_fields::member(object, "id");
    if (!id.is_null()) {
        // A number is cut to its integer part, so 3.7 gives 3, while text has to hold a whole
        // number.
        const auto read = id.is_number() ? json_fields::truncatedWhole(id) : json_fields::wholeNumber(id);
        if (!read)
            return std::nullopt;
        branch.id = *read;
    }
    branch.name = json_fields::present(object, "name") ? json_fields::text(object, "name")
                                                       : json_fields::text(object, "branch_name");
    return branch;
}

Json TableBranchModel::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["name"] = json_fields::toStd(name);
    return object;
}
