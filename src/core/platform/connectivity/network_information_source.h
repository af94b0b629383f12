#pragma once

#include "core/platform/connectivity/connectivity_source.h"

#include <QNetworkInformation>

#include <optional>

// Connectivity from QNetworkInformation. Without NetworkManager the default backend does not load on
// Linux, so the backend is chosen by the reachability feature, which finds the glib one.
class NetworkInformationSource : public ConnectivitySource {
    Q_OBJECT
public:
    using ConnectivitySource::ConnectivitySource;

    QCoro::Task<ConnectivityResult> checkConnectivity() override;

    // None while the backend cannot tell (unknown reachability).
    static std::optional<ConnectivityResult> resultOf(QNetworkInformation::Reachability reachability,
                                                      QNetworkInformation::TransportMedium medium);

private:
    QNetworkInformation *backend();
    void publish();

    bool m_subscribed = false;
};
