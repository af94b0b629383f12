#pragma once

#include "features/order/models/product_model.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What a cart line shows besides its title and price, and when it offers its edit action.
class CartLineRules {
public:
    struct AddonRow {
        QString name;
        qint64 quantity = 1;
        double price = 0;
        // "2×0.500": the quantity, the sign and the price with three decimals, no currency.
        QString amountText() const;
    };

    // One row per chosen add-on id that names an add-on of the line, else of `catalogueAddons` when
    // the line carries none; ids found in neither give no row.
    static QList<AddonRow> addonRows(const ProductModel &line, const QList<AddonModel> &catalogueAddons);
    // "Name: value" rows of the chosen variation, else the pieces of the line's summary.
    static QStringList variationRows(const ProductModel &line);
    // The note as shown and edited: every ", pos" taken out, trimmed.
    static QString cleanNote(const QString &specialRequest);
    // Lines with add-ons or variations, by the line or its catalogue copy, can be edited.
    static bool offersEdit(const ProductModel &line, const ProductModel &catalogueCopy,
                           const QSet<qint64> &addonProductIds);
};
