#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class ProductModel;

// What the catalogue download keeps of the products it received: their ids in the order received,
// those whose products have add-ons, and the pictures they name. The products themselves are in the
// local table by then, so none is held.
struct CataloguePage {
    QList<qint64> ids;
    QSet<qint64> addonIds;
    QStringList imageAddresses;

    void add(const ProductModel &product);
    // A product read straight into its row: its id, whether it has add-ons, the pictures it names.
    void add(qint64 id, bool addonAvailable, QStringList pictures);
    void append(CataloguePage other);
};
