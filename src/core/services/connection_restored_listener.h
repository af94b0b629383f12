#pragma once

#include <qcoro/qcorotask.h>

// What the connectivity service asks of the cart engine's controller when the network comes back.
// The controller lives in a feature that core cannot see, so it registers itself as the
// implementation of this interface and the service finds it by the interface's type.
class ConnectionRestoredListener {
public:
    virtual ~ConnectionRestoredListener() = default;
    virtual QCoro::Task<void> onConnectionRestored() = 0;
};
