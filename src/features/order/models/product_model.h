#pragma once

#include "core/json_fields/json_fields.h"
#include "core/records/addon_model.h"
#include "features/order/models/attribute_model.h"
#include "features/order/models/brand_model.h"
#include "features/order/models/gallery_image_model.h"
#include "features/variations/models/garment_variation_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SqlColumns;

// A catalogue product, and also a cart line: the cart-line fields after `display_price` stay at their
// defaults for a product read from the back office or the products table.
class ProductModel {
public:
    qint64 id = 0;
    std::optional<QString> item_code;
    std::optional<QString> sku_no;
    qint64 category_id = 0;
    std::optional<QString> product_type;
    qint64 main_recipe_id = 0;
    QString title;
    QString title_ar;
    std::optional<QString> description;
    std::optional<QString> description_ar;
    std::optional<QString> image;
    std::optional<QString> thumb;
    double price = 0;
    QString is_offer = QStringLiteral("no");
    double offer_price = 0;
    qint64 min = 0;
    qint64 max = 0;
    std::optional<QString> seo;
    QString is_active = QStringLiteral("yes");
    QString is_delete = QStringLiteral("no");
    std::optional<QString> created_date;
    std::optional<QString> modified_date;
    std::optional<QString> barcode_type;
    std::optional<QString> barcode_image;
    std::optional<QString> barcode_item;
    std::optional<QString> product_pos_type;
    std::optional<QString> quantity;
    std::optional<QString> min_quantity;
    std::optional<QString> all_quantity;
    std::optional<qint64> num_sold = 0;
    std::optional<QString> description_en;
    bool addon_available = false;
    QList<AddonModel> addons;
    std::optional<QString> product_qty_type;
    std::optional<QString> product_item_type;
    QList<AttributeModel> attributes;
    QList<GarmentVariationModel> variations;
    QList<GalleryImageModel> gallery;
    std::optional<BrandModel> brand;
    std::optional<QString> display_price;

    std::optional<GarmentVariationModel> selectedVariation;
    std::optional<qint64> variationId;
    std::optional<QString> variationSku;
    std::optional<QString> variationAttributesSummary;
    qint64 cartQuantity = 0;
    // Above 0 a back-office cart row, below 0 a line the back office has not confirmed yet.
    std::optional<qint64> cartItemId;
    std::optional<QStringList> selectedAddonIds;
    std::optional<QStringList> selectedAddonQtys;
    std::optional<QString> specialRequest;

    // The fields copyWith can replace; an empty one keeps the current value.
    struct Changes {
        std::optional<bool> addonAvailable;
        std::optional<QList<AddonModel>> addons;
        std::optional<qint64> cartItemId;
        std::optional<qint64> cartQuantity;
        std::optional<QString> image;
        std::optional<double> price;
        std::optional<QString> quantity;
        std::optional<QStringList> selectedAddonIds;
        std::optional<QStringList> selectedAddonQtys;
        std::optional<GarmentVariationModel> selectedVariation;
        std::optional<QString> specialRequest;
        std::optional<QString> variationAttributesSummary;
        std::optional<qint64> variationId;
        std::optional<QString> variationSku;
        std::optional<QList<GarmentVariationModel>> variations;
    };

    // Raises json_fields::ReadError on malformed "addons", "gallery" or "brand" data.
    static ProductModel fromJson(const json_fields::Json &json);
    // A products row; raises json_fields::ReadError when a column holds another kind than declared.
    static ProductModel fromMap(const json_fields::Json &row);
    // The same row read in place from the statement that stands on it.
    static ProductModel fromColumns(const SqlColumns &columns);
    // The 41 columns of the products table.
    json_fields::Json toMap() const;
    // A product object as the catalogue download stores it: the row toMap() makes of fromJson(json),
    // with what the download keeps of it, made without the record in between and with the object's
    // texts moved into the row.
    struct TableRow {
        json_fields::Json row;
        qint64 id = 0;
        bool addonAvailable = false;
        QStringList pictures;
    };
    static TableRow tableRowFromJson(json_fields::Json json);
    // The pictures the product names, each that is not empty: its image, thumb, gallery and variations'.
    QStringList pictureAddresses() const;
    json_fields::Json toJson() const;
    ProductModel copyWith(const Changes &changes) const;

    // The variations of a product object or a products row, from "variations" or "variations_json".
    static QList<GarmentVariationModel> extractVariations(const json_fields::Json &source);
    // The attributes of a product object or row, completed with the values only its variations name.
    static QList<AttributeModel> extractAttributes(const json_fields::Json &source);
    static QList<AttributeModel> mergeMissingAttributes(const QList<AttributeModel> &attributes,
                                                        const QList<GarmentVariationModel> &variations);

    // The back office's price (or its offer price, when the offer is on) is no price the till sells
    // at: not a number, below 0 or above the largest price. A variation product sells at its
    // variation's price instead.
    bool isPriceMissing() const;
    double getEffectivePrice() const;
    QString getFormattedPrice() const;
    QString getVariationDisplayPrice() const;
    std::optional<QString> getFullImageUrl(const QString &baseUrl) const;
    std::optional<QString> getFullThumbUrl(const QString &baseUrl) const;
    bool isQtyNotTracked() const;
    bool isVariationProduct() const;
    QList<GarmentVariationModel> inStockVariations() const;
    bool isInStock() const;
    bool hasAddons() const;
    QString localizedTitle() const;
    std::optional<QString> localizedDescription() const;
    QString toString() const;

    // The same product as `other` in every field but the cart's (selectedVariation to specialRequest).
    bool sameBesideCart(const ProductModel &other) const;
    // Whether one of the cart's fields holds a value.
    bool holdsCartValues() const;

    bool operator==(const ProductModel &) const = default;
};

// Every member is a Qt value, a number or an optional of those, none pointing into the product
// itself: a list of thousands moves its products as bytes when it grows, or when rows are removed
// or inserted.
Q_DECLARE_TYPEINFO(ProductModel, Q_RELOCATABLE_TYPE);
