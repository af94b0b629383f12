#pragma once

#include <qcoro/qcorotask.h>

// What the connectivity service asks of the cart engine's controller when the network comes back.
// The controller lives in a feature that core cannot see, so it is found in the registry by its
// type name "OrderController" and reached through this interface.
class ConnectionRestoredListener {
public:
    virtual ~ConnectionRestoredListener() = default;
    virtual QCoro::Task<void> onConnectionRestored() = 0;
};
