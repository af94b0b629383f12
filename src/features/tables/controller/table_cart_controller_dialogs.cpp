// The accept and add-item flows of TableCartController.
#include "core/platform/error_text.h"
#include "core/services/dine_in_handover.h"
#include "features/tables/controller/table_cart_controller.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/controller/table_notice_colors.h"
#include "features/tables/controller/table_notices.h"
#include "features/tables/tables_log.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <algorithm>

// Failures are not caught here, unlike in acceptOrder: an exception from the repository reaches
// the caller that awaits the list.
QCoro::Task<QList<TableStaffModel>> TableCartController::getCashiersForAccept(QString orderKey) {
    auto request = m_repository->fetchAcceptOrderCashiers(orderKey);
    co_return co_await std::move(request);
}

// Accepts a table's order in the name of a cashier and returns whether the server agreed. Refusals
// and exceptions both give false, but only a refusal shows a notice; an exception is logged.
QCoro::Task<bool> TableCartController::acceptOrder(RestaurantTableModel table, QString cashierName,
                                                   qint64 staffId) {
    const kit::Liveness alive(this);
    setBusy(m_isAcceptingOrder, true);
    bool accepted = false;
    try {
        auto request = m_repository->acceptOrder(cashierName, table.orderKey(), staffId);
        const TableActionResult result = co_await std::move(request);
        // The accept has happened or not regardless of this controller's life, so the true result
        // is returned while the local updates are skipped.
        if (!alive)
            co_return result.done;
        accepted = result.done;
        if (accepted) {
            table_notices::show(kit::translated(QStringLiteral("order")),
                                kit::translated(QStringLiteral("order_accepted_successfully")),
                                table_notice_colors::success, table_notice_colors::standardMs);
            // Shows the accepted table as an active bill with its cashier before the next poll
            // confirms it.
            const RestaurantTableModel updated =
                table.copyWith({.tableFlage = RestaurantTableModel::activeBill, .staffName = cashierName});
            _updateLocalTable(table.id, updated);
            // The user may have opened another table during the wait; that selection must not be
            // replaced by this one.
            if (m_selectedTable && m_selectedTable->id == table.id)
                setSelectedTable(updated);
            // The cart engine is optional. When it exists, it gets the table number and the
            // cashier, so the sale starts with them.
            if (DineInHandover *engine = orderEngine())
                engine->prefillTable(table.tableNumber, cashierName);
            requestTablePoll();
        } else {
            // The server's own reason is preferred; the fixed text stands in when it gave none.
            table_notices::error(result.refusal.isEmpty() ? QStringLiteral("Failed to accept order")
                                                          : result.refusal);
        }
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "Error accepting order: " + errorText(error);
        accepted = false;
    }
    if (alive)
        setBusy(m_isAcceptingOrder, false);
    co_return accepted;
}

// Adds up the chosen item and its sub-products. An item at 5.00 taken twice with one sub-product
// at 1.50 gives 5.00 * 2 + 1.50 = 11.50: the item's quantity does not multiply the sub-products.
double TableCartController::addTotal() const {
    if (!m_selectedRecipe)
        return 0;
    double total = m_selectedRecipe->price * double(m_addQuantity);
    for (const SubproductOptionModel &option : m_subproductOptions) {
        if (!m_selectedSubproductIds.contains(option.id))
            continue;
        // A chosen sub-product without a quantity entry counts once. toggleSubproduct also enters
        // 1, so both ways agree.
        qint64 quantity = 1;
        for (const auto &[id, chosen] : m_subproductQuantities)
            if (id == option.id)
                quantity = chosen;
        total += option.price * double(quantity);
    }
    return total;
}

// Quantity and chosen sub-products are not reset here; selectRecipeForAdd does that once an item
// is picked.
void TableCartController::startAddItem() {
    m_selectedRecipe.reset();
    m_menuSearchResults.clear();
    // Replies of an earlier opening still on their way find a newer number and are dropped.
    ++m_subproductLoad;
    // The overtaken sub-product load will no longer lower this flag, so it is lowered here.
    m_isLoadingSubproducts = false;
    emit addItemChanged();
    // A blank search sends no request; it takes a new search number, which drops older searches,
    // and clears the query and the searching flag.
    kit::spawn(searchMenuItems(QString()), QStringLiteral("Error searching menu items: "));
}

QCoro::Task<void> TableCartController::searchMenuItems(QString text) {
    const kit::Liveness alive(this);
    // Taken before the blank check, so that clearing the field also overtakes a running search.
    // Otherwise its late hits would fill the list just emptied.
    const quint64 search = ++m_menuSearch;
    // Kept and sent as typed; trimming only decides whether the text is blank.
    m_menuSearchQuery = text;
    if (text.trimmed().isEmpty()) {
        m_menuSearchResults.clear();
        m_isSearchingMenu = false;
        emit addItemChanged();
        co_return;
    }
    m_isSearchingMenu = true;
    emit addItemChanged();
    try {
        auto request = m_repository->searchMenuItems(text);
        QList<MenuSearchItemModel> hits = co_await std::move(request);
        if (!alive || search != m_menuSearch)
            co_return;
        m_menuSearchResults = std::move(hits);
    } catch (const std::exception &error) {
        // A failed search leaves the earlier hits in place.
        qCWarning(lcTables).noquote() << "Error searching menu items: " + errorText(error);
    }
    // Asked again because an exception arrives here without passing the check above. A newer
    // search still needs the flag on.
    if (!alive || search != m_menuSearch)
        co_return;
    m_isSearchingMenu = false;
    emit addItemChanged();
}

// Makes an item the chosen one and loads its sub-products if it has some. The item is shown at
// once, before its options arrive.
QCoro::Task<void> TableCartController::selectRecipeForAdd(MenuSearchItemModel item) {
    const kit::Liveness alive(this);
    const quint64 load = ++m_subproductLoad;
    m_selectedRecipe = item;
    // Quantity and choices belonged to the previous item, whose sub-product ids must not be sent
    // with this one.
    m_addQuantity = 1;
    m_selectedSubproductIds.clear();
    m_subproductQuantities.clear();
    m_subproductOptions.clear();
    m_isLoadingSubproducts = item.hasSubproducts;
    emit addItemChanged();
    if (!item.hasSubproducts)
        co_return;
    try {
        auto request = m_repository->fetchProductDetailsMenu(item.recipeId);
        QList<SubproductOptionModel> options = co_await std::move(request);
        if (!alive || load != m_subproductLoad)
            co_return;
        m_subproductOptions = std::move(options);
    } catch (const std::exception &error) {
        // After a failure the option list stays empty and loading ends, so the item can still be
        // added without sub-products.
        qCWarning(lcTables).noquote() << "Error loading sub-products: " + errorText(error);
    }
    if (!alive || load != m_subproductLoad)
        co_return;
    m_isLoadingSubproducts = false;
    emit addItemChanged();
}

void TableCartController::clearSelectedRecipe() {
    // A load still running for the dropped item is overtaken, and since it then returns early, the
    // loading flag is lowered here.
    ++m_subproductLoad;
    m_selectedRecipe.reset();
    m_isLoadingSubproducts = false;
    emit addItemChanged();
}

// Keeps the two lists in step: an id is in the selection exactly when it has a quantity entry.
// Toggling 7 adds 7 and {7, 1}; toggling it again removes both.
void TableCartController::toggleSubproduct(qint64 id) {
    if (m_selectedSubproductIds.removeOne(id)) {
        m_subproductQuantities.erase(
            std::remove_if(m_subproductQuantities.begin(), m_subproductQuantities.end(),
                           [id](const QPair<qint64, qint64> &entry) { return entry.first == id; }),
            m_subproductQuantities.end());
    } else {
        m_selectedSubproductIds.append(id);
        m_subproductQuantities.append({id, 1});
    }
    emit addItemChanged();
}

void TableCartController::setAddQuantity(qint64 quantity) {
    // Zero and negative values become 1. Asking for 0 while the quantity is 1 therefore changes
    // nothing and emits nothing.
    const qint64 bounded = std::max<qint64>(1, quantity);
    if (bounded == m_addQuantity)
        return;
    m_addQuantity = bounded;
    emit addItemChanged();
}

// Sends the chosen item to the table's order and returns whether it was added; without a chosen
// item it returns false and sends nothing.
QCoro::Task<bool> TableCartController::submitAddItemToTable(RestaurantTableModel table) {
    if (!m_selectedRecipe)
        co_return false;
    const kit::Liveness alive(this);
    // The request is filled before the wait, so later changes in the dialog do not alter what is
    // being sent.
    TableRepository::AddItem item;
    item.orderId = table.orderKey();
    item.quantity = m_addQuantity;
    item.recipeId = m_selectedRecipe->recipeId;
    item.subproductIds = m_selectedSubproductIds;
    item.subproductQuantities = m_subproductQuantities;
    item.tableId = table.id;
    setBusy(m_isAddingItem, true);
    bool added = false;
    try {
        auto request = m_repository->addWithSubproducts(item);
        const TableActionResult result = co_await std::move(request);
        if (!alive)
            co_return result.done;
        added = result.done;
        if (!added) {
            table_notices::error(result.refusal.isEmpty() ? QStringLiteral("Failed to add item to table")
                                                          : result.refusal);
        } else {
            // The reply may name the order the item went into, such as one opened for a table that
            // had none. Without that id the table is left as it was.
            const json_fields::Json &orderId = json_fields::member(result.reply, "order_id");
            const QString orderText = orderId.is_null() ? QString() : json_fields::textForm(orderId);
            if (!orderText.isEmpty()) {
                const RestaurantTableModel updated =
                    table.copyWith({.tableFlage = RestaurantTableModel::activeBill, .orderId = orderText});
                // Must come before refreshCart, which reads the order key from the selected table;
                // the old selection would ask with the key from before the add.
                setSelectedTable(updated);
                _updateLocalTable(table.id, updated);
            }
            table_notices::show(kit::translated(QStringLiteral("order")),
                                kit::translated(QStringLiteral("item_added_to_table")),
                                table_notice_colors::success, table_notice_colors::itemAddedMs);
            // Reset only after success, so a refused item stays chosen and can be sent again.
            m_selectedRecipe.reset();
            m_addQuantity = 1;
            m_selectedSubproductIds.clear();
            m_subproductQuantities.clear();
            emit addItemChanged();
            // The adding flag stays on until the cart has been reloaded. A failed reload is
            // handled inside refreshCart and does not turn the add into a failure.
            auto refresh = refreshCart();
            co_await std::move(refresh);
            // The item was added before the controller went away, so the answer is still true.
            if (!alive)
                co_return true;
            requestTablePoll();
        }
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "Error adding item to table: " + errorText(error);
        added = false;
    }
    if (alive)
        setBusy(m_isAddingItem, false);
    co_return added;
}
