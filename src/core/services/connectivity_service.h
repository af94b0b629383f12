#pragma once

#include "kit/controller.h"

// Whether the network is there.
class ConnectivityService : public kit::Controller {
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
public:
    using kit::Controller::Controller;
    bool isOnline() const { return m_isOnline; }

signals:
    void isOnlineChanged();

private:
    bool m_isOnline = true;
};
