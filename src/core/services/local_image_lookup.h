#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What screens ask of the local image cache. Each call goes to the registered LocalImageService,
// looked up afresh, so a screen never holds on to a service that has gone.
class LocalImageLookup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The local copy as a file URL; "" when there is none.
    Q_INVOKABLE QString localFileUrl(const QString &address) const;
    Q_INVOKABLE void queueImageDownload(const QString &address, const QString &baseUrl) const;
    Q_INVOKABLE QString resolveFullUrl(const QString &address, const QString &baseUrl) const;
};
