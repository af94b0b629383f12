#include "features/order/repository/catalogue_page.h"

#include "features/order/models/product_model.h"

#include <optional>

namespace {

void appendNonEmpty(QStringList &addresses, const std::optional<QString> &address) {
    if (address && !address->isEmpty())
        addresses.append(*address);
}

} // namespace

void CataloguePage::add(const ProductModel &product) {
    ids.append(product.id);
    if (product.addon_available)
        addonIds.insert(product.id);
    appendNonEmpty(imageAddresses, product.image);
    appendNonEmpty(imageAddresses, product.thumb);
    for (const GalleryImageModel &picture : product.gallery)
        appendNonEmpty(imageAddresses, picture.image_path);
    for (const GarmentVariationModel &variation : product.variations)
        appendNonEmpty(imageAddresses, variation.image);
}

void CataloguePage::append(CataloguePage other) {
    ids.append(std::move(other.ids));
    addonIds.unite(other.addonIds);
    imageAddresses.append(std::move(other.imageAddresses));
}
