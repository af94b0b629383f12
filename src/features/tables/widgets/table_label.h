#pragma once

#include "features/tables/models/restaurant_table_model.h"

#include <QString>

// How the dialogs name a table: its label as it stands when it already says "table" (in any case) or
// "طاولة", else the translated word for a table before it.
QString tableLabel(const QString &tableNumber);
// The chip that names a table's order: "#" and its order id, else the table's own id.
QString orderChip(const RestaurantTableModel &table);
