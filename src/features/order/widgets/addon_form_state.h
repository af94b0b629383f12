#pragma once

#include "features/order/models/product_model.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The open add-on form: the item quantity, the chosen quantity of each add-on in the order they were
// first chosen, and the line's price as chosen. Nothing reaches the cart before submit.
class AddonFormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ProductForms")
    Q_PROPERTY(bool isEdit READ isEdit CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString formattedPrice READ formattedPrice CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(QVariantList addons READ addons CONSTANT)
    Q_PROPERTY(int quantity READ quantity NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
public:
    // The choice handed to the cart: ids and quantities joined with ",", the item quantity, the note.
    struct Choice {
        QString addonIds;
        QString addonQtys;
        qint64 quantity = 1;
        QString note;
    };

    // `maxQuantity` bounds the item quantity stepper; `cartItem` makes it an edit of that line.
    AddonFormState(ProductModel product, std::optional<ProductModel> cartItem, qint64 maxQuantity,
                   QObject *parent = nullptr);

    bool isEdit() const { return m_cartItem.has_value(); }
    QString title() const { return m_product.localizedTitle(); }
    QString description() const { return m_product.localizedDescription().value_or(QString()); }
    QString formattedPrice() const { return m_product.getFormattedPrice(); }
    QString note() const { return m_note; }
    // Each offered add-on as "id", "name", "priceText" and "max".
    QVariantList addons() const;
    int quantity() const { return int(m_quantity); }
    double total() const;
    QString totalText() const;

    Q_INVOKABLE int addonQuantity(qint64 addonId) const;
    // Ticked gives 1, unticked 0; the add-on's max is not consulted.
    Q_INVOKABLE void setTicked(qint64 addonId, bool ticked);
    // Taken when at least 0 and within the add-on's max (0 means none); false when refused.
    Q_INVOKABLE bool proposeAddonQuantity(qint64 addonId, int quantity);
    // Taken when at least 1 and within the stock limit; false when refused.
    Q_INVOKABLE bool proposeQuantity(int quantity);

    Choice choice(const QString &noteText) const;
    // Hands the choice to the cart; the form closes at once, without waiting for the edit.
    Q_INVOKABLE void submit(const QString &noteText);
    const std::optional<Choice> &submitted() const { return m_submitted; }
    const ProductModel &product() const { return m_product; }
    const std::optional<ProductModel> &cartItem() const { return m_cartItem; }

signals:
    void changed();
    void choiceSubmitted();

private:
    void seedFromLine(const ProductModel &line);
    qint64 offeredIdFor(qint64 chosenId, const ProductModel &line) const;
    void setAddonQuantity(qint64 addonId, qint64 quantity);
    const AddonModel *offered(qint64 addonId) const;

    ProductModel m_product;
    std::optional<ProductModel> m_cartItem;
    qint64 m_maxQuantity;
    qint64 m_quantity = 1;
    QList<QPair<qint64, qint64>> m_addonQuantities;
    QString m_note;
    std::optional<Choice> m_submitted;
};
