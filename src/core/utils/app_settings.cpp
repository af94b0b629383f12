/*
 * Supplies each setting from its environment variable or else from a built-in value. Nothing is
 * cached, so every call reads the environment again.
 */
#include "core/utils/app_settings.h"

#include <QStandardPaths>

namespace {

// An unset variable and one set to nothing both give the fallback, so a setting cannot be blanked
// through the environment.
QString setting(const char *variable, const QString &fallback) {
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString AppSettings::backOfficeBaseUrl() {
    return setting("VALDRIN_BACKOFFICE_URL", QStringLiteral("https://backoffice.valdrin.app"));
}

QString AppSettings::defaultWebsiteUrl() {
    return setting("VALDRIN_WEBSITE_URL", QStringLiteral("https://valdrin.app"));
}

// Has no closing slash, because the translation service appends "/get" directly.
QString AppSettings::myMemoryBaseUrl() {
    return setting("VALDRIN_MYMEMORY_URL", QStringLiteral("https://api.mymemory.translated.net"));
}

QString AppSettings::libreTranslateBaseUrl() {
    return setting("VALDRIN_LIBRETRANSLATE_URL", QStringLiteral("https://libretranslate.com"));
}

QString AppSettings::downloadsDir() {
    return setting("VALDRIN_DOWNLOADS_DIR",
                   QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

QString AppSettings::receiptWebsite() {
    return setting("VALDRIN_RECEIPT_WEBSITE", QStringLiteral("valdrin.app"));
}

QString AppSettings::orderLinePlaceholderImage() {
    return setting("VALDRIN_ORDER_LINE_PLACEHOLDER_IMAGE", QString());
}
