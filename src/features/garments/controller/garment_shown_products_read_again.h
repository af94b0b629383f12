#pragma once

#include "features/garments/controller/garment_shown_products.h"

// The shown products read again beside the list they replace, which stays shown until the read ends.
// While each row packs to the bytes the list before holds at its place nothing new is kept; from the
// first that differs the list is built as read, each product packed as before sharing the bytes of
// the one before. A read of just the rows before gives that list itself, so an unchanged table builds
// no second catalogue beside the one shown.
class GarmentShownProductsReadAgain {
public:
    explicit GarmentShownProductsReadAgain(GarmentShownProducts before);

    // A products row; raises json_fields::ReadError where GarmentShownProducts::append does.
    void append(const json_fields::Json &row);
    // The list read, once the last row is in; the list before is let go of here.
    GarmentShownProducts finish();

private:
    GarmentShownProducts m_before;
    GarmentShownProducts m_read;
    qsizetype m_count = 0;
    bool m_differs = false;
    // The places of the products before, by id, once a row differs.
    QHash<qint64, qsizetype> m_placeBefore;
};
