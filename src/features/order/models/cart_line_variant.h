#pragma once

#include "features/order/models/product_model.h"

#include <QString>
#include <QStringList>

// Whether a cart line is the product with these add-ons and this note: the same add-on ids with the
// same quantities in any order, notes compared trimmed with "null" read as none. The cart holds such a
// line once, so an add that matches one changes that line instead of making a second.
bool isSameCartVariant(const ProductModel &line, qint64 productId, const QStringList &addonIds,
                       const QStringList &addonQtys, const QString &note);
