#pragma once

#include <QQmlNetworkAccessManagerFactory>

// The network-image cache of the screens: every network manager the QML engine makes (one per
// loading thread) keeps the pictures it fetched in one disk cache folder.
class NetworkImageCacheFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager *create(QObject *parent) override;

    static QString cacheFolder();
};
