#pragma once

// The order path's controller for the dashboard route: created at its first lookup, removed with
// the route; the phone cart and checkout routes use the same instance.
class OrderBinding {
public:
    static void dependencies();
};
