/*
 * Builds network managers that cache on disk. Each manager gets a cache object of its own, all
 * pointing at the same folder, and nothing else is shared between calls.
 */
#include "core/platform/network_image/network_image_cache_factory.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>

QString NetworkImageCacheFactory::cacheFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("network_images"));
}

QNetworkAccessManager *NetworkImageCacheFactory::create(QObject *parent) {
    auto *manager = new QNetworkAccessManager(parent);
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(cacheFolder());
    // The manager owns its cache, so deleting the manager frees both.
    manager->setCache(cache);
    return manager;
}
