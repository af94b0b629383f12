#pragma once

#include "core/platform/connectivity/connectivity_source.h"
#include "kit/controller.h"
#include "kit/scheduler.h"

#include <QMetaObject>

#include <qcoro/qcorotask.h>

#include <chrono>

// Whether the back office can be reached, for the whole run: the platform's network (a first check,
// then its change events) and the back office's own answers. A call that got no HTTP answer makes it
// unreachable until a light probe, repeated with a growing pause, or any other call gets one. A
// platform that reports no network is asked about too: a back office on the shop's own network still
// answers, and its answer counts over the flag. Coming back online either way hands the offline
// queues to the cart engine.
class ConnectivityService : public kit::Controller {
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
public:
    using kit::Controller::Controller;
    ~ConnectivityService() override;

    static constexpr std::chrono::milliseconds firstProbePause{2000};
    static constexpr std::chrono::milliseconds longestProbePause{15000};

    static ConnectivityService *to();
    // A fresh check; the registered service's flag follows it without starting a replay.
    static QCoro::Task<bool> isConnected();
    static bool countsAsOnline(const ConnectivityResult &result);

    bool isOnline() const { return m_isOnline; }
    bool isBackOfficeReachable() const { return m_reachable; }
    // Whether a back-office exchange ended with an HTTP answer; the HTTP client tells every one.
    void noteBackOfficeAnswer(bool answered);
    // Whether `url` is on the back office's base address (scheme, host and port).
    static bool isBackOfficeAddress(const QUrl &url);

    void onInit() override;
    void onClose() override;

signals:
    void isOnlineChanged();

private:
    QCoro::Task<void> initConnectivity();
    void updateStatus(const ConnectivityResult &result);
    void onConnectivityChanged(const ConnectivityResult &result);
    void triggerSync();
    void setPlatformOnline(bool online);
    void refreshOnline();
    void scheduleProbe();
    void probeNow();
    QCoro::Task<void> probeBackOffice();

    bool m_isOnline = true;
    bool m_platformOnline = true;
    bool m_reachable = true;
    // The back office answered since the platform last reported no network.
    bool m_answeredWithoutNetwork = false;
    bool m_probing = false;
    // Closed while its first check still waited for the first frame.
    bool m_closed = false;
    std::chrono::milliseconds m_probePause = firstProbePause;
    kit::Scheduler::TimerId m_probeTimer = kit::Scheduler::NoTimer;
    QMetaObject::Connection m_subscription;
};
