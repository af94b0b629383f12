#pragma once

#include "features/order/models/cart_api_outcome.h"

// What one call of the order repository hands its own caller: the call's result together with its
// outcome, so that a caller never reads the outcome of a call that ran beside its own.
template <typename T> struct RepositoryCall {
    T result{};
    CartApiOutcome outcome;
    // The back office turned the session away (401 or 403): the call says nothing of what it carried.
    bool sessionRefused = false;
};
