#pragma once

#include "core/json_fields/json_fields.h"
#include "features/variations/models/variation_attribute_model.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One variation of a product: one combination of attribute values sold under its own SKU, with its
// own price, stock and picture.
struct GarmentVariationModel {
    qint64 variationId = 0;
    QString sku;
    double price = 0;
    std::optional<QString> formattedPrice;
    double offerPrice = 0;
    std::optional<QString> formattedOfferPrice;
    qint64 quantity = 0;
    QString stockStatus = QStringLiteral("out_of_stock");
    std::optional<QString> barcode;
    std::optional<QString> image;
    std::optional<QString> productQtyType;
    QList<VariationAttributeModel> attributes;

    // Raises json_fields::ReadError on a malformed "attributes" value.
    static GarmentVariationModel fromJson(const json_fields::Json &json);
    // Any value: a list, an object holding "variations", or the JSON text of either. Elements without a
    // stock kind of their own take `productQtyType`. Anything unreadable gives an empty list.
    static QList<GarmentVariationModel> listFromJson(const json_fields::Json &data,
                                                     const std::optional<QString> &productQtyType);
    static QString listToJson(const QList<GarmentVariationModel> &variations);
    json_fields::Json toJson() const;

    bool hasOffer() const;
    double effectivePrice() const;
    bool isQtyNotTracked() const;
    bool isInStock() const;
    QMap<qint64, qint64> attributeMap() const;
    QString attributeSummary() const;
    QString displayFormattedPrice() const;
    QString displayFormattedOfferPrice() const;
    std::optional<QString> getFullImageUrl(const QString &baseUrl) const;
    bool matchesSelection(const QMap<qint64, qint64> &selection) const;

    bool operator==(const GarmentVariationModel &) const = default;
};
