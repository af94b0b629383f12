#pragma once

#include "features/order/models/cart_response_model.h"

#include <optional>

// One read of a back-office cart.
struct CartRead {
    // None unless a 2xx came whose body says no error: an error answer is never an empty cart.
    std::optional<CartResponseModel> cart;
    // The back office turned the read down as unprocessable (422, as the HTTP status or the body's
    // "status"): the read's one argument, the order id, names no cart it has.
    bool orderUnknown = false;
};
