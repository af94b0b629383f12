#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

// Where the token vault's key lives: the desktop's secret service (the module "valdrin_key_store") when
// one answers, else a file of random bytes that only the user may read (0600) in the application's data
// folder.
class TokenKeySource {
public:
    // The key of this user, made on first use; empty when neither place can hold one.
    static QCoro::Task<QByteArray> platformKey();
    // The key kept in `path`, made there with owner-only access when the file does not exist.
    static QByteArray fileKey(const QString &path);
    static QString keyFilePath();
};
