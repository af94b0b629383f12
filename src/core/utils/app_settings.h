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
};
