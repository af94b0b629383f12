#include "features/history/models/order_history_response_model.h"

using json_fields::Json;

OrderHistoryResponseModel OrderHistoryResponseModel::fromJson(const Json &json) {
    // Checked only: a reply whose status is not an integer is no page of the list.
    json_fields::strictInteger(json, "status");
    OrderHistoryResponseModel page;
    const Json &pagination = json_fields::member(json, "pagination");
    if (pagination.is_object())
        page.pagination = Pagination::fromJson(pagination);
    for (const Json &row : json_fields::listMember(json, "data"))
        page.data.append(OrderHistoryItem::fromJson(json_fields::requireObject(row, "An order row")));
    return page;
}
