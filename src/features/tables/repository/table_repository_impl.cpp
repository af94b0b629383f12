/*
 * Carries out the tables feature's back-office calls as coroutines. Each builds its URL and
 * options, awaits the ApiClient answer and turns it into a plain value. Most reads go through
 * decoded, which raises on a body that is not JSON, and catch that inside the call. Calls that
 * change an order go through actionResult, and booking and release through qrActionResult; these
 * two parse without raising and also settle what a 2xx without a JSON object means.
 */
#include "features/tables/repository/table_repository_impl.h"

#include "core/platform/error_text.h"
#include "core/services/api/api_answer.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_url.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/tables/tables_log.h"
#include "kit/translator.h"

using json_fields::Json;

namespace {

const QString mobileApi = QStringLiteral("/pos/api/mobile");

// The path is joined as given, so callers encode free text such as an order key or a token first;
// numeric ids go in as they are.
QString endpoint(const QString &path) {
    return ApiUrl::of(mobileApi + path);
}

// JSON bodies and options are built here, outside the coroutines: GCC 12 mishandles braced temporaries
// kept across an await.

ApiClient::Options jsonPost(Json body) {
    // Every POST in this file gets its options here, directly or through a body builder. A new
    // call that changes something has to come this way too, or it loses the send-once setting.
    ApiClient::Options options;
    options.body = std::move(body);
    // These change an order on the back office: never sent twice by the network layer.
    options.sendOnce = true;
    return options;
}

ApiClient::Options completeBody(qint64 id, std::optional<qint64> tableId) {
    Json body = Json::object();
    body["order_id"] = id;
    // Without a table the key is left out of the body instead of being sent as null.
    if (tableId)
        body["table_id"] = *tableId;
    return jsonPost(std::move(body));
}

ApiClient::Options acceptBody(const QString &cashierName, qint64 staffId) {
    Json body = Json::object();
    body["cashier_name"] = json_fields::toStd(cashierName);
    body["order_processed_by"] = staffId;
    return jsonPost(std::move(body));
}

ApiClient::Options addBody(const TableRepository::AddItem &item) {
    Json body = Json::object();
    body["order_id"] = json_fields::toStd(item.orderId);
    body["recipe_id"] = item.recipeId;
    body["qty"] = item.quantity;
    // Starting from an explicit array makes an empty selection go out as [] and not as null.
    Json ids = Json::array();
    for (qint64 id : item.subproductIds)
        ids.push_back(id);
    body["sub_product"] = std::move(ids);
    body["table_id"] = item.tableId;
    // The pair 7 and 2 becomes "subqty_7": 2. If an id occurs twice, its last quantity stands,
    // since both write the same key.
    for (const auto &[id, quantity] : item.subproductQuantities)
        body["subqty_" + std::to_string(id)] = quantity;
    return jsonPost(std::move(body));
}

ApiClient::Options bookBody(const QString &token, const QString &staffName, qint64 waiterId) {
    Json body = Json::object();
    body["qr_token"] = json_fields::toStd(token);
    body["staff_name"] = json_fields::toStd(staffName);
    body["waiter_id"] = waiterId;
    return jsonPost(std::move(body));
}

ApiClient::Options releaseBody(const QString &token) {
    Json body = Json::object();
    body["qr_token"] = json_fields::toStd(token);
    return jsonPost(std::move(body));
}

// Text that is not JSON and JSON of another kind both give none, so callers have a single case to
// handle.
std::optional<Json> objectOf(const QString &text) {
    auto parsed = json_fields::parse(text);
    if (parsed && parsed->is_object())
        return std::move(*parsed);
    return std::nullopt;
}

Json qrActionFailure(int status, const QString &message) {
    Json result = Json::object();
    result["status"] = status;
    result["valid"] = false;
    result["message"] = json_fields::toStd(message);
    return result;
}

// A book or release answer as one object: the back office's own, or one made from what happened.
Json qrActionResult(const ApiResult &result, const char *doneMessage) {
    if (const ApiFailure *failure = result.failure()) {
        qCWarning(lcTables).noquote()
            << QStringLiteral("QR table action failed: %1 %2").arg(failure->statusCode).arg(failure->message);
        // The failure message may itself be the back office's JSON answer. When it is an object,
        // it goes to the caller unchanged, with its own status and message; otherwise the text is
        // wrapped into an object.
        if (auto object = objectOf(failure->message))
            return std::move(*object);
        return qrActionFailure(failure->statusCode, failure->message);
    }
    const auto reply = json_fields::parse(result.success()->body);
    // A 2xx body that cannot be parsed counts as a failure, and the status 500 is set here, not
    // received.
    if (!reply) {
        qCWarning(lcTables).noquote() << "QR table action answered with no JSON: " + result.success()->body;
        return qrActionFailure(500, QStringLiteral("Network error. Please try again."));
    }
    // The object is returned without checking whether it refuses, so the caller has to look at its
    // "valid" and "status" even after a 2xx.
    if (reply->is_object())
        return *reply;
    // Other JSON, such as a list or a number, carries no verdict of its own, so the 2xx alone
    // makes it a success.
    Json done = Json::object();
    done["status"] = 200;
    done["valid"] = true;
    done["message"] = doneMessage;
    return done;
}

// Used by the table poll alone; the other calls leave the timeout as ApiClient::Options sets it.
ApiClient::Options pollOptions(std::chrono::milliseconds timeout) {
    ApiClient::Options options;
    options.timeout = timeout;
    return options;
}

Json decoded(const QString &body) {
    auto parsed = json_fields::parse(body);
    // Raising here brings unreadable bodies to the same catch block as bad list elements, so each
    // fetch has one place that logs and gives up.
    if (!parsed)
        throw json_fields::ReadError("the reply is not JSON");
    return std::move(*parsed);
}

bool saysFalse(const Json &reply, const char *key) {
    const Json &value = json_fields::member(reply, key);
    // Trimming and lowering make a text such as " False " count as false. A missing or null key is
    // no refusal, and neither is 0.
    return !value.is_null() && json_fields::textForm(value).trimmed().toLower() == QLatin1String("false");
}

// A 2xx that still says no: an error "status", or "valid" or "success" false.
bool refuses(const Json &reply) {
    return api_answer::bodySaysError(reply) || saysFalse(reply, "valid") || saysFalse(reply, "success");
}

// The answer of a call that changes the order: done unless it failed or its body refuses.
TableActionResult actionResult(const ApiResult &result, const char *what) {
    TableActionResult outcome;
    if (const ApiFailure *failure = result.failure()) {
        qCWarning(lcTables).noquote()
            << QStringLiteral("❌ Failed to %1: ").arg(QLatin1String(what)) + failure->message;
        // The outcome is still at its defaults: not done, and with an empty refusal, because the
        // back office gave no verdict that could be shown.
        return outcome;
    }
    const auto reply = json_fields::parse(result.success()->body);
    if (reply && reply->is_object()) {
        // This has to come before the outcome is marked done, as a refusal can arrive with a 2xx.
        // A body with "success" false and "message" "Closed" gives done false and refusal
        // "Closed".
        if (refuses(*reply)) {
            outcome.refusal = json_fields::text(*reply, "message");
            qCWarning(lcTables).noquote()
                << QStringLiteral("The back office refused to %1: ").arg(QLatin1String(what)) +
                       result.success()->body;
            return outcome;
        }
        outcome.reply = *reply;
    } else {
        outcome.reply = Json::object();
        outcome.reply["status"] = 200;
        outcome.reply["valid"] = true;
    }
    outcome.done = true;
    return outcome;
}

// The list the first of `keys` that the reply has holds, or the reply itself when it is a list; every
// element must be an object.
template <typename Model>
QList<Model> listReply(const Json &reply, std::initializer_list<const char *> keys) {
    const Json *list = &reply;
    if (reply.is_object()) {
        // The static null is what an object without any of the keys falls back to; it is not an
        // array, so the result is an empty list.
        static const Json none;
        list = &none;
        for (const char *key : keys) {
            // Being present is enough, even with null: a reply with "tables" null and a filled
            // "data" gives no tables, because the search stops at "tables".
            if (reply.contains(key)) {
                list = &reply.at(key);
                break;
            }
        }
    }
    QList<Model> read;
    if (!list->is_array())
        return read;
    // One element that is not an object fails the whole list, unlike
    // table_list_reading::objectsOf, which skips it.
    for (const Json &element : *list)
        read.append(Model::fromJson(json_fields::requireObject(element, "a list element")));
    return read;
}

// The staff of a list or of an object's members; see fetchAcceptOrderCashiers.
QList<TableStaffModel> staffOf(const Json &source, const QString &languageCode) {
    QList<TableStaffModel> staff;
    if (source.is_array()) {
        qint64 position = 0;
        for (const Json &element : source) {
            // Counted before the element is examined, so objects and nulls use up a position as
            // well: ["A", null, "B"] gives the ids 1 and 3.
            ++position;
            if (element.is_object())
                staff.append(TableStaffModel::fromJson(element, languageCode));
            else if (!element.is_null())
                staff.append(TableStaffModel{position, json_fields::textForm(element)});
        }
    } else if (source.is_object()) {
        // For a plain value the member's key serves as the id: {"7": "A"} gives id 7, and a key
        // that is not a whole number gives 0. A nested object brings its own id, and its key is
        // ignored.
        for (const auto &[key, value] : source.items()) {
            if (value.is_object())
                staff.append(TableStaffModel::fromJson(value, languageCode));
            else if (!value.is_null())
                staff.append(TableStaffModel{json_fields::parseWhole(json_fields::toQString(key)).value_or(0),
                                             json_fields::textForm(value)});
        }
    }
    return staff;
}

constexpr std::array staffKeys{"employees", "cashiers", "cashier", "cashier_list",
                               "staff",     "waiters",  "users"};

// Picks the part of the reply that staffOf should read. The result refers into the reply, so the
// reply has to outlive it.
const Json &staffSource(const Json &reply) {
    if (!reply.is_object())
        return reply;
    // At this level a key that is present decides even when its value is null, and then no staff
    // is read.
    for (const char *key : staffKeys)
        if (reply.contains(key))
            return reply.at(key);
    // With neither a staff key nor "data", the reply itself is taken as a map from id to name.
    if (!reply.contains("data"))
        return reply;
    const Json &data = reply.at("data");
    // Inside "data" a null member is passed over and the next key is tried, unlike at the top
    // level. If none fits, the "data" object itself is read as the map.
    if (data.is_object())
        for (const char *key : staffKeys)
            if (!json_fields::member(data, key).is_null())
                return data.at(key);
    return data;
}

QString languageCode() {
    return kit::Translator::instance().languageCode();
}

} // namespace

// Raises on a body that is not JSON or an element that is not an object, so the caller needs a
// catch block, as fetchAjaxTables has.
QList<RestaurantTableModel> TableRepositoryImpl::ajaxTablesOf(const QString &body) {
    return listReply<RestaurantTableModel>(decoded(body), {"tables", "data"});
}

QList<MenuSearchItemModel> TableRepositoryImpl::menuItemsOf(const QString &body) {
    return listReply<MenuSearchItemModel>(decoded(body), {"items", "products", "data"});
}

QCoro::Task<std::optional<ViewTableResponse>>
TableRepositoryImpl::fetchViewTable(std::optional<qint64> branchId) {
    QString path = QStringLiteral("/viewtable");
    // Branch 5 gives "/viewtable/5", while none or 0 leaves "/viewtable".
    if (branchId && *branchId >= 1)
        path += QLatin1Char('/') + QString::number(*branchId);
    const QString url = endpoint(path);
    qCInfo(lcTables).noquote() << "🍽️ Fetching viewtable from " + url + "...";
    // The request is a named local that is then moved into the await. The other calls keep this
    // form, so that no temporary holding options or bodies lives inside the await expression.
    auto request = ApiClient::request(APIType::get, url);
    const ApiResult result = co_await std::move(request);
    if (const ApiFailure *failure = result.failure()) {
        qCWarning(lcTables).noquote() << "❌ Failed to fetch viewtable: " + failure->message;
        co_return std::nullopt;
    }
    try {
        const Json reply = decoded(result.success()->body);
        // A list or a plain value is valid JSON but not a table-list reply, so the result is none,
        // not a response with empty lists.
        if (!reply.is_object())
            co_return std::nullopt;
        // The language is read after the await, so names follow the language in force when the
        // answer arrives.
        co_return ViewTableResponse::fromJson(reply, languageCode());
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "❌ Exception in fetchViewTable: " + errorText(error);
    }
    co_return std::nullopt;
}

QCoro::Task<QList<RestaurantTableModel>> TableRepositoryImpl::fetchAjaxTables(qint64 branchId) {
    const QString url = endpoint(QStringLiteral("/ajax/tables/") + QString::number(branchId));
    auto request = ApiClient::request(APIType::get, url, pollOptions(m_pollTimeout));
    const ApiResult result = co_await std::move(request);
    // A failed poll ends here without a log line; only a body that cannot be read is logged below.
    // Callers see an empty list both then and when the branch has no tables.
    if (!result.isSuccess())
        co_return QList<RestaurantTableModel>{};
    try {
        co_return ajaxTablesOf(result.success()->body);
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "⚠️ Error in fetchAjaxTables: " + errorText(error);
    }
    co_return QList<RestaurantTableModel>{};
}

QCoro::Task<std::optional<TableCartModel>> TableRepositoryImpl::fetchTableCart(QString loadKey,
                                                                               qint64 tableId) {
    const QString id = QString::number(tableId);
    // The table's id is sent under both "table_number" and "table_id"; the number shown to people
    // is not known here.
    const QString url =
        ApiUrl::of(mobileApi + QStringLiteral("/loadcart"), {{QStringLiteral("order_id"), loadKey},
                                                             {QStringLiteral("table_number"), id},
                                                             {QStringLiteral("table_id"), id}});
    qCInfo(lcTables).noquote() << "🍽️ Fetching table cart using loadcart from " + url + "...";
    auto request = ApiClient::request(APIType::get, url);
    const ApiResult result = co_await std::move(request);
    if (const ApiFailure *failure = result.failure()) {
        qCWarning(lcTables).noquote() << "❌ Failed to fetch table cart from loadcart: " + failure->message;
        co_return std::nullopt;
    }
    try {
        const Json reply = decoded(result.success()->body);
        // Any other JSON falls through to the final return, so the caller gets none and not an
        // empty cart.
        if (reply.is_object())
            co_return TableCartModel::fromJson(reply);
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "❌ Exception in fetchTableCart: " + errorText(error);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> TableRepositoryImpl::completeTableOrder(qint64 id, std::optional<qint64> tableId) {
    const QString url = endpoint(QStringLiteral("/orderaction/") + QString::number(id));
    qCInfo(lcTables).noquote() << "🍽️ Completing table/order " + QString::number(id) + " at " + url +
                                      "...";
    auto request = ApiClient::request(APIType::post, url, completeBody(id, tableId));
    const ApiResult result = co_await std::move(request);
    // Only the verdict is kept; the refusal text has been logged by actionResult and does not
    // reach the caller.
    co_return actionResult(result, "complete order").done;
}

QCoro::Task<bool> TableRepositoryImpl::deleteTableOrder(qint64 id) {
    const QString url = endpoint(QStringLiteral("/delete-table-order/") + QString::number(id));
    qCInfo(lcTables).noquote() << "🍽️ Deleting table order " + QString::number(id) + " at " + url +
                                      "...";
    // The id travels in the path alone, and the body is an empty object.
    auto request = ApiClient::request(APIType::post, url, jsonPost(Json::object()));
    const ApiResult result = co_await std::move(request);
    co_return actionResult(result, "delete table order").done;
}

QCoro::Task<QList<TableStaffModel>> TableRepositoryImpl::fetchAcceptOrderCashiers(QString orderKey) {
    const QString url = endpoint(QStringLiteral("/orderaccept/") + ApiUrl::encode(orderKey));
    auto request = ApiClient::request(APIType::get, url);
    const ApiResult result = co_await std::move(request);
    if (const ApiFailure *failure = result.failure()) {
        qCWarning(lcTables).noquote() << "Failed to fetch the cashiers for accept: " + failure->message;
        co_return QList<TableStaffModel>{};
    }
    try {
        // The decoded reply is a temporary that staffSource refers into. It lives until this whole
        // expression ends, so staffOf has to be called within it; keeping staffSource's result for
        // a later statement would leave a dangling reference.
        co_return staffOf(staffSource(decoded(result.success()->body)), languageCode());
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "Exception in fetchAcceptOrderCashiers: " + errorText(error);
    }
    co_return QList<TableStaffModel>{};
}

QCoro::Task<TableActionResult> TableRepositoryImpl::acceptOrder(QString cashierName, QString orderKey,
                                                                qint64 staffId) {
    // The name falls back in two steps: the stored user name, then the fixed word "Cashier", so
    // the body never carries an empty name. The extra await happens only when the caller gave
    // none.
    if (cashierName.isEmpty()) {
        auto stored = SharedPref::getUserName();
        cashierName = co_await std::move(stored);
        if (cashierName.isEmpty())
            cashierName = QStringLiteral("Cashier");
    }
    const QString url = endpoint(QStringLiteral("/orderaccept/") + ApiUrl::encode(orderKey));
    auto request = ApiClient::request(APIType::post, url, acceptBody(cashierName, staffId));
    const ApiResult result = co_await std::move(request);
    co_return actionResult(result, "accept order");
}

QCoro::Task<QList<MenuSearchItemModel>> TableRepositoryImpl::searchMenuItems(QString text) {
    // The same text goes out under both "search" and "query".
    const QString url = ApiUrl::of(mobileApi + QStringLiteral("/search-items"),
                                   {{QStringLiteral("search"), text}, {QStringLiteral("query"), text}});
    auto request = ApiClient::request(APIType::get, url);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return QList<MenuSearchItemModel>{};
    try {
        co_return menuItemsOf(result.success()->body);
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "Exception in searchMenuItems: " + errorText(error);
    }
    co_return QList<MenuSearchItemModel>{};
}

QCoro::Task<QList<SubproductOptionModel>> TableRepositoryImpl::fetchProductDetailsMenu(qint64 recipeId) {
    const QString url = endpoint(QStringLiteral("/productdetailsmenu/") + QString::number(recipeId));
    auto request = ApiClient::request(APIType::get, url);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return QList<SubproductOptionModel>{};
    try {
        // The specific names come before the general "data". A "data" that is an object is not
        // searched further and gives no options.
        co_return listReply<SubproductOptionModel>(decoded(result.success()->body),
                                                   {"subproducts", "sub_products", "addons", "data"});
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "Exception in fetchProductDetailsMenu: " + errorText(error);
    }
    co_return QList<SubproductOptionModel>{};
}

QCoro::Task<TableActionResult> TableRepositoryImpl::addWithSubproducts(AddItem item) {
    const QString url = endpoint(QStringLiteral("/add_with_subproducts"));
    auto request = ApiClient::request(APIType::post, url, addBody(item));
    const ApiResult result = co_await std::move(request);
    co_return actionResult(result, "add item to table");
}

QCoro::Task<QrCheckReply> TableRepositoryImpl::checkTableByQr(QString token) {
    // One path segment whatever the code holds, so a scanned text cannot change the request's path.
    const QString url = endpoint(QStringLiteral("/check-table-by-qr/") + ApiUrl::encode(token));
    auto request = ApiClient::request(APIType::get, url);
    const ApiResult result = co_await std::move(request);
    if (const ApiFailure *failure = result.failure()) {
        qCWarning(lcTables).noquote()
            << QStringLiteral("Table check failed: %1 %2").arg(failure->statusCode).arg(failure->message);
        // The object may be filled on failure too, when the error text is JSON, so the success
        // flag is what tells the two cases apart.
        co_return QrCheckReply{objectOf(failure->message), false};
    }
    co_return QrCheckReply{objectOf(result.success()->body), true};
}

QCoro::Task<Json> TableRepositoryImpl::bookTable(QString token, QString staffName, qint64 waiterId) {
    const QString url = endpoint(QStringLiteral("/book-table"));
    auto request = ApiClient::request(APIType::post, url, bookBody(token, staffName, waiterId));
    const ApiResult result = co_await std::move(request);
    // The text given here is used only when a 2xx answer is JSON but not an object; otherwise the
    // message comes from the back office or from the failure.
    co_return qrActionResult(result, "Table booked successfully");
}

QCoro::Task<Json> TableRepositoryImpl::releaseTable(QString token) {
    const QString url = endpoint(QStringLiteral("/release-table"));
    auto request = ApiClient::request(APIType::post, url, releaseBody(token));
    const ApiResult result = co_await std::move(request);
    co_return qrActionResult(result, "Table released");
}
