/*
 * Loads products, categories and add-ons from the back office, falling back to the local database
 * when a request or its reading fails, and sends saves, deletes and stock changes. A product reply
 * is turned into table rows on the thread pool, the rows are stored, and the ids are handed on;
 * the records are later read back from the table by id. Writes end as done, failed or unknown, and
 * a second address is tried only after failed. Errors thrown during a write are logged and
 * returned as failed.
 */
#include "features/inventory/repository/inventory_repository.h"

#include "core/database/database_helper.h"
#include "core/platform/database/sql_columns.h"
#include "core/platform/error_text.h"
#include "core/services/api/api_answer.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_url.h"
#include "core/services/connectivity_service.h"
#include "core/utils/answer_within.h"
#include "core/utils/read_on_thread_pool.h"
#include "features/inventory/inventory_log.h"
#include "features/inventory/repository/inventory_replies.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

using namespace json_fields;
using inventory_replies::ProductKeys;

namespace {

// The name is appended to the common path, so "product/save" asks ApiUrl for
// "/pos/api/mobile/product/save".
QString endpoint(const char *name) {
    return ApiUrl::of(QStringLiteral("/pos/api/mobile/") + QLatin1String(name));
}

// A reply's products as their table rows and ids: each record is built only to write its row, so
// a whole catalogue is never held as records. Reading thousands of them costs more than a frame, so
// it runs on the thread pool; the reading error comes back as text.
struct ProductRead {
    // ids and rows run in step: the same position in both describes the same product.
    QList<qint64> ids;
    SqlRows rows;
    QString error;
};

// The products of `list` from `begin` to `end`, with their rows; a reading error ends the part.
void readPart(const Json &list, size_t begin, size_t end, ProductRead &part) {
    // Errors are kept as text here because the parts run side by side: an exception leaving the
    // first part would unwind readProductReply() while the pool still works on its local
    // variables.
    try {
        part.ids.reserve(qsizetype(end - begin));
        part.rows.reserve(end - begin);
        for (size_t i = begin; i < end; ++i) {
            const ProductModel product = ProductModel::fromJson(requireObject(list[i], "A product"));
            part.ids.append(product.id);
            part.rows.push_back(product.toMap());
        }
    } catch (const std::exception &error) {
        part.error = errorText(error);
    }
}

// Below this many products a reply is read in one piece.
constexpr size_t productsPerPart = 2500;
// The calling thread reads one of the parts, so at most three go to the pool.
constexpr size_t mostParts = 4;

ProductRead readProductReply(const QByteArray &body, ProductKeys order) {
    try {
        const Json decoded = parseReply(body);
        // A reference into decoded, which therefore has to stay alive until the last part has been
        // read.
        const Json &list = inventory_replies::productList(decoded, order);
        // The records are read in parts on the pool beside this thread, which reads the first.
        const size_t count = list.size();
        // 2,000 products give 0, raised to 1 part; 6,000 give 2 parts; 20,000 give 8, cut to 4.
        const size_t parts = std::clamp<size_t>(count / productsPerPart, 1, mostParts);
        // Sized before any part starts, so each part writes to its own element without a lock and
        // no element moves meanwhile.
        std::vector<ProductRead> read(parts);
        std::vector<QFuture<void>> others;
        // Multiplying before dividing spreads the remainder and makes the last boundary equal
        // count: 7,501 products in 3 parts are split at 0, 2500, 5000 and 7501, with no gap or
        // overlap.
        const auto boundary = [count, parts](size_t part) { return count * part / parts; };
        for (size_t part = 1; part < parts; ++part)
            others.push_back(
                QtConcurrent::run([&list, &read, part, begin = boundary(part), end = boundary(part + 1)] {
                    readPart(list, begin, end, read[part]);
                }));
        readPart(list, 0, boundary(1), read[0]);
        // The pool's parts hold references to list and read, so nothing may return before they
        // have finished.
        for (QFuture<void> &other : others)
            other.waitForFinished();
        ProductRead whole = std::move(read[0]);
        // Joined in part order, which keeps the ids in the order of the reply. If several parts
        // failed, the error of the earliest one is reported.
        for (size_t part = 1; part < parts && whole.error.isEmpty(); ++part) {
            if (!read[part].error.isEmpty()) {
                whole.error = read[part].error;
                break;
            }
            whole.ids.append(std::move(read[part].ids));
            whole.rows.insert(whole.rows.end(), std::make_move_iterator(read[part].rows.begin()),
                              std::make_move_iterator(read[part].rows.end()));
        }
        // One unreadable product discards the whole reply, so a caller gets the full catalogue or
        // an error, never a part of it.
        if (!whole.error.isEmpty())
            return ProductRead{{}, {}, whole.error};
        return whole;
    } catch (const std::exception &error) {
        return ProductRead{{}, {}, errorText(error)};
    }
}

QCoro::Task<ProductRead> readProductsOffThread(QByteArray body, ProductKeys order) {
    // The bytes move into the lambda, so the pool's work doesn't depend on this function's
    // parameter.
    return readOnThreadPool([body = std::move(body), order] {
        ProductRead read = readProductReply(body, order);
        // The error text becomes an exception again, which is what sends fetchProductIds() on to
        // its next source.
        if (!read.error.isEmpty())
            throw ReadError(read.error.toStdString());
        return read;
    });
}

std::vector<std::int64_t> idVector(const QList<qint64> &ids) {
    // qint64 and std::int64_t can be different types of the same width, so the ids are copied one
    // by one instead of the list being reinterpreted.
    return std::vector<std::int64_t>(ids.cbegin(), ids.cend());
}

QList<qint64> idList(const std::vector<std::int64_t> &ids) {
    return QList<qint64>(ids.cbegin(), ids.cend());
}

// The local table's products in the order it lists them, newest first.
QCoro::Task<QList<qint64>> localProductIds(DatabaseHelper &database) {
    auto listing = database.readProductIds(std::nullopt, 0, {});
    const DatabaseHelper::ProductIdList listed = co_await std::move(listing);
    co_return idList(listed.ids);
}

// Writes the products' rows; a failure is logged and changes nothing of the load.
QCoro::Task<void> syncProducts(DatabaseHelper &database, SqlRows rows) {
    try {
        auto writing = database.insertProducts(std::move(rows));
        co_await std::move(writing);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote()
            << QStringLiteral("⚠️ Error syncing products to local DB: ") + errorText(error);
    }
}

QCoro::Task<QList<CategoryModel>> localCategories(DatabaseHelper &database) {
    auto loading = database.getAllCategories();
    const SqlRows rows = co_await std::move(loading);
    QList<CategoryModel> categories;
    categories.reserve(qsizetype(rows.size()));
    for (const SqlRow &row : rows)
        categories.append(CategoryModel::fromMap(row));
    co_return categories;
}

// None when the reply holds no "categories" list.
std::optional<QList<CategoryModel>> readCategories(const QByteArray &body) {
    const Json decoded = parseReply(body);
    const Json &list = member(decoded, "categories");
    // No list is told apart from an empty one: none makes fetchCategories() read the local table,
    // while an empty list is returned as the answer.
    if (!list.is_array())
        return std::nullopt;
    QList<CategoryModel> categories;
    categories.reserve(qsizetype(list.size()));
    for (const Json &element : list)
        categories.append(CategoryModel::fromJson(requireObject(element, "A category")));
    return categories;
}

QList<AddonModel> readAddons(const QByteArray &body) {
    const Json decoded = parseReply(body);
    const Json &list = inventory_replies::addonList(decoded);
    QList<AddonModel> addons;
    addons.reserve(qsizetype(list.size()));
    for (const Json &element : list) {
        // An element that is not an object is skipped here, where the product and category readers
        // pass each element to requireObject().
        if (element.is_object())
            addons.append(AddonModel::fromJson(element));
    }
    return addons;
}

// Only the filters given; a blank search is no filter.
ApiUrl::Query addonQuery(const std::optional<QString> &search, std::optional<qint64> status) {
    // The search " tea " with status 0 becomes search=tea and status=0: the text is trimmed, and a
    // status of 0 is still sent because only its presence is tested.
    ApiUrl::Query query;
    if (search && !search->trimmed().isEmpty())
        query.append({QStringLiteral("search"), search->trimmed()});
    if (status)
        query.append({QStringLiteral("status"), QString::number(*status)});
    return query;
}

Json bodyWithId(const char *key, qint64 id) {
    Json body = Json::object();
    body[key] = id;
    return body;
}

Json stockBody(qint64 productId, qint64 quantity) {
    Json body = Json::object();
    body["product_id"] = productId;
    body["quantity"] = quantity;
    return body;
}

ApiClient::Options readOptions(Json body) {
    ApiClient::Options options;
    options.body = std::move(body);
    return options;
}

ApiClient::Options writeOptions(Json body) {
    ApiClient::Options options = readOptions(std::move(body));
    // Set for the writes of this repository and not for getAddon()'s read, since a write that is
    // sent again could be carried out twice.
    options.sendOnce = true;
    return options;
}

WriteOutcome outcomeOf(const ApiResult &result) {
    if (result.isSuccess())
        return WriteOutcome::done;
    // Tested before the status code: a request that never left can't have changed anything, so it
    // is a plain failure and may be tried elsewhere.
    if (result.failure()->neverSent)
        return WriteOutcome::failed;
    // An unknown status means the write may have been carried out, and callers must not repeat it
    // as they would a failed one.
    return api_answer::ofStatus(result.failure()->statusCode) == ApiAnswer::unknown ? WriteOutcome::unknown
                                                                                    : WriteOutcome::failed;
}

// An add-on call's 2xx must also say in its body that it was carried out.
WriteOutcome addonOutcomeOf(const ApiResult &result) {
    // A 2xx answer whose body reports a failure ends as failed. Answers other than 2xx are judged
    // by outcomeOf() like those of any other write.
    if (const ApiSuccess *success = result.success())
        return inventory_replies::addonReplySucceeded(parseReply(success->body)) ? WriteOutcome::done
                                                                                 : WriteOutcome::failed;
    return outcomeOf(result);
}

// The picture a save uploads: the decoded bytes of a data URL, or a local file that exists.
struct ImageUpload {
    QString fileName;
    QByteArray bytes;
};

bool uploadsNoFile(const std::optional<QString> &imagePath) {
    // The prefix "http" covers "https" as well: such a path is the address of a picture already
    // stored, so there are no bytes to send.
    return !imagePath || imagePath->isEmpty() || imagePath->startsWith(QLatin1String("http"));
}

std::optional<ImageUpload> imageUploadFor(const std::optional<QString> &imagePath, const QString &prefix) {
    if (uploadsNoFile(imagePath))
        return std::nullopt;
    const QString &path = *imagePath;
    if (path.startsWith(QLatin1String("data:"))) {
        // Takes what follows the last comma, so "data:image/png;base64,AAAA" leaves "AAAA" to
        // decode. Without a comma lastIndexOf() gives -1 and the whole text is used.
        const QString content = path.mid(path.lastIndexOf(QLatin1Char(',')) + 1);
        // A data URL carries no file name, so one is made from the prefix and the clock in
        // milliseconds: "product_" at 1000 gives "product_1000.png". The extension is the same
        // whatever type the URL names.
        return ImageUpload{prefix + QString::number(QDateTime::currentMSecsSinceEpoch()) +
                               QStringLiteral(".png"),
                           QByteArray::fromBase64(content.toLatin1())};
    }
    QFile file(path);
    // A file that is missing or can't be opened gives no upload and no error, so the save goes on
    // without a file part.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ImageUpload{QFileInfo(path).fileName(), file.readAll()};
}

// Without a file part the form keeps the stored picture's address it was given.
void keepStoredImage(Json &form, const Json &values, const std::optional<QString> &imagePath) {
    // With a file to upload, the "image" field belongs to the file part. saveCategory() passes no
    // path on purpose to get past this test.
    if (!uploadsNoFile(imagePath))
        return;
    const Json &image = member(values, "image");
    // A null or blank address is not written, so the form isn't given an empty picture by this
    // step.
    if (!image.is_null() && !textForm(image).isEmpty())
        form["image"] = toStd(textForm(image));
}

ApiClient::Options formOptions(Json form, const std::optional<ImageUpload> &image) {
    ApiClient::Options options = writeOptions(std::move(form));
    // Without a picture the form is sent with its text fields alone. The file part uses the same
    // field name, "image", as the stored address in keepStoredImage().
    if (image) {
        const QString field = QStringLiteral("image");
        options.bodyFiles =
            ApiClient::FileParts{{field, ApiClient::filePart(field, image->fileName, image->bytes,
                                                             QStringLiteral("application/octet-stream"))}};
    }
    return options;
}

// The multipart request, bounded: a save that hears nothing in time ends as the time-out failure.
QCoro::Task<ApiResult> sendForm(QString url, Json form, std::optional<ImageUpload> image) {
    // Lives in the coroutine's frame, so the object given to answerWithin() is still there while
    // the answer is awaited.
    QObject waits;
    auto call = ApiClient::request(APIType::multipart, std::move(url), formOptions(std::move(form), image));
    auto waiting = answerWithin(&waits, std::move(call), InventoryRepository::saveAnswerTimeout);
    TimedAnswer<ApiResult> answer = co_await std::move(waiting);
    // The three endings are told apart in turn: a reply is passed on as it is, an error text
    // becomes a client-side failure, and having neither means the time ran out.
    if (answer.answered && answer.value)
        co_return *answer.value;
    if (answer.error)
        co_return ApiFailure{ApiFailure::clientErrorStatus, *answer.error};
    co_return ApiFailure::timedOut();
}

QString editOrNew(bool editing) {
    return editing ? QStringLiteral("Edit") : QStringLiteral("New");
}

Json categoryForm(const Json &values, bool editing, std::optional<qint64> id) {
    // The fallback stands in for a null value only; a text that is present but empty is kept. A
    // null "priority" is thus sent as "0" and a null "is_active" as "1".
    const auto textOr = [&values](const char *key, const QString &fallback) {
        const Json &value = member(values, key);
        return value.is_null() ? fallback : textForm(value);
    };
    Json form = Json::object();
    form["name"] = toStd(textOr("name", QString()));
    form["name_ar"] = toStd(textOr("name_ar", QString()));
    form["priority"] = toStd(textOr("priority", QStringLiteral("0")));
    form["is_active"] = toStd(textOr("is_active", QStringLiteral("1")));
    form["thumb"] = "";
    form["encode_image"] = "";
    // The id is read only when editing, which saveCategory() sets only for an id that is present
    // and at least 1.
    if (editing)
        form["id"] = toStd(QString::number(*id));
    return form;
}

} // namespace

InventoryRepository::InventoryRepository(DatabaseHelper &database)
    : m_database(database) {}

QCoro::Task<QList<qint64>> InventoryRepository::fetchProductIds() {
    // Taken before the first co_await, so the later steps use the database without reading this
    // again. The database itself must outlive the coroutine.
    DatabaseHelper &database = m_database;
    const QString url = endpoint("productAjax");
    qCInfo(lcInventory).noquote() << QStringLiteral("📦 Fetching products for Inventory from ") + url +
                                         QStringLiteral("...");
    auto first = ApiClient::request(APIType::get, url);
    const ApiResult result = co_await std::move(first);
    if (const ApiSuccess *success = result.success()) {
        try {
            auto reading = readProductsOffThread(success->body, ProductKeys::productsFirst);
            ProductRead read = co_await std::move(reading);
            // The rows are stored before the ids are returned, because productsWithIds() looks the
            // ids up in that table. A failed write is only logged, and the ids are returned all
            // the same.
            auto syncing = syncProducts(database, std::move(read.rows));
            co_await std::move(syncing);
            qCInfo(lcInventory).noquote()
                << QStringLiteral("✅ Loaded %1 products for inventory.").arg(read.ids.size());
            // An empty list is an answer too: it is returned without asking the second address or
            // the local table.
            co_return read.ids;
        } catch (const std::exception &error) {
            qCWarning(lcInventory).noquote()
                << QStringLiteral("⚠️ Inventory fetchProducts (productAjax) error: ") + errorText(error) +
                       QStringLiteral(". Trying fallback...");
        }
    }
    // Reached after a failed request as well as after an unreadable reply. This address is read
    // with "data" as the first key.
    auto second = ApiClient::request(APIType::get, endpoint("fetch-products"));
    const ApiResult fallback = co_await std::move(second);
    if (const ApiSuccess *success = fallback.success()) {
        try {
            auto reading = readProductsOffThread(success->body, ProductKeys::dataFirst);
            ProductRead read = co_await std::move(reading);
            auto syncing = syncProducts(database, std::move(read.rows));
            co_await std::move(syncing);
            co_return read.ids;
        } catch (const std::exception &) {
            // The local table answers instead, as for a failed request.
        }
    }
    // The last resort sits outside the try blocks, so an error from the local table reaches the
    // caller.
    auto local = localProductIds(database);
    co_return co_await std::move(local);
}

QCoro::Task<QList<ProductModel>> InventoryRepository::fetchProducts() {
    // The back office supplies the ids and the local table the records, so the two steps must run
    // in this order.
    auto fetching = fetchProductIds();
    QList<qint64> ids = co_await std::move(fetching);
    auto reading = productsWithIds(std::move(ids));
    co_return co_await std::move(reading);
}

QCoro::Task<QList<ProductModel>> InventoryRepository::productsWithIds(QList<qint64> ids) {
    // Shared with the callback, so the list it appends to stays alive for as long as the callback
    // does, even if this coroutine is destroyed first.
    auto read = std::make_shared<QList<ProductModel>>();
    auto reading = readProductsWithIds(std::move(ids),
                                       [read](ProductModel product) { read->append(std::move(product)); });
    co_await std::move(reading);
    co_return std::move(*read);
}

QCoro::Task<void> InventoryRepository::readProductsWithIds(QList<qint64> ids,
                                                           std::function<void(ProductModel)> take) {
    auto error = std::make_shared<QString>();
    auto reading =
        m_database.readProductsWithIds(idVector(ids), [error, take = std::move(take)](const SqlColumns &row) {
            // After the first unreadable row the remaining ones are ignored, so the first error is
            // the one reported.
            if (!error->isEmpty())
                return;
            try {
                take(ProductModel::fromColumns(row));
            } catch (const std::exception &failure) {
                *error = errorText(failure);
            }
        });
    co_await std::move(reading);
    // Thrown once the read has ended, so that no exception passes through the database's reader.
    // The rows before the bad one have already been given to take, so a caller that keeps them has
    // to expect a partial set.
    if (!error->isEmpty())
        throw ReadError(error->toStdString());
}

QCoro::Task<QList<qint64>> InventoryRepository::filterProductIds(QList<qint64> listed,
                                                                 DatabaseHelper::ProductListFilter filter) {
    auto filtering = m_database.filterProductIds(idVector(listed), std::move(filter));
    const std::vector<std::int64_t> kept = co_await std::move(filtering);
    co_return idList(kept);
}

QCoro::Task<QHash<qint64, int>> InventoryRepository::productCountsByCategory(QList<qint64> listed) {
    auto counting = m_database.countProductsByCategory(idVector(listed));
    const auto counted = co_await std::move(counting);
    // A category that is missing here is read as 0 by CategoryGridModel::rebuild().
    QHash<qint64, int> counts;
    counts.reserve(qsizetype(counted.size()));
    for (const auto &[category, count] : counted)
        counts.insert(category, int(count));
    co_return counts;
}

QCoro::Task<QList<CategoryModel>> InventoryRepository::fetchCategories() {
    DatabaseHelper &database = m_database;
    qCInfo(lcInventory).noquote() << QStringLiteral("📁 Fetching Categories for Inventory...");
    auto request = ApiClient::request(APIType::get, endpoint("categoryAjax"));
    const ApiResult result = co_await std::move(request);
    if (const ApiSuccess *success = result.success()) {
        try {
            // A reply without a category list falls through to the local table just as an error
            // does. Unlike products, the categories loaded here are not written to the database by
            // this method.
            if (auto categories = readCategories(success->body))
                co_return std::move(*categories);
        } catch (const std::exception &error) {
            qCWarning(lcInventory).noquote()
                << QStringLiteral("⚠️ Inventory fetchCategories error: ") + errorText(error);
        }
    }
    auto local = localCategories(database);
    co_return co_await std::move(local);
}

QCoro::Task<QList<AddonModel>> InventoryRepository::fetchAddons(std::optional<QString> search,
                                                                std::optional<qint64> status,
                                                                bool askAnyway) {
    DatabaseHelper &database = m_database;
    auto checking = ConnectivityService::isConnected();
    const bool online = co_await std::move(checking);
    // askAnyway sends the request even when the connectivity check says offline; if that request
    // fails, the local cache still answers.
    if (!online && !askAnyway) {
        qCInfo(lcInventory).noquote() << QStringLiteral("Offline: Loading addons from local database cache");
    } else {
        try {
            const QString url =
                ApiUrl::of(QStringLiteral("/pos/api/mobile/addons"), addonQuery(search, status));
            qCInfo(lcInventory).noquote()
                << QStringLiteral("🧩 Fetching Addons from server ") + url + QStringLiteral("...");
            auto request = ApiClient::request(APIType::get, url);
            const ApiResult result = co_await std::move(request);
            if (const ApiSuccess *success = result.success()) {
                const QList<AddonModel> addons = readAddons(success->body);
                qCInfo(lcInventory).noquote()
                    << QStringLiteral("✅ Loaded %1 addons from server.").arg(addons.size());
                // Only an unfiltered reply stands for the whole catalogue and is cached. The test
                // is for presence, so a blank search that was given skips the cache even though
                // addonQuery() sends no filter for it.
                if (!search && !status) {
                    // Caught on its own, so a cache that can't be written doesn't reach the outer
                    // catch, which would drop the list just loaded and answer from the old cache.
                    try {
                        auto caching = database.saveAddons(addons);
                        co_await std::move(caching);
                    } catch (const std::exception &error) {
                        qCWarning(lcInventory).noquote()
                            << QStringLiteral("⚠️ Error caching addons: ") + errorText(error);
                    }
                }
                co_return addons;
            }
        } catch (const std::exception &error) {
            qCWarning(lcInventory).noquote() << QStringLiteral("⚠️ fetchAddons server error: ") +
                                                    errorText(error) +
                                                    QStringLiteral(", falling back to local cache");
        }
    }
    // The filters are handed on, so the cache is asked the same question as the server.
    auto cached = database.getCachedAddons(search, status);
    co_return co_await std::move(cached);
}

QCoro::Task<std::optional<AddonModel>> InventoryRepository::getAddon(qint64 id) {
    const QString url = endpoint("addon_get");
    qCInfo(lcInventory).noquote() << QStringLiteral("🔍 Getting single addon %1 from ").arg(id) + url +
                                         QStringLiteral("...");
    try {
        auto request = ApiClient::request(APIType::post, url, readOptions(bodyWithId("addons_id", id)));
        const ApiResult result = co_await std::move(request);
        if (const ApiSuccess *success = result.success()) {
            if (const auto found = inventory_replies::addonObject(parseReply(success->body)))
                co_return AddonModel::fromJson(*found);
        }
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote() << QStringLiteral("⚠️ getAddon error: ") + errorText(error);
    }
    // A failed request, a reply without an add-on and a reading error all end here, so a caller
    // can't tell them apart except by the log.
    co_return std::nullopt;
}

QCoro::Task<WriteOutcome> InventoryRepository::saveProduct(Json form, std::optional<qint64> id,
                                                           std::optional<QString> imagePath) {
    try {
        // An id of 0 or less counts as a new product, the same as no id at all.
        const bool editing = id && *id >= 1;
        // A copy, so that form stays as it was given and can still serve as the source of the
        // stored picture's address.
        Json values = form;
        if (editing)
            values["id"] = *id;
        const std::optional<ImageUpload> image = imageUploadFor(imagePath, QStringLiteral("product_"));
        keepStoredImage(values, form, imagePath);
        const QString url = endpoint("product/save");
        qCInfo(lcInventory).noquote() << QStringLiteral("💾 Saving product (") + editOrNew(editing) +
                                             QStringLiteral(") via Multipart to ") + url +
                                             QStringLiteral("...");
        auto sending = sendForm(url, std::move(values), image);
        const ApiResult result = co_await std::move(sending);
        if (result.isSuccess())
            co_return WriteOutcome::done;
        qCWarning(lcInventory).noquote()
            << QStringLiteral("❌ Product save failed (%1): ").arg(result.failure()->statusCode) +
                   result.failure()->message;
        co_return outcomeOf(result);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote() << QStringLiteral("❌ saveProduct error: ") + errorText(error);
    }
    co_return WriteOutcome::failed;
}

QCoro::Task<WriteOutcome> InventoryRepository::saveCategory(Json values, std::optional<qint64> id,
                                                            std::optional<QString> imagePath) {
    try {
        const bool editing = id && *id >= 1;
        Json form = categoryForm(values, editing, id);
        // Read once: the second attempt sends the same bytes even if the file changed meanwhile.
        const std::optional<ImageUpload> image = imageUploadFor(imagePath, QStringLiteral("category_"));
        // A category sent without a file part keeps its stored picture, whatever the path was (a
        // relative one included), so an unchanged edit never loses it.
        if (!image)
            keepStoredImage(form, values, std::nullopt);
        const QString url = endpoint("category/save");
        qCInfo(lcInventory).noquote() << QStringLiteral("💾 Saving category (") + editOrNew(editing) +
                                             QStringLiteral(") via Multipart to ") + url +
                                             QStringLiteral("...");
        // The form and the picture are copied into this call, because a second attempt may need
        // both again.
        auto first = sendForm(url, form, image);
        const ApiResult result = co_await std::move(first);
        // Only a save the back office turned down goes to the second address: one that may have
        // been carried out must not be made twice.
        if (outcomeOf(result) != WriteOutcome::failed)
            co_return outcomeOf(result);
        // An edit is tried again at the same address, while a new category goes to "add-category".
        // The outcome of this attempt is final.
        auto second = sendForm(editing ? url : endpoint("add-category"), form, image);
        const ApiResult retried = co_await std::move(second);
        co_return outcomeOf(retried);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote() << QStringLiteral("❌ saveCategory error: ") + errorText(error);
    }
    co_return WriteOutcome::failed;
}

QCoro::Task<WriteOutcome> InventoryRepository::saveAddon(Json body) {
    try {
        // A reference into body, so the log line has to be built before body is moved into the
        // request.
        const Json &addonId = member(body, "addons_id");
        const QString url = endpoint("addon_save");
        qCInfo(lcInventory).noquote()
            << QStringLiteral("💾 Saving addon (") +
                   (addonId.is_null() ? QStringLiteral("New")
                                      : QStringLiteral("Update #") + textForm(addonId)) +
                   QStringLiteral(") to ") + url + QStringLiteral("...");
        auto request = ApiClient::request(APIType::post, url, writeOptions(std::move(body)));
        const ApiResult result = co_await std::move(request);
        co_return addonOutcomeOf(result);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote() << QStringLiteral("❌ saveAddon error: ") + errorText(error);
    }
    co_return WriteOutcome::failed;
}

QCoro::Task<WriteOutcome> InventoryRepository::deleteAddon(qint64 id) {
    const QString url = endpoint("addon_delete");
    qCInfo(lcInventory).noquote() << QStringLiteral("🗑️ Deleting addon %1 via ").arg(id) + url +
                                         QStringLiteral("...");
    try {
        auto request = ApiClient::request(APIType::post, url, writeOptions(bodyWithId("addons_id", id)));
        const ApiResult result = co_await std::move(request);
        co_return addonOutcomeOf(result);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote() << QStringLiteral("❌ deleteAddon error: ") + errorText(error);
    }
    co_return WriteOutcome::failed;
}

namespace {

// DELETE `path`, then, when the back office turned it down, once more as a POST to `fallbackPath`;
// `what` names the record in the log lines and `operation` the failing call.
QCoro::Task<WriteOutcome> deleteWithFallback(qint64 id, QString what, QString operation, const char *path,
                                             const char *fallbackPath) {
    qCInfo(lcInventory).noquote() << QStringLiteral("🗑️ Deleting %1 %2...").arg(what).arg(id);
    try {
        auto request =
            ApiClient::request(APIType::delete_, endpoint(path), writeOptions(bodyWithId("id", id)));
        const ApiResult result = co_await std::move(request);
        // Done ends the delete, and so does unknown: the record may already be gone, and a second
        // call could then report a failure for a delete that worked.
        if (outcomeOf(result) != WriteOutcome::failed)
            co_return outcomeOf(result);
        // The coroutine keeps only the pointer to this path and reads it after a co_await, so
        // callers must pass text that lives that long, such as a string literal.
        auto fallback =
            ApiClient::request(APIType::post, endpoint(fallbackPath), writeOptions(bodyWithId("id", id)));
        const ApiResult retried = co_await std::move(fallback);
        co_return outcomeOf(retried);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote() << QStringLiteral("%1 error: ").arg(operation) + errorText(error);
    }
    co_return WriteOutcome::failed;
}

} // namespace

QCoro::Task<WriteOutcome> InventoryRepository::deleteProduct(qint64 id) {
    // Passes the task straight on. The helper uses nothing of the repository, so the delete
    // doesn't depend on this object while it runs.
    return deleteWithFallback(id, QStringLiteral("product"), QStringLiteral("deleteProduct"),
                              "product/delete", "delete-product");
}

QCoro::Task<WriteOutcome> InventoryRepository::deleteCategory(qint64 id) {
    return deleteWithFallback(id, QStringLiteral("category"), QStringLiteral("deleteCategory"),
                              "category/delete", "delete-category");
}

QCoro::Task<WriteOutcome> InventoryRepository::updateStockQuantity(qint64 productId, qint64 quantity) {
    DatabaseHelper &database = m_database;
    qCInfo(lcInventory).noquote()
        << QStringLiteral("🔄 Updating stock quantity for product %1 -> %2").arg(productId).arg(quantity);
    try {
        // The local quantity is written first and stays whatever the back office answers. If that
        // write throws, no request is sent and the outcome is failed.
        auto writing = database.updateProductQuantity(productId, quantity);
        co_await std::move(writing);
        auto request = ApiClient::request(APIType::post, endpoint("update-product-stock"),
                                          writeOptions(stockBody(productId, quantity)));
        const ApiResult result = co_await std::move(request);
        co_return outcomeOf(result);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote()
            << QStringLiteral("❌ updateStockQuantity error: ") + errorText(error);
    }
    co_return WriteOutcome::failed;
}
