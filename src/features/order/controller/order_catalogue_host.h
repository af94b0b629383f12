#pragma once

#include <QColor>
#include <QString>

class ProductListModel;

// What the order screen's catalogue needs of the cart engine it serves.
class OrderCatalogueHost {
public:
    virtual ~OrderCatalogueHost() = default;

    virtual bool isNetworkAvailable() const = 0;
    // The screen's loading flags and error, which the cart's own operations raise too.
    virtual void showCatalogueLoading(bool loading) = 0;
    virtual void showCatalogueLoadingMore(bool loading) = 0;
    virtual void showSearchFailed() = 0;
    // Applies the card quantities of the cart to one catalogue list.
    virtual void restoreCartQuantitiesOf(ProductListModel &list) = 0;
    // A translated notice at the bottom in white text.
    virtual void showCatalogueNotice(const QString &titleKey, const QString &messageKey,
                                     const QColor &background) = 0;
    // The site the catalogue's pictures are downloaded from.
    virtual QString baseWebsiteUrl() const = 0;
};
