#pragma once

#include "core/json_fields/json_fields.h"

#include <optional>

// What the back office answered a table check by QR code: its body when that was a JSON object, and
// whether the answer was a 2xx.
struct QrCheckReply {
    std::optional<json_fields::Json> object;
    bool success = false;
};
