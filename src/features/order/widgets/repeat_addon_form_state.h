#pragma once

#include "features/order/models/product_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The open repeat choice for a product that already has a line: repeat the last choice, or choose
// the add-ons again.
class RepeatAddonFormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ProductForms")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString formattedPrice READ formattedPrice CONSTANT)
public:
    explicit RepeatAddonFormState(ProductModel product, QObject *parent = nullptr);

    QString title() const { return m_product.localizedTitle(); }
    QString formattedPrice() const { return m_product.getFormattedPrice(); }
    const ProductModel &product() const { return m_product; }

    // "I'll Choose": the add-on editor for a new line.
    Q_INVOKABLE void chooseAgain() const;
    // "Repeat Last": one more of the product's last line, as it was chosen.
    Q_INVOKABLE void repeatLast() const;

private:
    ProductModel m_product;
};
