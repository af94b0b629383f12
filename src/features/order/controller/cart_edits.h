#pragma once

#include "features/order/controller/pending_cart_sync_op.h"
#include "features/order/models/product_model.h"

#include <QList>
#include <QString>
#include <QStringList>

class CartEditsHost;
class CartSyncEngine;
class CatalogCache;
class ProductListModel;

// The plain edits of the cart's lines: adds, quantity changes and removals, online and offline. Each
// changes the lines at once, commits (totals, card quantities, fees) and records one sync operation
// for the line; nothing of an edit waits for the back office.
class CartEdits {
public:
    // `lines` is the cart's; `products` and `mostSelling` are the catalogue's lists whose cards show
    // the cart's quantities; `cache` holds the richest catalogue copy of each product.
    CartEdits(CartEditsHost &host, CartSyncEngine &sync, ProductListModel &lines, ProductListModel &products,
              ProductListModel &mostSelling, CatalogCache &cache);

    void addToCart(const ProductModel &product, qint64 quantity);
    // The add made while the network is down: the line is found by its add-ons and note.
    void addLocally(const ProductModel &product, const QString &addonIds, const QString &addonQtys,
                    qint64 quantity, const QString &specialRequest);
    void increment(const ProductModel &productOrLine);
    void decrement(const ProductModel &productOrLine);
    void setQuantity(const ProductModel &productOrLine, qint64 quantity);
    void removeFully(const ProductModel &productOrLine);

    // Ends every local edit: version up, fees cleared when asked, totals and card quantities anew.
    void commit(bool clearCheckoutFees);
    // The line's key, a new temporary id given to the line first when it has none.
    qint64 ensureLineKeyAt(int index);
    // Every catalogue card shows the summed quantity of its product's lines and carries the key of the
    // product's last line.
    void restoreCartQuantities();
    void restoreCartQuantitiesOf(ProductListModel &list) const;
    // The richest catalogue copy of the product, else `fallback`.
    ProductModel findCatalogProduct(qint64 productId, const ProductModel &fallback);
    // The catalogue add-ons named by the ids, each with its chosen quantity.
    static QList<AddonModel> resolvedAddons(const ProductModel &catalogProduct, const QStringList &addonIds,
                                            const QStringList &addonQtys);
    // A line with a back-office row, or one on its way, gets its quantity set; any other is created.
    CartSyncActionType quantityAction(qint64 lineKey) const;
    // Whether `subject`, a line or the product a new line is made of, may hold `wanted` in all; when it
    // may not, `attempt` is logged with the numbers and the cashier told.
    bool fitsStock(const ProductModel &subject, qint64 wanted, const QString &attempt);
    void showOutOfStock(const ProductModel &productOrLine);
    void showPriceMissing(const ProductModel &product);

private:
    CartEditsHost &m_host;
    CartSyncEngine &m_sync;
    ProductListModel &m_lines;
    ProductListModel &m_products;
    ProductListModel &m_mostSelling;
    CatalogCache &m_catalogCache;
};
