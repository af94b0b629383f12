/*
 * Defines the navigation paths as shared constants; being inline, each is a single object across
 * the whole program, however many sources include the header.
 */
#pragma once

#include <QString>

// Route names; hyphens and underscores are as the back office's deep links use them.
namespace AppRoutes {
inline const QString loginView = QStringLiteral("/login-view");
inline const QString storeSelection = QStringLiteral("/store-selection");
inline const QString dashboard = QStringLiteral("/dashboard");
inline const QString mobileCart = QStringLiteral("/mobile-cart");
// This path and the checkout path use underscores where the cart path has a hyphen, so one
// spelling cannot be derived from another.
inline const QString mobileOrderDetails = QStringLiteral("/mobile_order_details");
inline const QString mobileCheckout = QStringLiteral("/mobile_checkout");
inline const QString productListing = QStringLiteral("/product-listing");
inline const QString addProduct = QStringLiteral("/add-product");
inline const QString categoryListing = QStringLiteral("/category-listing");
inline const QString addCategory = QStringLiteral("/add-category");
inline const QString addons = QStringLiteral("/addons");
inline const QString tables = QStringLiteral("/tables");
} // namespace AppRoutes
