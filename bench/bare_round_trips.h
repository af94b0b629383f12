#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkReply>
#include <QObject>

#include <vector>

// The bare Qt client's floor: what its requests took, and the bodies they brought for the next floor.
struct RoundTrips {
    double wallMs = 0;
    std::vector<QByteArray> bodies;
};

// The body of `reply` once it has finished, the event loop turning meanwhile.
inline QByteArray bodyWhenFinished(QNetworkReply &reply) {
    QEventLoop loop;
    QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply.isFinished())
        loop.exec();
    return reply.readAll();
}
