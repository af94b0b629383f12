#pragma once

#include <QString>

#include <optional>

// What became of one cart call: accepted, refused by the back office, or out of its reach.
struct CartApiOutcome {
    bool success = false;
    // Failed with nothing known of the call: no answer (a time-out, 700, or a client-side failure,
    // 900), an answer to try again later (5xx, 408, 429), or an error thrown while making or reading
    // the call.
    bool isNetworkError = false;
    // A successful add: the order id the back office gave (none when it gave none); any other
    // outcome: the order id the caller gave.
    std::optional<QString> orderId;
    // A successful add: the back-office cart row of the line.
    std::optional<qint64> cartItemId;
    // On failure: the back office's message, the reply text or the error's text.
    std::optional<QString> message;
    // No answer, and the request certainly never reached the back office: nothing was carried out.
    bool neverSent = false;

    // The back office answered and said no.
    bool isRejection() const { return !success && !isNetworkError; }

    bool operator==(const CartApiOutcome &) const = default;
};
