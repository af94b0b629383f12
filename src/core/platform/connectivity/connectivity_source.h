#pragma once

#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

// The kinds of connection the platform can report as active.
enum class ConnectionKind { none, wifi, ethernet, mobile, vpn, bluetooth, other };

// The platform's list of active connection kinds.
using ConnectivityResult = QList<ConnectionKind>;

// The platform's connectivity facility: one check of the active connections now, and an event each
// time they change. Tests put a scripted source in place of the platform's.
class ConnectivitySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Throws std::exception when the platform cannot tell.
    virtual QCoro::Task<ConnectivityResult> checkConnectivity() = 0;

    // The source every user of connectivity asks: the platform's unless another one was set.
    static ConnectivitySource &current();
    // Not owned; nullptr brings the platform's source back.
    static void setCurrent(ConnectivitySource *source);

signals:
    void connectivityChanged(const ConnectivityResult &result);
};
