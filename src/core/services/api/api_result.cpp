/*
 * Reads the status from whichever outcome is held and builds the time-out failure once, on first
 * use.
 */
#include "core/services/api/api_result.h"

const ApiFailure &ApiFailure::timedOut() {
    static const ApiFailure failure{timedOutStatus, QStringLiteral("Request timed out")};
    return failure;
}

int ApiResult::statusCode() const {
    return std::visit([](const auto &outcome) { return outcome.statusCode; }, m_outcome);
}
