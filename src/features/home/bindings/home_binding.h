#pragma once

// Controllers of the dashboard route: the dashboard's own, created at its first lookup and removed
// with the route.
class HomeBinding {
public:
    static void dependencies();
};
