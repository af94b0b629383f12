#include "core/services/connectivity_service.h"

#include "core/services/connection_restored_listener.h"
#include "core/utils/error_text.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <QDebug>

#include <algorithm>
#include <exception>

ConnectivityService *ConnectivityService::to() {
    return kit::Registry::instance().find<ConnectivityService>();
}

bool ConnectivityService::countsAsOnline(const ConnectivityResult &result) {
    return std::any_of(result.begin(), result.end(),
                       [](ConnectionKind kind) { return kind != ConnectionKind::none; });
}

void ConnectivityService::onInit() {
    kit::spawn(initConnectivity(), QStringLiteral("⚠️ ConnectivityService:"));
}

void ConnectivityService::onClose() {
    if (m_subscription)
        disconnect(m_subscription);
}

QCoro::Task<void> ConnectivityService::initConnectivity() {
    const kit::Liveness alive(this);
    auto &source = ConnectivitySource::current();
    const QPointer<ConnectivitySource> sourceAlive(&source);
    try {
        const ConnectivityResult result = co_await source.checkConnectivity();
        if (!alive)
            co_return;
        updateStatus(result);
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        qWarning().noquote() << "⚠️ ConnectivityService: first connectivity check failed:"
                             << errorText(error);
    }
    // Subscribed even after a failed first check, so that a later reconnection still replays the queues.
    if (sourceAlive && !m_subscription)
        m_subscription = connect(&source, &ConnectivitySource::connectivityChanged, this,
                                 &ConnectivityService::onConnectivityChanged);
}

void ConnectivityService::updateStatus(const ConnectivityResult &result) {
    setOnline(countsAsOnline(result));
}

void ConnectivityService::onConnectivityChanged(const ConnectivityResult &result) {
    const bool wasOnline = m_isOnline;
    updateStatus(result);
    if (!wasOnline && m_isOnline) {
        qInfo().noquote() << "📶 Connection restored — triggering sync";
        triggerSync();
    }
}

void ConnectivityService::triggerSync() {
    auto *listener = kit::Registry::instance().findImplementation<ConnectionRestoredListener>();
    if (!listener) {
        qInfo().noquote() << "ConnectivityService: OrderController not yet registered, skipping sync. Error: "
                             "OrderController is not registered";
        return;
    }
    kit::spawn(listener->onConnectionRestored(), QStringLiteral("Sync error after reconnect:"));
}

void ConnectivityService::setOnline(bool online) {
    if (m_isOnline == online)
        return;
    m_isOnline = online;
    emit isOnlineChanged();
}

QCoro::Task<bool> ConnectivityService::isConnected() {
    try {
        const ConnectivityResult result = co_await ConnectivitySource::current().checkConnectivity();
        const bool online = countsAsOnline(result);
        if (auto *service = to())
            service->setOnline(online);
        co_return online;
    } catch (const std::exception &error) {
        qWarning().noquote() << "⚠️ ConnectivityService: connectivity check failed:" << errorText(error);
    }
    auto *service = to();
    co_return service ? service->isOnline() : false;
}
