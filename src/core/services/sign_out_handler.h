#pragma once

#include <qcoro/qcorotask.h>

// Who carries out the full sign-out the logout confirmation asks for: the cart engine's controller,
// in a feature core cannot see. It registers itself as this interface
// (`kit::Registry::implement<SignOutHandler, ...>()`).
class SignOutHandler {
public:
    virtual ~SignOutHandler() = default;
    virtual QCoro::Task<void> logout() = 0;
};
