#pragma once

#include "core/json_fields/json_fields.h"
#include "features/garments/controller/garment_barcode_match.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The products the garment catalogue shows, in their order, each kept packed as the few columns a
// sale of it reads: a scan finds its product without the catalogue held as records, and a product
// the table has lost since the read still sells as it was read. A product handed out carries those
// columns alone; the mirror's refresh brings each line's whole product from the table.
class GarmentShownProducts {
public:
    // A products row; raises json_fields::ReadError where GarmentProductModel::fromMap does.
    void append(const json_fields::Json &row);

    const QList<qint64> &ids() const { return m_ids; }
    qsizetype size() const { return m_ids.size(); }
    bool isEmpty() const { return m_ids.isEmpty(); }

    // The shown product with this id, as it was read.
    std::optional<GarmentProductModel> product(qint64 id) const;
    // The first product that holds the code, with the variation it names, by the rules of
    // garment_barcode_match::firstMatch.
    std::optional<garment_barcode_match::Found> firstMatch(const QString &code) const;

private:
    friend class GarmentShownProductsReadAgain;

    // The columns of the row a sale reads, as they are kept.
    static QByteArray packedColumns(const json_fields::Json &row);
    void add(const GarmentProductModel &product, QByteArray packed);
    void reserve(qsizetype count);
    // The first `count` products, sharing their bytes with this list.
    GarmentShownProducts first(qsizetype count) const;
    GarmentProductModel unpacked(qsizetype at) const;

    QList<qint64> m_ids;
    QList<QByteArray> m_packed;
    // By the hash of each match key (garment_barcode_match::matchKey), the first product holding
    // it; two keys sharing a hash send the lookup down the whole list.
    QHash<size_t, qsizetype> m_firstWithKey;
};
