/*
 * Folds three facts into one online flag: whether the platform reports a network, whether the back
 * office gave its last answer, and whether it answered a probe while the platform reported no
 * network. Network changes come from the connectivity source and answers from the API client's
 * observer; both end in refreshOnline, which works the flag out again. While the flag is false,
 * one probe at a time keeps asking the back office. refreshOnline itself starts no sync: the paths
 * that replay the offline queues take the old flag first, compare it afterwards and then call
 * triggerSync.
 */
#include "core/services/connectivity_service.h"

#include "core/platform/app_settings.h"
#include "core/platform/error_text.h"
#include "core/platform/window/first_frame.h"
#include "core/services/api/api_client.h"
#include "core/services/connection_restored_listener.h"
#include "core/services/services_log.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <QPointer>

#include <algorithm>
#include <exception>

ConnectivityService *ConnectivityService::to() {
    return kit::Registry::instance().find<ConnectivityService>();
}

bool ConnectivityService::countsAsOnline(const ConnectivityResult &result) {
    return std::any_of(result.begin(), result.end(),
                       [](ConnectionKind kind) { return kind != ConnectionKind::none; });
}

// Cancelled here as well as in onClose, since the callback of a pending timer works on this
// object.
ConnectivityService::~ConnectivityService() {
    kit::Scheduler::current().cancel(m_probeTimer);
}

void ConnectivityService::onInit() {
    // The client keeps the observer until onClose replaces it, so it holds the service weakly and
    // does nothing once the service is gone.
    ApiClient::setAnswerObserver([service = QPointer(this)](const QUrl &url, bool answered) {
        // Other peers, and replies of an address the setting no longer names, say nothing of it.
        if (service && isBackOfficeAddress(url))
            service->noteBackOfficeAnswer(answered);
    });
    kit::spawn(initConnectivity(), QStringLiteral("ConnectivityService:"));
}

void ConnectivityService::onClose() {
    m_closed = true;
    if (m_subscription)
        disconnect(m_subscription);
    ApiClient::setAnswerObserver({});
    kit::Scheduler::current().cancel(m_probeTimer);
    m_probeTimer = kit::Scheduler::NoTimer;
}

QCoro::Task<void> ConnectivityService::initConnectivity() {
    const kit::Liveness alive(this);
    // Loading the platform's network plugins takes milliseconds that the first screen need not wait for.
    if (FirstFrame::instance().isHeld()) {
        co_await FirstFrame::instance().drawn();
        if (!alive || m_closed)
            co_return;
    }
    auto &source = ConnectivitySource::current();
    // The source can be destroyed while its check is awaited, so the reference is used for
    // connecting only if this pointer still holds.
    const QPointer<ConnectivitySource> sourceAlive(&source);
    try {
        const ConnectivityResult result = co_await source.checkConnectivity();
        if (!alive)
            co_return;
        updateStatus(result);
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        qCWarning(lcServices).noquote()
            << "ConnectivityService: first connectivity check failed:" << errorText(error);
    }
    // Subscribed even after a failed first check, so that a later reconnection still replays the queues.
    if (sourceAlive && !m_subscription)
        m_subscription = connect(&source, &ConnectivitySource::connectivityChanged, this,
                                 &ConnectivityService::onConnectivityChanged);
}

void ConnectivityService::updateStatus(const ConnectivityResult &result) {
    setPlatformOnline(countsAsOnline(result));
}

void ConnectivityService::onConnectivityChanged(const ConnectivityResult &result) {
    // Both old values are taken first because updateStatus overwrites them. A service already
    // online through a local answer does not sync again when the network returns. With the back
    // office unreachable the flag stays false here, and the sync waits for an answer to reach
    // noteBackOfficeAnswer.
    const bool wasOnline = m_isOnline;
    const bool platformWasOnline = m_platformOnline;
    updateStatus(result);
    if (!wasOnline && m_isOnline) {
        qCInfo(lcServices).noquote() << "📶 Connection restored — triggering sync";
        triggerSync();
    }
    // The network is back but the back office was not answering: ask it now, not after the pause.
    if (!platformWasOnline && m_platformOnline && !m_reachable)
        probeNow();
}

bool ConnectivityService::isBackOfficeAddress(const QUrl &url) {
    // A missing port counts as the scheme's default, so an https base without a port matches a URL
    // that spells out 443. The path is not compared.
    const QUrl base(AppSettings::backOfficeBaseUrl());
    return url.host().compare(base.host(), Qt::CaseInsensitive) == 0 && url.scheme() == base.scheme() &&
           url.port(url.scheme() == QLatin1String("https") ? 443 : 80) ==
               base.port(base.scheme() == QLatin1String("https") ? 443 : 80);
}

// Acts only when the answer differs from the last one, so a row of failures neither restarts the
// pause nor logs again. If the platform reports no network and no probe has got through since, an
// answer does not turn the flag true here; probeBackOffice does that when its own call returns.
void ConnectivityService::noteBackOfficeAnswer(bool answered) {
    if (answered == m_reachable)
        return;
    const bool wasOnline = m_isOnline;
    m_reachable = answered;
    refreshOnline();
    if (!answered) {
        qCWarning(lcServices).noquote() << "The back office did not answer; working offline until it does.";
        m_probePause = firstProbePause;
        scheduleProbe();
        return;
    }
    kit::Scheduler::current().cancel(m_probeTimer);
    m_probeTimer = kit::Scheduler::NoTimer;
    m_probePause = firstProbePause;
    if (!wasOnline && m_isOnline) {
        qCInfo(lcServices).noquote() << "Back office answers again — triggering sync";
        triggerSync();
    }
}

// Keeps to one timer and one probe. A call made during a running probe is dropped, because
// probeBackOffice schedules the next one itself if the flag is still false.
void ConnectivityService::scheduleProbe() {
    auto &scheduler = kit::Scheduler::current();
    if (m_probing || scheduler.isPending(m_probeTimer))
        return;
    m_probeTimer = scheduler.schedule(m_probePause, this, [this] {
        m_probeTimer = kit::Scheduler::NoTimer;
        kit::spawn(probeBackOffice(), QStringLiteral("ConnectivityService: probe failed:"));
    });
}

// Skips the wait but starts no second probe beside a running one; then only the pause goes back to
// its shortest.
void ConnectivityService::probeNow() {
    kit::Scheduler::current().cancel(m_probeTimer);
    m_probeTimer = kit::Scheduler::NoTimer;
    m_probePause = firstProbePause;
    if (!m_probing)
        kit::spawn(probeBackOffice(), QStringLiteral("ConnectivityService: probe failed:"));
}

QCoro::Task<void> ConnectivityService::probeBackOffice() {
    const kit::Liveness alive(this);
    m_probing = true;
    // The answer itself reaches noteBackOfficeAnswer through the client's observer.
    const bool answered = co_await ApiClient::probe(AppSettings::backOfficeBaseUrl());
    if (!alive)
        co_return;
    // Must be cleared before the scheduleProbe below, which does nothing while it is set.
    m_probing = false;
    // Only a probe sent after the platform lost its network says that the back office answers
    // without it; a reply already on its way says nothing of that.
    if (answered && !m_platformOnline && !m_answeredWithoutNetwork) {
        const bool wasOnline = m_isOnline;
        m_answeredWithoutNetwork = true;
        refreshOnline();
        if (!wasOnline && m_isOnline) {
            qCInfo(lcServices).noquote() << "Back office answers on the local network — triggering sync";
            triggerSync();
        }
    }
    if (m_isOnline)
        co_return;
    // Successive failures wait 2000 ms, 4000, 8000 and then 15000, since 16000 is over the limit.
    m_probePause = std::min(m_probePause * 2, longestProbePause);
    scheduleProbe();
}

void ConnectivityService::triggerSync() {
    // Looked up at each sync, as the listener may register later than this service. Without one
    // the sync is dropped, not kept for later.
    auto *listener = kit::Registry::instance().findImplementation<ConnectionRestoredListener>();
    if (!listener) {
        qCInfo(lcServices).noquote()
            << "ConnectivityService: OrderController not yet registered, skipping sync. Error: "
               "OrderController is not registered";
        return;
    }
    kit::spawn(listener->onConnectionRestored(), QStringLiteral("Sync error after reconnect:"));
}

void ConnectivityService::setPlatformOnline(bool online) {
    // A loss is the change from online to offline, so a repeated report of no network keeps a
    // local answer already won. On a real loss the old answer is cleared before refreshOnline, or
    // it would hold the flag at true through the new outage.
    const bool lost = m_platformOnline && !online;
    m_platformOnline = online;
    if (lost)
        m_answeredWithoutNetwork = false;
    refreshOnline();
    // The platform may only lack a route out: a back office on the shop's network still answers.
    if (lost) {
        kit::Scheduler::current().cancel(m_probeTimer);
        m_probeTimer = kit::Scheduler::NoTimer;
        m_probePause = firstProbePause;
        scheduleProbe();
    }
}

void ConnectivityService::refreshOnline() {
    const bool online = m_reachable && (m_platformOnline || m_answeredWithoutNetwork);
    if (m_isOnline == online)
        return;
    m_isOnline = online;
    emit isOnlineChanged();
}

QCoro::Task<bool> ConnectivityService::isConnected() {
    try {
        const ConnectivityResult result = co_await ConnectivitySource::current().checkConnectivity();
        const bool online = countsAsOnline(result);
        // The service is looked up after the wait, and its combined flag is returned instead of
        // the fresh result: a working network with an unreachable back office gives false. If the
        // check throws, the last known flag is the answer.
        if (auto *service = to()) {
            service->setPlatformOnline(online);
            co_return service->isOnline();
        }
        co_return online;
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote()
            << "ConnectivityService: connectivity check failed:" << errorText(error);
    }
    auto *service = to();
    co_return service ? service->isOnline() : false;
}
