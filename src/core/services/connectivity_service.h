#pragma once

#include "core/platform/connectivity/connectivity_source.h"
#include "kit/controller.h"

#include <QMetaObject>

#include <qcoro/qcorotask.h>

// Whether the network is there, for the whole run: a first check, then the platform's change
// events. Coming back online through an event hands the offline queues to the cart engine.
class ConnectivityService : public kit::Controller {
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
public:
    using kit::Controller::Controller;

    static ConnectivityService *to();
    // A fresh check; the registered service's flag follows it without starting a replay.
    static QCoro::Task<bool> isConnected();
    static bool countsAsOnline(const ConnectivityResult &result);

    bool isOnline() const { return m_isOnline; }

    void onInit() override;
    void onClose() override;

signals:
    void isOnlineChanged();

private:
    QCoro::Task<void> initConnectivity();
    void updateStatus(const ConnectivityResult &result);
    void onConnectivityChanged(const ConnectivityResult &result);
    void triggerSync();
    void setOnline(bool online);

    bool m_isOnline = true;
    QMetaObject::Connection m_subscription;
};
