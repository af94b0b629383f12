#pragma once

#include "core/utils/text_holder.h"
#include "features/inventory/controller/product_addon_item_list.h"
#include "features/inventory/controller/product_form_rules.h"
#include "features/inventory/controller/translation_pair.h"
#include "features/order/models/product_model.h"
#include "kit/assign_changed.h"

#include <QObject>
#include <QString>

#include <optional>

// The product form screen: its fields, the Arabic twins of its texts and its add-on rows.
class ProductFormState : public QObject {
    Q_OBJECT
public:
    explicit ProductFormState(QObject *parent = nullptr);

    const std::optional<ProductModel> &editingProduct() const { return m_editingProduct; }
    QString productType() const { return m_productType; }
    void setProductType(const QString &type);
    TextHolder *title() const { return m_title; }
    TextHolder *titleAr() const { return m_titleAr; }
    TextHolder *description() const { return m_description; }
    TextHolder *descriptionAr() const { return m_descriptionAr; }
    TextHolder *price() const { return m_price; }
    bool isQuantityTracked() const { return m_isQuantityTracked; }
    void setQuantityTracked(bool tracked);
    TextHolder *quantity() const { return m_quantity; }
    bool isOffer() const { return m_isOffer; }
    void setOffer(bool offer);
    TextHolder *offerPrice() const { return m_offerPrice; }
    QString productStatus() const { return m_productStatus; }
    void setProductStatus(const QString &status);
    std::optional<qint64> selectedCategoryId() const { return m_selectedCategoryId; }
    void setSelectedCategoryId(std::optional<qint64> id);
    std::optional<QString> selectedBrand() const { return m_selectedBrand; }
    void setSelectedBrand(std::optional<QString> brand);
    TextHolder *tags() const { return m_tags; }
    std::optional<QString> imagePath() const { return m_imagePath; }
    void setImagePath(std::optional<QString> path);
    TranslationPair *nameTranslation() const { return m_nameTranslation; }
    TranslationPair *descTranslation() const { return m_descTranslation; }
    ProductAddonItemList *addonItems() const { return m_addonItems; }

    // Fills the form from `product`, or empties it for a new product; starts no translation.
    void fill(std::optional<ProductModel> product);
    // "No" also sets the quantity to "0".
    void chooseQuantityTracked(bool tracked);
    // The first "Addon" of a form without add-on rows brings one empty row.
    void chooseProductType(const QString &type);
    product_form::Values values() const;
    // Translations on their way are dropped and the add-on rows let go of, as the screen closes.
    void close();

signals:
    void changed();
    void translatingChanged();

private:
    TextHolder *makeText(const QString &initial = {});
    TranslationPair *makePair(TextHolder *english, TextHolder *arabic);
    template <typename T> void assign(T &field, T value) {
        kit::assignChanged(*this, field, std::move(value), &ProductFormState::changed);
    }

    std::optional<ProductModel> m_editingProduct;
    QString m_productType = QStringLiteral("Simple");
    TextHolder *m_title;
    TextHolder *m_titleAr;
    TextHolder *m_description;
    TextHolder *m_descriptionAr;
    TextHolder *m_price;
    bool m_isQuantityTracked = false;
    TextHolder *m_quantity;
    bool m_isOffer = false;
    TextHolder *m_offerPrice;
    QString m_productStatus = QStringLiteral("Active");
    std::optional<qint64> m_selectedCategoryId;
    std::optional<QString> m_selectedBrand;
    TextHolder *m_tags;
    std::optional<QString> m_imagePath;
    TranslationPair *m_nameTranslation;
    TranslationPair *m_descTranslation;
    ProductAddonItemList *m_addonItems;
};
