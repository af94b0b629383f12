#pragma once

#include "features/tables/models/restaurant_table_model.h"

#include <QString>

// How the dialogs name a table: its label as it stands when it already says "table" (in any case) or
// "طاولة", else the translated word for a table before it.
QString tableLabel(const QString &tableNumber);
// The chip that names a table's order: "#" and its order id, else the table's own id.
QString orderChip(const RestaurantTableModel &table);
// The card's rule: booked, seated or billing, or an order id that is not blank.
bool hasOrder(const RestaurantTableModel &table);
// A tap on a card opens the order sheet for a table in a state with an order or one that still holds an
// order id; otherwise the add-item dialog.
bool tapOpensOrderSheet(const RestaurantTableModel &table);
