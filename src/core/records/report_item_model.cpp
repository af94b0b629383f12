/*
 * Maps one report line to and from JSON, sharing the name lookup with the group.
 */
#include "core/records/report_item_model.h"

#include "core/records/report_group_model.h"

ReportItemModel ReportItemModel::fromJson(const json_fields::Json &json) {
    ReportItemModel item;
    item.name = ReportGroupModel::nameOf(json);
    // The amount stays text throughout, so its decimals are kept as received.
    item.amount = json_fields::text(json, "amount", QStringLiteral("0.000"));
    const json_fields::Json &quantity = json_fields::member(json, "quantity");
    // Both 3 and "3" give 3; a fraction such as 2.5, a boolean or null leaves the default 0.
    if (quantity.is_number_integer())
        item.quantity = json_fields::wholeNumber(quantity).value_or(0);
    else if (quantity.is_string())
        item.quantity =
            json_fields::parseWhole(json_fields::toQString(quantity.get<std::string>())).value_or(0);
    return item;
}

json_fields::Json ReportItemModel::toJson() const {
    const std::string text = name.toStdString();
    return json_fields::Json{
        {"trans_name", text}, {"name", text}, {"amount", amount.toStdString()}, {"quantity", quantity}};
}
