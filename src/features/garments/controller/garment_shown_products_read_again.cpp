#include "features/garments/controller/garment_shown_products_read_again.h"

#include <utility>

GarmentShownProductsReadAgain::GarmentShownProductsReadAgain(GarmentShownProducts before)
    : m_before(std::move(before)) {}

void GarmentShownProductsReadAgain::append(const json_fields::Json &row) {
    // Read whole as before, so a row the record refuses still fails the read.
    const GarmentProductModel product = GarmentProductModel::fromMap(row);
    QByteArray packed = GarmentShownProducts::packedColumns(row);
    const QList<QByteArray> &packedBefore = m_before.m_packed;
    const qsizetype at = m_count++;
    if (!m_differs && at < m_before.size() && packedBefore.at(at) == packed)
        return;
    if (!m_differs) {
        m_differs = true;
        m_read = m_before.first(at);
        m_read.reserve(m_before.size());
        m_placeBefore.reserve(m_before.size());
        for (qsizetype place = 0; place < m_before.size(); ++place)
            m_placeBefore.insert(m_before.m_ids.at(place), place);
    }
    // A product packed as before at another place shares the bytes of the one before.
    const auto before = m_placeBefore.constFind(product.id);
    if (before != m_placeBefore.cend() && packedBefore.at(*before) == packed)
        packed = packedBefore.at(*before);
    m_read.add(product, std::move(packed));
}

GarmentShownProducts GarmentShownProductsReadAgain::finish() {
    GarmentShownProducts before = std::exchange(m_before, {});
    m_placeBefore = {};
    if (m_differs)
        return std::exchange(m_read, {});
    return m_count == before.size() ? before : before.first(m_count);
}
