#pragma once

#include "features/order/models/attribute_model.h"

#include <QList>
#include <QSet>
#include <QString>

// Gathers one attribute's values while attributes are rebuilt from variations or merged with them;
// values keep the order in which their ids first came.
class AttributeModelBuilder {
public:
    AttributeModelBuilder(qint64 attributeId, QString attributeName);

    // A value id already gathered keeps its first name and label.
    void addValue(qint64 valueId, const QString &name, const QString &label);
    AttributeModel build() const;

private:
    qint64 m_attributeId;
    QString m_attributeName;
    QList<AttributeValueModel> m_values;
    QSet<qint64> m_valueIds;
};
