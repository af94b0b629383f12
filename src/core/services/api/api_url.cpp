/*
 * Joins base, path and encoded query into one address.
 */
#include "core/services/api/api_url.h"

#include "core/platform/app_settings.h"

#include <QUrl>

QString ApiUrl::of(const QString &path, const Query &query) {
    QString base = AppSettings::backOfficeBaseUrl();
    // The path brings its own slash: "base//" and "/a" give "base/a".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return withQuery(base + path, query);
}

QString ApiUrl::withQuery(const QString &url, const Query &query) {
    if (query.isEmpty())
        return url;
    QString result = url;
    // An address that already has a query is continued: "/a?x=1" with y=2 gives "/a?x=1&y=2".
    QChar separator = url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    for (const auto &[key, value] : query) {
        result += separator + encode(key) + QLatin1Char('=') + encode(value);
        separator = QLatin1Char('&');
    }
    return result;
}

QString ApiUrl::encode(const QString &text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
