#pragma once

#include <QString>

#include <optional>

// Picture address of a payment method or order source: none without a path, a full address as it is,
// else the path under the store's image base.
std::optional<QString> checkoutImageUrl(const std::optional<QString> &path, const QString &baseUrl);
// Whether the interface runs in Arabic.
bool checkoutInArabic();
