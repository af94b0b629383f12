/*
 * Collects values in a list, with a set of their ids beside it to turn repeats away; build copies
 * what is there, so adding may go on afterwards.
 */
#include "features/order/models/attribute_model_builder.h"

AttributeModelBuilder::AttributeModelBuilder(qint64 attributeId, QString attributeName)
    : m_attributeId(attributeId)
    , m_attributeName(std::move(attributeName)) {}

void AttributeModelBuilder::addValue(qint64 valueId, const QString &name, const QString &label) {
    if (m_valueIds.contains(valueId))
        return;
    m_valueIds.insert(valueId);
    // Filled by member position: sorting 0, status 1.
    m_values.append(AttributeValueModel{valueId, name, label, 0, 1});
}

AttributeModel AttributeModelBuilder::build() const {
    return AttributeModel{m_attributeId, m_attributeName, 0, 1, m_values};
}
