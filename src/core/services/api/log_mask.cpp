/*
 * Replaces secret values with a fixed mask in JSON, headers, plain text and addresses before they
 * are logged. One key test serves JSON, headers and query items; text that does not parse as JSON
 * goes through a pattern instead. Callers get masked copies, and their own data stays as it was.
 */
#include "core/services/api/log_mask.h"

#include "core/json_fields/json_fields.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

const QString &LogMask::mask() {
    static const QString text = QStringLiteral("***");
    return text;
}

bool LogMask::isSecretKey(const QString &key) {
    const QString name = key.trimmed().toLower();
    return name.endsWith(QLatin1String("token")) || name == QLatin1String("login_password") ||
           name == QLatin1String("authorization") || name == QLatin1String("password");
}

LogMask::Json LogMask::json(const Json &value) {
    if (value.is_object()) {
        Json copy = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A null stays visible, so the log shows that no value was there; a secret object or
            // array is masked whole.
            const bool secret = isSecretKey(QString::fromStdString(it.key())) && !it.value().is_null();
            copy[it.key()] = secret ? Json(mask().toStdString()) : json(it.value());
        }
        return copy;
    }
    if (value.is_array()) {
        Json copy = Json::array();
        for (const auto &element : value)
            copy.push_back(json(element));
        return copy;
    }
    return value;
}

QString LogMask::jsonText(const Json &value) {
    // Bytes that are not valid UTF-8 are replaced, since the strict default would throw while a
    // log line is being built.
    return QString::fromStdString(json(value).dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString LogMask::headers(const Headers &headers) {
    QStringList entries;
    for (const auto &[name, value] : headers) {
        QString shown = value;
        if (isSecretKey(name)) {
            // The first seven characters are "Bearer " in the sender's own letter case, so the
            // scheme stays readable.
            const bool bearer = value.startsWith(QLatin1String("bearer "), Qt::CaseInsensitive);
            shown = bearer ? value.left(7) + mask() : mask();
        }
        entries.append(name + QLatin1String(": ") + shown);
    }
    return QLatin1Char('{') + entries.join(QLatin1String(", ")) + QLatin1Char('}');
}

QString LogMask::bodyText(const QString &text) {
    if (const auto parsed = json_fields::parse(text))
        return jsonText(*parsed);
    // Not JSON (an HTML error page, a form): mask what looks like a secret pair all the same.
    static const QRegularExpression pair(
        QString::fromLatin1(R"re(((?:\w*token|login_password|password)"?\s*[:=]\s*"?)([^"&,;\s}<]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    // The first group holds the key and its separator and is put back: "password=abc&x=1" becomes
    // "password=***&x=1".
    QString masked = text;
    masked.replace(pair, QStringLiteral("\\1") + mask());
    return masked;
}

QUrl LogMask::url(const QString &url) {
    QUrl parsed(url);
    if (!parsed.hasQuery())
        return parsed;
    QUrlQuery query(parsed);
    auto items = query.queryItems(QUrl::FullyEncoded);
    for (auto &[key, value] : items) {
        // Keys arrive percent-encoded, so they are decoded before the test; otherwise an encoded
        // letter would hide a secret name.
        if (isSecretKey(QUrl::fromPercentEncoding(key.toUtf8())))
            value = mask();
    }
    query.setQueryItems(items);
    parsed.setQuery(query);
    return parsed;
}
