/*
 * Gathers what is kept of received products: ids and pictures stay in the order added, while
 * add-on ids merge into a set.
 */
#include "features/order/repository/catalogue_page.h"

#include "features/order/models/product_model.h"

void CataloguePage::add(const ProductModel &product) {
    add(product.id, product.addon_available, product.pictureAddresses());
}

void CataloguePage::add(qint64 id, bool addonAvailable, QStringList pictures) {
    ids.append(id);
    if (addonAvailable)
        addonIds.insert(id);
    // Adds the addresses one by one to a flat list, so positions here do not line up with those in
    // `ids`.
    imageAddresses.append(std::move(pictures));
}

void CataloguePage::append(CataloguePage other) {
    ids.append(std::move(other.ids));
    addonIds.unite(other.addonIds);
    imageAddresses.append(std::move(other.imageAddresses));
}
