#pragma once

#include "core/services/api/api_failure.h"
#include "core/services/api/api_success.h"

#include <variant>

// The outcome of one back-office request: a success or a failure, never an exception.
class ApiResult {
public:
    ApiResult(ApiSuccess success)
        : m_outcome(std::move(success)) {}
    ApiResult(ApiFailure failure)
        : m_outcome(std::move(failure)) {}

    bool isSuccess() const { return std::holds_alternative<ApiSuccess>(m_outcome); }
    // None when the result is the other kind.
    const ApiSuccess *success() const { return std::get_if<ApiSuccess>(&m_outcome); }
    const ApiFailure *failure() const { return std::get_if<ApiFailure>(&m_outcome); }
    int statusCode() const;

private:
    std::variant<ApiSuccess, ApiFailure> m_outcome;
};
