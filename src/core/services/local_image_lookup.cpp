/*
 * Passes calls on to the image service: the file lookup and the download use the registered
 * instance that to() finds or makes, while resolving an address is a static computation needing
 * none.
 */
#include "core/services/local_image_lookup.h"

#include "core/services/local_image_service.h"

#include <QUrl>

QString LocalImageLookup::localFileUrl(const QString &address) const {
    const auto file = LocalImageService::to()->getLocalFileIfExisting(address);
    return file ? QUrl::fromLocalFile(*file).toString() : QString();
}

void LocalImageLookup::queueImageDownload(const QString &address, const QString &baseUrl) const {
    LocalImageService::to()->queueImageDownload(address, baseUrl);
}

QString LocalImageLookup::resolveFullUrl(const QString &address, const QString &baseUrl) const {
    return LocalImageService::resolveFullUrl(address, baseUrl);
}
