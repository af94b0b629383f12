/*
 * Maps a report block to and from JSON, handing each line to ReportItemModel, which in turn uses
 * nameOf here for its own name.
 */
#include "core/records/report_group_model.h"

QString ReportGroupModel::nameOf(const json_fields::Json &json) {
    if (json_fields::present(json, "trans_name"))
        return json_fields::text(json, "trans_name");
    return json_fields::text(json, "name");
}

ReportGroupModel ReportGroupModel::fromJson(const json_fields::Json &json) {
    ReportGroupModel group;
    group.name = nameOf(json);
    // Lines keep their order, and a single non-object fails the group.
    for (const json_fields::Json &item : json_fields::listMember(json, "data"))
        group.data.append(ReportItemModel::fromJson(json_fields::requireObject(item, "A report line")));
    return group;
}

json_fields::Json ReportGroupModel::toJson() const {
    json_fields::Json items = json_fields::Json::array();
    for (const ReportItemModel &item : data)
        items.push_back(item.toJson());
    const std::string text = name.toStdString();
    // The name goes out under both keys, so either lookup in nameOf finds it.
    return json_fields::Json{{"trans_name", text}, {"name", text}, {"data", items}};
}
