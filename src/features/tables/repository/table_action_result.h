#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

// The outcome of an accept or an add: done with the reply's object, or not, with the back office's own
// words when it said why.
struct TableActionResult {
    bool done = false;
    json_fields::Json reply = json_fields::Json::object();
    // The reply's "message" when the back office answered 2xx but refused; empty otherwise.
    QString refusal;
};
