#pragma once

#include "features/tables/models/restaurant_table_model.h"

#include <QUrl>

// Opens the tables feature's dialogs for one table, each over a state object of its own that goes when
// the dialog goes. Both are centred dialogs in every form.
class TableDialogs {
public:
    static int openAcceptOrder(const RestaurantTableModel &table);
    static int openAddItem(const RestaurantTableModel &table);
    // The order sheet, over the table's order as the table cart loads it.
    static int openOrderSheet(const RestaurantTableModel &table);
    // The QR booking page, over the whole window; the list reloads when it closes with a result.
    static int openQrBooking();

    static QUrl page(const char *file);
};
