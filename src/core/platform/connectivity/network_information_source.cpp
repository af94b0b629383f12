/*
 * Turns the reachability and transport medium that QNetworkInformation reports into a list holding
 * one connection kind. A check loads the backend if needed and subscribes to its changes, so
 * change events flow only once a check has found a backend. An unknown reachability makes the
 * check throw, while a change event carrying it is dropped.
 */
#include "core/platform/connectivity/network_information_source.h"

#include <stdexcept>

QNetworkInformation *NetworkInformationSource::backend() {
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        QNetworkInformation::loadDefaultBackend();
    auto *info = QNetworkInformation::instance();
    // A backend that loads only at a later check still delivers its change events from then on.
    if (info && !m_subscribed) {
        m_subscribed = true;
        // Both signals are needed: a move from Wi-Fi to cellular can change the medium while the
        // reachability stays Online.
        connect(info, &QNetworkInformation::reachabilityChanged, this, &NetworkInformationSource::publish);
        connect(info, &QNetworkInformation::transportMediumChanged, this, &NetworkInformationSource::publish);
    }
    return info;
}

void NetworkInformationSource::publish() {
    auto *info = QNetworkInformation::instance();
    if (!info)
        return;
    if (const auto result = resultOf(info->reachability(), info->transportMedium()))
        emit connectivityChanged(*result);
}

QCoro::Task<ConnectivityResult> NetworkInformationSource::checkConnectivity() {
    auto *info = backend();
    if (!info)
        throw std::runtime_error("no network information backend could be loaded");
    const auto result = resultOf(info->reachability(), info->transportMedium());
    if (!result)
        throw std::runtime_error("the network information backend cannot tell the reachability yet");
    co_return *result;
}

std::optional<ConnectivityResult>
NetworkInformationSource::resultOf(QNetworkInformation::Reachability reachability,
                                   QNetworkInformation::TransportMedium medium) {
    using Reachability = QNetworkInformation::Reachability;
    using Medium = QNetworkInformation::TransportMedium;
    // Reachability is settled before the medium, so a disconnected device gives none whatever
    // medium is reported.
    switch (reachability) {
    case Reachability::Unknown:
        return std::nullopt;
    case Reachability::Disconnected:
        return ConnectivityResult{ConnectionKind::none};
    // A network without internet access still counts as a connection: Local with WiFi gives wifi.
    case Reachability::Local:
    case Reachability::Site:
    case Reachability::Online:
        break;
    }
    switch (medium) {
    case Medium::Ethernet:
        return ConnectivityResult{ConnectionKind::ethernet};
    case Medium::WiFi:
        return ConnectivityResult{ConnectionKind::wifi};
    case Medium::Cellular:
        return ConnectivityResult{ConnectionKind::mobile};
    case Medium::Bluetooth:
        return ConnectivityResult{ConnectionKind::bluetooth};
    case Medium::Unknown:
        break;
    }
    // Connected, but by a medium the backend cannot name: other, not none.
    return ConnectivityResult{ConnectionKind::other};
}
