#pragma once

#include "kit/route.h"

#include <vector>

// The route table of the client.
class AppPages {
public:
    static std::vector<kit::Route> routes();
};
