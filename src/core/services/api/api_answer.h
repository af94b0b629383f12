#pragma once

#include "core/services/api/api_result.h"

#include <nlohmann/json.hpp>

// What the order path concludes from one finished call, the same rule for every call that changes an
// order: live, in a replay, or the cart read that comes before paying again.
enum class ApiAnswer {
    // A 2xx whose body says no error: the back office carried the request out.
    done,
    // Any other 4xx, or a 2xx whose body says error: the back office turned the request down.
    refused,
    // A 5xx, 408 or 429, or the session turned away (401, 403): nothing is known of the request
    // yet, and it is tried again later, after a pause.
    retryLater,
    // No answer at all (time-out, closed connection, no network): the request may have been
    // carried out or not.
    unknown,
};

namespace api_answer {

// The answer that a status alone gives: a client-side status (700, 900) is unknown.
ApiAnswer ofStatus(int statusCode);
// A reply body that says it failed: an object whose "status" is a number outside 2xx, or a text
// other than "200", "201", "success" or "true".
bool bodySaysError(const nlohmann::ordered_json &body);
// The whole rule. A 2xx body that is not JSON says nothing of an error and counts as done; the
// caller that needs it parsed finds that out itself.
ApiAnswer of(const ApiResult &result);

// Unknown or retry later: the request may still have been carried out, so a payment is checked
// before it goes again.
inline bool mayHaveHappened(ApiAnswer answer) {
    return answer == ApiAnswer::unknown || answer == ApiAnswer::retryLater;
}

} // namespace api_answer
