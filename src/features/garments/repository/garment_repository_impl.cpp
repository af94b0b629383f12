/*
 * Fetches catalogue pages, search matches and categories from the back office, stores them in the
 * local database, and answers from that database when a request gives nothing usable. A product
 * reply is parsed off the calling thread into models and table rows together; the rows are written
 * first, then the models go to the caller. Fetching a page also sets two shared flags, whether
 * more pages follow and whether the cache must answer, and the full sync reads the first to know
 * when to stop. Database reads fill a shared record row by row, which the awaiting coroutine may
 * take only once the read has ended.
 */
#include "features/garments/repository/garment_repository_impl.h"

#include "core/database/database_helper.h"
#include "core/platform/database/sql_columns.h"
#include "core/platform/error_text.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_url.h"
#include "core/services/local_image_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/utils/read_on_thread_pool.h"
#include "features/garments/garments_log.h"
#include "kit/task.h"

using json_fields::Json;

namespace {

const QString productsPath = QStringLiteral("/pos/api/mobile/fetch-products");
const QString categoriesPath = QStringLiteral("/pos/api/mobile/categoryAjax");

// Turns an unparsable body into an exception, so the catch in the fetching coroutine handles it
// like a failed request and the cache answers.
Json decodedBody(const QString &body) {
    std::optional<Json> decoded = json_fields::parse(body);
    if (!decoded)
        throw json_fields::ReadError("the reply is not JSON");
    // Moved out of the optional because returning `*decoded` alone would copy the whole tree.
    return std::move(*decoded);
}

QList<GarmentProductModel> productsOf(const Json &list) {
    // The difference between a wrong kind and an empty list matters: an object here throws and
    // leads to the cache, while `[]` is a valid page without products, which syncAllProducts takes
    // as the end of the catalogue.
    if (!list.is_array())
        throw json_fields::ReadError("\"products\" is not a list");
    QList<GarmentProductModel> products;
    products.reserve(qsizetype(list.size()));
    for (const Json &element : list)
        products.append(GarmentProductModel::fromJson(element));
    return products;
}

// Another page follows: "pagination" names a next page. A "pagination" of null is a malformed body.
bool namesNextPage(const Json &body) {
    // A reply without the key counts as a single page, so paging stops there instead of failing.
    if (!body.contains("pagination"))
        return false;
    const Json &pagination = body.at("pagination");
    if (!pagination.is_object())
        throw json_fields::ReadError("\"pagination\" is not an object");
    return !json_fields::member(pagination, "next_page_url").is_null();
}

void appendNonEmpty(QStringList &addresses, const std::optional<QString> &address) {
    // Covers both forms of a missing picture, no value and an empty text, so the prefetch list
    // never holds a blank address.
    if (address && !address->isEmpty())
        addresses.append(*address);
}

// The pictures of a product, its gallery and its variations.
void appendImageAddresses(QStringList &addresses, const GarmentProductModel &product) {
    appendNonEmpty(addresses, product.image);
    appendNonEmpty(addresses, product.thumb);
    for (const GalleryImageModel &picture : product.gallery)
        appendNonEmpty(addresses, picture.image_path);
    for (const GarmentVariationModel &variation : product.variations)
        appendNonEmpty(addresses, variation.image);
}

SqlRows rowsOf(const QList<GarmentProductModel> &products) {
    SqlRows rows;
    rows.reserve(size_t(products.size()));
    for (const GarmentProductModel &product : products)
        rows.push_back(product.toMap());
    return rows;
}

// A catalogue reply read into its products and their table rows.
struct GarmentPage {
    // Without a "products" list the reply is no page: the cache answers instead.
    bool hasProducts = false;
    // Stays false for a search reply and for a page without "pagination".
    bool hasNextPage = false;
    QList<GarmentProductModel> products;
    SqlRows rows;
};

// `withPagination` false, a search reply: its "pagination" is not read.
GarmentPage readPage(const QString &body, bool withPagination) {
    GarmentPage page;
    const Json decoded = decodedBody(body);
    // The page goes back with hasProducts still false, which the callers treat like a failed call,
    // although nothing is thrown or logged here.
    if (!decoded.is_object() || !decoded.contains("products"))
        return page;
    page.hasProducts = true;
    page.products = productsOf(decoded.at("products"));
    page.hasNextPage = withPagination && namesNextPage(decoded);
    // Converted here, in the same off-thread step as the parsing, so the coroutine that resumes
    // only has to pass the finished rows to the database.
    page.rows = rowsOf(page.products);
    return page;
}

// The body is taken by value and moved into the lambda, because the lambda may run after the
// caller's ApiResult is no longer at hand; a reference would tie the two lifetimes together.
QCoro::Task<GarmentPage> readPageOffThread(QString body, bool withPagination) {
    return readOnThreadPool(
        [body = std::move(body), withPagination] { return readPage(body, withPagination); });
}

SqlRows rowsOf(const QList<CategoryModel> &categories) {
    SqlRows rows;
    rows.reserve(size_t(categories.size()));
    for (const CategoryModel &category : categories)
        rows.push_back(category.toJson());
    return rows;
}

// Filled by the row callback and emptied by the awaiting coroutine. A non-empty error means the
// list is only partial and must not be handed out.
struct GarmentRowsRead {
    QList<GarmentProductModel> products;
    QString error;
};

// Each row becomes its record on the database worker as it is read: the rows of a whole catalogue
// are never held at once beside its records, and the UI thread converts none of them.
std::function<void(const SqlColumns &)> readGarmentsInto(std::shared_ptr<GarmentRowsRead> read) {
    return [read = std::move(read)](const SqlColumns &columns) {
        // After the first bad row the rest are skipped: the result is already lost, and the first
        // error is the one kept for the log.
        if (!read->error.isEmpty())
            return;
        try {
            read->products.append(GarmentProductModel::fromMap(columns.row()));
        } catch (const std::exception &error) {
            // Kept as text instead of leaving the callback as an exception; takeGarments raises it
            // again in the coroutine that awaited the read.
            read->error = errorText(error);
        }
    };
}

// Call this once, after the read has been awaited: it moves the list out. It throws when a row
// failed, so a partial list cannot pass for the whole table.
QList<GarmentProductModel> takeGarments(GarmentRowsRead &read) {
    if (!read.error.isEmpty())
        throw std::runtime_error(read.error.toStdString());
    return std::move(read.products);
}

// Rows read beside the list read before: while each row is the one before at its place nothing new is
// kept; from the first that differs the list is built as read.
struct GarmentRowsReadAgain {
    QList<GarmentProductModel> previous;
    GarmentRowsRead read;
    // Rows taken so far, and therefore also the place of the next row.
    qsizetype count = 0;
    // Turns true at the first difference and never back, since from then on read.products holds
    // the result.
    bool asRead = false;

    // The rows before by id, once a row differs.
    QHash<qint64, qsizetype> previousRowOfId;

    // With previous [A, B, C] and rows A, C: A matches at place 0 and nothing is stored. C differs
    // from B at place 1, so the list starts as [A], the index is built, and C is found at its old
    // place 2 and shared. The result is [A, C].
    void take(GarmentProductModel product) {
        const qsizetype at = count++;
        // The size check sends rows beyond the end of the old list, such as B after a previous of
        // only [A], down the path that builds the new list.
        if (!asRead && at < previous.size() && previous.at(at) == product)
            return;
        if (!asRead) {
            asRead = true;
            // Every row before this one matched in place, so the first `at` old products are
            // exactly the rows read so far.
            read.products = previous.first(at);
            previousRowOfId.reserve(previous.size());
            for (qsizetype row = 0; row < previous.size(); ++row)
                previousRowOfId.insert(previous.at(row).id, row);
        }
        // A product read as it was before, at another place, shares the texts of the one before
        // instead of holding a second copy of them.
        const auto before = previousRowOfId.constFind(product.id);
        // The id alone is not enough: a product edited since the last read keeps its id, and the
        // old record would hide the change.
        if (before != previousRowOfId.cend() && previous.at(*before) == product)
            read.products.append(previous.at(*before));
        else
            read.products.append(std::move(product));
    }

    // The rows read; the list before is let go of here.
    QList<GarmentProductModel> finish() {
        // Emptied before takeGarments, which may throw, so the old list is released after a failed
        // read too.
        QList<GarmentProductModel> before = std::exchange(previous, {});
        QList<GarmentProductModel> products = takeGarments(read);
        if (asRead)
            return products;
        // No row differed, but the table may have become shorter: previous [A, B, C] with rows A,
        // B leaves count at 2 and gives the first two. Equal lengths return the old list itself.
        return count == before.size() ? before : before.first(count);
    }
};

void logFailure(const char *where, const std::exception &error) {
    qCWarning(lcGarments).noquote() << QLatin1String(where) + errorText(error);
}

} // namespace

GarmentRepositoryImpl::GarmentRepositoryImpl(DatabaseHelper &database, QObject *parent)
    : QObject(parent)
    , m_database(database) {}

QCoro::Task<QList<GarmentProductModel>> GarmentRepositoryImpl::fetchProducts(int page) {
    // The repository may be destroyed while a coroutine is suspended. This guard is asked after a
    // co_await and before members are used again; when it is false the coroutine ends without
    // touching them.
    const kit::Liveness alive(this);
    std::optional<QList<GarmentProductModel>> fetched = co_await _fetchPage(page);
    if (!alive)
        co_return {};
    // Both a failed request and a reply without products arrive here as no value. An empty page
    // does have a value and is returned as it is, without the cache.
    if (!fetched)
        co_return co_await getCachedProducts(std::nullopt);
    co_return std::move(*fetched);
}

QCoro::Task<std::optional<QList<GarmentProductModel>>> GarmentRepositoryImpl::_fetchPage(int page) {
    const kit::Liveness alive(this);
    const QString url = ApiUrl::of(productsPath, {{QStringLiteral("page"), QString::number(page)}});
    std::optional<GarmentPage> fetched;
    try {
        const ApiResult result = co_await ApiClient::request(APIType::get, url);
        if (const ApiSuccess *success = result.success()) {
            auto reading = readPageOffThread(success->body, true);
            GarmentPage page = co_await std::move(reading);
            // Otherwise `fetched` stays empty, and the reply ends the same way as a failed
            // request.
            if (page.hasProducts)
                fetched = std::move(page);
        }
    } catch (const std::exception &error) {
        logFailure("GarmentRepo.fetchProducts error: ", error);
        fetched.reset();
    }
    if (!alive)
        co_return std::nullopt;
    // Both flags are set on success and on failure alike, so neither keeps a value from an earlier
    // page. A failed page gives hasMore false and usedCacheFallback true; a good last page gives
    // false for both.
    m_hasMore = fetched && fetched->hasNextPage;
    m_usedCacheFallback = !fetched;
    if (!fetched)
        co_return std::nullopt;
    // A failed write is logged inside _cacheProducts and does not reach here, so the caller still
    // gets the page it fetched.
    co_await _cacheProducts(std::move(fetched->rows));
    co_return std::move(fetched->products);
}

QCoro::Task<void> GarmentRepositoryImpl::syncAllProducts() {
    const kit::Liveness alive(this);
    try {
        // Only what the prune and the pictures need is kept of each page: a whole catalogue of
        // products held until the last page would be the largest thing the program holds. A page
        // that cannot be had ends the sync without reading the cache in its place.
        QList<qint64> ids;
        QStringList imageAddresses;
        // Pages are requested one after the other, because only the reply to one tells whether the
        // next exists.
        for (int page = 1;; ++page) {
            std::optional<QList<GarmentProductModel>> fetched = co_await _fetchPage(page);
            if (!alive)
                co_return;
            if (!fetched) {
                qCWarning(lcGarments).noquote()
                    << "GarmentRepo.syncAllProducts: cache fallback, aborting sync.";
                // Rows of earlier pages stay cached. The prune is skipped because the ids are
                // incomplete, and deleting by them would remove products that are still in the
                // catalogue.
                co_return;
            }
            if (fetched->isEmpty())
                break;
            for (const GarmentProductModel &product : std::as_const(*fetched)) {
                ids.append(product.id);
                appendImageAddresses(imageAddresses, product);
            }
            // Tested after the ids are collected: leaving the loop before that would let the prune
            // delete the last page's products.
            if (!m_hasMore)
                break;
        }
        // Reached only when the first page was fetched and empty, so the catalogue itself is empty
        // and the whole table is cleared.
        if (ids.isEmpty()) {
            co_await m_database.deleteAllProducts();
            co_return;
        }
        // Runs after the last page, once the list holds the ids of the whole catalogue; anything
        // not in it is no longer offered.
        co_await m_database.deleteProductsNotIn(std::move(ids));
        const QString baseUrl = co_await SharedPref::getBaseWebsiteUrl();
        // Asked again because the two awaits above may have outlived the repository, and the next
        // call is on this object.
        if (!alive)
            co_return;
        _prefetchImages(std::move(imageAddresses), baseUrl);
    } catch (const std::exception &error) {
        logFailure("GarmentRepo.syncAllProducts error: ", error);
    }
}

void GarmentRepositoryImpl::_prefetchImages(QStringList addresses, QString baseUrl) {
    if (!addresses.isEmpty())
        LocalImageService::to()->syncProductImages(addresses, baseUrl);
}

QCoro::Task<QList<GarmentProductModel>>
GarmentRepositoryImpl::getCachedProducts(std::optional<qint64> categoryId) {
    try {
        // 7 filters by category 7, while 0, -1 and no value all become no filter and read every
        // product.
        const std::optional<qint64> filter = categoryId && *categoryId > 0 ? categoryId : std::nullopt;
        // Shared, because both the row callback and this coroutine need the record, and neither
        // has to outlive the other.
        auto read = std::make_shared<GarmentRowsRead>();
        auto reading = m_database.readAllProducts(filter, std::nullopt, std::nullopt, readGarmentsInto(read));
        co_await std::move(reading);
        co_return takeGarments(*read);
    } catch (const std::exception &error) {
        logFailure("GarmentRepo.getCachedProducts error: ", error);
    }
    co_return {};
}

QCoro::Task<QList<GarmentProductModel>>
GarmentRepositoryImpl::getCachedProductsBeside(QList<GarmentProductModel> previous) {
    auto again = std::make_shared<GarmentRowsReadAgain>();
    // Must be in place before the read starts, since the first row is already compared with it.
    again->previous = std::move(previous);
    try {
        auto reading = m_database.readAllProducts(
            std::nullopt, std::nullopt, std::nullopt, [again](const SqlColumns &columns) {
                if (!again->read.error.isEmpty())
                    return;
                try {
                    again->take(GarmentProductModel::fromMap(columns.row()));
                } catch (const std::exception &error) {
                    again->read.error = errorText(error);
                }
            });
        co_await std::move(reading);
        // Raises the stored error if a row failed, so the catch below logs it and the caller gets
        // an empty list, not the previous one.
        co_return again->finish();
    } catch (const std::exception &error) {
        logFailure("GarmentRepo.getCachedProducts error: ", error);
    }
    co_return {};
}

QCoro::Task<bool> GarmentRepositoryImpl::readCachedRows(std::optional<qint64> categoryId,
                                                        std::function<void(const SqlRow &)> take) {
    // One text collects failures from `take` and from the read itself; empty at the end means
    // success, which includes a table without matching rows.
    auto error = std::make_shared<QString>();
    try {
        const std::optional<qint64> filter = categoryId && *categoryId > 0 ? categoryId : std::nullopt;
        auto reading = m_database.readAllProducts(filter, std::nullopt, std::nullopt,
                                                  [error, take = std::move(take)](const SqlColumns &columns) {
                                                      // Once `take` has thrown it is not called again, so
                                                      // on a false result the caller may have received
                                                      // only the first part of the rows.
                                                      if (!error->isEmpty())
                                                          return;
                                                      try {
                                                          take(columns.row());
                                                      } catch (const std::exception &failure) {
                                                          *error = errorText(failure);
                                                      }
                                                  });
        co_await std::move(reading);
    } catch (const std::exception &failure) {
        *error = errorText(failure);
    }
    if (error->isEmpty())
        co_return true;
    qCWarning(lcGarments).noquote() << "GarmentRepo.readCachedRows error: " + *error;
    co_return false;
}

QCoro::Task<std::optional<GarmentProductModel>> GarmentRepositoryImpl::getCachedProduct(qint64 id) {
    try {
        const std::optional<SqlRow> row = co_await m_database.getProductById(id);
        // A row that cannot be converted throws into the catch below and ends as none, the same as
        // an absent row, but logged.
        if (row)
            co_return GarmentProductModel::fromMap(*row);
    } catch (const std::exception &error) {
        logFailure("GarmentRepo.getCachedProduct error: ", error);
    }
    co_return std::nullopt;
}

QCoro::Task<QHash<qint64, GarmentProductModel>>
GarmentRepositoryImpl::getCachedProductsWithIds(QList<qint64> ids) {
    try {
        auto read = std::make_shared<GarmentRowsRead>();
        auto reading = m_database.readProductsWithIds(std::vector<std::int64_t>(ids.cbegin(), ids.cend()),
                                                      readGarmentsInto(read));
        co_await std::move(reading);
        QHash<qint64, GarmentProductModel> products;
        // Keyed by id, so an id asked for twice still gives one entry, and the order of `ids` is
        // not kept.
        for (GarmentProductModel &product : takeGarments(*read))
            products.insert(product.id, std::move(product));
        co_return products;
    } catch (const std::exception &error) {
        logFailure("GarmentRepo.getCachedProductsWithIds error: ", error);
    }
    co_return {};
}

// Follows the same path as fetchProducts, but parses in this coroutine and leaves the paging and
// fallback flags alone.
QCoro::Task<QList<CategoryModel>> GarmentRepositoryImpl::fetchCategories() {
    const kit::Liveness alive(this);
    std::optional<QList<CategoryModel>> fetched;
    try {
        const ApiResult result = co_await ApiClient::request(APIType::get, ApiUrl::of(categoriesPath));
        if (const ApiSuccess *success = result.success()) {
            const Json body = decodedBody(success->body);
            if (body.is_object() && body.contains("categories")) {
                const Json &list = body.at("categories");
                if (!list.is_array())
                    throw json_fields::ReadError("\"categories\" is not a list");
                // Collected apart and assigned only once every element has been read. One
                // malformed category therefore sends the caller to the cache, and no shortened
                // list replaces the stored one.
                QList<CategoryModel> categories;
                for (const Json &element : list)
                    categories.append(
                        CategoryModel::fromJson(json_fields::requireObject(element, "a category")));
                fetched = std::move(categories);
            }
        }
    } catch (const std::exception &error) {
        logFailure("GarmentRepo.fetchCategories error: ", error);
        fetched.reset();
    }
    if (!alive)
        co_return {};
    if (!fetched)
        co_return co_await getCachedCategories();
    co_await _cacheCategories(*fetched);
    co_return *fetched;
}

QCoro::Task<void> GarmentRepositoryImpl::_cacheCategories(QList<CategoryModel> categories) {
    try {
        // Replaces the stored set instead of merging into it, so categories missing from the reply
        // disappear. No separate prune is needed, unlike for products.
        co_await m_database.replaceCategories(rowsOf(categories));
    } catch (const std::exception &error) {
        logFailure("GarmentRepo._cacheCategories error: ", error);
    }
}

QCoro::Task<QList<CategoryModel>> GarmentRepositoryImpl::getCachedCategories() {
    try {
        const SqlRows rows = co_await m_database.getAllCategories();
        QList<CategoryModel> categories;
        // One unreadable row throws and the whole result becomes empty, not a list with a gap.
        for (const SqlRow &row : rows)
            categories.append(CategoryModel::fromMap(row));
        co_return categories;
    } catch (const std::exception &error) {
        logFailure("GarmentRepo.getCachedCategories error: ", error);
    }
    co_return {};
}

// The text is held by value because it is needed again after the request, when the local search
// takes over.
QCoro::Task<QList<GarmentProductModel>> GarmentRepositoryImpl::searchProducts(QString text) {
    const kit::Liveness alive(this);
    const QString url = ApiUrl::of(productsPath, {{QStringLiteral("search"), text}});
    std::optional<GarmentPage> found;
    try {
        const ApiResult result = co_await ApiClient::request(APIType::get, url);
        if (const ApiSuccess *success = result.success()) {
            // Without pagination the paging state is left as it was: a search between two
            // catalogue pages changes neither hasMore nor usedCacheFallback.
            auto reading = readPageOffThread(success->body, false);
            GarmentPage page = co_await std::move(reading);
            if (page.hasProducts)
                found = std::move(page);
        }
    } catch (const std::exception &error) {
        qCWarning(lcGarments).noquote()
            << "GarmentRepo.searchProducts error: " + errorText(error) + ". Falling back to local.";
        found.reset();
    }
    if (!alive)
        co_return {};
    // Only a failed or unusable reply leads to the local search; a reply with no matches is
    // returned as an empty list.
    if (!found)
        co_return co_await _localSearch(text);
    // Matches are added to the cache or updated in it, and nothing is removed, since a search
    // covers only part of the catalogue.
    co_await _cacheProducts(std::move(found->rows));
    co_return std::move(found->products);
}

QCoro::Task<QList<GarmentProductModel>> GarmentRepositoryImpl::_localSearch(QString text) {
    try {
        auto read = std::make_shared<GarmentRowsRead>();
        auto reading = m_database.readSearchedProducts(std::move(text), readGarmentsInto(read));
        co_await std::move(reading);
        co_return takeGarments(*read);
    } catch (const std::exception &error) {
        logFailure("GarmentRepo._localSearch error: ", error);
    }
    co_return {};
}

// Shared by page fetches and searches. Errors stop here, so a database failure costs the cached
// copy but not the products already fetched.
QCoro::Task<void> GarmentRepositoryImpl::_cacheProducts(SqlRows rows) {
    try {
        auto writing = m_database.upsertGarmentProducts(std::move(rows));
        co_await std::move(writing);
    } catch (const std::exception &error) {
        logFailure("GarmentRepo._cacheProducts error: ", error);
    }
}
