#pragma once

#include <QString>

// A 2xx answer of the back office; repositories parse `body` themselves.
struct ApiSuccess {
    int statusCode = 200;
    QString body;
};
