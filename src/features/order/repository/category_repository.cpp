/*
 * Fetches the categories, replaces the local table with them and returns them; when any step
 * raises a standard exception, it logs the error and reads the local table instead. Failures of
 * the reply are therefore thrown inside the try block, as the way to that fallback.
 */
#include "features/order/repository/category_repository.h"

#include "core/database/database_helper.h"
#include "core/platform/error_text.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_url.h"
#include "features/order/order_log.h"

using namespace json_fields;

namespace {

QCoro::Task<QList<CategoryModel>> readCached(DatabaseHelper &database) {
    const SqlRows rows = co_await database.getAllCategories();
    QList<CategoryModel> categories;
    categories.reserve(qsizetype(rows.size()));
    for (const SqlRow &row : rows)
        categories.append(CategoryModel::fromMap(row));
    co_return categories;
}

} // namespace

CategoryRepository::CategoryRepository(DatabaseHelper &database)
    : m_database(database) {}

QCoro::Task<QList<CategoryModel>> CategoryRepository::fetchCategories() {
    // The helper outlives every repository; holding it here keeps the awaits off `this`.
    DatabaseHelper &database = m_database;
    qCInfo(lcOrder).noquote() << "🔄 Syncing Categories...";
    try {
        const ApiResult result = co_await ApiClient::request(
            APIType::get, ApiUrl::of(QStringLiteral("/pos/api/mobile/categoryAjax")));
        const ApiSuccess *success = result.success();
        std::optional<Json> body = success ? parse(success->body) : std::nullopt;
        // A failed request, a body that does not parse and a reply without the key all end up
        // here.
        if (!body || !body->is_object() || !body->contains("categories"))
            throw ReadError("Failed to fetch categories from API");
        const Json &list = (*body)["categories"];
        if (!list.is_array())
            throw ReadError("\"categories\" is not a list");
        QList<CategoryModel> categories;
        SqlRows rows;
        // All rows are built before the table is touched, so one malformed category rejects the
        // whole list and leaves the stored rows as they were.
        for (const Json &element : list) {
            categories.append(CategoryModel::fromJson(requireObject(element, "a category")));
            rows.push_back(categories.last().toJson());
        }
        // A failed write also leads to the fallback, so the caller then gets the local rows
        // although the fetch succeeded.
        co_await database.replaceCategories(std::move(rows));
        qCInfo(lcOrder).noquote() << "✅ Categories synced successfully: " +
                                         QString::number(categories.size()) + " items";
        co_return categories;
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "⚠️ API Sync Failed: " + errorText(error);
    }
    // The fallback stands after the try block because a coroutine cannot await inside a catch
    // handler. An error raised from here on reaches the caller.
    qCInfo(lcOrder).noquote() << "📂 Loading from Local Database...";
    co_return co_await readCached(database);
}

QCoro::Task<QList<CategoryModel>> CategoryRepository::getCachedCategories() {
    // Hands on the task of readCached(), which holds the helper and not this repository.
    return readCached(m_database);
}
