#pragma once

#include <QString>

// Deployment settings: built-in defaults, each overridable by a VALDRIN_* environment variable.
class AppSettings {
public:
    static QString backOfficeBaseUrl();
    static QString defaultWebsiteUrl();
    static QString myMemoryBaseUrl();
    static QString libreTranslateBaseUrl();
    static QString downloadsDir();
    // The web address every local receipt prints.
    static QString receiptWebsite();
    // The picture address of an order line that names none; empty leaves the screens' no-image picture.
    static QString orderLinePlaceholderImage();
    // The sample texts of the printer test page: the header used when the store has stored none, and
    // the sample order's delivery address.
    static QString defaultStoreName();
    static QString defaultStorePhone();
    static QString defaultStoreAddress();
    static QString sampleDeliveryAddress();
};
