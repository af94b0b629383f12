/*
 * Opens each popup of the tables feature by pairing a new state object with its QML page. The
 * private `show` does the shared work: it hands the state to the page as `form`, closes the popup
 * on the state's finishing signal, and frees the state once the popup is gone. The order sheet's
 * signals lead back into this class to open the add-item and accept dialogs.
 */
#include "features/tables/widgets/table_dialogs.h"

#include "features/tables/controller/table_cart_controller.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/views/qr_table_book_state.h"
#include "features/tables/widgets/accept_order_dialog_state.h"
#include "features/tables/widgets/add_table_item_dialog_state.h"
#include "features/tables/widgets/table_cart_sheet_state.h"
#include "kit/dialogs.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <QVariantMap>

namespace {

TableCartController *tableCart() {
    return kit::Registry::instance().find<TableCartController>();
}

// The state goes with its popup, however that closes; `done` closes the popup.
template <typename State, typename Signal>
int show(State *state, const char *file, Signal done, QVariantMap properties = {},
         kit::Dialogs::Kind kind = kit::Dialogs::Kind::Dialog) {
    auto &dialogs = kit::Dialogs::instance();
    // Inserted last, so it replaces a `form` entry the caller might have passed.
    properties.insert(QStringLiteral("form"), QVariant::fromValue(state));
    const int id = kind == kit::Dialogs::Kind::BottomSheet
                       ? dialogs.openBottomSheet(TableDialogs::page(file), properties)
                       : dialogs.openDialog(TableDialogs::page(file), properties);
    QObject::connect(state, done, state, [id] { kit::Dialogs::instance().close(id); });
    // The signal does not say which popup changed, so the open ones are searched for this id.
    // Deletion is deferred because this can run inside the state's own signal, when `done` leads
    // to the close.
    QObject::connect(&dialogs, &kit::Dialogs::changed, state, [state, id] {
        for (const auto &open : kit::Dialogs::instance().open())
            if (open.id == id)
                return;
        state->deleteLater();
    });
    return id;
}

} // namespace

QUrl TableDialogs::page(const char *file) {
    return QUrl(QStringLiteral("qrc:/Valdrin/Tables/") + QLatin1String(file));
}

int TableDialogs::openOrderSheet(const RestaurantTableModel &table) {
    // The load is started but not awaited, so the sheet opens at once and fills as the cart
    // changes. With no cart it still opens, without lines.
    TableCartController *cart = tableCart();
    if (cart)
        kit::spawn(cart->openTableCart(table), QStringLiteral("Error loading table cart: "));
    auto *sheet = new TableCartSheetState(table, cart);
    QObject::connect(sheet, &TableCartSheetState::addItemsRequested, sheet, &TableDialogs::openAddItem);
    QObject::connect(sheet, &TableCartSheetState::acceptRequested, sheet, &TableDialogs::openAcceptOrder);
    return show(sheet, "widgets/TableCartSheet.qml", &TableCartSheetState::closeRequested, {},
                kit::Dialogs::Kind::BottomSheet);
}

int TableDialogs::openQrBooking() {
    auto *state = new QrTableBookState(TableController::to());
    // Connected before `show` adds its own handler to the same signal. Qt calls handlers in
    // connection order, so the reload is started before the page closes.
    QObject::connect(state, &QrTableBookState::finished, state, [](bool booked) {
        if (booked)
            if (TableController *list = TableController::to())
                kit::spawn(list->loadViewTable(false), QStringLiteral("❌ Error loading viewtable: "));
    });
    return show(state, "views/QrTableBookView.qml", &QrTableBookState::finished,
                {{QStringLiteral("blocking"), true}});
}

int TableDialogs::openAcceptOrder(const RestaurantTableModel &table) {
    auto *state = new AcceptOrderDialogState(table, tableCart());
    const int id = show(state, "widgets/AcceptOrderDialog.qml", &AcceptOrderDialogState::accepted);
    // Started after `show`, so the popup and its closing rules are in place before any reply can
    // arrive.
    state->load();
    return id;
}

int TableDialogs::openAddItem(const RestaurantTableModel &table) {
    return show(new AddTableItemDialogState(table, tableCart()), "widgets/AddTableItemDialog.qml",
                &AddTableItemDialogState::added);
}
