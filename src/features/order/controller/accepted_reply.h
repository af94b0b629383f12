#pragma once

#include "core/json_fields/json_fields.h"

#include <optional>
#include <string>

// The back office accepts a checkout call with a "status" of 200, as a number or as text.
inline bool isAcceptedReply(const std::optional<json_fields::Json> &reply) {
    if (!reply || !reply->is_object())
        return false;
    const auto &status = json_fields::member(*reply, "status");
    if (status.is_number())
        return status.get<double>() == 200;
    return status.is_string() && status.get<std::string>() == "200";
}
