/*
 * Resolves checkout picture addresses and reads the interface language from the translator; an
 * empty path counts as no picture, just like an absent one.
 */
#include "features/order/models/checkout_image_url.h"

#include "kit/translator.h"

std::optional<QString> checkoutImageUrl(const std::optional<QString> &path, const QString &baseUrl) {
    if (!path || path->isEmpty())
        return std::nullopt;
    if (path->startsWith(QLatin1String("http")))
        return *path;
    return baseUrl + QLatin1Char('/') + *path;
}

bool checkoutInArabic() {
    return kit::Translator::instance().languageCode() == QLatin1String("ar");
}
