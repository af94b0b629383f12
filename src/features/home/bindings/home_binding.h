#pragma once

// Controllers of the dashboard route.
class HomeBinding {
public:
    static void dependencies();
};
