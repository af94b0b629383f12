#pragma once

#include "features/garments/models/garment_cart_item.h"
#include "features/garments/models/garment_product_model.h"
#include "features/order/models/product_model.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The garment cart mirror's rules that need no controller: when two variations are the same, and how
// the mirror is rebuilt from the order cart's lines.
namespace garment_cart_rules {

// The same attribute id above 0 and the same value id; else the same value text, blanks and letter
// case aside.
bool sameAttribute(const VariationAttributeModel &a, const VariationAttributeModel &b);
// A mirror line's variation holds the wanted one: the same id, else the same SKU, else the same
// attribute pairs.
bool holdsVariation(const GarmentVariationModel &line, const GarmentVariationModel &wanted);
// An attribute summary ("Size: M · Colour: Red", or bare values "Red, M") names these attributes.
bool matchAttributeSummary(const std::optional<QString> &summary,
                           const QList<VariationAttributeModel> &attributes);
// The mirror made afresh from the order cart's lines, each with its product from `catalogue` and the
// variation the line holds; a line whose product or variation cannot be found is left out.
QList<GarmentCartItem> rebuildFromOrder(const QList<ProductModel> &orderLines,
                                        const QHash<qint64, GarmentProductModel> &catalogue,
                                        const QList<GarmentCartItem> &current);

} // namespace garment_cart_rules
