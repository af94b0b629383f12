#pragma once

#include <QString>

#include <optional>

// How a scanned code is compared with a product's or a variation's codes, the same for the cart
// engine and the garment catalogue.
namespace scanned_code {

// Trimmed, lower case, without a leading symbology identifier such as "]C1".
QString comparable(const QString &text);
// `field` equals the code once made comparable, or once both lose their leading zeros (a field of only
// zeros matches only itself). `normalisedCode` has been through comparable() already.
bool matches(const std::optional<QString> &field, const QString &normalisedCode);
// What every field that matches `normalisedCode` holds once lowered: the code without its leading zeros,
// or the code itself when it is only zeros.
QString heldByEveryMatch(const QString &normalisedCode);

} // namespace scanned_code
