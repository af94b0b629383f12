/*
 * Answers each setting from its environment variable, or from a built-in default when that is
 * unset. Nothing is cached: the variable is read again on each call.
 */
#include "core/platform/app_settings.h"

#include <QStandardPaths>

namespace {

QString setting(const char *variable, const QString &fallback) {
    const QString value = qEnvironmentVariable(variable);
    // A variable set to nothing counts as unset, so a default cannot be blanked through the
    // environment.
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString AppSettings::backOfficeBaseUrl() {
    return setting("VALDRIN_BACKOFFICE_URL", QStringLiteral("https://backoffice.valdrin.app"));
}

QString AppSettings::defaultWebsiteUrl() {
    return setting("VALDRIN_WEBSITE_URL", QStringLiteral("https://valdrin.app"));
}

QString AppSettings::myMemoryBaseUrl() {
    return setting("VALDRIN_MYMEMORY_URL", QStringLiteral("https://api.mymemory.translated.net"));
}

QString AppSettings::libreTranslateBaseUrl() {
    return setting("VALDRIN_LIBRETRANSLATE_URL", QStringLiteral("https://libretranslate.com"));
}

QString AppSettings::downloadsDir() {
    // The system's download folder is looked up even when the variable overrides it.
    return setting("VALDRIN_DOWNLOADS_DIR",
                   QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

QString AppSettings::receiptWebsite() {
    // The default is a bare host name, unlike the base addresses above, which carry their scheme.
    return setting("VALDRIN_RECEIPT_WEBSITE", QStringLiteral("valdrin.app"));
}

QString AppSettings::orderLinePlaceholderImage() {
    // With an empty default, unset and set to nothing give the same result.
    return setting("VALDRIN_ORDER_LINE_PLACEHOLDER_IMAGE", QString());
}

QString AppSettings::defaultStoreName() {
    return setting("VALDRIN_DEFAULT_STORE_NAME", QStringLiteral("Valdrin Demo Store"));
}

QString AppSettings::defaultStorePhone() {
    return setting("VALDRIN_DEFAULT_STORE_PHONE", QStringLiteral("+965 2200 0000"));
}

QString AppSettings::defaultStoreAddress() {
    return setting("VALDRIN_DEFAULT_STORE_ADDRESS",
                   QStringLiteral("Salem Al Mubarak Street, Salmiya, Kuwait"));
}

QString AppSettings::sampleDeliveryAddress() {
    return setting("VALDRIN_SAMPLE_DELIVERY_ADDRESS", QStringLiteral("Block 4, Street 12, House 7, Salmiya"));
}
