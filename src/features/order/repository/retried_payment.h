#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// What became of paying an order again whose earlier payment request may have reached the back
// office.
struct RetriedPayment {
    enum class Kind {
        // The cart was still open with its lines and the back office took the payment.
        paid,
        // The cart read, in a 2xx, with no lines, or the order's details list a payment: the earlier
        // request got through, so nothing was sent again.
        alreadyPlaced,
        // The back office refused the cart read, or the cart was open and it refused the payment;
        // `reason` says why.
        refused,
        // No answer that says what became of the order: try again later.
        unreachable,
        // The back office no longer has the order (its cart read turned down as unprocessable, and its
        // details list no payment): nothing was paid, and the order is built again.
        orderUnknown,
    };

    Kind kind = Kind::unreachable;
    // The payment reply, when a payment was sent and answered.
    std::optional<nlohmann::ordered_json> reply;
    QString reason;
};
