#pragma once

#include "features/order/models/product_model.h"
#include "features/variations/models/garment_variation_model.h"

#include <QString>

#include <optional>

class CartEdits;
class CartSyncEngine;
class ProductListModel;
class VariationLinesHost;

// The cart lines of a chosen variation or with chosen add-ons: their adds, their changes from the
// picker and the add-ons form, and the repeat of a line's last add-ons. While the network is down
// these edits are queued like every other edit and reach the back office through the sync queue once
// it is back, with the variation they carry.
class VariationLines {
public:
    // `edits` commits and keys the lines; `lines` is the cart's.
    VariationLines(VariationLinesHost &host, CartEdits &edits, CartSyncEngine &sync, ProductListModel &lines);

    void addWithVariation(const ProductModel &product, qint64 quantity,
                          const GarmentVariationModel &variation, std::optional<QString> addonIds,
                          std::optional<QString> addonQtys, std::optional<QString> specialRequest);
    void addWithAddons(const QString &addonIds, const QString &addonQtys, const ProductModel &product,
                       qint64 quantity, const QString &note);
    void updateAddons(const QString &addonIds, const QString &addonQtys, const ProductModel &line,
                      qint64 quantity, const QString &note);
    void updateVariation(const QString &addonIds, const QString &addonQtys, const ProductModel &line,
                         qint64 quantity, const QString &note, const GarmentVariationModel &variation);
    void repeatLastAddon(const ProductModel &product);
    std::optional<ProductModel> lineOfVariation(qint64 productId,
                                                const GarmentVariationModel &variation) const;

private:
    // Whether `subject`, a line of the variation or the product as one, may hold `wanted` of it; when
    // it may not, `attempt` is logged with the numbers and the cashier told of `shown`.
    bool fitsVariationStock(const ProductModel &shown, const ProductModel &subject,
                            const GarmentVariationModel &variation, qint64 wanted, const QString &attempt);
    void showVariationOutOfStock(const ProductModel &product, const GarmentVariationModel &variation);
    void showTooManyOfVariation(const ProductModel &product, const GarmentVariationModel &variation);

    VariationLinesHost &m_host;
    CartEdits &m_edits;
    CartSyncEngine &m_sync;
    ProductListModel &m_lines;
};
