/*
 * Links QML to the tables controllers and turns a card's table id into a dialog. Each card action
 * looks the id up in the listed tables and passes the entry to TableDialogs; an id that is no
 * longer listed does nothing.
 */
#include "features/tables/widgets/tables_screens.h"

#include "features/tables/controller/table_cart_controller.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/widgets/table_dialogs.h"
#include "features/tables/widgets/table_label.h"
#include "kit/registry.h"

namespace {

template <typename T> T *registered() {
    auto &registry = kit::Registry::instance();
    // The check comes first so that an unregistered type gives null without `find` being called.
    return registry.isRegistered<T>() ? registry.find<T>() : nullptr;
}

// The result points into the controller's own list, so use it at once and don't keep it across a
// reload. The dialog states take their own copies.
const RestaurantTableModel *listedTable(qint64 id) {
    const TableController *list = TableController::to();
    if (!list)
        return nullptr;
    for (const RestaurantTableModel &table : list->tableEntries())
        if (table.id == id)
            return &table;
    return nullptr;
}

} // namespace

TableController *TablesScreens::list() {
    return registered<TableController>();
}

TableCartController *TablesScreens::cart() {
    return registered<TableCartController>();
}

void TablesScreens::tapTable(qint64 tableId) {
    const RestaurantTableModel *table = listedTable(tableId);
    if (!table)
        return;
    // The choice follows the table's state as listed at the moment of the tap.
    if (tapOpensOrderSheet(*table))
        TableDialogs::openOrderSheet(*table);
    else
        TableDialogs::openAddItem(*table);
}

void TablesScreens::acceptTable(qint64 tableId) {
    if (const RestaurantTableModel *table = listedTable(tableId))
        TableDialogs::openAcceptOrder(*table);
}

void TablesScreens::viewBill(qint64 tableId) {
    if (const RestaurantTableModel *table = listedTable(tableId))
        TableDialogs::openOrderSheet(*table);
}

void TablesScreens::addItems(qint64 tableId) {
    if (const RestaurantTableModel *table = listedTable(tableId))
        TableDialogs::openAddItem(*table);
}

void TablesScreens::openQrBooking() {
    TableDialogs::openQrBooking();
}
