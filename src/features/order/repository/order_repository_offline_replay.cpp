/*
 * Keeps orders taken offline in the local database and sends queued cart actions and orders to the
 * back office in two runs, one for carts and one for orders, each entering its own gate first. The
 * cart run resends rows in order and deletes those that went through or were refused. The order
 * run claims a row, rebuilds its cart from the snapshot, pays it and records the result. Both
 * steer by OfflineReplayStep: a refusal settles one row, while a network failure leaves it queued
 * and ends the run. Because the repository or the session may change during any co_await, liveness
 * and store are checked again between rows and steps.
 */
#include "features/order/repository/order_repository_impl.h"

#include "core/database/database_helper.h"
#include "core/database/offline_replay_gate.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/models/cart_line_variant.h"
#include "features/order/order_log.h"
#include "features/order/repository/order_repository_support.h"
#include "kit/task.h"

#include <qcoro/qcorotimer.h>

#include <vector>

using namespace order_repository_support;
using Kind = OfflineReplayStep::Kind;

namespace {

// Total tries, not extra ones. It bounds the tries for a cart action and for the first line of a
// rebuilt order; the later lines of that order get a single try.
constexpr int attemptsPerRow = 3;

// One line of an offline order's cart snapshot, read whole before anything is sent.
struct SnapshotLine {
    qint64 productId = 0;
    qint64 quantity = 0;
    std::optional<QString> addonIds;
    std::optional<QString> addonQtys;
    std::optional<QString> specialRequest;
    std::optional<qint64> variationId;
    std::optional<QString> sku;
};

// A line of a rebuilt order goes to the cart as it was taken, variation included, in replay mode.
AddToCartOptions replayOptions(const SnapshotLine &line, const std::optional<QString> &orderId) {
    // listId stays unset, so the line is not aimed at an existing cart row. An empty orderId asks
    // for a new cart, which is how _openRebuiltCart uses it; _fillRebuiltCart passes the id of the
    // cart just opened.
    AddToCartOptions options;
    options.orderId = orderId;
    options.variationId = line.variationId;
    options.sku = line.sku;
    options.isSync = true;
    return options;
}

// Turns an absent number into a ReadError, so that a row without its product or quantity is turned
// down as unreadable instead of being sent with a made-up 0.
qint64 requiredInteger(const Json &object, const char *key) {
    const auto value = json_fields::strictInteger(object, key);
    if (!value)
        throw json_fields::ReadError(std::string("\"") + key + "\" is missing");
    return *value;
}

SnapshotLine readLine(const Json &line) {
    json_fields::requireObject(line, "a cart line");
    // The values are matched to SnapshotLine by position. Several neighbours share a type, so
    // reordering the struct's fields without reordering this list would still compile and swap,
    // for example, add-on ids with their quantities.
    return {requiredInteger(line, "product_id"),
            requiredInteger(line, "quantity"),
            json_fields::optionalText(line, "addon_ids"),
            json_fields::optionalText(line, "addon_qtys"),
            json_fields::optionalText(line, "special_request"),
            json_fields::strictInteger(line, "variation_id"),
            json_fields::optionalText(line, "variation_sku")};
}

// All or nothing: the first line that cannot be read throws and no partial list comes back.
// _rebuildOfflineOrder relies on this to find a bad line before any cart is opened.
std::vector<SnapshotLine> readSnapshot(const Json &lines) {
    std::vector<SnapshotLine> read;
    for (const Json &line : lines)
        read.push_back(readLine(line));
    return read;
}

// How an offline order is paid, as it was taken.
struct StoredPayment {
    bool isDraft = false;
    QString orderBy;
    QString paymentMethod;
    std::optional<QString> branchId;
};

// An order_by or payment method that is absent falls back to "4" and "cash". Any action type other
// than "draft" counts as a sale to be paid. The values go in by position, so they must keep the
// order of StoredPayment's fields.
StoredPayment storedPaymentOf(const SqlRow &row) {
    return {json_fields::text(row, "action_type") == QLatin1String("draft"),
            json_fields::optionalText(row, "order_by").value_or(QStringLiteral("4")),
            json_fields::optionalText(row, "payment_method").value_or(QStringLiteral("cash")),
            json_fields::optionalText(row, "branch_id")};
}

// A stop is reported as a network failure on purpose: _settleOfflineOrder then puts the row back
// to "pending", where a refusal would mark the order as failed.
OfflineReplayStep stoppedReplay() {
    return OfflineReplayStep::networkFailure(QStringLiteral("the replay was stopped"));
}

// Stands in for the message when a refusal brought none, so the stored reason still says
// something: "status 3" for a reply whose status is 3, "no reply" when there was no body.
QString statusText(const std::optional<Json> &reply) {
    if (!reply)
        return QStringLiteral("no reply");
    return QStringLiteral("status ") + json_fields::textForm(json_fields::member(*reply, "status"));
}

// What an offline order's "order_source_payload" holds beyond its staff or delivery details: the
// split captured with it, and the back-office cart that was open when it was captured.
struct StoredCheckout {
    std::optional<Json> details;
    // Empty when the order had no split; _payRebuiltCart then pays the cart total in one go.
    OrderRepository::PaymentAmounts split;
    std::optional<QString> onlineOrderId;
};

// Without a payload the result is empty, which is a valid order. Text that is present but not a
// JSON object throws instead, and the caller refuses the order before anything is sent.
StoredCheckout readStoredCheckout(const std::optional<QString> &payloadText) {
    StoredCheckout stored;
    if (!payloadText)
        return stored;
    std::optional<Json> decoded = json_fields::parse(*payloadText);
    if (!decoded)
        throw json_fields::ReadError("the order details are not JSON");
    stored.details = json_fields::requireObject(*decoded, "the order details");
    const Json &split = json_fields::member(*stored.details, "split_payments");
    // A missing or non-list split counts as no split. Within a list, one entry without a readable
    // amount rejects the whole order, since leaving it out would apply a split that no longer adds
    // up to what was taken.
    if (split.is_array()) {
        for (const Json &entry : split) {
            const auto amount = json_fields::decimal(json_fields::member(entry, "amount"));
            if (!entry.is_object() || !amount)
                throw json_fields::ReadError("a split payment without its amount");
            stored.split.append({json_fields::text(entry, "method"), *amount});
        }
    }
    stored.onlineOrderId = nonEmpty(json_fields::optionalText(*stored.details, "online_order_id"));
    return stored;
}

// Not now rather than no: the back office was out of reach, or turned the session away, which says
// nothing of the row itself. The row waits for the next run.
template <typename T> bool waits(const RepositoryCall<T> &call) {
    return call.outcome.isNetworkError || call.sessionRefused;
}

// Meant for calls that failed: it yields a network failure or a refusal and never "done", so
// callers test success first. The reason starts with what was tried, for example "discount: no
// message".
template <typename T> OfflineReplayStep stepOf(const RepositoryCall<T> &call, const QString &what) {
    const QString reason =
        what + QStringLiteral(": ") + call.outcome.message.value_or(QStringLiteral("no message"));
    return waits(call) ? OfflineReplayStep::networkFailure(reason) : OfflineReplayStep::refused(reason);
}

// Queue rows that a clearing of the session kept for another store wait for that store's sign-in:
// sent now, they would land in the store signed in instead.
QCoro::Task<bool> queuesBelongToSession(const char *queue) {
    // Not being able to tell counts as a no. The rows then wait for another run, whereas sending
    // them on a guess could put them into the wrong store.
    try {
        if (co_await SharedPref::offlineQueuesBelongToSession())
            co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote()
            << QStringLiteral("Could not tell whose offline %1 these are: ").arg(QString::fromUtf8(queue)) +
                   errorText(error);
        co_return false;
    }
    qCWarning(lcOrder).noquote()
        << QStringLiteral("Offline %1 wait for the store they were taken in").arg(QString::fromUtf8(queue));
    co_return false;
}

// The run may go on: its repository is still there and the queue still belongs to the session.
QCoro::Task<bool> mayGoOn(kit::Liveness alive, const char *queue) {
    // Liveness is tested first, so a run whose repository is gone ends without another read of the
    // preferences.
    if (!alive)
        co_return false;
    co_return co_await queuesBelongToSession(queue);
}

QString logId(qint64 id) {
    return QString::number(id);
}

} // namespace

void OrderRepositoryImpl::setReplayPause(ReplayPause pause) {
    m_replayPause = std::move(pause);
}

// The wait grows by a second per failed try: 1 second after the first and 2 after the second, so a
// row that uses all three tries waits 3 seconds in total.
QCoro::Task<void> OrderRepositoryImpl::defaultReplayPause(int failedAttempts) {
    co_await QCoro::sleepFor(std::chrono::seconds(failedAttempts));
}

// Sets the status and creation time itself, overwriting what the caller put there. "pending" is
// the state from which the order run claims rows. There is no catch here, so a failed write
// reaches the caller, who must not take the order as kept.
QCoro::Task<void> OrderRepositoryImpl::saveOfflineOrder(SqlRow row, std::optional<QString> cartOrderId) {
    row["status"] = "pending";
    row["created_at"] = json_fields::toStd(utcNow());
    // The order carries its lines itself; its cart's queued calls would put them into another cart, and so
    // would the calls still on their way.
    ++*m_captures;
    // With a cart id the order is stored through the call that also takes over that cart's queued
    // actions, so they are not replayed next to the order that already holds the same lines.
    if (cartOrderId) {
        auto saving = m_database.insertOfflineOrderTakingCart(row, *cartOrderId);
        co_await std::move(saving);
    } else {
        auto saving = m_database.insertOfflineOrder(row);
        co_await std::move(saving);
    }
    qCInfo(lcOrder).noquote() << QStringLiteral("💾 Saved offline order: ") +
                                     json_fields::text(row, "action_type");
}

QCoro::Task<bool> OrderRepositoryImpl::cartHasQueuedCalls(QString orderId) {
    return m_database.hasOfflineCartActions(std::move(orderId));
}

// Replays the queued cart actions one at a time, in the order the database returns them. A row
// leaves the queue after it went through or was refused on every try. An action type that is not
// replayed stays queued, and a network failure that outlasts the tries ends the run.
QCoro::Task<void> OrderRepositoryImpl::syncOfflineCart() {
    // A repository that goes away mid-run ends the run; the rows not yet done stay queued.
    kit::Liveness alive(this);
    // Bound before the first co_await, so the database calls after it do not have to go through a
    // repository that may be gone by then.
    DatabaseHelper &database = m_database;
    // The pass is a local of the coroutine and is therefore held until the run returns by
    // whichever path. Queue ownership is read only after entering, because the session may have
    // changed while waiting for the gate.
    const OfflineReplayGate::Pass pass = co_await OfflineReplayGate::cartActions().enter();
    const bool owned = co_await queuesBelongToSession("cart actions");
    if (!owned)
        co_return;
    SqlRows rows;
    QString currentOrderId;
    try {
        rows = co_await database.getOfflineCartActions();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << QStringLiteral(
                                            "Could not fetch offline cart actions (possibly DB issue): ") +
                                            errorText(error);
        co_return;
    }
    if (rows.empty())
        co_return;
    qCInfo(lcOrder).noquote() << QStringLiteral("🔄 Syncing %1 offline cart actions...").arg(rows.size());
    currentOrderId = co_await SharedPref::getCurrentOrderId();

    int synced = 0;
    // Shared by all rows of the run. It holds the cart lines loaded so far and the cart rows this
    // run added itself, which _matchReplayedAdd needs to tell a repeated send from a second,
    // wanted add.
    CartReplayView view;
    for (const SqlRow &row : rows) {
        // A sign-in to another store during the run ends it too.
        const bool goOn = co_await mayGoOn(alive, "cart actions");
        if (!goOn)
            co_return;
        const qint64 id = json_fields::integer(row, "id");
        OfflineReplayStep step;
        // Refusals are tried again as well as network failures; only "done" and "notReplayed"
        // leave the loop early. After the third try the last step decides whether the row is
        // dropped or kept.
        for (int attempt = 1; attempt <= attemptsPerRow; ++attempt) {
            if (attempt > 1) {
                // The pause is a member and so must not be touched once the repository is gone.
                // The check after it covers a repository or session lost during the wait.
                if (alive)
                    co_await m_replayPause(attempt - 1);
                const bool tryAgain = co_await mayGoOn(alive, "cart actions");
                if (!tryAgain)
                    co_return;
            }
            step = co_await _replayCartAction(row, currentOrderId, &view);
            if (step.kind == Kind::done || step.kind == Kind::notReplayed)
                break;
            // A try with no answer may have changed a cart: the next one reads it again.
            if (step.kind == Kind::networkFailure)
                view.linesByOrder.clear();
            qCWarning(lcOrder).noquote() << QStringLiteral("Failed to sync action %1 (attempt %2/%3): ")
                                                    .arg(logId(id))
                                                    .arg(attempt)
                                                    .arg(attemptsPerRow) +
                                                step.reason;
        }
        // The row is neither deleted nor counted, and the run moves on to the next one.
        if (step.kind == Kind::notReplayed)
            continue;
        if (step.kind == Kind::networkFailure) {
            // Later rows may build on this one (an add opens the cart the next rows change), so the
            // run ends here and the row waits, in its place, for the next reconnect.
            qCWarning(lcOrder).noquote()
                << QStringLiteral("Offline cart sync stopped at action %1: the back office is "
                                  "out of reach")
                       .arg(logId(id));
            break;
        }
        // The first add without a cart opens one, and its id serves the rows after it. If that add
        // returns "812", later rows with no order id of their own go to order 812. An id already
        // current is never replaced here.
        if (step.newOrderId && currentOrderId.isEmpty()) {
            currentOrderId = *step.newOrderId;
            try {
                // A failure to store the id is only logged, because currentOrderId already holds
                // it for the rest of this run.
                co_await SharedPref::setCurrentOrderId(currentOrderId);
            } catch (const std::exception &error) {
                qCWarning(lcOrder).noquote()
                    << QStringLiteral("Could not keep the synced cart's order id: ") + errorText(error);
            }
        }
        // The row is deleted before the next one is sent, so a run cut short later does not repeat
        // this action. Refused rows are deleted too, or they would be tried again on every run.
        try {
            co_await database.deleteOfflineCartAction(id);
        } catch (const std::exception &error) {
            // A row that stays would be sent a second time by the next run.
            qCWarning(lcOrder).noquote()
                << QStringLiteral("Could not remove offline cart action %1: ").arg(logId(id)) +
                       errorText(error);
            break;
        }
        if (step.kind == Kind::done)
            ++synced;
        else
            qCWarning(lcOrder).noquote()
                << QStringLiteral("Dropped offline cart action %1, refused by the back office: ")
                           .arg(logId(id)) +
                       step.reason;
    }
    qCInfo(lcOrder).noquote() << QStringLiteral("✅ Synced %1 actions").arg(synced);
}

// Decides what a queued add should become by looking for the same product, variation, add-ons and
// note in the cart. A returned step ends the add: "done" if the cart has the line already, a
// network failure if the cart could not be read. An empty return means send it, to the row in
// listId if that was set.
QCoro::Task<std::optional<OfflineReplayStep>>
OrderRepositoryImpl::_matchReplayedAdd(QString orderId, ProductModel added, CartReplayView *view,
                                       std::optional<QString> *listId) {
    // A cart is loaded once and then kept in the view. A reply without a cart, if it was no
    // network error, is stored as an empty list, so the add is sent as new.
    if (!view->linesByOrder.contains(orderId)) {
        const auto loaded = co_await _loadCartCall(orderId);
        if (loaded.outcome.isNetworkError)
            co_return OfflineReplayStep::networkFailure(QStringLiteral("loadcart: ") +
                                                        loaded.outcome.message.value_or(QString()));
        view->linesByOrder.insert(orderId,
                                  loaded.result.cart ? loaded.result.cart->cartItems : QList<ProductModel>{});
    }
    // A line carries its variation either as an id or as a selected variation. Both forms, and 0
    // for none, are brought to one number so that they can be compared.
    const auto variationOf = [](const ProductModel &line) {
        return line.variationId ? *line.variationId
                                : (line.selectedVariation ? line.selectedVariation->variationId : 0);
    };
    for (const ProductModel &line : view->linesByOrder.value(orderId)) {
        // Lines without a cart row id of at least 1 cannot be aimed at, so they are passed over
        // even when everything else matches.
        if (!line.cartItemId || *line.cartItemId < 1 || variationOf(line) != variationOf(added) ||
            !isSameCartVariant(line, added.id, added.selectedAddonIds.value_or(QStringList()),
                               added.selectedAddonQtys.value_or(QStringList()),
                               added.specialRequest.value_or(QString())))
            continue;
        // Suppose an add reached the back office as row 31 but its answer was lost. The next try
        // reloads the cart, finds 31 missing from addedByRun and leaves the add out. Had this run
        // added 31 itself, a second identical add would be a real one and goes to row 31 through
        // listId.
        if (!view->addedByRun.contains(*line.cartItemId)) {
            qCInfo(lcOrder).noquote()
                << QStringLiteral("↩️ Offline add of product %1 left out: cart row %2 has it already")
                       .arg(added.id)
                       .arg(*line.cartItemId);
            co_return OfflineReplayStep::done();
        }
        *listId = QString::number(*line.cartItemId);
        break;
    }
    co_return std::nullopt;
}

// Reads one queue row and hands it to the method for its kind of action. An unreadable row becomes
// a refusal, and anything thrown while sending becomes a network failure, so it is tried again and
// not dropped.
QCoro::Task<OfflineReplayStep> OrderRepositoryImpl::_replayCartAction(SqlRow row, QString currentOrderId,
                                                                      CartReplayView *view) {
    const QString actionType = json_fields::text(row, "action_type");
    // The row's own order id comes first; the run's current cart is used only for rows queued
    // before any cart had an id. Both may be empty, and an add then opens a cart.
    const QString orderId = nonEmpty(json_fields::optionalText(row, "order_id")).value_or(currentOrderId);
    const bool isCartEdit = actionType == QLatin1String("update") || actionType == QLatin1String("remove");
    const bool isCheckoutCall = actionType == QLatin1String("order_source") ||
                                actionType == QLatin1String("apply_staff") ||
                                actionType == QLatin1String("apply_delivery");
    if (actionType != QLatin1String("add") && !isCartEdit && !isCheckoutCall)
        co_return OfflineReplayStep{};

    // The row is read whole first: a row that cannot be read is dropped, while an error thrown by a
    // call means the call did not get through.
    qint64 productId = 0;
    qint64 quantity = 0;
    std::optional<qint64> variationId;
    Json payload;
    try {
        // Both numbers are required for every replayed kind, even for checkout calls that do not
        // use them; a row lacking either is refused before anything is sent.
        productId = requiredInteger(row, "product_id");
        quantity = requiredInteger(row, "quantity");
        variationId = json_fields::strictInteger(row, "variation_id");
        const auto payloadText = nonEmpty(json_fields::optionalText(row, "payload"));
        // Only checkout calls have a payload to decode. If theirs is missing, payload stays null,
        // which _replayCheckoutCall treats as nothing to do.
        if (isCheckoutCall && payloadText)
            payload = json_fields::requireObject(decodeBody(*payloadText), "the stored request");
    } catch (const std::exception &error) {
        co_return OfflineReplayStep::refused(QStringLiteral("unreadable row: ") + errorText(error));
    }

    try {
        if (actionType == QLatin1String("add"))
            co_return co_await _replayAdd(row, productId, quantity, variationId, orderId, view);
        if (isCartEdit)
            co_return co_await _replayCartEdit(row, actionType, quantity, orderId);
        co_return co_await _replayCheckoutCall(actionType, payload, orderId);
    } catch (...) {
        co_return OfflineReplayStep::networkFailure(errorText(std::current_exception()));
    }
}

// Sends one queued add. It first checks the target cart for the same line, and after a new row was
// created it records that row in the view, so that later adds in this run compare against an
// up-to-date cart.
QCoro::Task<OfflineReplayStep> OrderRepositoryImpl::_replayAdd(SqlRow row, qint64 productId, qint64 quantity,
                                                               std::optional<qint64> variationId,
                                                               QString orderId, CartReplayView *view) {
    const auto addonIds = json_fields::optionalText(row, "addon_ids");
    const auto addonQtys = json_fields::optionalText(row, "addon_qtys");
    const auto note = json_fields::optionalText(row, "special_request");
    ProductModel added;
    added.id = productId;
    added.variationId = variationId;
    if (const auto ids = nonEmpty(addonIds))
        added.selectedAddonIds = ids->split(QLatin1Char(','));
    if (const auto quantities = nonEmpty(addonQtys))
        added.selectedAddonQtys = quantities->split(QLatin1Char(','));
    added.specialRequest = note;
    AddToCartOptions options;
    options.orderId = nonEmpty(orderId);
    options.listId = nonEmpty(json_fields::optionalText(row, "cart_item_id"));
    options.variationId = variationId;
    options.sku = json_fields::optionalText(row, "variation_sku");
    options.isSync = true;
    // Matching is skipped when the row already names its cart row, and when there is no cart yet,
    // since a cart still to be opened holds nothing to match.
    if (!options.listId && options.orderId) {
        const auto matched = co_await _matchReplayedAdd(*options.orderId, added, view, &options.listId);
        if (matched)
            co_return *matched;
    }
    // Taken after matching, which may have filled listId. An add aimed at an existing row must not
    // be noted as a row of its own.
    const bool newRow = !options.listId;
    const auto call = co_await addToCart(addonIds, addonQtys, productId, quantity, note, options);
    if (!call.outcome.success)
        co_return stepOf(call, QStringLiteral("add"));
    const QString returned = call.result.value_or(QString());
    // The result is either an order id or the bare word "SUCCESS". An id that was sent is kept;
    // otherwise the returned one is used, except for "SUCCESS", which names no cart and leaves the
    // id empty.
    const QString cartOrderId =
        options.orderId.value_or(returned == QLatin1String("SUCCESS") ? QString() : returned);
    // For a cart this add has just opened, the append also creates its entry in the view, so the
    // next add to it is matched without loading the cart.
    if (newRow && call.outcome.cartItemId && !cartOrderId.isEmpty()) {
        added.cartItemId = call.outcome.cartItemId;
        view->addedByRun.insert(*call.outcome.cartItemId);
        view->linesByOrder[cartOrderId].append(added);
    }
    co_return OfflineReplayStep::done(call.result);
}

QCoro::Task<OfflineReplayStep> OrderRepositoryImpl::_replayCartEdit(SqlRow row, QString actionType,
                                                                    qint64 quantity, QString orderId) {
    const auto cartItemId = nonEmpty(json_fields::optionalText(row, "cart_item_id"));
    // With no cart row named there is nothing to change. Reporting "done" takes the row out of the
    // queue.
    if (!cartItemId)
        co_return OfflineReplayStep::done();
    RepositoryCall<bool> call;
    if (actionType == QLatin1String("update"))
        call = co_await updateCartQty(*cartItemId, orderId, QString::number(quantity), true);
    else
        call = co_await removeCartItem(*cartItemId, orderId, true);
    if (call.outcome.success)
        co_return OfflineReplayStep::done();
    co_return stepOf(call, actionType);
}

QCoro::Task<OfflineReplayStep> OrderRepositoryImpl::_replayCheckoutCall(QString actionType, Json payload,
                                                                        QString orderId) {
    // Nothing was stored to send, so the row counts as done and leaves the queue.
    if (payload.is_null())
        co_return OfflineReplayStep::done();
    const qint64 orderBy = json_fields::strictInteger(payload, "order_by").value_or(0);
    RepositoryCall<std::optional<Json>> call;
    if (actionType == QLatin1String("order_source"))
        call = co_await _orderSourceCall(orderBy, orderId, true);
    else if (actionType == QLatin1String("apply_staff"))
        call = co_await _staffDetailsCall(orderBy, orderId, json_fields::text(payload, "staff_name"),
                                          json_fields::optionalText(payload, "table_number"), true);
    else
        call = co_await _deliveryDetailsCall(json_fields::text(payload, "delivery_address"),
                                             json_fields::text(payload, "delivery_amount"), orderBy, orderId,
                                             true);
    if (call.outcome.success)
        co_return OfflineReplayStep::done();
    // Waiting is told apart before the refusal text is built, because a refusal drops the row
    // after its last try while a wait keeps it. A refusal without a message falls back to the
    // reply's status.
    if (waits(call))
        co_return stepOf(call, actionType);
    co_return OfflineReplayStep::refused(actionType + QStringLiteral(": ") +
                                         call.outcome.message.value_or(statusText(call.result)));
}

// Works through the pending orders: cancels are discarded, the others are claimed, replayed and
// settled one by one. A refused order does not hold up the next, but a network failure or a failed
// write of the result ends the loop.
QCoro::Task<void> OrderRepositoryImpl::syncOfflineOrders() {
    // A repository that goes away mid-run ends the run; an order it was on stays "syncing" and goes
    // back to pending when the next run starts.
    kit::Liveness alive(this);
    DatabaseHelper &database = m_database;
    const OfflineReplayGate::Pass pass = co_await OfflineReplayGate::offlineOrders().enter();
    const bool owned = co_await queuesBelongToSession("orders");
    if (!owned)
        co_return;
    // An empty optional means the query failed and ends the run. An empty list does not: the run
    // goes on past the loop, because carts left over from earlier runs may still need deleting.
    const std::optional<SqlRows> rows = co_await _pendingOfflineOrders(database);
    if (!rows)
        co_return;
    if (!rows->empty())
        qCInfo(lcOrder).noquote() << QStringLiteral("🔄 Syncing %1 offline orders...").arg(rows->size());
    int placed = 0;
    QList<OfflineOrderFailure> failures;

    for (const SqlRow &row : *rows) {
        // A sign-in to another store during the run ends it too.
        const bool goOn = co_await mayGoOn(alive, "orders");
        if (!goOn)
            co_return;
        const qint64 id = json_fields::integer(row, "id");
        const QString actionType = json_fields::text(row, "action_type");
        // A cancel is deleted without a call to the back office, and before any claim, so it never
        // passes through "syncing".
        if (actionType == QLatin1String("cancel")) {
            co_await _discardOfflineCancel(database, id);
            continue;
        }
        // Only the run that moves the row from "pending" to "syncing" works on it.
        bool claimed = false;
        try {
            claimed = co_await database.claimOfflineOrder(id);
        } catch (const std::exception &error) {
            qCWarning(lcOrder).noquote()
                << QStringLiteral("Could not claim offline order #%1: ").arg(logId(id)) + errorText(error);
            break;
        }
        if (!claimed)
            continue;
        if (!alive)
            co_return;
        const std::optional<OfflineReplayStep> step = co_await _replayClaimedOrder(database, row);
        // No step means that _replayClaimedOrder found an empty snapshot and dealt with the row
        // itself, so there is no result to record or report.
        if (!step)
            continue;
        // The result is written before liveness is tested, so an order that was just paid is
        // recorded even if the repository went away during the payment.
        const bool goesOn = co_await _settleOfflineOrder(database, id, actionType, *step);
        if (!alive)
            co_return;
        // This goes by the replay's own result, not by whether it could be recorded: an order that
        // was placed counts as placed even when the write failed. Orders that wait for the network
        // appear in neither figure.
        if (step->kind == Kind::done)
            ++placed;
        else if (step->kind == Kind::refused || step->kind == Kind::notReplayed)
            failures.append({QLatin1Char('#') + logId(id), step->reason});
        if (!goesOn)
            break;
    }
    // Sent once for the whole run with the totals. A run in which orders only waited has nothing
    // settled and sends no signal.
    if (placed > 0 || !failures.isEmpty())
        emit offlineOrdersSettled(placed, failures);
    // Last, so that the sales go first: the carts earlier runs gave up on and could not delete.
    if (co_await mayGoOn(alive, "orders"))
        co_await _deleteAbandonedCarts(database);
}

// Puts interrupted rows back before fetching, so that they are part of this run's list. If the
// reset fails, the pending rows are still fetched and the interrupted ones wait for a later run.
QCoro::Task<std::optional<SqlRows>> OrderRepositoryImpl::_pendingOfflineOrders(DatabaseHelper &database) {
    // No other run is under way: rows still marked "syncing" were left by a run that was cut short.
    try {
        co_await database.resetSyncingOfflineOrders();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << QStringLiteral(
                                            "Could not return interrupted offline orders to pending: ") +
                                            errorText(error);
    }
    try {
        co_return co_await database.getPendingOfflineOrders();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << QStringLiteral("Could not fetch offline orders: ") + errorText(error);
    }
    co_return std::nullopt;
}

QCoro::Task<void> OrderRepositoryImpl::_discardOfflineCancel(DatabaseHelper &database, qint64 id) {
    try {
        co_await database.deleteOfflineOrder(id);
        qCInfo(lcOrder).noquote() << QStringLiteral("🗑 Discarded offline cancel order #") + logId(id);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote()
            << QStringLiteral("Could not discard offline cancel order #%1: ").arg(logId(id)) +
                   errorText(error);
    }
}

// Checks that the snapshot is a list and passes it to _rebuildOfflineOrder. An exception that gets
// this far becomes a refusal of this order alone, so it does not break off the run. An empty
// optional means an empty snapshot, whose row is deleted.
QCoro::Task<std::optional<OfflineReplayStep>>
OrderRepositoryImpl::_replayClaimedOrder(DatabaseHelper &database, SqlRow row) {
    const qint64 id = json_fields::integer(row, "id");
    OfflineReplayStep step;
    bool emptied = false;
    try {
        const Json lines = decodeBody(json_fields::text(row, "cart_snapshot"));
        if (!lines.is_array())
            throw json_fields::ReadError("the cart snapshot is not a list");
        // An empty list is no error, but there is nothing to sell. _rebuildOfflineOrder must not
        // see it, because it takes the first line of the snapshot without checking.
        emptied = lines.empty();
        if (!emptied)
            step = co_await _rebuildOfflineOrder(row, lines);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << QStringLiteral("Error syncing offline order #%1: ").arg(logId(id)) +
                                            errorText(error);
        step = OfflineReplayStep::refused(errorText(error));
    }
    if (!emptied)
        co_return step;
    try {
        co_await database.deleteOfflineOrder(id);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote()
            << QStringLiteral("Could not remove empty offline order #%1: ").arg(logId(id)) + errorText(error);
    }
    co_return std::nullopt;
}

// Writes the result of a replay to the row and returns whether the run should go on. It does after
// success or refusal, which concern this order only. It does not after a network failure or a
// failed write, which the next order would probably meet too.
QCoro::Task<bool> OrderRepositoryImpl::_settleOfflineOrder(DatabaseHelper &database, qint64 id,
                                                           QString actionType, OfflineReplayStep step) {
    try {
        switch (step.kind) {
        case Kind::done:
            co_await database.completeOfflineOrder(id);
            // Written only when it changes: a write costs a synced file, once per order.
            if (!(co_await SharedPref::getCurrentOrderId()).isEmpty())
                co_await SharedPref::setCurrentOrderId(QString());
            qCInfo(lcOrder).noquote()
                << QStringLiteral("✅ Synced offline order #%1 (%2)").arg(logId(id), actionType);
            co_return true;
        case Kind::refused:
        case Kind::notReplayed:
            co_await database.failOfflineOrder(id, step.reason);
            qCWarning(lcOrder).noquote()
                << QStringLiteral("❌ Sync failed for offline order #%1: ").arg(logId(id)) + step.reason;
            co_return true;
        case Kind::networkFailure:
            co_await database.updateOfflineOrderStatus(id, QStringLiteral("pending"));
            qCWarning(lcOrder).noquote()
                << QStringLiteral("Offline order #%1 waits for the network: ").arg(logId(id)) + step.reason;
            co_return false;
        }
    } catch (const std::exception &error) {
        // The row stays "syncing" and goes back to pending when the next run starts.
        qCWarning(lcOrder).noquote()
            << QStringLiteral("Could not record the sync of offline order #%1: ").arg(logId(id)) +
                   errorText(error);
    }
    co_return false;
}

// Sends one order from its stored lines. It first settles what earlier runs left behind, a payment
// without an answer or a cart still open, and only then opens, fills and pays a new cart. This
// order of steps keeps the same sale from being placed twice.
QCoro::Task<OfflineReplayStep> OrderRepositoryImpl::_rebuildOfflineOrder(SqlRow row, Json snapshot) {
    kit::Liveness alive(this);
    DatabaseHelper &database = m_database;
    const qint64 id = json_fields::integer(row, "id");
    StoredCheckout stored;
    try {
        // The result is dropped on purpose: this call only proves that every line can be read. A
        // bad third line is thus found now and not after two lines are in a cart.
        readSnapshot(snapshot);
        stored = readStoredCheckout(json_fields::optionalText(row, "order_source_payload"));
    } catch (const std::exception &error) {
        co_return OfflineReplayStep::refused(QStringLiteral("unreadable offline order: ") + errorText(error));
    }
    std::optional<QString> placement;
    std::optional<QString> openCart;
    try {
        placement = nonEmpty(co_await database.getOfflineOrderPlacement(id));
        // A sale kept at Submit whose payment got no answer: the live order may be paid already.
        if (!placement && json_fields::integer(row, "may_be_paid") != 0)
            placement = nonEmpty(json_fields::optionalText(row, "order_id"));
        // With a placement the open cart is not read yet; _retryPlacedPayment reads it once it has
        // learned that the placed order no longer exists.
        if (!placement)
            openCart = nonEmpty(co_await database.getOfflineOrderCart(id));
    } catch (const std::exception &error) {
        // A failed local read is treated like a network failure, so the order waits. Going on
        // without knowing of an earlier placement could charge the sale a second time.
        co_return OfflineReplayStep::networkFailure(QStringLiteral("local database: ") + errorText(error));
    }
    // The steps below are the repository's own: a repository gone during the reads stops the run.
    if (placement) {
        if (!alive)
            co_return stoppedReplay();
        // A returned step is final for this run. An empty return means the back office does not
        // know the placed order, and the rebuild below may start.
        const std::optional<OfflineReplayStep> settled =
            co_await _retryPlacedPayment(row, *placement, &openCart);
        if (settled)
            co_return *settled;
    }

    if (openCart) {
        // An earlier run opened this cart and stopped before paying it: it is deleted rather than left
        // open beside the one built now.
        co_await _abandonCart(database, id, *openCart);
        if (!alive)
            co_return stoppedReplay();
    }
    if (stored.onlineOrderId) {
        // The cart the split was applied to online is never paid: the order is built afresh.
        co_await _abandonCart(database, id, *stored.onlineOrderId);
        if (!alive)
            co_return stoppedReplay();
    }

    if (!alive)
        co_return stoppedReplay();
    const OfflineReplayStep opened = co_await _openRebuiltCart(id, snapshot.front());
    // If the repository went away just after the cart opened, the order goes back to pending.
    // _openRebuiltCart has already noted the cart's id, so the next run finds it and deletes it.
    if (opened.kind != Kind::done || !alive)
        co_return opened.kind == Kind::done ? stoppedReplay() : opened;
    const QString orderId = *opened.newOrderId;

    const OfflineReplayStep built = co_await _fillRebuiltCart(row, snapshot, orderId);
    if (built.kind == Kind::refused) {
        // This cart will never be paid.
        co_await _abandonCart(database, id, orderId);
        co_return built;
    }
    // Unlike a refusal, a network failure leaves the half-filled cart in place: deleting it would
    // need the same connection. Its noted id lets the next run delete it before building a new
    // one.
    if (built.kind != Kind::done || !alive)
        co_return built.kind == Kind::done ? stoppedReplay() : built;
    co_return co_await _payRebuiltCart(row, orderId, stored.split);
}

// Finds out what became of an order whose payment may have been sent. Paid and already placed both
// end as "done", a refusal and no connection keep their meaning, and only an unknown order lets
// the caller rebuild.
QCoro::Task<std::optional<OfflineReplayStep>>
OrderRepositoryImpl::_retryPlacedPayment(SqlRow row, QString placement, std::optional<QString> *openCart) {
    kit::Liveness alive(this);
    DatabaseHelper &database = m_database;
    const qint64 id = json_fields::integer(row, "id");
    const StoredPayment payment = storedPaymentOf(row);
    // The payment may have gone through already: it is sent again only to a cart still open.
    if (!co_await mayGoOn(alive, "orders"))
        co_return stoppedReplay();
    const RetriedPayment retried = co_await payIfStillOpen(
        payment.isDraft ? 1 : 0, payment.orderBy, placement, payment.paymentMethod, payment.branchId);
    switch (retried.kind) {
    case RetriedPayment::Kind::paid:
        co_return OfflineReplayStep::done();
    case RetriedPayment::Kind::alreadyPlaced:
        qCInfo(lcOrder).noquote() << QStringLiteral(
                                         "Offline order #%1 was placed as order %2 by an earlier request: ")
                                             .arg(logId(id), placement) +
                                         retried.reason;
        co_return OfflineReplayStep::done();
    case RetriedPayment::Kind::refused:
        co_return OfflineReplayStep::refused(retried.reason);
    case RetriedPayment::Kind::unreachable:
        co_return OfflineReplayStep::networkFailure(retried.reason);
    case RetriedPayment::Kind::orderUnknown:
        qCInfo(lcOrder).noquote()
            << QStringLiteral("Offline order #%1: the back office no longer has order %2; it is built "
                              "again from its kept lines: ")
                       .arg(logId(id), placement) +
                   retried.reason;
        break;
    }
    if (!alive)
        co_return stoppedReplay();
    // The placement is cleared first, otherwise the next run would ask about the vanished order
    // again. The cart noted for the row is then handed back through openCart for the caller to
    // delete.
    try {
        co_await database.clearOfflineOrderPlacement(id);
        *openCart = nonEmpty(co_await database.getOfflineOrderCart(id));
    } catch (const std::exception &error) {
        co_return OfflineReplayStep::networkFailure(QStringLiteral("local database: ") + errorText(error));
    }
    if (!alive)
        co_return stoppedReplay();
    co_return std::nullopt;
}

// Opens the new cart by adding the first snapshot line without an order id, and returns the id of
// the cart as newOrderId. This line can be repeated after a lost answer, which the lines added
// later cannot.
QCoro::Task<OfflineReplayStep> OrderRepositoryImpl::_openRebuiltCart(qint64 id, Json firstLine) {
    kit::Liveness alive(this);
    DatabaseHelper &database = m_database;
    std::optional<QString> orderId;
    // Each try opens a cart of its own, so a try whose answer was lost leaves at most an unplaced
    // cart behind, never a line added twice.
    const SnapshotLine first = readLine(firstLine);
    OfflineReplayStep failure;
    for (int attempt = 1; attempt <= attemptsPerRow && !orderId; ++attempt) {
        if (attempt > 1 && alive)
            co_await m_replayPause(attempt - 1);
        if (!co_await mayGoOn(alive, "orders"))
            co_return stoppedReplay();
        try {
            const auto call =
                co_await addToCart(first.addonIds, first.addonQtys, first.productId, first.quantity,
                                   first.specialRequest, replayOptions(first, {}));
            // Success alone is not enough: the id in the result is needed to fill and pay the
            // cart. With an id the loop condition ends the tries.
            if (call.outcome.success && call.result) {
                orderId = call.result;
            } else if (call.outcome.success) {
                // Another try would only open another cart that no order id can reach.
                failure =
                    OfflineReplayStep::refused(QStringLiteral("the back office named no order for the cart"));
                break;
            } else {
                failure = stepOf(call, QStringLiteral("first line"));
            }
        } catch (...) {
            failure = OfflineReplayStep::networkFailure(errorText(std::current_exception()));
        }
    }
    // Here failure holds the result of the last try. A lost connection therefore sends the order
    // back to pending, while a refusal marks it as failed.
    if (!orderId) {
        qCWarning(lcOrder).noquote() << QStringLiteral("❌ Could not create cart for offline order #") +
                                            logId(id);
        co_return failure;
    }
    // Noted at once: should this run stop before paying, the next one knows which cart to delete.
    std::optional<QString> unnoted;
    // The error text is carried out of the handler because C++ does not allow co_await inside a
    // catch block, and deleting the cart needs one.
    try {
        co_await database.setOfflineOrderCart(id, *orderId);
    } catch (const std::exception &error) {
        unnoted = errorText(error);
    }
    if (unnoted) {
        // A cart whose id could not be stored would be unknown to the next run, so it is deleted
        // now and the order waits.
        co_await _abandonCart(database, id, *orderId);
        co_return OfflineReplayStep::networkFailure(QStringLiteral("local database: ") + *unnoted);
    }
    co_return OfflineReplayStep::done(orderId);
}

// Fixes the amount from the new cart, notes that payment is starting, then places the order. The
// note must come between the two: earlier it would mark a cart still being worked on, later a lost
// answer would leave no trace.
QCoro::Task<OfflineReplayStep> OrderRepositoryImpl::_payRebuiltCart(SqlRow row, QString orderId,
                                                                    PaymentAmounts split) {
    kit::Liveness alive(this);
    DatabaseHelper &database = m_database;
    const qint64 id = json_fields::integer(row, "id");
    const StoredPayment payment = storedPaymentOf(row);
    // The payment carries the rebuilt cart's own total, as a live payment of it would; a split goes
    // on that total first.
    double amount = 0;
    if (!split.isEmpty()) {
        const OfflineReplayStep applied = co_await _applyStoredSplit(orderId, split, &amount);
        // A refused split means this cart will not be paid, so it is deleted. After a network
        // failure it stays, and the next run finds it by its noted id.
        if (applied.kind == Kind::refused)
            co_await _abandonCart(database, id, orderId);
        if (applied.kind != Kind::done || !alive)
            co_return applied.kind == Kind::done ? stoppedReplay() : applied;
    } else {
        const auto cart = co_await _loadCartCall(orderId);
        // Without a cart there is no total, and the order is not placed with an amount of 0.
        if (!cart.result.cart)
            co_return stepOf(cart, QStringLiteral("reading the cart for its total"));
        if (!alive)
            co_return stoppedReplay();
        amount = cart.result.cart->totalPayable;
    }

    // Noted before the order goes out: should its answer be lost, the next run asks the back office
    // what became of this same order rather than building a copy of it.
    try {
        co_await database.markOfflineOrderPaying(id, orderId);
    } catch (const std::exception &error) {
        co_return OfflineReplayStep::networkFailure(QStringLiteral("local database: ") + errorText(error));
    }
    // A stop here leaves the order noted as paying although nothing was sent. The next run covers
    // this, since payIfStillOpen pays an order that is still open.
    if (!co_await mayGoOn(alive, "orders"))
        co_return stoppedReplay();
    const auto call =
        co_await _placeOrderCall(payment.isDraft ? 1 : 0, payment.orderBy, orderId, payment.paymentMethod,
                                 amount, amount, payment.branchId, std::nullopt);
    // A reply that paymentAccepted recognises counts as placed even if the call was not marked
    // successful, because a refusal here would report a paid sale as failed.
    if (call.outcome.success || paymentAccepted(call.result))
        co_return OfflineReplayStep::done();
    if (waits(call))
        co_return stepOf(call, QStringLiteral("placing order ") + orderId);
    co_return OfflineReplayStep::refused(QStringLiteral("placing order %1: ").arg(orderId) +
                                         call.outcome.message.value_or(statusText(call.result)));
}

// Adds the remaining lines, then the order source, the discount and the staff or delivery details,
// checking before each that the run may go on. The first failure ends it and the caller decides
// what happens to the cart.
QCoro::Task<OfflineReplayStep> OrderRepositoryImpl::_fillRebuiltCart(SqlRow row, Json snapshot,
                                                                     QString builtOrderId) {
    kit::Liveness alive(this);
    const qint64 id = json_fields::integer(row, "id");
    const std::vector<SnapshotLine> lines = readSnapshot(snapshot);
    const std::optional<QString> orderId = builtOrderId;
    // A line is not tried twice: a lost answer may hide a line that did get added.
    for (std::size_t at = 1; at < lines.size(); ++at) {
        if (!co_await mayGoOn(alive, "orders"))
            co_return stoppedReplay();
        const SnapshotLine &line = lines[at];
        const QString what = QStringLiteral("item %1").arg(line.productId);
        try {
            const auto call = co_await addToCart(line.addonIds, line.addonQtys, line.productId, line.quantity,
                                                 line.specialRequest, replayOptions(line, orderId));
            if (!call.outcome.success)
                co_return stepOf(call, what);
        } catch (...) {
            const QString text = errorText(std::current_exception());
            qCWarning(lcOrder).noquote()
                << QStringLiteral("Warning: could not add item %1 to synced cart: ").arg(line.productId) +
                       text;
            co_return OfflineReplayStep::networkFailure(what + QStringLiteral(": ") + text);
        }
    }

    if (!co_await mayGoOn(alive, "orders"))
        co_return stoppedReplay();
    // If order_by is no whole number, no source call is made. The payment still carries an
    // order_by, the stored text or "4" when it is absent.
    const auto orderBy = json_fields::parseWhole(json_fields::text(row, "order_by"));
    if (orderBy) {
        try {
            const auto call = co_await _orderSourceCall(*orderBy, *orderId, true);
            if (!call.outcome.success)
                co_return stepOf(call, QStringLiteral("order source"));
        } catch (const std::exception &) {
            // A 2xx whose body could not be read: it says no error, so the source is on the order.
        }
    }

    if (!co_await mayGoOn(alive, "orders"))
        co_return stoppedReplay();
    const double discount = json_fields::number(row, "discount_value");
    // A discount of zero or less sends no call. A missing type is taken as "amount".
    if (discount > 0) {
        const QString type =
            json_fields::optionalText(row, "discount_type").value_or(QStringLiteral("amount"));
        const auto call = co_await _applyDiscountCall(type, json_fields::fixed(discount, 3), *orderId);
        if (!call.outcome.success)
            co_return stepOf(call, QStringLiteral("discount"));
    }

    if (!co_await mayGoOn(alive, "orders"))
        co_return stoppedReplay();
    if (const auto payloadText = json_fields::optionalText(row, "order_source_payload")) {
        try {
            const Json details = decodeBody(*payloadText);
            const QString type = json_fields::text(details, "type");
            const qint64 code = json_fields::strictInteger(details, "order_by").value_or(0);
            // Stays empty when the type is neither "staff" nor "delivery", as with a payload that
            // holds only a split. No details are then sent and the step still succeeds.
            std::optional<RepositoryCall<std::optional<Json>>> call;
            if (type == QLatin1String("staff"))
                call = co_await _staffDetailsCall(code, *orderId, json_fields::text(details, "staff_name"),
                                                  json_fields::optionalText(details, "table_number"), true);
            else if (type == QLatin1String("delivery"))
                call = co_await _deliveryDetailsCall(json_fields::text(details, "delivery_address"),
                                                     json_fields::text(details, "delivery_amount"), code,
                                                     *orderId, true);
            if (call && !call->outcome.success)
                co_return stepOf(*call, QStringLiteral("order details"));
        } catch (const std::exception &error) {
            // The stored details were read before anything was sent: this is a 2xx whose body could
            // not be read, which says no error.
            qCWarning(lcOrder).noquote()
                << QStringLiteral("Warning: order details of offline order #%1 answered unreadably: ")
                           .arg(logId(id)) +
                       errorText(error);
        }
    }

    co_return OfflineReplayStep::done();
}

// Applies the stored split against the total of the new cart, read fresh here. The total is
// written to amount only on success, so that the order is then placed with the very figure the
// split was applied to.
QCoro::Task<OfflineReplayStep> OrderRepositoryImpl::_applyStoredSplit(QString orderId, PaymentAmounts split,
                                                                      double *amount) {
    kit::Liveness alive(this);
    const auto cart = co_await _loadCartCall(orderId);
    if (!cart.result.cart)
        co_return stepOf(cart, QStringLiteral("reading the cart for its split"));
    if (!alive)
        co_return OfflineReplayStep::networkFailure(QStringLiteral("the replay was stopped"));
    const double total = cart.result.cart->totalPayable;
    const auto call = co_await _applySplitPaymentCall(orderId, std::move(split), total);
    if (!call.outcome.success)
        co_return stepOf(call, QStringLiteral("split payment"));
    *amount = total;
    co_return OfflineReplayStep::done();
}

// Deletes a cart that will not be paid, as far as the connection allows. It reports nothing back
// and only logs failures of the local writes, so callers carry on with the order either way.
QCoro::Task<void> OrderRepositoryImpl::_abandonCart(DatabaseHelper &database, qint64 id, QString orderId) {
    const auto call = co_await _deleteOrderCall(orderId);
    // A refusal means the back office holds no such cart any more: nothing is left to delete.
    const bool gone = call.outcome.success || !waits(call);
    try {
        if (gone) {
            co_await database.clearOfflineOrderCart(id);
        } else {
            // The back office could not be asked, so the cart id moves to the list that
            // _deleteAbandonedCarts works through at the end of a later run or of this one.
            co_await database.abandonOfflineOrderCart(id, orderId);
            qCWarning(lcOrder).noquote()
                << QStringLiteral("Could not delete unplaced order %1, kept to delete later: ").arg(orderId) +
                       call.outcome.message.value_or(QStringLiteral("no answer"));
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << QStringLiteral("Could not note unplaced order %1: ").arg(orderId) +
                                            errorText(error);
    }
}

QCoro::Task<void> OrderRepositoryImpl::_deleteAbandonedCarts(DatabaseHelper &database) {
    QStringList carts;
    try {
        carts = co_await database.getAbandonedCarts();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << QStringLiteral("Could not read the unplaced orders to delete: ") +
                                            errorText(error);
        co_return;
    }
    // Stops at the first cart that cannot be deleted for now, as the rest would likely fail the
    // same way. With carts 41, 42 and 43 and no answer for 42, 41 is forgotten while 42 and 43
    // stay listed.
    for (const QString &orderId : std::as_const(carts)) {
        const auto call = co_await _deleteOrderCall(orderId);
        // A plain refusal passes this test and the cart is forgotten below, as in _abandonCart.
        // Otherwise a cart the back office no longer has would be asked for on every run.
        if (!call.outcome.success && waits(call)) {
            qCWarning(lcOrder).noquote()
                << QStringLiteral("Unplaced order %1 is still to be deleted: ").arg(orderId) +
                       call.outcome.message.value_or(QStringLiteral("no answer"));
            co_return;
        }
        try {
            co_await database.forgetAbandonedCart(orderId);
        } catch (const std::exception &error) {
            qCWarning(lcOrder).noquote()
                << QStringLiteral("Could not forget deleted order %1: ").arg(orderId) + errorText(error);
            co_return;
        }
    }
}
