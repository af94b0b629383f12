#pragma once

// The outcome of a store sign-in whose session was saved.
struct UserModel {
    // 1 when the signed-in user may use the administration functions, else 0.
    int adminAccess = 0;
};
