/*
 * Sends garment cart adds, quantity changes and removals to the back office and keeps those that
 * may still get through as rows of the offline queue. A live call queues its row when the call
 * raised or its answer leaves the edit open; a call with isSync set reports the failure to its
 * caller and never queues. syncOfflineCart later takes the rows in the order the database gives
 * them, sends each through the same two senders and deletes it once it is done or refused. The
 * current order id is passed from row to row, so adds without an order can share one.
 */
#include "features/garments/repository/garment_repository_impl.h"

#include "core/database/database_helper.h"
#include "core/database/offline_replay_gate.h"
#include "core/platform/error_text.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_url.h"
#include "core/services/connectivity_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/garments/garments_log.h"
#include "features/order/repository/order_repository_support.h"
#include "kit/task.h"

#include <exception>

using json_fields::Json;
using order_repository_support::textOrNull;
using order_repository_support::utcNow;

namespace {

const QString addToCartPath = QStringLiteral("/pos/api/mobile/add-to-cart");
const QString updateQtyPath = QStringLiteral("/pos/api/mobile/updatecartqty");
const QString removeCartPath = QStringLiteral("/pos/api/mobile/removecart");
// Returned in place of an order id when a finished add names none, so that a value still means
// success. The replay compares against it, or it would be stored as the current order.
const QString successMark = QStringLiteral("SUCCESS");
// The tries one queued row gets within a single pass, made one after another without a pause.
constexpr int attemptsPerRow = 3;

// JSON is built in plain functions, outside the coroutines (the GCC 12 rule, docs/ARCHITECTURE.md).

Json addBody(const GarmentAddRequest &add) {
    // Order and list ids go through textOrNull because an empty one means the same as none: a new
    // order, or a new row.
    return {
        {"product_id", add.productId},
        {"variation_id", add.variationId},
        {"sku", json_fields::orNull(add.sku)},
        {"barcode", json_fields::orNull(add.barcode)},
        {"quantity", add.quantity},
        {"order_id", textOrNull(add.orderId)},
        {"list_id", textOrNull(add.listId)},
    };
}

// Without a quantity the body is that of a removal and has no "qty" key at all.
Json cartEditBody(const QString &cartItemId, const std::optional<QString> &quantity, const QString &orderId) {
    Json body = {{"id", json_fields::toStd(cartItemId)}};
    if (quantity)
        body["qty"] = json_fields::toStd(*quantity);
    body["order_id"] = json_fields::toStd(orderId);
    return body;
}

Json queueRow(const char *action, qint64 productId, qint64 quantity, const std::optional<QString> &cartItemId,
              const std::optional<QString> &orderId, const Json &variationId, const Json &sku) {
    // Adds and edits share one set of keys, null where they have nothing to say. The created_at is
    // the moment the row is built, which for a live call is after the call has failed.
    return {
        {"action_type", action},
        {"product_id", productId},
        {"quantity", quantity},
        {"cart_item_id", json_fields::orNull(cartItemId)},
        {"order_id", json_fields::orNull(orderId)},
        {"addon_ids", nullptr},
        {"addon_qtys", nullptr},
        {"special_request", nullptr},
        {"payload", nullptr},
        {"created_at", json_fields::toStd(utcNow())},
        {"variation_id", variationId},
        {"variation_attributes", nullptr},
        {"variation_sku", sku},
        {"variation_image", nullptr},
    };
}

// The listId is kept as cart_item_id, and _replayRow turns it back. The row has no column for the
// barcode, so a replayed add sends an empty one.
Json addRow(const GarmentAddRequest &add) {
    return queueRow("add", add.productId, add.quantity, add.listId, add.orderId, add.variationId,
                    json_fields::orNull(add.sku));
}

Json editRow(const char *action, const QString &cartItemId, const QString &orderId, qint64 quantity) {
    // An edit finds its line by cart item id alone; the product id is 0 and not null because
    // readRow demands an integer there.
    return queueRow(action, 0, quantity, cartItemId, orderId, Json(), Json());
}

// Worth keeping for a later pass: no answer, a try-again answer or a turned-away session, which say
// nothing of the row itself.
bool waits(ApiAnswer answer) {
    return api_answer::mayHaveHappened(answer);
}

// A live call queues only what may still reach the back office: a refusal would be refused again.
bool queuedWhenLive(ApiAnswer answer, bool sessionRefused) {
    // A session turned away keeps a live call from queueing, while the replay judges by waits()
    // alone, so a row already in the queue is not dropped for it.
    return waits(answer) && !sessionRefused;
}

std::optional<QString> nonEmpty(const std::optional<QString> &text) {
    return order_repository_support::nonEmpty(text);
}

qint64 requiredColumn(const Json &row, const char *key) {
    const std::optional<qint64> value = json_fields::strictInteger(row, key);
    if (!value)
        throw json_fields::ReadError(std::string("column ") + key + " is missing");
    return *value;
}

std::optional<QString> optionalColumnText(const Json &row, const char *key) {
    const Json &value = json_fields::member(row, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw json_fields::ReadError(std::string("column ") + key + " is not text");
    return json_fields::toQString(value.get_ref<const std::string &>());
}

} // namespace

QCoro::Task<GarmentRepositoryImpl::CallOutcome> GarmentRepositoryImpl::_sendAdd(GarmentAddRequest add) {
    ApiClient::Options request;
    request.body = addBody(add);
    // A second add is a second row: the network layer never sends it again on its own.
    request.sendOnce = true;
    // The request is awaited here and its exceptions are left to the caller, which decides between
    // rethrowing and queueing.
    const ApiResult result =
        co_await ApiClient::request(APIType::post, ApiUrl::of(addToCartPath), std::move(request));
    CallOutcome outcome;
    outcome.answer = api_answer::of(result);
    if (const ApiFailure *failure = result.failure()) {
        outcome.sessionRefused = failure->statusCode == 401 || failure->statusCode == 403;
        outcome.message = failure->message;
    } else if (outcome.answer == ApiAnswer::done) {
        const std::optional<Json> reply = json_fields::parse(result.success()->body);
        // The add went through even if the body cannot be parsed or holds no order id, so SUCCESS
        // is given and not an empty result, which callers would take for a failure.
        outcome.orderId = nonEmpty(reply ? json_fields::optionalText(*reply, "order_id") : std::nullopt)
                              .value_or(successMark);
    }
    co_return outcome;
}

QCoro::Task<GarmentRepositoryImpl::CallOutcome>
GarmentRepositoryImpl::_sendCartEdit(QString cartItemId, QString orderId, std::optional<QString> quantity) {
    ApiClient::Options request;
    request.body = cartEditBody(cartItemId, quantity, orderId);
    // The presence of a quantity picks both method and path: a post to change it, a delete to
    // remove the line. The two choices must stay in step with cartEditBody.
    const APIType type = quantity ? APIType::post : APIType::delete_;
    const QString url = ApiUrl::of(quantity ? updateQtyPath : removeCartPath);
    const ApiResult result = co_await ApiClient::request(type, url, std::move(request));
    CallOutcome outcome;
    outcome.answer = api_answer::of(result);
    if (const ApiFailure *failure = result.failure()) {
        outcome.sessionRefused = failure->statusCode == 401 || failure->statusCode == 403;
        outcome.message = failure->message;
    }
    co_return outcome;
}

QCoro::Task<void> GarmentRepositoryImpl::_queueRow(DatabaseHelper &database, SqlRow row, QString what) {
    // The second try stands outside the handler because C++ allows no co_await inside a catch
    // block; the flag carries the result out. The row is not moved into the first insert, as the
    // second needs it whole.
    bool written = false;
    try {
        co_await database.insertOfflineCartAction(row);
        written = true;
    } catch (const std::exception &error) {
        qCWarning(lcGarments).noquote()
            << "GarmentRepo." + what + " could not queue its row: " + errorText(error);
    }
    // Once more; a second failure reaches the caller.
    if (!written)
        co_await database.insertOfflineCartAction(row);
}

QCoro::Task<std::optional<QString>> GarmentRepositoryImpl::addToCart(GarmentAddRequest add, bool isSync) {
    // The queue row is written even when the repository goes while the call runs.
    DatabaseHelper &database = m_database;
    CallOutcome outcome;
    // The exception is carried out of the handler for the same reason: queueing the row has to be
    // awaited, which a catch block does not allow.
    std::exception_ptr thrown;
    try {
        outcome = co_await _sendAdd(add);
    } catch (...) {
        thrown = std::current_exception();
    }
    if (thrown) {
        qCWarning(lcGarments).noquote() << "GarmentRepo.addToCart error: " + errorText(thrown);
        // The replaying caller must see the exception; a row queued here as well would double the
        // one it already holds.
        if (isSync)
            std::rethrow_exception(thrown);
        co_await _queueRow(database, addRow(add), QStringLiteral("addToCart"));
        // A live caller gets back the order id it came with, so its cart goes on under the same
        // order; none stays none if no order was open yet.
        co_return add.orderId;
    }
    if (outcome.answer == ApiAnswer::done)
        co_return outcome.orderId;
    // With isSync an empty result is the sign of failure, unlike the live path below, which
    // returns the given order id.
    if (isSync)
        co_return std::nullopt;
    qCWarning(lcGarments).noquote() << "GarmentRepo.addToCart failed: " + outcome.message;
    if (queuedWhenLive(outcome.answer, outcome.sessionRefused))
        co_await _queueRow(database, addRow(add), QStringLiteral("addToCart"));
    co_return add.orderId;
}

QCoro::Task<bool> GarmentRepositoryImpl::updateCartQty(QString cartItemId, QString orderId, QString quantity,
                                                       bool isSync) {
    // A quantity makes _cartEdit a change; removeCartItem passes none, which makes it a removal.
    return _cartEdit(std::move(cartItemId), std::move(orderId), std::move(quantity), isSync);
}

QCoro::Task<bool> GarmentRepositoryImpl::removeCartItem(QString cartItemId, QString orderId, bool isSync) {
    return _cartEdit(std::move(cartItemId), std::move(orderId), std::nullopt, isSync);
}

// True means the back office has taken the edit. A live edit that was queued gives false just like
// one that was refused, so the result does not tell the two apart.
QCoro::Task<bool> GarmentRepositoryImpl::_cartEdit(QString cartItemId, QString orderId,
                                                   std::optional<QString> quantity, bool isSync) {
    // The queue row is written even when the repository goes while the call runs.
    DatabaseHelper &database = m_database;
    const QString what = quantity ? QStringLiteral("updateCartQty") : QStringLiteral("removeCartItem");
    CallOutcome outcome;
    std::exception_ptr thrown;
    try {
        // Passed as copies and not moved, because all three are needed again for the queue row if
        // the call fails.
        outcome = co_await _sendCartEdit(cartItemId, orderId, quantity);
    } catch (...) {
        thrown = std::current_exception();
    }
    if (thrown) {
        qCWarning(lcGarments).noquote() << "GarmentRepo." + what + " error: " + errorText(thrown);
        if (isSync)
            std::rethrow_exception(thrown);
    } else if (outcome.answer == ApiAnswer::done) {
        co_return true;
    } else if (isSync) {
        co_return false;
    }
    if (thrown || queuedWhenLive(outcome.answer, outcome.sessionRefused)) {
        // A removal is queued with 0 units: readRow demands an integer in the quantity column for
        // every action it replays, though _replayRow does not use it for a removal.
        const qint64 units = quantity ? json_fields::parseWhole(*quantity).value_or(0) : 0;
        co_await _queueRow(database, editRow(quantity ? "update" : "remove", cartItemId, orderId, units),
                           what);
    }
    co_return false;
}

void GarmentRepositoryImpl::insertOfflineAddActionDirect(SqlRow row) {
    // Started without being awaited: the caller goes on before the insert has ended, and there is
    // no second try as in _queueRow.
    kit::spawn(m_database.insertOfflineCartAction(std::move(row)),
               QStringLiteral("GarmentRepo.insertOfflineAddActionDirect error: "));
}

// Settles first whether the row belongs to this replay and stops there if not. Reading the
// remaining columns of a foreign row could raise, and the pass would then delete a row that
// another replay still has to send.
GarmentRepositoryImpl::QueuedRow GarmentRepositoryImpl::readRow(const SqlRow &row) {
    QueuedRow read;
    read.action = json_fields::text(row, "action_type");
    if (read.action == QLatin1String("add")) {
        read.variationId = json_fields::strictInteger(row, "variation_id");
        // Adds without a variation belong to the cart engine's replay.
        read.replayedHere = read.variationId && *read.variationId >= 1;
    } else {
        // Updates and removals are taken whatever product they concern; any other action is left
        // in the queue.
        read.replayedHere = read.action == QLatin1String("update") || read.action == QLatin1String("remove");
    }
    if (!read.replayedHere)
        return read;
    read.productId = requiredColumn(row, "product_id");
    read.quantity = requiredColumn(row, "quantity");
    read.cartItemId = optionalColumnText(row, "cart_item_id");
    read.orderId = optionalColumnText(row, "order_id");
    read.sku = optionalColumnText(row, "variation_sku");
    return read;
}

// Done and refused both let the pass delete the row; only waits keeps it and ends the pass.
GarmentRepositoryImpl::ReplayStep GarmentRepositoryImpl::stepOf(ApiAnswer answer) {
    if (answer == ApiAnswer::done)
        return ReplayStep::done;
    return waits(answer) ? ReplayStep::waits : ReplayStep::refused;
}

QCoro::Task<GarmentRepositoryImpl::ReplayStep> GarmentRepositoryImpl::_replayRow(QueuedRow row,
                                                                                 QString *currentOrderId) {
    // A row queued before any order was open has a null order id and joins the current one. With
    // no current order and two such adds, the first is sent with an empty id; if the reply names
    // order 51, that is stored and the second add goes into 51.
    const std::optional<QString> orderId =
        row.orderId ? row.orderId : std::optional<QString>(*currentOrderId);
    if (row.action == QLatin1String("add")) {
        GarmentAddRequest add;
        add.productId = row.productId;
        add.variationId = row.variationId.value_or(0);
        add.sku = row.sku.value_or(QString());
        add.barcode = QString();
        add.quantity = row.quantity;
        add.orderId = orderId;
        add.listId = row.cartItemId;
        const CallOutcome outcome = co_await _sendAdd(add);
        // Only the first order opened is taken over: one already current is not replaced by a
        // later add, and SUCCESS is no order id.
        if (outcome.answer == ApiAnswer::done && outcome.orderId != successMark &&
            currentOrderId->isEmpty()) {
            *currentOrderId = *outcome.orderId;
            auto storing = SharedPref::setCurrentOrderId(*currentOrderId);
            co_await std::move(storing);
        }
        co_return stepOf(outcome.answer);
    }
    // Without a cart row id there is nothing to address, and no later pass would find one, so the
    // row counts as done and is deleted.
    if (!row.cartItemId || !orderId)
        co_return ReplayStep::done;
    std::optional<QString> quantity;
    // Left empty for "remove", which makes _sendCartEdit send the removal.
    if (row.action == QLatin1String("update"))
        quantity = QString::number(row.quantity);
    const CallOutcome outcome = co_await _sendCartEdit(*row.cartItemId, *orderId, quantity);
    co_return stepOf(outcome.answer);
}

QCoro::Task<void> GarmentRepositoryImpl::syncOfflineCart() {
    // The repository may be destroyed while the pass is suspended, so this is asked again after an
    // await and before any member is used.
    const kit::Liveness alive(this);
    // Held in a named local so that it lasts until the function returns, whichever way the pass
    // ends.
    const OfflineReplayGate::Pass pass = co_await OfflineReplayGate::cartActions().enter();
    if (!alive)
        co_return;
    // Nothing is sent while the back office is out of reach, nor into another store's carts.
    if (const ConnectivityService *connectivity = ConnectivityService::to();
        connectivity && !connectivity->isOnline())
        co_return;
    auto asking = SharedPref::offlineQueuesBelongToSession();
    const bool owned = co_await std::move(asking);
    if (!alive)
        co_return;
    if (!owned) {
        qCInfo(lcGarments).noquote() << "GarmentRepo.syncOfflineCart: the queue waits for its own store";
        co_return;
    }
    SqlRows rows;
    bool read = false;
    try {
        rows = co_await m_database.getOfflineCartActions();
        read = true;
    } catch (const std::exception &error) {
        qCWarning(lcGarments).noquote()
            << "GarmentRepo.syncOfflineCart: could not fetch actions: " + errorText(error);
    }
    if (!read || rows.empty() || !alive)
        co_return;
    qCInfo(lcGarments).noquote()
        << QStringLiteral("GarmentRepo: syncing %1 offline cart actions...").arg(rows.size());
    // The starting point for rows without an order of their own; _replayRow fills it in when it is
    // empty and an add opens one.
    QString currentOrderId = co_await SharedPref::getCurrentOrderId();
    int synced = 0;
    int dropped = 0;
    for (const SqlRow &row : rows) {
        if (!alive)
            co_return;
        const qint64 id = json_fields::integer(row, "id");
        std::optional<QueuedRow> queued;
        try {
            // A row that cannot be read leaves queued empty, which is different from a row read
            // and found to belong elsewhere.
            queued = readRow(row);
        } catch (const std::exception &error) {
            qCWarning(lcGarments).noquote()
                << QStringLiteral("GarmentRepo.syncOfflineCart action %1 is unreadable: ").arg(id) +
                       errorText(error);
        }
        // A row of the other replay stays in the queue untouched and enters neither count.
        if (queued && !queued->replayedHere)
            continue;
        // An unreadable row starts as refused, skips the loop, is deleted below and counts as
        // dropped. A readable one starts as waits until an answer says otherwise.
        ReplayStep step = queued ? ReplayStep::waits : ReplayStep::refused;
        // Done or refused ends the tries early: if two calls raise and the third is accepted, the
        // row ends as done; after three that wait, the whole pass stops.
        for (int attempt = 1; queued && attempt <= attemptsPerRow; ++attempt) {
            std::exception_ptr thrown;
            try {
                step = co_await _replayRow(*queued, &currentOrderId);
            } catch (...) {
                thrown = std::current_exception();
            }
            if (!alive)
                co_return;
            if (thrown) {
                // A call that raised did not get through: the row may still reach the back office.
                step = ReplayStep::waits;
                qCWarning(lcGarments).noquote()
                    << QStringLiteral("GarmentRepo.syncOfflineCart action %1 attempt %2 failed: ")
                               .arg(id)
                               .arg(attempt) +
                           errorText(thrown);
            }
            if (step != ReplayStep::waits)
                break;
        }
        if (step == ReplayStep::waits) {
            // Later rows may build on this one (an add opens the cart the next rows change): the row
            // keeps its place and the pass ends.
            qCWarning(lcGarments).noquote()
                << QStringLiteral(
                       "GarmentRepo.syncOfflineCart stopped at action %1: the back office is out of reach")
                       .arg(id);
            break;
        }
        // Reached by done and refused rows alike. A refused row left in place would be sent again
        // at the next pass.
        co_await m_database.deleteOfflineCartAction(id);
        if (!alive)
            co_return;
        if (step == ReplayStep::done)
            ++synced;
        else
            ++dropped;
    }
    // Also logged when the pass stopped early; the counts then cover only the rows settled before
    // the stop.
    qCInfo(lcGarments).noquote() << QStringLiteral(
                                        "GarmentRepo.syncOfflineCart done. Synced: %1, Failed/Dropped: %2")
                                        .arg(synced)
                                        .arg(dropped);
}
