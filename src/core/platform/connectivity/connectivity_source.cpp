/*
 * Chooses the connectivity source in use: the one set, while it still lives, else a platform
 * source made on first need and never deleted.
 */
#include "core/platform/connectivity/connectivity_source.h"

#include "core/platform/connectivity/network_information_source.h"

#include <QPointer>

namespace {

QPointer<ConnectivitySource> chosen;

} // namespace

ConnectivitySource &ConnectivitySource::current() {
    if (chosen)
        return *chosen;
    static auto *platform = new NetworkInformationSource;
    return *platform;
}

void ConnectivitySource::setCurrent(ConnectivitySource *source) {
    chosen = source;
}
