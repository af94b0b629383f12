/*
 * Runs the server order of one opened table: loads its cart, cancels or completes the order, and
 * frees the table locally before a poll confirms it from the server. A hand-over to the main
 * checkout remembers the table and its order id together; when that order is later paid,
 * releaseTableForOrder takes the remembered table, or searches for one, and completes it. The
 * setters emit on real changes only, and the pending setter also clears the order id, so the two
 * must be changed through it. Server calls hold a liveness guard, because this controller can be
 * destroyed while a reply is on its way.
 */
#include "features/tables/controller/table_cart_controller.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/services/cart_order_access.h"
#include "core/services/dashboard_context.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/controller/table_notice_colors.h"
#include "features/tables/controller/table_notices.h"
#include "features/tables/repository/table_repository_impl.h"
#include "features/tables/tables_log.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QPointer>

namespace {

// The id that names a table's order in the cancel and complete calls: its order id when that is a whole
// number, else the table's own id.
qint64 actionKey(const RestaurantTableModel &table) {
    // A table with id 12 and order id "57" gives 57; without an order, or with an order id that is
    // not a whole number, it gives 12.
    if (table.orderId)
        if (const auto parsed = json_fields::parseWhole(*table.orderId))
            return *parsed;
    return table.id;
}

} // namespace

// A repository passed in replaces the real one; null means the default TableRepositoryImpl, so
// m_repository is set either way.
TableCartController::TableCartController(std::unique_ptr<TableRepository> repository, QObject *parent)
    : kit::Controller(parent)
    , m_repository(repository ? std::move(repository) : std::make_unique<TableRepositoryImpl>()) {}

TableCartController::~TableCartController() = default;

TableCartController *TableCartController::to() {
    auto &registry = kit::Registry::instance();
    return registry.hasInstance<TableCartController>() ? registry.find<TableCartController>() : nullptr;
}

DineInHandover *TableCartController::orderEngine() {
    // The tables flows never create the cart engine; they use it when the dashboard made it.
    auto &registry = kit::Registry::instance();
    return registry.existingImplementation<DineInHandover>();
}

// The old cart is dropped before the load starts, so the previous table's items are not shown
// under the new table while its reply is awaited. The table must be selected first, because
// refreshCart reads its keys from the selection.
QCoro::Task<void> TableCartController::openTableCart(RestaurantTableModel table) {
    setSelectedTable(table);
    setTableCart(std::nullopt);
    auto refresh = refreshCart();
    co_await std::move(refresh);
}

// Loads the cart of the selected table and does nothing without one. The cart already shown stays
// until the reply comes, and also after a failed load.
QCoro::Task<void> TableCartController::refreshCart() {
    if (!m_selectedTable)
        co_return;
    const kit::Liveness alive(this);
    // Numbers the load so that only the latest one counts. If table A takes 1 and table B then
    // takes 2, A's late reply finds 1 against 2 and leaves B's cart alone.
    const quint64 load = ++m_cartLoad;
    // Copied because the selection can change during the wait.
    const RestaurantTableModel table = *m_selectedTable;
    setBusy(m_isLoadingCart, true);
    try {
        auto request = m_repository->fetchTableCart(table.orderKey(), table.id);
        const auto cart = co_await std::move(request);
        if (!alive)
            co_return;
        // Another table was opened, or this one loaded again, while this reply was on its way.
        if (load != m_cartLoad)
            co_return;
        // A reply without a cart is stored as the empty cart, which keeps "loaded, nothing
        // ordered" apart from nullopt, "not loaded".
        setTableCart(cart.value_or(TableCartModel::empty));
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "❌ Error fetching table cart: " + errorText(error);
    }
    // Reached after an exception too. An overtaken load must not switch the flag off, since the
    // newer load is still running and ends it itself.
    if (alive && load == m_cartLoad)
        setBusy(m_isLoadingCart, false);
}

// Deletes the table's order on the server and returns whether that succeeded; an exception is
// logged and counts as false. Nothing local changes until the server has agreed.
QCoro::Task<bool> TableCartController::cancelOrder(RestaurantTableModel table) {
    const kit::Liveness alive(this);
    setBusy(m_isCancellingOrder, true);
    bool cancelled = false;
    try {
        auto request = m_repository->deleteTableOrder(actionKey(table));
        cancelled = co_await std::move(request);
        // The server's answer is still returned to the caller, but members and notices are left
        // alone once the controller is gone.
        if (!alive)
            co_return cancelled;
        if (cancelled) {
            table_notices::show(kit::translated(QStringLiteral("tables")),
                                QStringLiteral("Order cancelled and table freed"),
                                table_notice_colors::cancelled, table_notice_colors::standardMs);
            // The freed state is shown at once; the poll requested below then brings the server's
            // own view of the list.
            _updateLocalTable(table.id, table.freed());
            setTableCart(std::nullopt);
            requestTablePoll();
        }
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "❌ Error in cancelOrder: " + errorText(error);
        cancelled = false;
    }
    // Success, refusal and exception all come through here, so the flag cannot stay on while the
    // controller lives.
    if (alive)
        setBusy(m_isCancellingOrder, false);
    co_return cancelled;
}

// Completes the order and frees its table. showSnackbar silences the success notice only;
// releaseTableForOrder passes false because it runs as part of a payment made elsewhere.
QCoro::Task<bool> TableCartController::completeAndReleaseTable(RestaurantTableModel table,
                                                               bool showSnackbar) {
    const kit::Liveness alive(this);
    setBusy(m_isCompletingOrder, true);
    bool completed = false;
    try {
        // The first key is the order's number where there is one, and the table's id goes along
        // separately. Order "57" on table 12 sends 57 and 12; a table without an order sends 12
        // twice.
        auto request = m_repository->completeTableOrder(actionKey(table), table.id);
        completed = co_await std::move(request);
        if (!alive)
            co_return completed;
        if (completed) {
            if (showSnackbar)
                table_notices::show(kit::translated(QStringLiteral("tables")),
                                    kit::translated(QStringLiteral("table_freed_successfully")),
                                    table_notice_colors::success, table_notice_colors::standardMs);
            _updateLocalTable(table.id, table.freed());
            setTableCart(std::nullopt);
            requestTablePoll();
        } else {
            // Shown whatever showSnackbar says: a table that stays taken after a payment must not pass
            // unseen.
            table_notices::error(QStringLiteral("Failed to complete and release table"));
        }
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "❌ Error in completeAndReleaseTable: " + errorText(error);
        completed = false;
    }
    if (alive)
        setBusy(m_isCompletingOrder, false);
    co_return completed;
}

std::optional<RestaurantTableModel> TableCartController::tableForRelease(const QString &orderId,
                                                                         const QString &tableNumber) const {
    // The opened table goes first, so it wins over a list entry that matches equally well. The
    // pointers refer to m_selectedTable and the list's entries, which stay unchanged during this
    // synchronous search; the match is returned as a copy.
    QList<const RestaurantTableModel *> candidates;
    if (m_selectedTable)
        candidates.append(&*m_selectedTable);
    if (const TableController *list = TableController::to())
        for (const RestaurantTableModel &table : list->tableEntries())
            candidates.append(&table);
    // Each call walks the candidates afresh with one rule, so a stronger rule is tried on every
    // table before a weaker one is tried on any.
    const auto firstWhere = [&](auto matches) -> std::optional<RestaurantTableModel> {
        for (const RestaurantTableModel *table : candidates)
            if (matches(*table))
                return *table;
        return std::nullopt;
    };
    // The paid order's own id says most; then the label; a table's id only when no table has that label,
    // so a label "12" is never passed over for the table whose id is 12.
    if (!orderId.isEmpty())
        if (auto byOrder = firstWhere([&](const RestaurantTableModel &t) { return t.orderId == orderId; }))
            return byOrder;
    // An empty label would match a table whose number is empty, so the search ends here.
    if (tableNumber.isEmpty())
        return std::nullopt;
    if (auto byLabel =
            firstWhere([&](const RestaurantTableModel &t) { return t.tableNumber == tableNumber; }))
        return byLabel;
    return firstWhere([&](const RestaurantTableModel &t) { return QString::number(t.id) == tableNumber; });
}

// Called when an order was paid. It tries the handed-over table first, then a table found by order
// id or label, and at last completes the order by its number without a table.
QCoro::Task<void> TableCartController::releaseTableForOrder(QString orderId, QString tableNumber) {
    qCInfo(lcTables).noquote() << "🍽️ releaseTableForOrder called: orderId=" + orderId +
                                      ", tableNumber=" + tableNumber;
    // Taken before the first wait: the cart engine clears its cart, and with it this, straight after
    // calling. The handed-over table is freed by its own order only: another sale paid meanwhile
    // leaves its bill open.
    std::optional<RestaurantTableModel> candidate;
    if (!orderId.isEmpty() && orderId == m_handOverOrderId)
        candidate = m_pendingReleaseTable;
    // Cleared for any paid order, matching or not. This has to follow the comparison above,
    // because the setter also empties m_handOverOrderId.
    setPendingReleaseTable(std::nullopt);
    const kit::Liveness alive(this);
    try {
        if (!candidate)
            candidate = tableForRelease(orderId, tableNumber);
        // Once a table is found, this is the only attempt: a refusal is reported by
        // completeAndReleaseTable and does not fall through to the direct call below.
        if (candidate) {
            qCInfo(lcTables).noquote() << "🍽️ Releasing table #" + QString::number(candidate->id) +
                                              " (" + candidate->tableNumber + ")...";
            auto release = completeAndReleaseTable(*candidate, false);
            co_await std::move(release);
            co_return;
        }
        // Without a table, only a whole-number order id can be completed; with an empty or other
        // id there is nothing to send.
        const auto orderNumber = orderId.isEmpty() ? std::nullopt : json_fields::parseWhole(orderId);
        if (!orderNumber)
            co_return;
        qCInfo(lcTables).noquote() << "🍽️ Calling completeTableOrder for orderId=" + orderId +
                                          " directly...";
        auto request = m_repository->completeTableOrder(*orderNumber, std::nullopt);
        co_await std::move(request);
        if (alive)
            requestTablePoll();
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "❌ Error in releaseTableForOrder: " + errorText(error);
    }
}

// Hands the table's order to the main checkout and remembers the table for the release after
// payment. The memory is kept only when the order arrived there.
QCoro::Task<void> TableCartController::transferToFullPos(RestaurantTableModel table) {
    std::optional<RestaurantTableModel> resolved;
    // The list's entry is preferred over the caller's copy, which may be older than the last poll
    // or local update.
    if (const TableController *list = TableController::to())
        for (const RestaurantTableModel &entry : list->tableEntries())
            if (entry.id == table.id) {
                resolved = entry;
                break;
            }
    if (!resolved)
        resolved = m_selectedTable ? m_selectedTable : table;
    const QString tableOrder = resolved->orderId.value_or(QString());
    // Remembered before the wait, so that handedOverTable and cartOrderChanged already know the
    // table while the hand-over is running.
    setPendingReleaseTable(resolved);
    // A table without an order takes the cart's current order id. If that is empty too,
    // cartOrderChanged fills it in with the first order the cart reports.
    m_handOverOrderId = tableOrder.isEmpty() ? cartOrderId() : tableOrder;
    const kit::Liveness alive(this);
    try {
        auto handing = handOver(*resolved);
        const DineInHandover::HandOverResult result = co_await std::move(handing);
        if (!alive || result == DineInHandover::HandOverResult::atCheckout)
            co_return;
        // Nothing of the order reached the checkout: no later sale may free this table.
        setPendingReleaseTable(std::nullopt);
        // An order the engine does not know gets its own message naming the order; other failures
        // share the general loading message.
        const bool unknown = result == DineInHandover::HandOverResult::orderUnknown;
        table_notices::show(kit::translated(QStringLiteral("error")),
                            unknown
                                ? kit::Translator::instance().text(QStringLiteral("table_order_unknown"),
                                                                   {{QStringLiteral("order"), tableOrder}})
                                : kit::translated(QStringLiteral("failed_to_load_data")),
                            table_notice_colors::error, table_notice_colors::standardMs);
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "❌ Error transferring to full POS: " + errorText(error);
        // A checkout that never opened must not free this table when some later order is paid.
        if (alive)
            setPendingReleaseTable(std::nullopt);
    }
}

QCoro::Task<DineInHandover::HandOverResult> TableCartController::handOver(RestaurantTableModel table) {
    // Starting from atCheckout means that without an engine the dashboard tab still changes and
    // the hand-over counts as done.
    auto result = DineInHandover::HandOverResult::atCheckout;
    if (DineInHandover *engine = orderEngine()) {
        auto handing = engine->handOverTableOrder({.orderId = table.orderId.value_or(QString()),
                                                   .tableNumber = table.tableNumber,
                                                   .staffName = table.staffName.value_or(QString()),
                                                   .table = table.ref()});
        result = co_await std::move(handing);
    }
    // The tab changes only after a successful hand-over, so a failure leaves the user on the
    // tables screen with its notice.
    if (result != DineInHandover::HandOverResult::atCheckout)
        co_return result;
    if (auto *dashboard = kit::Registry::instance().findImplementation<DashboardContext>())
        dashboard->changeTabIndex(0);
    co_return result;
}

QString TableCartController::cartOrderId() {
    const auto *cart = kit::Registry::instance().existingImplementation<CartOrderAccess>();
    return cart ? cart->currentOrderId() : QString();
}

std::optional<RestaurantTableRef> TableCartController::handedOverTable() const {
    return m_pendingReleaseTable ? std::optional(m_pendingReleaseTable->ref()) : std::nullopt;
}

void TableCartController::clearHandedOverTable() {
    setPendingReleaseTable(std::nullopt);
}

// Follows the cart's order while a table is handed over, and returns true only when that table was
// dropped. With no id known yet, "57" is adopted; "57" again changes nothing; "60" or an empty id
// then ends the hand-over, so paying that other sale cannot free the table through it.
bool TableCartController::cartOrderChanged(const QString &orderId) {
    if (!m_pendingReleaseTable)
        return false;
    if (m_handOverOrderId.isEmpty() || orderId == m_handOverOrderId) {
        m_handOverOrderId = orderId;
        return false;
    }
    // Logged before the setter runs, which clears both values used in the message.
    qCInfo(lcTables).noquote() << "🍽️ The cart left order " + m_handOverOrderId + " of table " +
                                      m_pendingReleaseTable->tableNumber + "; it is no longer handed over.";
    setPendingReleaseTable(std::nullopt);
    return true;
}

std::optional<RestaurantTableRef> TableCartController::openedTable() const {
    return m_selectedTable ? std::optional(m_selectedTable->ref()) : std::nullopt;
}

// Without a registered TableController there is no list to update, and the call does nothing.
void TableCartController::_updateLocalTable(qint64 id, const RestaurantTableModel &table) {
    if (TableController *list = TableController::to())
        list->updateLocalTable(id, table);
}

void TableCartController::requestTablePoll() {
    if (TableController *list = TableController::to())
        list->requestPoll();
}

void TableCartController::setSelectedTable(std::optional<RestaurantTableModel> table) {
    if (m_selectedTable == table)
        return;
    m_selectedTable = std::move(table);
    emit selectedTableChanged();
}

void TableCartController::setPendingReleaseTable(std::optional<RestaurantTableModel> table) {
    // Done before the equality check, so that an id left over is cleared even when no table was
    // pending.
    if (!table)
        m_handOverOrderId.clear();
    if (m_pendingReleaseTable == table)
        return;
    m_pendingReleaseTable = std::move(table);
    emit pendingReleaseTableChanged();
}

void TableCartController::setTableCart(std::optional<TableCartModel> cart) {
    if (m_tableCart == cart)
        return;
    m_tableCart = std::move(cart);
    emit tableCartChanged();
}

// Takes the flag by reference because the five busy properties share busyChanged; a binding on one
// of them is re-read when another changes.
void TableCartController::setBusy(bool &flag, bool on) {
    if (flag == on)
        return;
    flag = on;
    emit busyChanged();
}
