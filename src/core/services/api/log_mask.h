#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

// Hides secrets before anything reaches the log: the "Authorization" header, any header or JSON key
// ending in "token" (token, access_token, sso_token, master_token, ...) and "login_password".
class LogMask {
public:
    using Json = nlohmann::ordered_json;
    using Headers = QList<QPair<QString, QString>>;

    static const QString &mask();
    static bool isSecretKey(const QString &key);

    // A copy with every secret value, at any depth, replaced by the mask.
    static Json json(const Json &value);
    // JSON text of `value` with its secrets masked.
    static QString jsonText(const Json &value);
    // "{Name: value, ...}" with secret header values masked ("Bearer " kept in front of a masked token).
    static QString headers(const Headers &headers);
    // A reply or request body: masked JSON when it parses, else the text with key=value and
    // "key": "value" pairs of secret keys masked.
    static QString bodyText(const QString &text);
    // `url` with the values of its secret query items masked.
    static QUrl url(const QString &url);
};
