/*
 * Serves product, checkout and staff/table data from the back office, writes what it receives to
 * the local database, and answers most failed requests from those stored rows. Product pages go
 * through one chain: the raw bytes are scanned for a next page, that page is requested early, then
 * the current one is parsed on a thread pool. Pages asked for ahead wait in m_pagesAhead until the
 * caller reaches them. Database rows become models inside row callbacks, which record an error as
 * text to be rethrown after the await. Methods that resume after an await check that the
 * repository still exists before touching its members.
 */
#include "features/order/repository/order_repository_impl.h"

#include "core/database/database_helper.h"
#include "core/platform/database/sql_columns.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_url.h"
#include "core/services/currency_service.h"
#include "core/services/permission_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/utils/read_on_thread_pool.h"
#include "features/order/models/scanned_code.h"
#include "features/order/order_log.h"
#include "features/order/repository/order_repository_support.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

using namespace json_fields;
using order_repository_support::decodeBody;
using order_repository_support::statusIs200;

namespace {

// Shared by the paged download and the back office search, which differ in their query parameter:
// "page" or "search".
const QString productsPath = QStringLiteral("/pos/api/mobile/fetch-products");

// The throw matters to the callers: a "products" value of another kind is handled as an unreadable
// reply, whereas a reply lacking the key is handled as one without products.
const Json &productList(const Json &body) {
    const Json &list = member(body, "products");
    if (!list.is_array())
        throw ReadError("\"products\" is not a list");
    return list;
}

// Tests for the key alone, so {"products": []} counts as having products. Such an empty page is a
// valid answer and does not send the caller to the cache.
bool hasProducts(const Json &body) {
    return body.is_object() && body.contains("products");
}

// A product reply read into its table rows and, with `withRecords`, its records; without them each
// product goes straight into its row and what the catalogue download keeps of it, no record made.
struct ParsedProducts {
    // False means the key was absent and the other members keep their defaults. An empty list
    // still sets it, unlike the flag of the same name in PageOutline.
    bool hasProducts = false;
    bool hasNextPage = false;
    QList<ProductModel> products;
    // Filled when no records were asked for; with records, `products` is filled instead. `rows` is
    // filled either way, because both kinds of page are written to the database.
    CataloguePage kept;
    SqlRows rows;
};

// Works on its arguments alone and touches no repository state, which lets it run on another
// thread. It throws when the body or a product cannot be read, so one bad product fails the whole
// page and no partial page comes out.
ParsedProducts parseProducts(const QByteArray &body, bool withRecords) {
    ParsedProducts page;
    Json decoded = decodeBody(body);
    if (!hasProducts(decoded))
        return page;
    page.hasProducts = true;
    // Called for its check as well as its value: both branches below rely on "products" being a
    // list. The reference points into `decoded`, which therefore has to stay in place while it is
    // used.
    const Json &list = productList(decoded);
    page.hasNextPage = !member(member(decoded, "pagination"), "next_page_url").is_null();
    page.rows.reserve(list.size());
    if (withRecords) {
        page.products.reserve(qsizetype(list.size()));
        for (const Json &element : list) {
            ProductModel product = ProductModel::fromJson(element);
            // The row is made before the product is moved into the list; the other way round it
            // would be built from a moved-from record.
            page.rows.push_back(product.toMap());
            page.products.append(std::move(product));
        }
        return page;
    }
    // The reply is let go of here: each product is taken out of it.
    for (Json &element : decoded["products"]) {
        ProductModel::TableRow read = ProductModel::tableRowFromJson(std::move(element));
        page.rows.push_back(std::move(read.row));
        // Moving `row` out one line earlier leaves the other members of `read` intact, so the id,
        // the addon flag and the pictures can still be taken from it.
        page.kept.add(read.id, read.addonAvailable, std::move(read.pictures));
    }
    return page;
}

// The lambda owns the byte array, so the bytes stay valid for the worker even if the caller and
// its reply are gone before the parsing ends.
QCoro::Task<ParsedProducts> parseProductsOffThread(QByteArray body, bool withRecords) {
    return readOnThreadPool(
        [body = std::move(body), withRecords] { return parseProducts(body, withRecords); });
}

// What a product reply says of itself, found by one pass over its bytes that builds nothing: whether
// its "products" list holds any and whether its "pagination" names a next page. It only lets the next
// page be asked for before this one is read; the reading itself decides what the page holds.
struct PageOutline {
    // True for a list with at least one element. An empty page therefore starts no early request,
    // even if its pagination names a next page.
    bool hasProducts = false;
    bool hasNextPage = false;
};

// JSON's blanks; a byte of a longer character is never one of them.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A byte of a word or number outside a text: an ASCII letter or digit, or a byte of a longer character.
bool isWordByte(char c) {
    // The cast comes first because std::isalnum is undefined for negative values, which a plain
    // char holding a byte of a longer character can be.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || std::isalnum(byte);
}

// Walks the text once, keeping a stack of open brackets and the current key at each level. For
// {"products":[{"id":1}],"pagination":{"next_page_url":null}} the '[' is followed by '{', giving
// hasProducts = true, and the word at pagination/next_page_url starts with 'n', giving hasNextPage
// = false. The keys are views into `text`, so nothing is copied, but `text` must outlive the call.
PageOutline outlineOf(std::string_view text) {
    PageOutline outline;
    // The open objects and lists, and for each object the key whose value is being read.
    std::vector<bool> isObject;
    // Grows and shrinks in step with isObject. A list gets an entry too, which stays empty, so a
    // level inside a list can never match a key by name.
    std::vector<std::string_view> keys;
    // True while the next text is a key rather than a value: right after '{' and after a comma
    // inside an object. Without it, a value reading "pagination" would be taken for a key.
    bool expectKey = false;
    // Holds just for the value at pagination/next_page_url, at depth two. The !expectKey test is
    // needed because after a comma keys[1] still holds the previous key until the next one is
    // read.
    const auto atNextPageUrl = [&] {
        return !expectKey && isObject.size() == 2 && isObject[0] && isObject[1] && keys[0] == "pagination" &&
               keys[1] == "next_page_url";
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '"': {
            const size_t start = i + 1;
            // Jumps to the end of the text, so brackets, commas and quotes inside a product name
            // or description are not counted as structure.
            i = json_fields::closingQuote(text, start);
            if (expectKey) {
                keys.back() = text.substr(start, i - start);
                expectKey = false;
            } else if (atNextPageUrl()) {
                outline.hasNextPage = true;
            }
            break;
        }
        case '{':
        case '[':
            // An object or list is not null, so it counts as a next page, in line with the
            // is_null() test in parseProducts.
            if (atNextPageUrl())
                outline.hasNextPage = true;
            // Looks past the blanks to the first byte inside the list: "[ ]" finds ']' and yields
            // false, "[ {" finds '{' and yields true. `i` itself is not moved, so the main loop
            // still handles that byte.
            if (c == '[' && !expectKey && isObject.size() == 1 && keys[0] == "products") {
                size_t next = i + 1;
                while (next < text.size() && isBlank(text[next]))
                    ++next;
                outline.hasProducts = next < text.size() && text[next] != ']';
            }
            // Deeper than any reply is read: the reading refuses it.
            if (isObject.size() >= size_t(json_fields::maxDepth))
                return {};
            // Pushed after the checks above, which need the depth and key of the enclosing level
            // and not those of the value being opened.
            isObject.push_back(c == '{');
            keys.emplace_back();
            expectKey = c == '{';
            break;
        case '}':
        case ']':
            // A stray closing bracket in malformed text would otherwise pop an empty vector, which
            // is undefined behaviour.
            if (!isObject.empty()) {
                isObject.pop_back();
                keys.pop_back();
            }
            // The closed object or list was itself a value, so a comma has to come before the
            // enclosing object can have another key.
            expectKey = false;
            break;
        case ',':
            expectKey = !isObject.empty() && isObject.back();
            break;
        default:
            if (isBlank(c) || c == ':')
                break;
            // A number or a literal, read whole: only "null" says there is no next page.
            if (atNextPageUrl())
                outline.hasNextPage = c != 'n';
            // Swallows the rest of the word. In "null" the 'n' sets the flag to false; were 'u'
            // looked at on its own, it would set it back to true. A number such as -1.5 comes
            // through in two pieces, "-1" and ".5", and neither starts with 'n', so the flag stays
            // true.
            while (i + 1 < text.size() && isWordByte(text[i + 1]))
                ++i;
            break;
        }
    }
    return outline;
}

QString productPageUrl(qint64 page) {
    return ApiUrl::of(productsPath, {{QStringLiteral("page"), QString::number(page)}});
}

// What a row callback and its coroutine share: the callback fills it while the query runs, and
// takeProducts empties it after the await.
struct ReadRows {
    QList<ProductModel> products;
    QString error;
};

// Each row becomes its record on the database worker as it is read: a list of products is never
// held twice, and no other thread is waited for.
std::function<void(const SqlColumns &)> readInto(std::shared_ptr<ReadRows> read) {
    return [read = std::move(read)](const SqlColumns &row) {
        // After the first unreadable row the rest are passed over, because takeProducts will throw
        // and the list would be discarded anyway.
        if (!read->error.isEmpty())
            return;
        try {
            read->products.append(ProductModel::fromColumns(row));
        } catch (const std::exception &error) {
            // The error is kept as text instead of leaving the callback, so it does not unwind
            // through the database code that calls it. takeProducts turns it back into an
            // exception where the coroutine can catch it.
            read->error = errorText(error);
        }
    };
}

// The first row `wanted` accepts: each row is looked at as it is read and only the one found is kept.
struct FirstWanted {
    std::optional<ProductModel> found;
    QString error;
};

// `wanted` is called from within the row callback, so it must not depend on running in the
// caller's thread. An exception it throws is recorded like an unreadable row.
std::function<void(const SqlColumns &)> firstWantedInto(std::shared_ptr<FirstWanted> search,
                                                        std::function<bool(const ProductModel &)> wanted) {
    return [search = std::move(search), wanted = std::move(wanted)](const SqlColumns &row) {
        // The query is not cut short by a match; the remaining rows still arrive but are dropped
        // here before a record is built from them.
        if (search->found || !search->error.isEmpty())
            return;
        try {
            ProductModel product = ProductModel::fromColumns(row);
            if (wanted(product))
                search->found = std::move(product);
        } catch (const std::exception &error) {
            search->error = errorText(error);
        }
    };
}

// To be called once the read has been awaited, as it moves the result out. An error takes
// precedence, so "could not be read" stays distinct from "no row matched", which is an empty
// optional.
std::optional<ProductModel> takeFound(FirstWanted &search) {
    if (!search.error.isEmpty())
        throw ReadError(search.error.toStdString());
    return std::move(search.found);
}

// Moves the list out, so it works once per read, and after the await. One bad row makes the whole
// read fail instead of returning the rows before it.
QList<ProductModel> takeProducts(ReadRows &read) {
    if (!read.error.isEmpty())
        throw ReadError(read.error.toStdString());
    return std::move(read.products);
}

// Rows read beside the shown list: a row that is the shown row at its place keeps nothing new, so
// reading the catalogue the grid shows again never holds it twice. From the first row that differs
// otherwise, the list is built as read.
struct ReadAgain {
    QList<ProductModel> shown;
    ProductsReadAgain read;
    // Rows taken so far, and so the position of the next one. Until `asRead` is set, each row
    // before it matched the shown list, which keeps it at or below shown.size() at the first
    // difference.
    qsizetype count = 0;
    // Set once and never cleared. While false, read.rows is empty and the matched rows are
    // represented by the shown list itself.
    bool asRead = false;
    QString error;

    // The shown rows by id, once the list is built as read.
    QHash<qint64, qsizetype> shownRowOfId;

    // The shown rows before `end` with their plain rows: the start of the list as read.
    void startAsRead(const QList<ProductModel> &shownRows, qsizetype end) {
        asRead = true;
        read.rows = shownRows.first(end);
        // A shown row with cart values is replaced by the plain one that was read, since the list
        // as read must carry no cart fields. The places all lie before `end`, because plain rows
        // are noted only for matched rows. The pairs are then spent, and clearing them keeps
        // plainRows meaningful solely beside the shown list.
        for (auto &[row, plain] : read.plainRows)
            read.rows[row] = std::move(plain);
        read.plainRows.clear();
        shownRowOfId.reserve(shownRows.size());
        for (qsizetype row = 0; row < shownRows.size(); ++row)
            shownRowOfId.insert(shownRows.at(row).id, row);
    }

    // A product read as the grid shows it, at another place, shares the texts of the grid's row
    // instead of holding a second copy of them; a row holding cart fields is not the plain row read.
    ProductModel sharedWithShown(ProductModel product) const {
        // The id merely finds a candidate; the full comparison below decides. A product whose
        // price changed, for example, has the same id but must be kept as read.
        const auto found = shownRowOfId.constFind(product.id);
        if (found == shownRowOfId.cend())
            return product;
        const ProductModel &row = shown.at(*found);
        return !row.holdsCartValues() && row.sameBesideCart(product) ? row : product;
    }

    // Called once per row, in the order of the query, since `count` serves as the row's place in
    // the shown list.
    void take(ProductModel product) {
        const qsizetype at = count++;
        if (asRead) {
            read.rows.append(sharedWithShown(std::move(product)));
            return;
        }
        // The bound check also covers a catalogue that has grown: with 3 rows shown, the fourth
        // read has at = 3 and switches to building the list.
        if (at < shown.size() && shown.at(at).sameBesideCart(product)) {
            // The shown row matches apart from its cart fields, so the plain version is noted
            // beside its place. Callers can then restore the row without its cart values.
            if (shown.at(at).holdsCartValues())
                read.plainRows.append({int(at), std::move(product)});
            return;
        }
        startAsRead(shown, at);
        read.rows.append(sharedWithShown(std::move(product)));
    }

    // The rows read; the shown list is let go of here, so the grid's list is its own again.
    ProductsReadAgain finish() {
        // Emptied before the error check, so the share in the grid's list is given up on the
        // throwing path as well.
        QList<ProductModel> shownRows = std::exchange(shown, {});
        if (!error.isEmpty())
            throw ReadError(error.toStdString());
        if (!asRead && count == shownRows.size())
            read.rows = std::move(shownRows);
        else if (!asRead)
            startAsRead(shownRows, count);
        return std::move(read);
    }
};

QString optionFlag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Carries one page from the request to _productPage, which looks at readError first, then
// `parsed`, and treats what remains as a failed request.
struct OrderRepositoryImpl::FetchedProductPage {
    ApiResult result;
    // The page read, for a 2xx reply that could be read.
    std::optional<ParsedProducts> parsed;
    // Why a 2xx reply could not be read.
    QString readError;
};

// State of the early requests, shared by _productPage, which consumes pages, and
// _askAheadForProductPage, which adds them.
struct OrderRepositoryImpl::PagesAhead {
    // Ordered by page number, which lets _productPage discard everything before the wanted page as
    // one range. The tasks start when created, so an entry is a request already under way or
    // finished.
    std::map<qint64, QCoro::Task<FetchedProductPage>> pages;
    // The page the caller wanted last; it sets how far ahead requests may go.
    qint64 lastAsked = 0;
    // A page that was due to be asked for while the caller was too far behind.
    std::optional<qint64> held;
    // Pages of an earlier run, dropped, ask for nothing more.
    quint64 run = 0;
    // Whether the run's pages are read into records (fetchProducts) or only into what the catalogue
    // download keeps (fetchCataloguePage).
    bool withRecords = true;
};

OrderRepositoryImpl::OrderRepositoryImpl(DatabaseHelper &database, QObject *parent)
    : OrderRepository(parent)
    , m_database(database)
    , m_pagesAhead(std::make_unique<PagesAhead>()) {}

// Defined here because unique_ptr needs the full definition of PagesAhead to delete it, and that
// type is completed in this source file.
OrderRepositoryImpl::~OrderRepositoryImpl() = default;

// Requests and reads one page, and before reading it sets off the request for the following one.
// The pages thus form a chain in which each starts its successor, limited by the window in
// _askAheadForProductPage. `run` is the run this page belongs to when it is asked for, not when
// its answer arrives.
QCoro::Task<OrderRepositoryImpl::FetchedProductPage>
OrderRepositoryImpl::_fetchProductPage(qint64 page, quint64 run, bool withRecords) {
    kit::Liveness alive(this);
    // Built before the await (the GCC 12 rule, docs/ARCHITECTURE.md).
    QCoro::Task<ApiResult> asking = ApiClient::request(APIType::get, productPageUrl(page));
    ApiResult result = co_await std::move(asking);
    FetchedProductPage fetched{std::move(result), std::nullopt, QString()};
    // Points into `fetched`, which lives in the coroutine frame, so the body stays valid across
    // the second await.
    const ApiSuccess *success = fetched.result.success();
    if (!alive || !success)
        co_return fetched;
    const PageOutline outline =
        outlineOf(std::string_view(success->body.constData(), size_t(success->body.size())));
    // Done before the parsing, so the next request travels while this page is read. It uses
    // members, which is why the liveness check has to come first.
    if (outline.hasProducts && outline.hasNextPage)
        _askAheadForProductPage(page + 1, run);
    try {
        QCoro::Task<ParsedProducts> reading = parseProductsOffThread(success->body, withRecords);
        ParsedProducts parsed = co_await std::move(reading);
        fetched.parsed = std::move(parsed);
    } catch (const std::exception &error) {
        // Kept beside the result instead of thrown: this task may finish long before _productPage
        // awaits it, and the reason is needed then.
        fetched.readError = errorText(error);
    }
    co_return fetched;
}

// Starts a page unless it belongs to a dropped run, is already in the map, or lies beyond the
// window. If pagesAhead were 2 and the caller last wanted page 3, page 5 would be asked for and
// page 6 held until the caller moves on.
void OrderRepositoryImpl::_askAheadForProductPage(qint64 page, quint64 run) {
    PagesAhead &ahead = *m_pagesAhead;
    if (run != ahead.run || ahead.pages.count(page) > 0)
        return;
    if (page > ahead.lastAsked + pagesAhead) {
        // One slot is enough: a page is asked for by the one before it, and a held page starts no
        // successor.
        ahead.held = page;
        return;
    }
    ahead.pages.emplace(page, _fetchProductPage(page, run, ahead.withRecords));
}

// Ends the current chain. Clearing the map alone would not do: a page still under way would ask
// for its successor when it arrives, but it carries the old run number and is turned away once the
// counter has moved.
void OrderRepositoryImpl::_dropPagesAhead() {
    // A page still travelling finishes on its own; its answer is not used.
    m_pagesAhead->pages.clear();
    m_pagesAhead->held.reset();
    ++m_pagesAhead->run;
}

// Delivers one page and updates m_hasMore and m_usedCacheFallback for the callers. An empty result
// means no page could be had, whether because the repository is gone, the request failed or the
// reply was unusable. Exceptions end here and are not passed on.
QCoro::Task<std::optional<OrderRepositoryImpl::ParsedPage>>
OrderRepositoryImpl::_productPage(qint64 page, bool withRecords) {
    kit::Liveness alive(this);
    try {
        PagesAhead &ahead = *m_pagesAhead;
        // Pages read for the other kind of caller are not what this one wants.
        if (ahead.withRecords != withRecords) {
            _dropPagesAhead();
            ahead.withRecords = withRecords;
        }
        // Set before the held page is retried below, because the window is measured from it; with
        // the old value that page would just be held again.
        ahead.lastAsked = page;
        // Pages before this one are not coming back into the download.
        ahead.pages.erase(ahead.pages.begin(), ahead.pages.lower_bound(page));
        // Takes the page from those under way, or asks for it now if it is not there. The task is
        // moved out before its entry is erased, as the erase would destroy it along with the
        // entry.
        QCoro::Task<FetchedProductPage> fetching = [&] {
            const auto found = ahead.pages.find(page);
            if (found == ahead.pages.end())
                return _fetchProductPage(page, ahead.run, withRecords);
            QCoro::Task<FetchedProductPage> taken = std::move(found->second);
            ahead.pages.erase(found);
            return taken;
        }();
        // Emptied before the retry, since _askAheadForProductPage fills the slot again if the page
        // is still too far off.
        if (const std::optional<qint64> held = std::exchange(ahead.held, std::nullopt))
            _askAheadForProductPage(*held, ahead.run);
        FetchedProductPage fetched = co_await std::move(fetching);
        // The await may end after the repository is gone, so this check comes before m_pagesAhead,
        // m_hasMore or any other member is used.
        if (!alive)
            co_return std::nullopt;
        // Rethrown so that an unreadable reply takes the same path as other exceptions: logged,
        // cache flag set, pages ahead dropped.
        if (!fetched.readError.isEmpty())
            throw ReadError(fetched.readError.toStdString());
        if (fetched.parsed) {
            ParsedProducts &parsed = *fetched.parsed;
            if (!parsed.hasProducts) {
                qCWarning(lcOrder).noquote()
                    << "fetch-products reply has no \"products\" — returning cached products";
                m_usedCacheFallback = true;
                _dropPagesAhead();
            } else {
                // Taken from the parsed page, not from the quick outline, which does no more than
                // decide about the early request.
                m_hasMore = parsed.hasNextPage;
                m_usedCacheFallback = false;
                // Not waited for: the next page is asked for while this one is written. The
                // database runs its work in the order given, so a later read or prune sees it.
                kit::spawn(_cacheProducts(std::move(parsed.rows)));
                qCDebug(lcOrder).noquote()
                    << QStringLiteral("✅ Fetched %1 products (page %2, hasMore: %3)")
                           .arg(withRecords ? parsed.products.size() : parsed.kept.ids.size())
                           .arg(page)
                           .arg(m_hasMore ? QStringLiteral("true") : QStringLiteral("false"));
                co_return ParsedPage{std::move(parsed.products), std::move(parsed.kept)};
            }
        } else {
            const ApiFailure *failure = fetched.result.failure();
            qCWarning(lcOrder).noquote() << QStringLiteral("API failed (%1): %2 — returning cached products")
                                                .arg(failure->statusCode)
                                                .arg(failure->message);
            // Stops a caller that pages on while there is more; the flag below tells it that the
            // rows it gets are stored ones.
            m_hasMore = false;
            m_usedCacheFallback = true;
            _dropPagesAhead();
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error fetching products: " + errorText(error);
        if (alive) {
            m_hasMore = false;
            m_usedCacheFallback = true;
            // The download stops at this page: the pages asked for ahead are not wanted.
            _dropPagesAhead();
        }
    }
    co_return std::nullopt;
}

// The category argument is unnamed and has no effect: neither the request nor the cached read is
// narrowed by it. If the page cannot be fetched, the local table's page of the same number is
// returned.
QCoro::Task<QList<ProductModel>> OrderRepositoryImpl::fetchProducts(std::optional<qint64>, qint64 page) {
    kit::Liveness alive(this);
    auto fetching = _productPage(page, true);
    std::optional<ParsedPage> fetched = co_await std::move(fetching);
    if (fetched)
        co_return std::move(fetched->products);
    if (!alive)
        co_return {};
    co_return co_await getCachedProducts(std::nullopt, page);
}

// Has no fallback to stored rows: a failed page comes back as an empty CataloguePage, and
// m_usedCacheFallback tells it apart from a page that was really empty.
QCoro::Task<CataloguePage> OrderRepositoryImpl::fetchCataloguePage(qint64 page) {
    auto fetching = _productPage(page, false);
    std::optional<ParsedPage> fetched = co_await std::move(fetching);
    co_return fetched ? std::move(fetched->kept) : CataloguePage();
}

// Without a page the whole table or category is read; with one, a slice of localPageSize rows. A
// failed read gives an empty list, the same as an empty table.
QCoro::Task<QList<ProductModel>> OrderRepositoryImpl::getCachedProducts(std::optional<qint64> categoryId,
                                                                        std::optional<qint64> page) {
    DatabaseHelper &database = m_database;
    try {
        std::optional<qint64> limit;
        std::optional<qint64> offset;
        if (page) {
            limit = localPageSize;
            // Pages count from 1: with a page size of 50, page 1 starts at offset 0 and page 3 at
            // 100.
            offset = localPageSize * (*page - 1);
        }
        auto read = std::make_shared<ReadRows>();
        auto reading = database.readAllProducts(categoryId, limit, offset, readInto(read));
        co_await std::move(reading);
        co_return takeProducts(*read);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error getting cached products: " + errorText(error);
    }
    co_return {};
}

// Reads the table again against the list on show, at most `first` rows as products and the rest as
// ids to be loaded later. Without `first`, all listed products are read. A failure gives an empty
// result.
QCoro::Task<ProductsReadAgain> OrderRepositoryImpl::getCachedProductsAgain(std::optional<qint64> categoryId,
                                                                           QList<ProductModel> shown,
                                                                           std::optional<qsizetype> first) {
    DatabaseHelper &database = m_database;
    // Shared between this coroutine and the row callback, so the state lives as long as either
    // holds it. It is used here only after the await, when the rows have been delivered.
    auto again = std::make_shared<ReadAgain>();
    again->shown = std::move(shown);
    try {
        auto reading = database.readProductIds(categoryId, first, [again](const SqlColumns &row) {
            if (!again->error.isEmpty())
                return;
            try {
                again->take(ProductModel::fromColumns(row));
            } catch (const std::exception &error) {
                again->error = errorText(error);
            }
        });
        const DatabaseHelper::ProductIdList listed = co_await std::move(reading);
        ProductsReadAgain read = again->finish();
        // Clamps `first` to the range from 0 to the number of ids. With 10 ids, first = 4 leaves 6
        // to come, first = 20 leaves none and a negative value leaves all 10; unclamped, the
        // subtraction below could wrap around.
        const size_t rowsRead = std::min(
            listed.ids.size(), size_t(std::max<qsizetype>(first.value_or(qsizetype(listed.ids.size())), 0)));
        read.idsToCome.reserve(qsizetype(listed.ids.size() - rowsRead));
        for (size_t at = rowsRead; at < listed.ids.size(); ++at)
            read.idsToCome.append(listed.ids[at]);
        read.addonIds = QSet<qint64>(listed.withAddons.cbegin(), listed.withAddons.cend());
        co_return read;
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error getting cached products: " + errorText(error);
    }
    co_return {};
}

// A failed write is logged and goes no further, so the caller still hands out the products it
// fetched.
QCoro::Task<void> OrderRepositoryImpl::_cacheProducts(SqlRows rows) {
    // May outlive the repository: nothing of it is touched after the await.
    DatabaseHelper &database = m_database;
    try {
        co_await database.insertProducts(std::move(rows));
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error caching products: " + errorText(error);
    }
}

// An empty optional means there is no usable answer: failed request, no "products" key, or
// repository gone. An empty list is a real answer and is passed on as such. A reply that cannot be
// read throws, and the callers catch it.
QCoro::Task<std::optional<QList<ProductModel>>> OrderRepositoryImpl::_fetchAndCacheProducts(QString url) {
    kit::Liveness alive(this);
    const ApiResult result = co_await ApiClient::request(APIType::get, url);
    const ApiSuccess *success = result.success();
    if (!alive || !success)
        co_return std::nullopt;
    ParsedProducts parsed = co_await parseProductsOffThread(success->body, true);
    if (!alive || !parsed.hasProducts)
        co_return std::nullopt;
    // Waited for, unlike the write of a downloaded page, so the rows have been written, or the
    // failure logged, before the caller gets its products.
    co_await _cacheProducts(std::move(parsed.rows));
    co_return std::move(parsed.products);
}

// Adds a catch around the fetch, so both searches see one outcome for every failure, an empty
// optional, and go on to the local table.
QCoro::Task<std::optional<QList<ProductModel>>> OrderRepositoryImpl::_searchBackOffice(QString text) {
    try {
        const QString url = ApiUrl::of(productsPath, {{QStringLiteral("search"), text}});
        co_return co_await _fetchAndCacheProducts(url);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error searching products from API: " + errorText(error) +
                                            ". Falling back to local DB.";
    }
    co_return std::nullopt;
}

// The local table is searched only if the back office gave no usable answer. If it answered with
// zero products, that empty list stands.
QCoro::Task<QList<ProductModel>> OrderRepositoryImpl::searchProducts(QString text) {
    kit::Liveness alive(this);
    std::optional<QList<ProductModel>> found = co_await _searchBackOffice(text);
    // Needed before the fallback, which is a member call and reads m_database.
    if (!alive)
        co_return {};
    if (found)
        co_return std::move(*found);
    co_return co_await searchCachedProducts(text);
}

// `first` applies to the local search alone. A back office answer arrives whole, so all its
// products go into `rows` and idsToCome stays empty.
QCoro::Task<ProductHits> OrderRepositoryImpl::searchProductsFirst(QString text, qsizetype first) {
    kit::Liveness alive(this);
    std::optional<QList<ProductModel>> found = co_await _searchBackOffice(text);
    if (!alive)
        co_return {};
    if (found) {
        ProductHits hits;
        hits.rows = std::move(*found);
        co_return hits;
    }
    co_return co_await searchCachedProductsFirst(text, first);
}

// Two steps: the search yields the matching ids, then just the leading ones are read as products.
// With 25 matches and first = 10, 10 products are returned and 15 ids remain for later.
QCoro::Task<ProductHits> OrderRepositoryImpl::searchCachedProductsFirst(QString text, qsizetype first) {
    DatabaseHelper &database = m_database;
    try {
        auto finding = database.searchedProductIds(std::move(text));
        std::vector<std::int64_t> ids = co_await std::move(finding);
        // A negative `first` counts as 0 and one beyond the matches as all of them, which keeps
        // the reserve, the loop and the resize in range.
        const size_t read = std::min(ids.size(), size_t(std::max<qsizetype>(first, 0)));
        ProductHits hits;
        hits.idsToCome.reserve(qsizetype(ids.size() - read));
        for (size_t at = read; at < ids.size(); ++at)
            hits.idsToCome.append(ids[at]);
        // Cut down after the tail has been copied to idsToCome, since those ids are lost here.
        ids.resize(read);
        auto rows = std::make_shared<ReadRows>();
        auto reading = database.readProductsWithIds(std::move(ids), readInto(rows));
        co_await std::move(reading);
        hits.rows = takeProducts(*rows);
        co_return hits;
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error searching products locally: " + errorText(error);
    }
    co_return {};
}

// On failure the set is empty, which a caller cannot tell from a catalogue without addons.
QCoro::Task<QSet<qint64>> OrderRepositoryImpl::getCachedAddonProductIds() {
    DatabaseHelper &database = m_database;
    try {
        auto reading = database.productIdsWithAddons();
        const std::vector<std::int64_t> found = co_await std::move(reading);
        co_return QSet<qint64>(found.cbegin(), found.cend());
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error getting cached products: " + errorText(error);
    }
    co_return {};
}

// Gives the first product accepted in the order the database delivers the rows, which need not be
// the order of `ids`. An empty optional covers both no match and a failed read.
QCoro::Task<std::optional<ProductModel>>
OrderRepositoryImpl::findCachedProductAmong(QList<qint64> ids,
                                            std::function<bool(const ProductModel &)> wanted) {
    DatabaseHelper &database = m_database;
    auto search = std::make_shared<FirstWanted>();
    try {
        auto reading = database.readProductsWithIds(std::vector<std::int64_t>(ids.cbegin(), ids.cend()),
                                                    firstWantedInto(search, std::move(wanted)));
        co_await std::move(reading);
        co_return takeFound(*search);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error reading products from the local table: " + errorText(error);
    }
    co_return std::nullopt;
}

// The query picks candidates by what heldByEveryMatch returns for the code, but `wanted` has the
// last word: a candidate it refuses is not returned.
QCoro::Task<std::optional<ProductModel>>
OrderRepositoryImpl::findCachedProductWithCode(QString normalisedCode,
                                               std::function<bool(const ProductModel &)> wanted) {
    DatabaseHelper &database = m_database;
    auto search = std::make_shared<FirstWanted>();
    try {
        auto reading = database.readProductsWithCodesHolding(scanned_code::heldByEveryMatch(normalisedCode),
                                                             firstWantedInto(search, std::move(wanted)));
        co_await std::move(reading);
        co_return takeFound(*search);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error reading products from the local table: " + errorText(error);
    }
    co_return std::nullopt;
}

// Gives the products the table returns for the ids, so the result may be shorter than `ids`.
// Callers should match by id and not by position.
QCoro::Task<QList<ProductModel>> OrderRepositoryImpl::getCachedProductsWithIds(QList<qint64> ids) {
    DatabaseHelper &database = m_database;
    try {
        auto read = std::make_shared<ReadRows>();
        auto reading =
            database.readProductsWithIds(std::vector<std::int64_t>(ids.cbegin(), ids.cend()), readInto(read));
        co_await std::move(reading);
        co_return takeProducts(*read);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error reading products from the local table: " + errorText(error);
    }
    co_return {};
}

// Reads all matches as products in one go, where searchCachedProductsFirst splits off the later
// ones as ids.
QCoro::Task<QList<ProductModel>> OrderRepositoryImpl::searchCachedProducts(QString text) {
    DatabaseHelper &database = m_database;
    try {
        auto read = std::make_shared<ReadRows>();
        auto reading = database.readSearchedProducts(std::move(text), readInto(read));
        co_await std::move(reading);
        co_return takeProducts(*read);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error searching products locally: " + errorText(error);
    }
    co_return {};
}

// A failure is logged and not reported, so callers cannot rely on the preparation having
// succeeded.
QCoro::Task<void> OrderRepositoryImpl::prepareCachedSearch() {
    DatabaseHelper &database = m_database;
    try {
        co_await database.prepareProductSearch();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error preparing the local search: " + errorText(error);
    }
}

// The products are stored in the local table like any others, but nothing is read back from it
// here: when the request fails the list is simply empty.
QCoro::Task<QList<ProductModel>> OrderRepositoryImpl::fetchMostSellingProducts() {
    try {
        const QString url = ApiUrl::of(QStringLiteral("/pos/api/mobile/slider-most-selling"));
        std::optional<QList<ProductModel>> found = co_await _fetchAndCacheProducts(url);
        if (found)
            co_return std::move(*found);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error fetching most selling products: " + errorText(error);
    }
    co_return {};
}

QCoro::Task<std::optional<ProductModel>> OrderRepositoryImpl::getProductById(qint64 productId) {
    DatabaseHelper &database = m_database;
    try {
        const std::optional<SqlRow> row = co_await database.getProductById(productId);
        if (row)
            co_return ProductModel::fromMap(*row);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error getting product by id from cache: " + errorText(error);
    }
    co_return std::nullopt;
}

// A successful HTTP reply is not enough: its "status" field has to say 200 too, otherwise the
// stored sources are used. After the request, the success path works through the local database
// reference and not through members, so the liveness check is needed only ahead of the cache
// fallback.
QCoro::Task<std::optional<CheckoutSourcesResponse>> OrderRepositoryImpl::fetchPaymentSources() {
    kit::Liveness alive(this);
    DatabaseHelper &database = m_database;
    try {
        ApiClient::Options options;
        options.headers = {{QStringLiteral("Accept"), QStringLiteral("application/json")}};
        const ApiResult result = co_await ApiClient::request(
            APIType::get, ApiUrl::of(QStringLiteral("/pos/api/mobile/peyment-sources")), std::move(options));
        if (const ApiSuccess *success = result.success()) {
            const Json body = decodeBody(success->body);
            qCDebug(lcOrder).noquote() << "Payment Sources Response: " + toQString(body.dump());
            if (statusIs200(member(body, "status"))) {
                CheckoutSourcesResponse response = CheckoutSourcesResponse::fromJson(member(body, "data"));
                // Has its own try so that a failed write does not cost the caller the reply just
                // received. The two kinds are written one after the other, so if the pay modes
                // fail, the order sources are not written.
                try {
                    SqlRows payModes;
                    // Each entry is stored as its own JSON text under "data", the form
                    // _getCheckoutSourcesFromCache decodes again.
                    for (const PayModeModel &payMode : response.orderspaymode)
                        payModes.push_back(SqlRow{{"data", payMode.toJson().dump()}});
                    co_await database.saveCheckoutSources(QStringLiteral("pay_mode"), std::move(payModes));
                    SqlRows sources;
                    for (const OrderSourceModel &source : response.ordersource)
                        sources.push_back(SqlRow{{"data", source.toJson().dump()}});
                    co_await database.saveCheckoutSources(QStringLiteral("order_source"), std::move(sources));
                } catch (const std::exception &error) {
                    qCWarning(lcOrder).noquote() << "Checkout sources cache write error: " + errorText(error);
                }
                co_return response;
            }
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error fetching payment sources: " + errorText(error);
    }
    if (!alive)
        co_return std::nullopt;
    co_return co_await _getCheckoutSourcesFromCache();
}

// The keys "pay_mode" and "order_source" must match those used when saving. A stored entry that
// cannot be decoded makes the whole result empty, not just that entry.
QCoro::Task<std::optional<CheckoutSourcesResponse>> OrderRepositoryImpl::_getCheckoutSourcesFromCache() {
    DatabaseHelper &database = m_database;
    try {
        const QStringList payModes = co_await database.getCachedCheckoutSources(QStringLiteral("pay_mode"));
        const QStringList sources =
            co_await database.getCachedCheckoutSources(QStringLiteral("order_source"));
        // With nothing stored of either kind there is no answer to give; one kind alone is enough
        // for a response.
        if (payModes.isEmpty() && sources.isEmpty())
            co_return std::nullopt;
        CheckoutSourcesResponse response;
        for (const QString &text : payModes)
            response.orderspaymode.append(PayModeModel::fromJson(decodeText(Json(toStd(text)))));
        for (const QString &text : sources)
            response.ordersource.append(OrderSourceModel::fromJson(decodeText(Json(toStd(text)))));
        co_return response;
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error reading checkout sources from cache: " + errorText(error);
    }
    co_return std::nullopt;
}

// Stores options, staff and tables in turn before returning the reply. These writes share the
// outer try, so if one throws, the caller gets the stored data instead, which may already include
// the earlier writes.
QCoro::Task<std::optional<StaffTablesResponse>> OrderRepositoryImpl::fetchStaffTables() {
    kit::Liveness alive(this);
    DatabaseHelper &database = m_database;
    try {
        const ApiResult result = co_await ApiClient::request(
            APIType::get, ApiUrl::of(QStringLiteral("/pos/api/mobile/get_staff_tables")));
        if (const ApiSuccess *success = result.success()) {
            const Json body = requireObject(decodeBody(success->body), "the staff and tables reply");
            StaffTablesResponse response = StaffTablesResponse::fromJson(body);
            // Flags are stored as "1" or "0"; _loadStaffTablesFromCache compares with "1", so both
            // sides have to change together.
            co_await database.savePosOption(QStringLiteral("pos_staff_option"),
                                            optionFlag(response.pos_staff_option));
            co_await database.savePosOption(QStringLiteral("pos_table_option"),
                                            optionFlag(response.pos_table_option));
            SqlRows staff;
            for (const StaffModel &person : response.staff)
                staff.push_back(person.toMap());
            co_await database.saveStaffList(std::move(staff));
            SqlRows tables;
            for (const TableModel &table : response.tables)
                tables.push_back(table.toMap());
            co_await database.saveTablesList(std::move(tables));

            // Kept apart from the outer try: an error while applying the permission or the
            // currency is logged, and the staff and tables already read are still returned.
            try {
                const Json &options = member(body, "get_options");
                if (options.is_object()) {
                    // A reply that does not speak of the admin panel leaves the stored right alone.
                    if (options.contains("admin_panel")) {
                        const int admin = PermissionService::parseAdminPanelFlag(options["admin_panel"]);
                        co_await SharedPref::setAdminAccess(admin);
                        // The preference is written first and holds the right even when no
                        // PermissionService exists; a running service is then told as well, so it
                        // does not keep the old value.
                        if (PermissionService *permissions = PermissionService::to())
                            co_await permissions->setAdminAccess(admin);
                    }
                    if (options.contains("currency"))
                        co_await CurrencyService::applyCurrency(options["currency"]);
                }
            } catch (const std::exception &error) {
                qCWarning(lcOrder).noquote()
                    << "Staff tables get_options sync check error: " + errorText(error);
            }
            co_return response;
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "fetchStaffTables error: " + errorText(error) +
                                            " — falling back to cache";
    }
    if (!alive)
        co_return std::nullopt;
    co_return co_await _loadStaffTablesFromCache();
}

// With empty tables this still returns a response, with empty lists and both options off. The
// empty optional is reserved for a read that failed.
QCoro::Task<std::optional<StaffTablesResponse>> OrderRepositoryImpl::_loadStaffTablesFromCache() {
    DatabaseHelper &database = m_database;
    try {
        StaffTablesResponse response;
        for (const SqlRow &row : co_await database.getStaffList())
            response.staff.append(StaffModel::fromMap(row));
        for (const SqlRow &row : co_await database.getTablesList())
            response.tables.append(TableModel::fromMap(row));
        // A missing option compares unequal to "1" and so counts as off, as does any other stored
        // text.
        response.pos_staff_option = co_await database.getPosOption(QStringLiteral("pos_staff_option")) ==
                                    std::optional<QString>(QStringLiteral("1"));
        response.pos_table_option = co_await database.getPosOption(QStringLiteral("pos_table_option")) ==
                                    std::optional<QString>(QStringLiteral("1"));
        co_return response;
    } catch (const std::exception &) {
    }
    co_return std::nullopt;
}
