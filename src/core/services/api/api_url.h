#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The one way to build a back-office address: the base URL setting, the endpoint's path and a query
// whose keys and values are percent-encoded, so search texts and ids never change the URL's shape.
class ApiUrl {
public:
    using Query = QList<QPair<QString, QString>>;

    // `path` begins with "/" (for example "/pos/api/mobile/fetch-products").
    static QString of(const QString &path, const Query &query = {});
    // `url` followed by the encoded query ("?" or "&" as the URL needs).
    static QString withQuery(const QString &url, const Query &query);
    static QString encode(const QString &text);
};
