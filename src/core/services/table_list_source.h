#pragma once

#include "core/records/restaurant_table_ref.h"

#include <QList>

// The tables overview's list, read by the cart engine to tell whether its order sits on a table. The
// tables feature registers the implementation; absent, there is no list.
class TableListSource {
public:
    virtual ~TableListSource() = default;
    virtual QList<RestaurantTableRef> tables() const = 0;
};
