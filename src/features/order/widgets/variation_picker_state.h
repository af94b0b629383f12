#pragma once

#include "features/order/models/product_model.h"
#include "features/order/widgets/variation_picker_command.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRgb>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class OrderController;

// One opening of the variation picker: the pick (one value per attribute), the quantity, the add-ons
// and the note, and every value worked out from them. The product and the cart line stay the cart
// engine's; the picker only reads them until the pick is confirmed.
class VariationPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ProductForms")
    Q_PROPERTY(bool isEdit READ isEdit CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasVariations READ hasVariations CONSTANT)
    Q_PROPERTY(QString wideCodeLine READ wideCodeLine NOTIFY changed)
    Q_PROPERTY(QString phoneCodeLine READ phoneCodeLine CONSTANT)
    Q_PROPERTY(QString mainPriceText READ mainPriceText NOTIFY changed)
    Q_PROPERTY(QString struckPriceText READ struckPriceText NOTIFY changed)
    Q_PROPERTY(int discountPercent READ discountPercent NOTIFY changed)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY changed)
    Q_PROPERTY(QString categoryName READ categoryName CONSTANT)
    Q_PROPERTY(QString brandName READ brandName CONSTANT)
    Q_PROPERTY(QString descriptionText READ descriptionText CONSTANT)
    Q_PROPERTY(QVariantMap colourAttribute READ colourAttribute NOTIFY changed)
    Q_PROPERTY(QVariantList otherAttributes READ otherAttributes NOTIFY changed)
    Q_PROPERTY(QVariantList addons READ addons NOTIFY changed)
    Q_PROPERTY(int quantity READ quantity NOTIFY changed)
    Q_PROPERTY(bool canDecrease READ canDecrease NOTIFY changed)
    Q_PROPERTY(bool canIncrease READ canIncrease NOTIFY changed)
    Q_PROPERTY(QString availabilityText READ availabilityText NOTIFY changed)
    Q_PROPERTY(bool confirmAvailable READ confirmAvailable NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
public:
    static constexpr qint64 untrackedLimit = 999999;
    // The stock every value shows when the product's stock is not tracked.
    static constexpr qint64 untrackedValueStock = 999;

    // `engine` may be null: the picker then sees an empty cart and confirming changes nothing.
    VariationPickerState(ProductModel product, bool isEdit, std::optional<ProductModel> cartItem,
                         OrderController *engine, QObject *parent = nullptr);

    // The colour of a swatch label: "#RRGGBB" opaque, "#AARRGGBB" as given, anything else grey.
    static QRgb swatchColour(const std::optional<QString> &label);
    // WCAG 2.0 relative luminance of the red, green and blue channels.
    static double relativeLuminance(QRgb colour);
    static bool isLightColour(QRgb colour) { return relativeLuminance(colour) > 0.8; }
    // The whole-number discount of `effective` against `base`, halves away from zero; 0 without one.
    static int discountPercentOf(double base, double effective);

    // --- the pick
    QList<AttributeModel> effectiveAttributes() const;
    QList<AddonModel> effectiveAddons() const;
    const QList<QPair<qint64, qint64>> &selectedAttributes() const { return m_selectedAttributes; }
    const std::optional<GarmentVariationModel> &selectedVariation() const { return m_selectedVariation; }
    qint64 stockForValue(qint64 attributeId, qint64 valueId) const;
    Q_INVOKABLE void selectAttribute(qint64 attributeId, qint64 valueId);
    qint64 maxSelectableQuantity() const;
    double baseUnitPrice() const;
    double calculatedTotal() const;
    std::optional<QString> resolvedImageUrl(const QString &baseUrl) const;
    std::optional<ProductModel>
    findCartItemForVariation(const std::optional<GarmentVariationModel> &variation) const;
    GarmentVariationModel createDefaultVariation() const;
    // Add-on ids with their quantities, in the order they were first set.
    const QList<QPair<qint64, qint64>> &addonQuantities() const { return m_addonQuantities; }
    const ProductModel &product() const { return m_product; }

    // --- what the screens change
    Q_INVOKABLE void increaseQuantity();
    Q_INVOKABLE void decreaseQuantity();
    Q_INVOKABLE int addonQuantity(qint64 addonId) const;
    // Ticking sets the add-on's minimum, at least 1; unticking sets 0.
    Q_INVOKABLE void setAddonTicked(qint64 addonId, bool ticked);
    // Refused below 0 and above the add-on's maximum (0 means none).
    Q_INVOKABLE void proposeAddonQuantity(qint64 addonId, int quantity);
    QString note() const { return m_note; }
    void setNote(const QString &note);

    // --- confirmation
    // The operation the pick comes to, or none while the pick cannot go on the cart.
    std::optional<VariationPickerCommand> confirmCommand() const;
    // Hands the pick to the engine and asks to be closed; without an engine it only asks to be closed.
    // A refused pick leaves the picker open.
    Q_INVOKABLE void confirm();

    // --- what the screens show
    bool isEdit() const { return m_isEdit; }
    QString title() const { return m_product.localizedTitle(); }
    bool hasVariations() const { return !m_product.variations.isEmpty(); }
    QString wideCodeLine() const;
    QString phoneCodeLine() const;
    QString mainPriceText() const;
    QString struckPriceText() const;
    int discountPercent() const;
    QString imageUrl() const;
    QString categoryName() const;
    QString brandName() const;
    QString descriptionText() const;
    // "id", "name", "selectedName", "count" and "values" (each "id", "name", "colour", "light", "stock",
    // "selected"); empty without a colour attribute.
    QVariantMap colourAttribute() const;
    // Each "id", "name" and "values" (each "id", "name", "stock", "selected").
    QVariantList otherAttributes() const;
    // Each "id", "name", "priceText", "max" and "quantity".
    QVariantList addons() const;
    int quantity() const { return int(m_quantity); }
    bool canDecrease() const { return m_quantity > 1; }
    bool canIncrease() const { return m_quantity < maxSelectableQuantity(); }
    QString availabilityText() const;
    bool confirmAvailable() const;
    // The confirm button's word in capitals: update, add or out of stock.
    QString confirmLabel() const;
    QString totalText() const;

signals:
    void changed();
    void noteChanged();
    void closeRequested();

private:
    void prefill();
    std::optional<ProductModel> prefillLine() const;
    std::optional<GarmentVariationModel> lineVariation(const ProductModel &line) const;
    void prefillAddons(const ProductModel &line);
    void initDefaultSelection();
    void resolveVariation();
    void clampQuantity();
    bool hasVariationStock() const;
    std::optional<AttributeModel> colourOf(const QList<AttributeModel> &attributes) const;
    std::optional<qint64> selectedValue(qint64 attributeId) const;
    void setSelected(qint64 attributeId, qint64 valueId);
    void scoreSelection(qint64 attributeId, qint64 valueId, const std::optional<AttributeModel> &colour);
    void settleAfterColour(const QList<AttributeModel> &attributes);
    void setAddonQuantity(qint64 addonId, qint64 quantity);
    QList<ProductModel> cartLines() const;
    QString baseWebsiteUrl() const;

    ProductModel m_product;
    bool m_isEdit;
    std::optional<ProductModel> m_cartItem;
    QPointer<OrderController> m_engine;
    QList<QPair<qint64, qint64>> m_selectedAttributes;
    std::optional<GarmentVariationModel> m_selectedVariation;
    qint64 m_quantity = 1;
    QList<QPair<qint64, qint64>> m_addonQuantities;
    QString m_note;
};
