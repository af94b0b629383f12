#pragma once

// The controller of the sign-in and store selection routes.
class LoginBinding {
public:
    static void dependencies();
};
