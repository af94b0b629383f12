#pragma once

#include "core/json_fields/json_fields.h"
#include "features/order/models/attribute_model.h"
#include "features/order/models/brand_model.h"
#include "features/order/models/gallery_image_model.h"
#include "features/variations/models/garment_variation_model.h"

#include <QList>
#include <QString>

#include <optional>

// A product of the garment catalogue: the back office's product with its attributes, variations,
// gallery and brand. It shares the products table with the cart engine's catalogue, and carries no
// add-ons of its own.
struct GarmentProductModel {
    qint64 id = 0;
    std::optional<QString> itemCode;
    std::optional<QString> skuNo;
    qint64 categoryId = 0;
    std::optional<QString> productType;
    std::optional<QString> productItemType;
    qint64 mainRecipeId = 0;
    QString title;
    QString titleAr;
    std::optional<QString> description;
    std::optional<QString> descriptionAr;
    std::optional<QString> image;
    std::optional<QString> thumb;
    double price = 0;
    QString isOffer = QStringLiteral("no");
    double offerPrice = 0;
    QString isActive = QStringLiteral("yes");
    QString isDelete = QStringLiteral("no");
    std::optional<QString> createdDate;
    std::optional<QString> modifiedDate;
    std::optional<QString> barcodeType;
    std::optional<QString> barcodeItem;
    std::optional<QString> productPosType;
    std::optional<QString> quantity;
    std::optional<QString> minQuantity;
    std::optional<QString> seo;
    std::optional<QString> productQtyType;
    QList<AttributeModel> productAttributes;
    QList<GarmentVariationModel> variations;
    QList<GalleryImageModel> gallery;
    std::optional<BrandModel> brand;
    std::optional<QString> displayPrice;

    // Raises json_fields::ReadError on a "variations" that is not an object, malformed lists, a
    // variation that cannot be read, or an "id" or "category_id" that is not an integer.
    static GarmentProductModel fromJson(const json_fields::Json &json);
    // A products row; raises json_fields::ReadError on a column of another kind than the table's.
    static GarmentProductModel fromMap(const json_fields::Json &row);
    // The 41 columns of the products table.
    json_fields::Json toMap() const;

    QString localizedTitle() const;
    bool isQtyNotTracked() const;
    bool isVariationProduct() const;
    QList<GarmentVariationModel> inStockVariations() const;

    bool operator==(const GarmentProductModel &) const = default;
};
