#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// The fixed English and Arabic text of every key the screens look up.
class AppTranslations {
public:
    using TextMap = QHash<QString, QString>;

    // {"en_US": ..., "ar_SA": ...}, built anew on every call; the four currency texts carry `currencyCode`.
    static QMap<QString, TextMap> keys(const QString &currencyCode);

    // The four currency texts of "en_US" or "ar_SA" (empty for any other locale), for the live patch
    // that follows a currency change.
    static TextMap currencyTexts(const QString &localeCode, const QString &currencyCode);

    static const QStringList &keyOrder();
};
