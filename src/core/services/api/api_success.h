#pragma once

#include <QByteArray>

// A 2xx answer of the back office. `body` is the reply as UTF-8 bytes, handed over without being
// turned into text: a catalogue reply runs to megabytes, and repositories parse it themselves where it
// costs no frame.
struct ApiSuccess {
    int statusCode = 200;
    QByteArray body;
};
