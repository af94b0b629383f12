#pragma once

#include <QString>

// Every answer that is not a 2xx: the service's status and body text, or one of the two client-side
// statuses below, which the service never sends.
struct ApiFailure {
    static constexpr int timedOutStatus = 700;
    static constexpr int clientErrorStatus = 900;

    int statusCode = 0;
    QString message;
    // Set when the request certainly never reached the service (connection refused, host not found,
    // TLS refused before anything was written): nothing can have been carried out.
    bool neverSent = false;

    // The one time-out failure: 700 "Request timed out".
    static const ApiFailure &timedOut();
};
