/*
 * Stores the catalogue, offline sales, permissions, add-ons, order history and reports in a local
 * SQLite database. Operations await database(), which opens the file on first use with createDB,
 * onUpgrade and onOpen as its schema steps, and then pass it a statement, a batch or a function
 * that works on the connection. Large product reads pick ids first and fetch whole rows by key
 * afterwards. Offline orders move between pending, syncing and failed, while notes about their
 * replay sit in pos_options under prefixed keys and are changed in step with the orders.
 */
#include "core/database/database_helper.h"

#include "core/database/database_log.h"
#include "core/database/product_search_index.h"
#include "core/platform/database/database_exception.h"
#include "core/platform/database/db_platform_service.h"
#include "core/platform/database/sql_columns.h"
#include "core/platform/error_text.h"

#include <QDateTime>

#include <algorithm>
#include <functional>
#include <set>
#include <span>

namespace {

using json_fields::Json;

// The cached categories. priority and name give the order in which getAllCategories returns them.
const char *const createCategories = R"(CREATE TABLE categories (
    id INTEGER PRIMARY KEY, name TEXT NOT NULL, name_ar TEXT NOT NULL, image TEXT, thumb TEXT,
    encode_image TEXT, is_active TEXT NOT NULL, priority INTEGER NOT NULL, seo TEXT, created_date TEXT,
    modified_date TEXT))";

// One row per product, keyed by the back office's id. Lists and nested objects are kept as text,
// and quantity is text too, which is why updateProductQuantity writes a string. A column added
// here must also be added in onUpgrade or onOpen, because this statement runs just for a new
// database.
const char *const createProducts = R"(CREATE TABLE products (
    id INTEGER PRIMARY KEY, item_code TEXT, sku_no TEXT, title TEXT NOT NULL, title_ar TEXT NOT NULL,
    price REAL NOT NULL, is_offer TEXT NOT NULL, offer_price REAL NOT NULL, min INTEGER NOT NULL,
    max INTEGER NOT NULL, image TEXT, thumb TEXT, category_id INTEGER NOT NULL,
    main_recipe_id INTEGER NOT NULL, description TEXT, description_ar TEXT, seo TEXT,
    is_active TEXT NOT NULL, is_delete TEXT NOT NULL, created_date TEXT, modified_date TEXT,
    barcode_type TEXT, barcode_image TEXT, barcode_item TEXT, product_pos_type TEXT, quantity TEXT,
    min_quantity TEXT, product_qty_type TEXT, all_quantity TEXT, num_sold INTEGER, description_en TEXT,
    product_type TEXT, addon_available INTEGER NOT NULL DEFAULT 0, addons TEXT, product_item_type TEXT,
    product_brand TEXT, product_attributes TEXT, variations_json TEXT, gallery_json TEXT,
    brand_json TEXT, display_price TEXT))";

// Lets the reads limited to one category find their rows without going through the whole
// catalogue.
const char *const createProductsIndex = "CREATE INDEX idx_products_category ON products (category_id)";

// The tables below are written as "CREATE TABLE %s" so the upgrade and open steps can ask for them
// only where missing.
const char *const cartOfflineColumns = R"(cart_offline (
    id INTEGER PRIMARY KEY AUTOINCREMENT, action_type TEXT NOT NULL, product_id INTEGER NOT NULL,
    quantity INTEGER NOT NULL, cart_item_id TEXT, order_id TEXT, addon_ids TEXT, addon_qtys TEXT,
    special_request TEXT, payload TEXT, created_at TEXT NOT NULL, variation_id INTEGER,
    variation_attributes TEXT, variation_sku TEXT, variation_image TEXT))";

// The sales waiting to reach the back office. The status goes from pending to syncing when
// claimOfflineOrder takes the row, and to failed through failOfflineOrder. The id is also the tail
// of the row's note keys in pos_options.
const char *const offlineOrdersColumns = R"(offline_orders (
    id INTEGER PRIMARY KEY AUTOINCREMENT, action_type TEXT NOT NULL, cart_snapshot TEXT NOT NULL,
    payment_method TEXT, order_by TEXT, discount_type TEXT, discount_value REAL,
    order_source_payload TEXT, status TEXT DEFAULT 'pending', created_at TEXT NOT NULL, branch_id TEXT,
    order_id TEXT, may_be_paid INTEGER NOT NULL DEFAULT 0))";

// Holds lists of several types in one table; the growing id keeps the order in which a list was
// saved.
const char *const checkoutSourcesColumns = R"(checkout_sources_cache (
    id INTEGER PRIMARY KEY AUTOINCREMENT, type TEXT NOT NULL, data TEXT NOT NULL, cached_at TEXT NOT NULL))";

const char *const staffColumns = "pos_staff (id INTEGER PRIMARY KEY, username TEXT NOT NULL)";

const char *const tablesColumns =
    "pos_tables (id INTEGER PRIMARY KEY, table_number TEXT NOT NULL, table_type TEXT, is_active TEXT)";

// Plain options and the replay's notes share this table. The primary key on `key` is what lets a
// Replace insert overwrite an earlier value.
const char *const optionsColumns = "pos_options (key TEXT PRIMARY KEY, value TEXT NOT NULL)";

// module_id is UNIQUE, so a second row for a module would replace the first; saveUserPermissions
// merges such entries before it writes them.
const char *const permissionsColumns = R"(user_permissions (
    id INTEGER PRIMARY KEY AUTOINCREMENT, permission_id INTEGER, role_id INTEGER, role_name TEXT,
    module_id INTEGER UNIQUE, module_name TEXT, can_view INTEGER NOT NULL DEFAULT 0,
    can_add INTEGER NOT NULL DEFAULT 0, can_edit INTEGER NOT NULL DEFAULT 0,
    can_delete INTEGER NOT NULL DEFAULT 0))";

// The single columns serve searching, filtering and sorting; json_data holds the whole add-on, and
// addonFromRow prefers it.
const char *const addonsColumns = R"(addons_cache (
    id INTEGER PRIMARY KEY, addons_name TEXT, addons_name_ar TEXT, addons_description TEXT,
    addons_description_ar TEXT, addons_amount TEXT, addons_min INTEGER, addons_max INTEGER,
    addon_group_id INTEGER, status INTEGER, json_data TEXT))";

// The key joins the id with both flags, so the same order can be held in the archived list and in
// the current one without either row replacing the other.
const char *const historyColumns = R"(order_history_cache (
    id INTEGER, unique_id TEXT, is_archived INTEGER DEFAULT 0, is_draft INTEGER DEFAULT 0,
    json_data TEXT NOT NULL, created_at TEXT, PRIMARY KEY (id, is_archived, is_draft)))";

const char *const reportsColumns =
    "reports_cache (cache_key TEXT PRIMARY KEY, json_data TEXT NOT NULL, cached_at TEXT NOT NULL)";

// Fails when the table exists, which in createDB would show that the database was not new.
std::string create(const char *columns) {
    return std::string("CREATE TABLE ") + columns;
}
// An existing table is left exactly as it is, with its old columns; columns it lacks have to come
// from an ALTER TABLE step.
std::string createIfMissing(const char *columns) {
    return std::string("CREATE TABLE IF NOT EXISTS ") + columns;
}

// Upgrade and open steps: each statement on its own, its error dropped.
void tryRun(SqlConnection &db, const std::string &sql) {
    // SQLite has no "ADD COLUMN IF NOT EXISTS", so adding a column that is already there raises an
    // error. Dropping it lets the same step run on databases of different ages, and a failed step
    // does not stop the ones after it.
    try {
        db.execute(sql);
    } catch (const std::exception &) {
    }
}

std::string text(const QString &value) {
    return value.toStdString();
}

// Local time, ISO-8601, as the caches stamp their rows.
std::string localNow() {
    // The fixed-width form makes these stamps sort as text in time order, as long as the local
    // clock is not set back.
    return text(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
}

// The flag columns are INTEGER, so 1 and 0 are bound rather than a JSON boolean.
SqlValue flag(bool value) {
    return value ? 1 : 0;
}

// Builds a list holding one value; callers with more conditions push the further arguments on in
// the order of the question marks.
SqlArgs one(SqlValue value) {
    SqlArgs arguments;
    arguments.push_back(std::move(value));
    return arguments;
}

// Rows are built here, outside the coroutines (the GCC 12 rule, docs/ARCHITECTURE.md).
SqlRow row(std::initializer_list<std::pair<const char *, SqlValue>> columns) {
    // The keys become column names in the statement built from the row. A key given twice keeps
    // its last value.
    SqlRow result = SqlRow::object();
    for (const auto &[key, value] : columns)
        result[key] = value;
    return result;
}

// What was typed is searched as it is: LIKE's wildcards and the escape itself stand for themselves.
// Every LIKE that takes this pattern names its escape: ESCAPE '\'.
std::string likePattern(const QString &text) {
    // The text "50%_a" gives the pattern "%50\%\_a%". The loop goes over UTF-8 bytes, which is
    // correct for Arabic as well: the bytes of a multi-byte character are all above the ASCII
    // range, so none can be mistaken for a wildcard. Empty text gives "%%", which matches any
    // value that is not null.
    std::string pattern = "%";
    for (const char c : text.toStdString()) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

// Built outside the coroutines that run them (the GCC 12 rule, docs/ARCHITECTURE.md).
SqlStatement searchedIdsStatement(const QString &text) {
    // The plain LIKE form of a title search, which searchedProductIds runs when the search index
    // gives no answer.
    const std::string pattern = likePattern(text);
    return SqlStatement{
        "SELECT id FROM products WHERE title LIKE ? ESCAPE '\\' OR title_ar LIKE ? ESCAPE '\\' "
        "ORDER BY created_date DESC",
        {pattern, pattern}};
}

// The rows of `ids` in their order, handed to `take`: the list drives the loop, each row found by its
// key. The list goes a few hundred ids at a time, since keeping its order sorts the rows read, and a
// whole catalogue's rows sorted at once would be held twice.
void forEachProductWithIds(SqlConnection &connection, std::span<const std::int64_t> ids,
                           const std::function<void(const SqlColumns &)> &take) {
    constexpr size_t batch = 500;
    // With 1200 ids the parts hold 500, 500 and 200. An empty list runs no statement at all.
    for (size_t start = 0; start < ids.size(); start += batch) {
        const std::span<const std::int64_t> part = ids.subspan(start, std::min(batch, ids.size() - start));
        // The ids travel as one JSON array, and json_each gives each element with its position as
        // `key`, which the ORDER BY uses to restore the order. CROSS JOIN stops SQLite from making
        // products the outer loop. An id with no product gives no row, so `take` may be called
        // fewer times than there are ids.
        const SqlStatement statement{
            "SELECT products.* FROM json_each(?) AS wanted CROSS JOIN products ON products.id = wanted.value "
            "ORDER BY wanted.key",
            {Json(std::vector<std::int64_t>(part.begin(), part.end())).dump()}};
        connection.forEachColumns(statement, take);
    }
}

// `listed` drives the loop, so the ids keep their order and a row listed twice comes twice.
SqlStatement filteredIdsStatement(const std::vector<std::int64_t> &listed,
                                  const DatabaseHelper::ProductListFilter &filter) {
    // Three states: no choice binds NULL and lets both kinds through, true binds 1 and false binds
    // 0, to be compared with the result of the is_active test.
    SqlValue active = filter.active ? SqlValue(*filter.active ? 1 : 0) : SqlValue();
    // Each condition has a value that switches it off: an empty text, category 0 and a NULL active
    // state. The numbered parameters let the text be bound once and used in four places. With the
    // text "tea", category 7 and active true, a row stays when a title or the SKU holds "tea", its
    // category is 7 and is_active reads "yes" in any letter case.
    return SqlStatement{
        "SELECT products.id FROM json_each(?1) AS listed CROSS JOIN products ON products.id = listed.value "
        "WHERE (?2 = '' OR holds_any_case(products.title, ?2) OR holds_any_case(products.title_ar, ?2) OR "
        "holds_any_case(products.sku_no, ?2)) AND (?3 = 0 OR products.category_id = ?3) AND "
        "(?4 IS NULL OR coalesce(products.is_active = 'yes' COLLATE NOCASE, 0) = ?4) ORDER BY listed.key",
        {Json(listed).dump(), filter.text.toStdString(), filter.categoryId, std::move(active)}};
}

// GROUP BY 1 groups on the first result column, the category. A product listed twice counts twice,
// and a listed id without a product counts nowhere.
SqlStatement categoryCountsStatement(const std::vector<std::int64_t> &listed) {
    return SqlStatement{"SELECT coalesce(products.category_id, 0), count(*) FROM json_each(?) AS listed "
                        "CROSS JOIN products ON products.id = listed.value GROUP BY 1",
                        {Json(listed).dump()}};
}

// A stored flag of 1, as an integer or a real, is what the product records read as add-ons available.
SqlStatement addonProductIdsStatement() {
    return SqlStatement{"SELECT id FROM products WHERE addon_available = 1", {}};
}

// The ids readAllProducts' rows have, in its order, each with its add-on flag as addonProductIdsStatement
// reads it.
SqlStatement productIdsStatement(std::optional<qint64> categoryId) {
    // A missing category, 0 and negative numbers all mean the whole catalogue. readProductIds
    // reads the two columns by position, so their order is part of the contract. For a null
    // addon_available the comparison gives null, not 0.
    if (categoryId && *categoryId > 0)
        return SqlStatement{"SELECT id, addon_available = 1 FROM products WHERE category_id = ? "
                            "ORDER BY created_date DESC",
                            {*categoryId}};
    return SqlStatement{"SELECT id, addon_available = 1 FROM products ORDER BY created_date DESC", {}};
}

// A null column gives a null string, so a caller cannot tell it from empty text with isEmpty.
QString columnText(const SqlRow &row, const char *key) {
    const Json &value = json_fields::member(row, key);
    return value.is_null() ? QString() : json_fields::textForm(value);
}

// The replay's notes live in pos_options, each kind under its own prefix: the back-office order an
// offline order was sent to be paid as, the cart a rebuild opened for it and why the back office
// refused it (by the offline order's row id), and the carts a rebuild gave up on that still wait to
// be deleted (by order id).
const QString placementPrefix = QStringLiteral("offline_order_placement:");
// These prefixes are stored in existing databases, so changing one would leave old notes unfound.
// None of the four begins with another, which keeps a search for one kind from picking up a
// second.
const QString openCartPrefix = QStringLiteral("offline_order_cart:");
const QString failurePrefix = QStringLiteral("offline_order_failure:");
const QString abandonedCartPrefix = QStringLiteral("offline_abandoned_cart:");

std::string noteKey(const QString &prefix, const QString &name) {
    return text(prefix + name);
}

// For row 42 the key is "offline_order_placement:42". Writers, readers and removers all build it
// here, so they agree on the form.
std::string placementKey(qint64 id) {
    return noteKey(placementPrefix, QString::number(id));
}

std::string openCartKey(qint64 id) {
    return noteKey(openCartPrefix, QString::number(id));
}

std::string failureKey(qint64 id) {
    return noteKey(failurePrefix, QString::number(id));
}

// A refused offline order: failed, with its reason, and without its placement note.
SqlBatch failureBatch(qint64 id, const QString &reason) {
    // The status and the reason are set in one batch so that they change together. The open-cart
    // note is not touched here. Since the key is unique, a second refusal of the same order
    // overwrites the earlier reason.
    SqlBatch batch;
    batch.update("offline_orders", row({{"status", std::string("failed")}}), "id = ?", one(id));
    batch.remove("pos_options", "key = ?", one(placementKey(id)));
    batch.insert("pos_options", row({{"key", failureKey(id)}, {"value", text(reason)}}),
                 SqlConflict::Replace);
    return batch;
}

// The condition and arguments that pick the notes of one prefix.
const char *const notePrefixCondition = "substr(key, 1, ?) = ?";

// The condition compares the first characters of the key with the prefix, so the length is bound
// first and the text second. LIKE would need escaping, because the underscores in these prefixes
// are wildcards there. The prefixes are ASCII, so Qt's length and SQLite's character count agree.
SqlArgs prefixArgs(const QString &prefix) {
    SqlArgs arguments = one(qint64(prefix.size()));
    arguments.push_back(text(prefix));
    return arguments;
}

// The fallback stands in both for a null column and for a value that cannot be read as a whole
// number.
qint64 columnWhole(const SqlRow &row, const char *key, qint64 fallback) {
    const Json &value = json_fields::member(row, key);
    if (value.is_null())
        return fallback;
    return json_fields::wholeNumber(value).value_or(fallback);
}

// The fallbacks describe an add-on whose columns are empty: up to 5 may be chosen, in group 1,
// with status 1. qty has no column and starts at 1.
AddonModel addonFromColumns(const SqlRow &row) {
    AddonModel addon;
    addon.id = columnWhole(row, "id", 0);
    addon.title = columnText(row, "addons_name");
    addon.title_ar = columnText(row, "addons_name_ar");
    addon.description = columnText(row, "addons_description");
    addon.description_ar = columnText(row, "addons_description_ar");
    addon.price = json_fields::decimal(json_fields::member(row, "addons_amount")).value_or(0.0);
    addon.min = columnWhole(row, "addons_min", 0);
    addon.max = columnWhole(row, "addons_max", 5);
    addon.addon_group_id = columnWhole(row, "addon_group_id", 1);
    addon.status = columnWhole(row, "status", 1);
    addon.qty = 1;
    return addon;
}

// The stored JSON is tried first. Empty text, text that does not parse, JSON that is not an object
// and an object fromJson rejects all end in the same place: the add-on is built from the single
// columns, so a damaged copy does not lose the row.
AddonModel addonFromRow(const SqlRow &row) {
    const QString stored = columnText(row, "json_data");
    if (!stored.isEmpty()) {
        const auto decoded = json_fields::parse(stored);
        if (decoded && decoded->is_object()) {
            try {
                return AddonModel::fromJson(*decoded);
            } catch (const std::exception &) {
            }
        }
    }
    return addonFromColumns(row);
}

} // namespace

// The one helper is made at first use, and its connection pointer is shared by all callers.
DatabaseHelper &DatabaseHelper::instance() {
    static DatabaseHelper helper;
    return helper;
}

QCoro::Task<SqlDatabase *> DatabaseHelper::database() {
    // Later calls return the pointer at once. m_database is set after the open has succeeded, so
    // an open that throws leaves it null and the next call tries again.
    if (SqlDatabase *open = m_database)
        co_return open;
    SqlDatabase *opened = co_await initDB();
    m_database = opened;
    co_return opened;
}

// Ties the schema steps to the open: createDB builds a new file, onUpgrade brings an older one up
// to schemaVersion, and onOpen adds what may still be missing. Raising schemaVersion calls for a
// matching step in onUpgrade.
QCoro::Task<SqlDatabase *> DatabaseHelper::initDB() {
    const QString path = co_await DbPlatformService::getDatabasePath();
    SqlDatabase::OpenOptions options;
    options.version = schemaVersion;
    options.onCreate = &DatabaseHelper::createDB;
    options.onUpgrade = &DatabaseHelper::onUpgrade;
    options.onOpen = &DatabaseHelper::onOpen;
    co_return co_await SqlDatabase::open(path, options);
}

QCoro::Task<void> DatabaseHelper::close() {
    // Cleared before the wait, so an operation that starts meanwhile asks for the database again
    // and does not use the pointer being closed.
    m_database = nullptr;
    co_await SqlDatabase::close(DbPlatformService::databasePath());
}

// Unlike the upgrade steps, errors are not dropped here: a table that cannot be made stops the
// creation. The index follows its table because it needs it to exist.
void DatabaseHelper::createDB(SqlConnection &db, int) {
    db.execute(createCategories);
    db.execute(createProducts);
    db.execute(createProductsIndex);
    db.execute(create(cartOfflineColumns));
    db.execute(create(offlineOrdersColumns));
    db.execute(create(checkoutSourcesColumns));
    db.execute(create(staffColumns));
    db.execute(create(tablesColumns));
    db.execute(create(optionsColumns));
    db.execute(create(permissionsColumns));
    db.execute(createIfMissing(addonsColumns));
    db.execute(createIfMissing(historyColumns));
    db.execute(createIfMissing(reportsColumns));
}

// The steps run from the newest version to the oldest, each guarded by its own test. Version 10
// gets the steps for 13, 12 and 11. Version 2 runs them all: the ALTER statements on cart_offline
// fail without effect because the table does not exist, and the last step then creates it with its
// full set of columns.
void DatabaseHelper::onUpgrade(SqlConnection &db, int oldVersion, int) {
    if (oldVersion < 13) {
        tryRun(db, createIfMissing(addonsColumns));
        tryRun(db, createIfMissing(historyColumns));
        tryRun(db, createIfMissing(reportsColumns));
    }
    if (oldVersion < 12)
        tryRun(db, createIfMissing(permissionsColumns));
    if (oldVersion < 11)
        tryRun(db, "ALTER TABLE products ADD COLUMN product_qty_type TEXT");
    // Products cached by versions under 10 are dropped, so the catalogue has to be filled again
    // after such an upgrade.
    if (oldVersion < 10)
        tryRun(db, "DELETE FROM products");
    // product_qty_type is also added by the step for version 11. On an older database the second
    // attempt fails as a duplicate column, which tryRun drops.
    if (oldVersion < 9) {
        for (const char *column : {"product_item_type", "product_qty_type", "product_brand",
                                   "product_attributes", "variations_json", "gallery_json", "brand_json"})
            tryRun(db, std::string("ALTER TABLE products ADD COLUMN ") + column + " TEXT");
        tryRun(db, "ALTER TABLE cart_offline ADD COLUMN variation_id INTEGER");
        for (const char *column : {"variation_attributes", "variation_sku", "variation_image"})
            tryRun(db, std::string("ALTER TABLE cart_offline ADD COLUMN ") + column + " TEXT");
    }
    if (oldVersion < 8) {
        tryRun(db, createIfMissing(staffColumns));
        tryRun(db, createIfMissing(tablesColumns));
        tryRun(db, createIfMissing(optionsColumns));
    }
    if (oldVersion < 7) {
        tryRun(db, createIfMissing(offlineOrdersColumns));
        tryRun(db, createIfMissing(checkoutSourcesColumns));
    }
    if (oldVersion < 6)
        tryRun(db, "ALTER TABLE cart_offline ADD COLUMN payload TEXT");
    if (oldVersion < 5) {
        tryRun(db, "ALTER TABLE products ADD COLUMN addon_available INTEGER");
        tryRun(db, "ALTER TABLE products ADD COLUMN addons TEXT");
    }
    if (oldVersion < 4) {
        tryRun(db, "ALTER TABLE products ADD COLUMN num_sold INTEGER");
        tryRun(db, "ALTER TABLE products ADD COLUMN description_en TEXT");
    }
    if (oldVersion < 3)
        tryRun(db, createIfMissing(cartOfflineColumns));
}

// Runs without looking at the version, so it must be harmless to repeat: the CREATE statements
// skip existing tables, and an ALTER for a column already present fails and is dropped. It also
// covers databases that carry the current version number but lack one of these columns.
void DatabaseHelper::onOpen(SqlConnection &db) {
    tryRun(db, "ALTER TABLE products ADD COLUMN product_qty_type TEXT");
    tryRun(db, createIfMissing(permissionsColumns));
    tryRun(db, createIfMissing(addonsColumns));
    tryRun(db, createIfMissing(historyColumns));
    tryRun(db, createIfMissing(reportsColumns));
    tryRun(db, "ALTER TABLE products ADD COLUMN display_price TEXT");
    tryRun(db, "ALTER TABLE offline_orders ADD COLUMN branch_id TEXT");
    // A sale kept at Submit after its payment got no answer: the order it may already be paid as.
    tryRun(db, "ALTER TABLE offline_orders ADD COLUMN order_id TEXT");
    tryRun(db, "ALTER TABLE offline_orders ADD COLUMN may_be_paid INTEGER NOT NULL DEFAULT 0");
}

QCoro::Task<void> DatabaseHelper::clearAllTables() {
    try {
        SqlDatabase *db = co_await database();
        auto wipe = db->run([](SqlConnection &connection) {
            // The names come from the database itself, so a table added later is wiped without a
            // change here unless it is exempted below.
            const SqlRows tables = connection.query("SELECT name FROM sqlite_master WHERE type='table'");
            for (const SqlRow &table : tables) {
                const std::string name = table.value("name", std::string());
                // SQLite keeps its AUTOINCREMENT counters in sqlite_sequence, which is emptied at
                // the end and not in this loop.
                if (name == "sqlite_sequence" || name == "android_metadata")
                    continue;
                // Each table has its own try, so one that cannot be cleared is logged and the loop
                // goes on to the next.
                try {
                    // Sales that never reached the back office outlive the session, whatever their
                    // status, and so do the notes of placements still waiting for an answer; see
                    // SharedPref.
                    if (name == "cart_offline" || name == "offline_orders")
                        continue;
                    if (name == "pos_options") {
                        // The arguments are gathered in pairs of length and prefix, in the order
                        // the four conditions below take them. An option goes only when it matches
                        // none of the four prefixes.
                        SqlArgs others;
                        for (const QString &prefix :
                             {placementPrefix, openCartPrefix, failurePrefix, abandonedCartPrefix}) {
                            for (SqlValue &argument : prefixArgs(prefix))
                                others.push_back(std::move(argument));
                        }
                        connection.execute(SqlStatement::remove(
                            name,
                            "substr(key, 1, ?) <> ? AND substr(key, 1, ?) <> ? AND substr(key, 1, ?) <> ? "
                            "AND substr(key, 1, ?) <> ?",
                            std::move(others)));
                        // A note whose order is gone goes too: the keys start again below, and a
                        // later order given that row id must not inherit it.
                        for (const QString &prefix : {placementPrefix, openCartPrefix, failurePrefix}) {
                            // substr counts from 1, so the row id starts one place after the
                            // prefix. "offline_order_cart:" has 19 characters, and in
                            // "offline_order_cart:42" the text from position 20 is "42". The ids
                            // are cast to text because the part cut from the key is text.
                            // Abandoned carts are not checked here, since their keys end in an
                            // order id and not in a row id.
                            SqlArgs orphans = prefixArgs(prefix);
                            orphans.push_back(qint64(prefix.size() + 1));
                            connection.execute(
                                SqlStatement::remove(name,
                                                     "substr(key, 1, ?) = ? AND substr(key, ?) NOT IN "
                                                     "(SELECT CAST(id AS TEXT) FROM offline_orders)",
                                                     std::move(orphans)));
                        }
                    } else
                        connection.execute(SqlStatement::remove(name));
                } catch (const std::exception &error) {
                    qCWarning(lcDatabase).noquote() << "⚠️ Error clearing table " +
                                                           QString::fromStdString(name) + ": " +
                                                           errorText(error);
                }
            }
            try {
                // This makes the AUTOINCREMENT ids start again; for a table that still has rows,
                // SQLite goes on from its largest id. The table may be absent, hence the dropped
                // error.
                connection.execute("DELETE FROM sqlite_sequence");
            } catch (const std::exception &) {
            }
        });
        co_await std::move(wipe);
        qCInfo(lcDatabase).noquote() << "🧹 DatabaseHelper: All database tables successfully cleared.";
    } catch (const std::exception &error) {
        // Failures are logged and not passed on, so a caller cannot tell from the result whether
        // the wipe was complete.
        qCWarning(lcDatabase).noquote() << "❌ DatabaseHelper clearAllTables failed: " + errorText(error);
    }
}

// True while cart actions, pending or syncing orders, or carts still to be deleted are waiting.
// Orders marked failed do not count. EXISTS stops at its first row, so a long queue costs no more
// than a short one.
QCoro::Task<bool> DatabaseHelper::hasPendingOfflineWork() {
    SqlDatabase *db = co_await database();
    std::string sql = "SELECT EXISTS (SELECT 1 FROM cart_offline) OR EXISTS "
                      "(SELECT 1 FROM offline_orders WHERE status IN (?, ?)) OR EXISTS "
                      "(SELECT 1 FROM pos_options WHERE substr(key, 1, ?) = ?) AS waiting";
    // The arguments follow the question marks: the two statuses, then the length and text of the
    // prefix.
    SqlArgs arguments = one(std::string("pending"));
    arguments.push_back(std::string("syncing"));
    for (SqlValue &argument : prefixArgs(abandonedCartPrefix))
        arguments.push_back(std::move(argument));
    auto request = db->rawQuery(std::move(sql), std::move(arguments));
    const SqlRows rows = co_await std::move(request);
    co_return !rows.empty() && columnWhole(rows.front(), "waiting", 0) != 0;
}

// The same question as hasPendingOfflineWork without the abandoned carts, which are clean-up and
// not sales. The two conditions on orders and cart actions should stay alike in both.
QCoro::Task<bool> DatabaseHelper::hasUnsentSales() {
    SqlDatabase *db = co_await database();
    std::string sql = "SELECT EXISTS (SELECT 1 FROM cart_offline) OR EXISTS "
                      "(SELECT 1 FROM offline_orders WHERE status IN (?, ?)) AS waiting";
    SqlArgs arguments = one(std::string("pending"));
    arguments.push_back(std::string("syncing"));
    auto request = db->rawQuery(std::move(sql), std::move(arguments));
    const SqlRows rows = co_await std::move(request);
    co_return !rows.empty() && columnWhole(rows.front(), "waiting", 0) != 0;
}

namespace {

// A row the table refuses is skipped and logged, so one bad product never costs the rest of its page.
void insertProductRows(SqlConnection &connection, const SqlRows &products) {
    // Replace drops a stored row with the same id and writes the new one whole, so columns missing
    // from the new row fall back to their defaults. upsertGarmentProducts is the way to keep them.
    connection.insertEach("products", products, SqlConflict::Replace,
                          [](const SqlRow &product, const DatabaseException &error) {
                              const QString id = json_fields::textForm(product.value("id", SqlValue()));
                              qCWarning(lcDatabase).noquote()
                                  << "Product " + id + " not cached: " + errorText(error);
                          });
}

} // namespace

QCoro::Task<void> DatabaseHelper::insertProducts(SqlRows products) {
    SqlDatabase *db = co_await database();
    auto request = db->run([products = std::move(products)](SqlConnection &connection) {
        // One transaction covers the whole page, which spares SQLite a commit for each row.
        connection.replaceableTransaction([&] { insertProductRows(connection, products); });
    });
    co_await std::move(request);
}

namespace {

// The columns an upsert leaves as they are on a product already stored. Names must match the
// table's columns exactly.
bool keptFromCatalogue(const std::string &column) {
    static const std::set<std::string> kept = {
        "addons",       "addon_available", "min",          "max", "num_sold",
        "all_quantity", "description_en",  "barcode_image"};
    return kept.count(column) != 0;
}

// "INSERT ... ON CONFLICT(id) DO UPDATE SET" every column of the row but the id and the kept ones.
std::string garmentUpsertText(const SqlRow &row) {
    // With the columns id, title, price and min, the update part sets title and price, while min
    // keeps its stored value. `excluded` is SQLite's name for the row that could not be inserted.
    // A product not yet stored is inserted with all its columns, the kept ones included. The row
    // needs at least one column beyond the id and the kept ones, as SET cannot stand empty.
    std::string sql = SqlStatement::insertText("products", row, SqlConflict::None);
    std::string updates;
    for (const auto &field : row.items()) {
        if (field.key() == "id" || keptFromCatalogue(field.key()))
            continue;
        const std::string &name = SqlStatement::identifier(field.key());
        updates += (updates.empty() ? "" : ", ") + name + " = excluded." + name;
    }
    return sql + " ON CONFLICT(id) DO UPDATE SET " + updates;
}

} // namespace

QCoro::Task<void> DatabaseHelper::upsertGarmentProducts(SqlRows products) {
    SqlDatabase *db = co_await database();
    auto request = db->run([products = std::move(products)](SqlConnection &connection) {
        connection.replaceableTransaction([&] {
            // The statement is written for each product because the rows need not have the same
            // columns. The values are gathered by walking the same row, so they line up with the
            // columns of the insert.
            for (const SqlRow &product : products) {
                SqlArgs values;
                values.reserve(product.size());
                for (const auto &field : product.items())
                    values.push_back(field.value());
                // A refused product is logged and the loop goes on, as in insertProductRows. Other
                // kinds of exception leave the transaction.
                try {
                    connection.execute(garmentUpsertText(product), values);
                } catch (const DatabaseException &error) {
                    const QString id = json_fields::textForm(product.value("id", SqlValue()));
                    qCWarning(lcDatabase).noquote() << "Product " + id + " not cached: " + errorText(error);
                }
            }
        });
    });
    co_await std::move(request);
}

// Gives back the number of rows removed.
QCoro::Task<int> DatabaseHelper::deleteAllProducts() {
    SqlDatabase *db = co_await database();
    auto request = db->remove("products");
    co_return co_await std::move(request);
}

QCoro::Task<void> DatabaseHelper::replaceAllProducts(SqlRows products) {
    SqlDatabase *db = co_await database();
    auto request = db->run([products = std::move(products)](SqlConnection &connection) {
        // The removal and the new rows share one transaction, so the swap is meant to take effect
        // as a whole. An empty list leaves the table empty, and a product the table refuses is
        // missing afterwards, since its old row has gone.
        connection.replaceableTransaction([&] {
            connection.execute(SqlStatement::remove("products"));
            insertProductRows(connection, products);
        });
    });
    co_await std::move(request);
}

// Removes what the back office no longer lists. An empty `keep` is bound as "[]", and NOT IN over
// no values is true for each row, so it removes the whole catalogue; callers need to be sure that
// an empty list is meant.
QCoro::Task<int> DatabaseHelper::deleteProductsNotIn(QList<qint64> keep) {
    SqlDatabase *db = co_await database();
    // One bound list: a catalogue's ids written into the statement would be parsed as as many literals.
    auto request = db->remove("products", "id NOT IN (SELECT value FROM json_each(?))",
                              one(Json(std::vector<qint64>(keep.cbegin(), keep.cend())).dump()));
    co_return co_await std::move(request);
}

namespace {

// The ids of the products a catalogue read lists, newest first.
SqlStatement listedProductIdsStatement(std::optional<qint64> categoryId, std::optional<qint64> limit,
                                       std::optional<qint64> offset) {
    // Categories of 0 or below are taken as no filter, as in productIdsStatement. The limit and
    // the offset act on the sorted ids, so a page keeps its place in the newest-first order.
    SqlQuery query;
    query.columns = {"id"};
    if (categoryId && *categoryId > 0) {
        query.where = "category_id = ?";
        query.whereArgs = {*categoryId};
    }
    query.orderBy = "created_date DESC";
    query.limit = limit;
    query.offset = offset;
    return SqlStatement::select("products", query);
}

} // namespace

QCoro::Task<void> DatabaseHelper::readAllProducts(std::optional<qint64> categoryId,
                                                  std::optional<qint64> limit, std::optional<qint64> offset,
                                                  std::function<void(const SqlColumns &)> take) {
    SqlDatabase *db = co_await database();
    // Only the ids are sorted, then each row is found by its key: a sort of whole rows would hold the
    // catalogue a second time while it runs.
    auto request = db->run([listing = listedProductIdsStatement(categoryId, limit, offset),
                            take = std::move(take)](SqlConnection &connection) {
        // Both steps run in the same function on the connection: first the page of ids, then their
        // rows in that order. `take` is called from inside it, once per row, and should not expect
        // to run in the calling coroutine.
        std::vector<std::int64_t> ids;
        connection.forEachColumns(listing, [&ids](const SqlColumns &row) { ids.push_back(row.integer(0)); });
        forEachProductWithIds(connection, ids, take);
    });
    co_await std::move(request);
}

QCoro::Task<SqlRows> DatabaseHelper::getAllProducts(std::optional<qint64> categoryId,
                                                    std::optional<qint64> limit,
                                                    std::optional<qint64> offset) {
    // The callback and this coroutine share the list through the pointer, so it lives as long as
    // either needs it. The list is moved out when the read has ended.
    auto rows = std::make_shared<SqlRows>();
    auto reading = readAllProducts(categoryId, limit, offset,
                                   [rows](const SqlColumns &row) { rows->push_back(row.row()); });
    co_await std::move(reading);
    co_return std::move(*rows);
}

// Collects the rows of readSearchedProducts, so both give the same products in the same order.
QCoro::Task<SqlRows> DatabaseHelper::searchProducts(QString text) {
    auto rows = std::make_shared<SqlRows>();
    auto reading =
        readSearchedProducts(std::move(text), [rows](const SqlColumns &row) { rows->push_back(row.row()); });
    co_await std::move(reading);
    co_return std::move(*rows);
}

// Finds products whose English or Arabic title holds the text. The LIKE statement is prepared
// before the run, because it is needed when the index cannot answer.
QCoro::Task<void> DatabaseHelper::readSearchedProducts(QString text,
                                                       std::function<void(const SqlColumns &)> take) {
    SqlDatabase *db = co_await database();
    SqlQuery query;
    query.where = "title LIKE ? ESCAPE '\\' OR title_ar LIKE ? ESCAPE '\\'";
    query.whereArgs = {likePattern(text), likePattern(text)};
    query.orderBy = "created_date DESC";
    // The index finds the matching ids; SQLite then sorts their rows exactly as the LIKE query would,
    // since it meets the same rows in the same order.
    auto request = db->run([like = SqlStatement::select("products", query), text = text.toStdString(),
                            take = std::move(take)](SqlConnection &connection) {
        // Two results look alike but differ: no value means the index cannot serve this text and
        // the LIKE scan must run, while an empty list is a real answer of no matches and ends the
        // search without reading a row.
        const std::optional<std::vector<std::int64_t>> ids =
            connection.kept<ProductSearchIndex>().idsHolding(connection, text);
        if (!ids)
            return connection.forEachColumns(like, take);
        if (ids->empty())
            return;
        const SqlStatement matching{
            "SELECT * FROM products WHERE id IN (SELECT value FROM json_each(?)) ORDER BY created_date DESC",
            {Json(*ids).dump()}};
        connection.forEachColumns(matching, take);
    });
    co_await std::move(request);
}

// The ids of a title search without their rows, for callers that fetch rows later through
// readProductsWithIds. It asks the same index as readSearchedProducts and falls back on LIKE in
// the same way.
QCoro::Task<std::vector<std::int64_t>> DatabaseHelper::searchedProductIds(QString text) {
    SqlDatabase *db = co_await database();
    auto found = std::make_shared<std::vector<std::int64_t>>();
    auto request = db->run(
        [like = searchedIdsStatement(text), text = text.toStdString(), found](SqlConnection &connection) {
            if (std::optional<std::vector<std::int64_t>> ids =
                    connection.kept<ProductSearchIndex>().idsHolding(connection, text)) {
                *found = std::move(*ids);
                return;
            }
            connection.forEachColumns(like, [&found](const SqlColumns &row) {
                // A value that is not an integer is passed over and not forced into an id.
                if (row.kind(0) == SqlColumns::Kind::integer)
                    found->push_back(row.integer(0));
            });
        });
    co_await std::move(request);
    co_return std::move(*found);
}

QCoro::Task<void> DatabaseHelper::readProductsWithIds(std::vector<std::int64_t> ids,
                                                      std::function<void(const SqlColumns &)> take) {
    // Returns before database() is awaited, so an empty request does not open the file.
    if (ids.empty())
        co_return;
    SqlDatabase *db = co_await database();
    auto request = db->run([ids = std::move(ids), take = std::move(take)](SqlConnection &connection) {
        forEachProductWithIds(connection, ids, take);
    });
    co_await std::move(request);
}

// Narrows a list of ids without loading its products. The result keeps the order of `listed`, so a
// list sorted once can be filtered again and again without a new sort.
QCoro::Task<std::vector<std::int64_t>> DatabaseHelper::filterProductIds(std::vector<std::int64_t> listed,
                                                                        ProductListFilter filter) {
    SqlDatabase *db = co_await database();
    auto kept = std::make_shared<std::vector<std::int64_t>>();
    auto request =
        db->run([statement = filteredIdsStatement(listed, filter), kept](SqlConnection &connection) {
            connection.forEachColumns(statement, [&kept](const SqlColumns &row) {
                if (row.kind(0) == SqlColumns::Kind::integer)
                    kept->push_back(row.integer(0));
            });
        });
    co_await std::move(request);
    co_return std::move(*kept);
}

// Gives pairs of category id and number of products. Categories with no listed product are absent
// from the result instead of appearing with 0.
QCoro::Task<std::vector<std::pair<std::int64_t, std::int64_t>>>
DatabaseHelper::countProductsByCategory(std::vector<std::int64_t> listed) {
    SqlDatabase *db = co_await database();
    auto counts = std::make_shared<std::vector<std::pair<std::int64_t, std::int64_t>>>();
    auto request = db->run([statement = categoryCountsStatement(listed), counts](SqlConnection &connection) {
        connection.forEachColumns(statement, [&counts](const SqlColumns &row) {
            if (row.kind(0) == SqlColumns::Kind::integer)
                counts->emplace_back(row.integer(0), row.integer(1));
        });
    });
    co_await std::move(request);
    co_return std::move(*counts);
}

namespace {

// The code columns, newest first, as readAllProducts lists its rows.
const SqlStatement productCodesStatement{
    "SELECT id, barcode_item, sku_no, item_code, variations_json FROM products ORDER BY created_date DESC",
    {}};

// Only the stored side is lowered, so `text` must already be in lower case: "ab-1" is found in
// "AB-12", but "AB-1" is not. Null never matches. A value that is neither null nor text, such as a
// number, counts as a match without being compared.
bool columnHolds(const SqlColumns &row, int column, const QString &text) {
    switch (row.kind(column)) {
    case SqlColumns::Kind::null:
        return false;
    case SqlColumns::Kind::text: {
        const std::string_view bytes = row.text(column);
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toLower().contains(text);
    }
    default:
        return true;
    }
}

// `text` as it stands inside a JSON text: a variation's code is stored within its list's JSON.
QString asInJsonText(const QString &text) {
    // Dumping the text as a JSON string applies the escapes, and the first and last characters,
    // its quotes, are then cut off. The three characters a"b are dumped as "a\"b" in quotes and
    // come back as a\"b, the form they have inside variations_json.
    const std::string quoted = Json(text.toStdString()).dump();
    return QString::fromStdString(quoted.substr(1, quoted.size() - 2));
}

} // namespace

QCoro::Task<void> DatabaseHelper::readProductsWithCodesHolding(QString text,
                                                               std::function<void(const SqlColumns &)> take) {
    // An empty text is contained in any text, so without this return it would bring in nearly the
    // whole catalogue.
    if (text.isEmpty())
        co_return;
    SqlDatabase *db = co_await database();
    auto request =
        db->run([text, inJson = asInJsonText(text), take = std::move(take)](SqlConnection &connection) {
            // The scan reads the five code columns of each product and keeps the matching ids; the
            // full rows are fetched afterwards for those alone. Columns 1 to 3 are compared with
            // the plain text, while column 4 holds JSON and takes the escaped form.
            std::vector<std::int64_t> ids;
            connection.forEachColumns(productCodesStatement, [&](const SqlColumns &row) {
                if (row.kind(0) == SqlColumns::Kind::integer &&
                    (columnHolds(row, 1, text) || columnHolds(row, 2, text) || columnHolds(row, 3, text) ||
                     columnHolds(row, 4, inJson)))
                    ids.push_back(row.integer(0));
            });
            forEachProductWithIds(connection, ids, take);
        });
    co_await std::move(request);
}

// Lists the ids of the whole catalogue or of one category, and hands over the rows of just the
// first few. A screen can so know the full length of its list while it loads one part of the
// products.
QCoro::Task<DatabaseHelper::ProductIdList>
DatabaseHelper::readProductIds(std::optional<qint64> categoryId, std::optional<qint64> first,
                               std::function<void(const SqlColumns &)> take) {
    SqlDatabase *db = co_await database();
    auto found = std::make_shared<ProductIdList>();
    auto request = db->run([listing = productIdsStatement(categoryId), first, take = std::move(take),
                            found](SqlConnection &connection) {
        connection.forEachColumns(listing, [&found](const SqlColumns &row) {
            if (row.kind(0) != SqlColumns::Kind::integer)
                return;
            // An id with add-ons goes into both lists, so withAddons is a subset of ids in the
            // same order. A null flag is not an integer and counts as no add-ons.
            found->ids.push_back(row.integer(0));
            if (row.kind(1) == SqlColumns::Kind::integer && row.integer(1) != 0)
                found->withAddons.push_back(row.integer(0));
        });
        // The count is held between 0 and the number of ids, because span's first must not go past
        // the end. With 120 ids, a `first` of 30 reads 30 rows, 500 reads 120 and -1 reads none;
        // without a value all are read.
        const size_t read =
            first ? std::min(found->ids.size(), size_t(std::max<qint64>(*first, 0))) : found->ids.size();
        forEachProductWithIds(connection, std::span(found->ids).first(read), take);
    });
    co_await std::move(request);
    co_return std::move(*found);
}

// Reads the flag column alone, with no order promised for the ids.
QCoro::Task<std::vector<std::int64_t>> DatabaseHelper::productIdsWithAddons() {
    SqlDatabase *db = co_await database();
    auto found = std::make_shared<std::vector<std::int64_t>>();
    auto request = db->run([statement = addonProductIdsStatement(), found](SqlConnection &connection) {
        connection.forEachColumns(statement, [&found](const SqlColumns &row) {
            if (row.kind(0) == SqlColumns::Kind::integer)
                found->push_back(row.integer(0));
        });
    });
    co_await std::move(request);
    co_return std::move(*found);
}

// Brings up to date the same index the title searches ask for, so this work can be done before
// someone types.
QCoro::Task<void> DatabaseHelper::prepareProductSearch() {
    SqlDatabase *db = co_await database();
    auto request =
        db->run([](SqlConnection &connection) { connection.kept<ProductSearchIndex>().refresh(connection); });
    co_await std::move(request);
}

// No value means that the product is not stored. The id is the primary key, so at most one row can
// match.
QCoro::Task<std::optional<SqlRow>> DatabaseHelper::getProductById(qint64 id) {
    SqlDatabase *db = co_await database();
    SqlQuery query;
    query.where = "id = ?";
    query.whereArgs = {id};
    query.limit = 1;
    auto request = db->query("products", query);
    SqlRows rows = co_await std::move(request);
    if (rows.empty())
        co_return std::nullopt;
    co_return std::move(rows.front());
}

// Stock is written as text to suit the column. The result is the number of rows changed, 0 when
// the product is not cached.
QCoro::Task<int> DatabaseHelper::updateProductQuantity(qint64 id, qint64 stock) {
    SqlDatabase *db = co_await database();
    SqlRow values = row({{"quantity", std::to_string(stock)}});
    auto request = db->update("products", std::move(values), "id = ?", one(id));
    co_return co_await std::move(request);
}

QCoro::Task<int> DatabaseHelper::deleteProduct(qint64 id) {
    SqlDatabase *db = co_await database();
    auto request = db->remove("products", "id = ?", one(id));
    co_return co_await std::move(request);
}

// Adds or overwrites the given categories and leaves the others in place; replaceCategories also
// removes those not in the new list.
QCoro::Task<void> DatabaseHelper::insertCategories(SqlRows categories) {
    SqlDatabase *db = co_await database();
    SqlBatch batch;
    for (SqlRow &category : categories)
        batch.insert("categories", std::move(category), SqlConflict::Replace);
    auto request = db->commit(std::move(batch));
    co_await std::move(request);
}

QCoro::Task<int> DatabaseHelper::deleteAllCategories() {
    SqlDatabase *db = co_await database();
    auto request = db->remove("categories");
    co_return co_await std::move(request);
}

// Not a coroutine itself: it passes on the task of allRows. Categories of equal priority are
// sorted by name.
QCoro::Task<SqlRows> DatabaseHelper::getAllCategories() {
    return allRows("categories", "priority ASC, name ASC");
}

QCoro::Task<void> DatabaseHelper::replaceCategories(SqlRows categories) {
    return replaceAll("categories", std::move(categories));
}

// Gives back the id of the new row, which deleteOfflineCartAction takes once the action is done.
QCoro::Task<qint64> DatabaseHelper::insertOfflineCartAction(SqlRow action) {
    SqlDatabase *db = co_await database();
    auto request = db->insert("cart_offline", action);
    co_return co_await std::move(request);
}

// Oldest first, so actions can be repeated in the order they were made. The stamps are compared as
// text, so they should all be written in one format.
QCoro::Task<SqlRows> DatabaseHelper::getOfflineCartActions() {
    return allRows("cart_offline", "created_at ASC");
}

QCoro::Task<int> DatabaseHelper::deleteOfflineCartAction(qint64 id) {
    SqlDatabase *db = co_await database();
    auto request = db->remove("cart_offline", "id = ?", one(id));
    co_return co_await std::move(request);
}

QCoro::Task<void> DatabaseHelper::clearOfflineCart() {
    SqlDatabase *db = co_await database();
    auto request = db->remove("cart_offline");
    co_await std::move(request);
}

// Actions without an order id belong to a cart that had none yet, so they count for any order
// asked about. The condition must stay the same as in insertOfflineOrderTakingCart, which removes
// those rows.
QCoro::Task<bool> DatabaseHelper::hasOfflineCartActions(QString orderId) {
    SqlDatabase *db = co_await database();
    auto request = db->rawQuery("SELECT EXISTS (SELECT 1 FROM cart_offline WHERE order_id IS NULL OR "
                                "order_id = '' OR order_id = ?) AS waiting",
                                one(text(orderId)));
    const SqlRows rows = co_await std::move(request);
    co_return !rows.empty() && columnWhole(rows.front(), "waiting", 0) != 0;
}

// Turns the offline cart into an offline order: the order goes in and the cart actions it covers
// go out in one batch, so that a sale is not left both as an order and as loose actions. Actions
// that carry another order's id stay.
QCoro::Task<void> DatabaseHelper::insertOfflineOrderTakingCart(SqlRow order, QString orderId) {
    SqlDatabase *db = co_await database();
    SqlBatch batch;
    batch.insert("offline_orders", std::move(order));
    batch.remove("cart_offline", "order_id IS NULL OR order_id = '' OR order_id = ?", one(text(orderId)));
    auto request = db->commit(std::move(batch));
    co_await std::move(request);
}

QCoro::Task<qint64> DatabaseHelper::insertOfflineOrder(SqlRow order) {
    SqlDatabase *db = co_await database();
    auto request = db->insert("offline_orders", order);
    co_return co_await std::move(request);
}

// Oldest first. Orders that are syncing or failed are left out, so an order already claimed is not
// offered again.
QCoro::Task<SqlRows> DatabaseHelper::getPendingOfflineOrders() {
    SqlDatabase *db = co_await database();
    SqlQuery query;
    query.where = "status = 'pending'";
    query.orderBy = "created_at ASC";
    auto request = db->query("offline_orders", query);
    co_return co_await std::move(request);
}

// Sets the status whatever it was before. To take an order for sending use claimOfflineOrder,
// which checks the old status.
QCoro::Task<void> DatabaseHelper::updateOfflineOrderStatus(qint64 id, QString status) {
    SqlDatabase *db = co_await database();
    SqlRow values = row({{"status", text(status)}});
    auto request = db->update("offline_orders", std::move(values), "id = ?", one(id));
    co_await std::move(request);
}

// Removes the row and leaves its notes; completeOfflineOrder removes both.
QCoro::Task<void> DatabaseHelper::deleteOfflineOrder(qint64 id) {
    SqlDatabase *db = co_await database();
    auto request = db->remove("offline_orders", "id = ?", one(id));
    co_await std::move(request);
}

// The test for pending and the change to syncing are one statement, so of two attempts on the same
// order just one finds it pending. That one changes 1 row and gets true; the other changes 0 and
// gets false, as does a claim on an id that does not exist.
QCoro::Task<bool> DatabaseHelper::claimOfflineOrder(qint64 id) {
    SqlDatabase *db = co_await database();
    SqlArgs where = one(id);
    where.push_back(std::string("pending"));
    auto request = db->update("offline_orders", row({{"status", std::string("syncing")}}),
                              "id = ? AND status = ?", std::move(where));
    co_return co_await std::move(request) == 1;
}

// Puts orders left in syncing, for example by a program that ended midway, back in the queue. It
// cannot tell them from orders being sent at that moment, so it belongs where no replay is
// running.
QCoro::Task<int> DatabaseHelper::resetSyncingOfflineOrders() {
    SqlDatabase *db = co_await database();
    auto request = db->update("offline_orders", row({{"status", std::string("pending")}}), "status = ?",
                              one(std::string("syncing")));
    co_return co_await std::move(request);
}

// Lists the stored orders of any status, oldest first. The reason is looked up by joining the
// failure prefix with the row id, just as failureKey does, and is null for an order that has no
// such note.
QCoro::Task<SqlRows> DatabaseHelper::getUnsentOfflineOrders() {
    SqlDatabase *db = co_await database();
    SqlArgs arguments = one(text(failurePrefix));
    auto request = db->rawQuery("SELECT o.*, (SELECT value FROM pos_options WHERE key = ? || o.id) AS "
                                "failure_reason FROM offline_orders o ORDER BY o.created_at ASC",
                                std::move(arguments));
    co_return co_await std::move(request);
}

// The whole change is described by failureBatch and committed at once.
QCoro::Task<void> DatabaseHelper::failOfflineOrder(qint64 id, QString reason) {
    SqlDatabase *db = co_await database();
    auto request = db->commit(failureBatch(id, reason));
    co_await std::move(request);
}

// Overwrites an earlier placement, as the key can hold one value. markOfflineOrderPaying writes
// the same note but drops the open-cart note along with it.
QCoro::Task<void> DatabaseHelper::setOfflineOrderPlacement(qint64 id, QString orderId) {
    return savePosOption(QString::fromStdString(placementKey(id)), std::move(orderId));
}

// No value means that the order has no placement note.
QCoro::Task<std::optional<QString>> DatabaseHelper::getOfflineOrderPlacement(qint64 id) {
    co_return co_await getPosOption(QString::fromStdString(placementKey(id)));
}

QCoro::Task<void> DatabaseHelper::clearOfflineOrderPlacement(qint64 id) {
    SqlDatabase *db = co_await database();
    auto request = db->remove("pos_options", "key = ?", one(placementKey(id)));
    co_await std::move(request);
}

// Notes the cart opened for an offline order, so a later attempt can find it again. The note ends
// through clearOfflineOrderCart, markOfflineOrderPaying, abandonOfflineOrderCart or
// completeOfflineOrder.
QCoro::Task<void> DatabaseHelper::setOfflineOrderCart(qint64 id, QString orderId) {
    return savePosOption(QString::fromStdString(openCartKey(id)), std::move(orderId));
}

QCoro::Task<std::optional<QString>> DatabaseHelper::getOfflineOrderCart(qint64 id) {
    co_return co_await getPosOption(QString::fromStdString(openCartKey(id)));
}

QCoro::Task<void> DatabaseHelper::clearOfflineOrderCart(qint64 id) {
    SqlDatabase *db = co_await database();
    auto request = db->remove("pos_options", "key = ?", one(openCartKey(id)));
    co_await std::move(request);
}

// The order and its three notes leave in one batch. A note left behind could be taken for that of
// a later order with the same row id.
QCoro::Task<void> DatabaseHelper::completeOfflineOrder(qint64 id) {
    SqlDatabase *db = co_await database();
    SqlBatch batch;
    batch.remove("offline_orders", "id = ?", one(id));
    batch.remove("pos_options", "key = ?", one(placementKey(id)));
    batch.remove("pos_options", "key = ?", one(openCartKey(id)));
    batch.remove("pos_options", "key = ?", one(failureKey(id)));
    auto request = db->commit(std::move(batch));
    co_await std::move(request);
}

// The cart becomes the order being paid: the placement note appears and the open-cart note goes in
// one batch, so the same order id is not left under both roles.
QCoro::Task<void> DatabaseHelper::markOfflineOrderPaying(qint64 id, QString orderId) {
    SqlDatabase *db = co_await database();
    SqlBatch batch;
    batch.insert("pos_options", row({{"key", placementKey(id)}, {"value", text(orderId)}}),
                 SqlConflict::Replace);
    batch.remove("pos_options", "key = ?", one(openCartKey(id)));
    auto request = db->commit(std::move(batch));
    co_await std::move(request);
}

// The new note is keyed by the back-office order id and not by the row id, so it does not depend
// on the offline order staying in the table. Moving it in one batch keeps the cart known
// throughout. Giving up on the same cart twice leaves a single note.
QCoro::Task<void> DatabaseHelper::abandonOfflineOrderCart(qint64 id, QString orderId) {
    SqlDatabase *db = co_await database();
    SqlBatch batch;
    batch.insert("pos_options",
                 row({{"key", noteKey(abandonedCartPrefix, orderId)}, {"value", text(orderId)}}),
                 SqlConflict::Replace);
    batch.remove("pos_options", "key = ?", one(openCartKey(id)));
    auto request = db->commit(std::move(batch));
    co_await std::move(request);
}

// The order is that of the keys as text, so cart "10" comes before cart "9".
QCoro::Task<QStringList> DatabaseHelper::getAbandonedCarts() {
    SqlDatabase *db = co_await database();
    SqlQuery query;
    query.columns = {"value"};
    query.where = notePrefixCondition;
    query.whereArgs = prefixArgs(abandonedCartPrefix);
    query.orderBy = "key ASC";
    auto request = db->query("pos_options", query);
    const SqlRows rows = co_await std::move(request);
    QStringList carts;
    for (const SqlRow &cart : rows)
        carts << columnText(cart, "value");
    co_return carts;
}

// For use once the cart has been dealt with; until then the note keeps hasPendingOfflineWork true.
// Forgetting an unknown cart changes nothing.
QCoro::Task<void> DatabaseHelper::forgetAbandonedCart(QString orderId) {
    SqlDatabase *db = co_await database();
    auto request = db->remove("pos_options", "key = ?", one(noteKey(abandonedCartPrefix, orderId)));
    co_await std::move(request);
}

// Removes the orders whatever their status, unsent sales included. Notes on abandoned carts stay,
// since those carts still wait to be deleted.
QCoro::Task<void> DatabaseHelper::clearOfflineOrders() {
    SqlDatabase *db = co_await database();
    // The notes go with their orders: a later order given a freed row id must not inherit one.
    SqlBatch batch;
    batch.remove("offline_orders");
    batch.remove("pos_options", notePrefixCondition, prefixArgs(placementPrefix));
    batch.remove("pos_options", notePrefixCondition, prefixArgs(openCartPrefix));
    batch.remove("pos_options", notePrefixCondition, prefixArgs(failurePrefix));
    auto request = db->commit(std::move(batch));
    co_await std::move(request);
}

// Replaces the cached list of one type and leaves other types alone; an empty list just clears its
// type. Each entry must carry a value under "data", as the column does not take null. All rows get
// the same stamp.
QCoro::Task<void> DatabaseHelper::saveCheckoutSources(QString type, SqlRows entries) {
    SqlDatabase *db = co_await database();
    const std::string kind = text(type);
    const std::string now = localNow();
    SqlBatch batch;
    batch.remove("checkout_sources_cache", "type = ?", {kind});
    for (const SqlRow &entry : entries)
        batch.insert("checkout_sources_cache",
                     row({{"type", kind}, {"data", json_fields::member(entry, "data")}, {"cached_at", now}}));
    auto request = db->commit(std::move(batch));
    co_await std::move(request);
}

QCoro::Task<QStringList> DatabaseHelper::getCachedCheckoutSources(QString type) {
    SqlDatabase *db = co_await database();
    SqlQuery query;
    query.columns = {"data"};
    query.where = "type = ?";
    query.whereArgs = {text(type)};
    // The ids grow as rows are inserted, so this gives back the order in which the list was saved.
    query.orderBy = "id ASC";
    auto request = db->query("checkout_sources_cache", query);
    const SqlRows rows = co_await std::move(request);
    QStringList data;
    for (const SqlRow &row : rows)
        data << columnText(row, "data");
    co_return data;
}

// The names are taken by value because the coroutine may pause before it uses them, when a
// caller's temporaries would be gone. They go into the statement as written, so they must be fixed
// names and not user input.
QCoro::Task<SqlRows> DatabaseHelper::allRows(std::string table, std::string orderBy) {
    SqlDatabase *db = co_await database();
    SqlQuery query;
    query.orderBy = std::move(orderBy);
    auto request = db->query(table, query);
    co_return co_await std::move(request);
}

// Clears the table and fills it in one batch. An empty list leaves the table empty, and of two
// rows with the same key the later one stays.
QCoro::Task<void> DatabaseHelper::replaceAll(std::string table, SqlRows rows) {
    SqlDatabase *db = co_await database();
    SqlBatch batch;
    batch.remove(table);
    for (SqlRow &row : rows)
        batch.insert(table, std::move(row), SqlConflict::Replace);
    auto request = db->commit(std::move(batch));
    co_await std::move(request);
}

QCoro::Task<void> DatabaseHelper::saveStaffList(SqlRows staff) {
    return replaceAll("pos_staff", std::move(staff));
}

QCoro::Task<void> DatabaseHelper::saveTablesList(SqlRows tables) {
    return replaceAll("pos_tables", std::move(tables));
}

QCoro::Task<SqlRows> DatabaseHelper::getStaffList() {
    return allRows("pos_staff", "username ASC");
}

QCoro::Task<SqlRows> DatabaseHelper::getTablesList() {
    return allRows("pos_tables", "table_number ASC");
}

// One value per key, the newest. The replay's notes pass through here too, so an option must not
// begin with one of their prefixes.
QCoro::Task<void> DatabaseHelper::savePosOption(QString key, QString value) {
    SqlDatabase *db = co_await database();
    SqlRow option = row({{"key", text(key)}, {"value", text(value)}});
    auto request = db->insert("pos_options", std::move(option), SqlConflict::Replace);
    co_await std::move(request);
}

QCoro::Task<std::optional<QString>> DatabaseHelper::getPosOption(QString key) {
    SqlDatabase *db = co_await database();
    SqlQuery query;
    query.where = "key = ?";
    query.whereArgs = {text(key)};
    auto request = db->query("pos_options", query);
    const SqlRows rows = co_await std::move(request);
    // A missing option and a stored null both give no value, while an empty string is given back
    // as it is.
    if (rows.empty() || json_fields::member(rows.front(), "value").is_null())
        co_return std::nullopt;
    co_return columnText(rows.front(), "value");
}

QCoro::Task<void> DatabaseHelper::saveUserPermissions(QList<RoleTabPermission> permissions) {
    SqlDatabase *db = co_await database();
    QList<RoleTabPermission> kept;
    for (const RoleTabPermission &permission : permissions) {
        // A module id of 0 is left out of what is saved.
        if (permission.moduleId == 0)
            continue;
        // A user's roles can name the same module more than once. Entries for modules 5, 5 and 8
        // become two: the first 5 merged with the second, and 8. Without the merge the unique
        // module_id would let the last entry overwrite the earlier one.
        auto same = std::find_if(kept.begin(), kept.end(), [&](const RoleTabPermission &held) {
            return held.moduleId == permission.moduleId;
        });
        if (same == kept.end())
            kept.append(permission);
        else
            *same = same->merge(permission);
    }
    SqlBatch batch;
    // The old permissions go in the same batch, so none from an earlier list remains.
    batch.remove("user_permissions");
    for (const RoleTabPermission &permission : kept)
        batch.insert("user_permissions", permission.toJson(), SqlConflict::Replace);
    auto request = db->commit(std::move(batch));
    co_await std::move(request);
}

// Rebuilds the permissions in order of module id, which need not be the order in which they were
// saved.
QCoro::Task<QList<RoleTabPermission>> DatabaseHelper::getUserPermissions() {
    const SqlRows rows = co_await allRows("user_permissions", "module_id ASC");
    QList<RoleTabPermission> permissions;
    for (const SqlRow &row : rows)
        permissions.append(RoleTabPermission::fromMap(row));
    co_return permissions;
}

QCoro::Task<void> DatabaseHelper::clearUserPermissions() {
    SqlDatabase *db = co_await database();
    auto request = db->remove("user_permissions");
    co_await std::move(request);
}

// Replaces the whole add-on cache. The price column has three decimals, so 1.25 is stored as
// "1.250". The columns and json_data come from the same add-on and must both be written, because
// filters use the first and reading uses the second.
QCoro::Task<void> DatabaseHelper::saveAddons(QList<AddonModel> addons) {
    SqlDatabase *db = co_await database();
    SqlBatch batch;
    batch.remove("addons_cache");
    for (const AddonModel &addon : addons) {
        batch.insert("addons_cache",
                     row({{"id", addon.id},
                          {"addons_name", text(addon.title)},
                          {"addons_name_ar", text(addon.title_ar)},
                          {"addons_description", text(addon.description)},
                          {"addons_description_ar", text(addon.description_ar)},
                          {"addons_amount", text(json_fields::fixed(addon.price, 3))},
                          {"addons_min", addon.min},
                          {"addons_max", addon.max},
                          {"addon_group_id", addon.addon_group_id},
                          {"status", addon.status},
                          {"json_data", addon.toJson().dump()}}),
                     SqlConflict::Replace);
    }
    auto request = db->commit(std::move(batch));
    co_await std::move(request);
}

QCoro::Task<QList<AddonModel>> DatabaseHelper::getCachedAddons(std::optional<QString> search,
                                                               std::optional<qint64> status) {
    SqlDatabase *db = co_await database();
    SqlQuery query;
    // Conditions and arguments are added in the same order, since the question marks are filled by
    // position. A search for "tea" with status 1 gives the name condition, " AND " and the status
    // condition, with the pattern bound twice and then 1. A search of blanks alone is treated as
    // none.
    std::vector<std::string> conditions;
    if (search && !search->trimmed().isEmpty()) {
        // The brackets matter: AND binds more tightly than OR, so without them the status would
        // apply just to the Arabic name.
        conditions.push_back("(addons_name LIKE ? ESCAPE '\\' OR addons_name_ar LIKE ? ESCAPE '\\')");
        const std::string pattern = likePattern(search->trimmed());
        query.whereArgs.push_back(pattern);
        query.whereArgs.push_back(pattern);
    }
    if (status) {
        conditions.push_back("status = ?");
        query.whereArgs.push_back(*status);
    }
    // With no condition the clause stays empty and the whole cache is read.
    for (size_t i = 0; i < conditions.size(); ++i)
        query.where += (i ? " AND " : "") + conditions[i];
    query.orderBy = "id ASC";
    auto request = db->query("addons_cache", query);
    const SqlRows rows = co_await std::move(request);
    QList<AddonModel> addons;
    for (const SqlRow &row : rows)
        addons.append(addonFromRow(row));
    co_return addons;
}

// The two flags name one of four separate lists, and only that list is replaced. Saving the
// archived orders thus leaves the current ones and the drafts as they were.
QCoro::Task<void> DatabaseHelper::saveOrderHistoryCache(QList<OrderHistoryItem> items, bool isArchived,
                                                        bool isDraft) {
    SqlDatabase *db = co_await database();
    SqlBatch batch;
    batch.remove("order_history_cache", "is_archived = ? AND is_draft = ?",
                 {flag(isArchived), flag(isDraft)});
    for (const OrderHistoryItem &item : items) {
        batch.insert("order_history_cache",
                     row({{"id", item.id},
                          {"unique_id", text(item.uniqueId)},
                          {"is_archived", flag(isArchived)},
                          {"is_draft", flag(isDraft)},
                          {"json_data", item.toJson().dump()},
                          {"created_at", text(item.createdAt)}}),
                     SqlConflict::Replace);
    }
    auto request = db->commit(std::move(batch));
    co_await std::move(request);
}

QCoro::Task<QList<OrderHistoryItem>> DatabaseHelper::getCachedOrderHistory(bool isArchived, QString search,
                                                                           bool isDraft) {
    SqlDatabase *db = co_await database();
    SqlQuery query;
    query.where = "is_archived = ? AND is_draft = ?";
    query.whereArgs = {flag(isArchived), flag(isDraft)};
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty()) {
        // The JSON is searched as raw text, so a search can reach any stored field, such as a
        // customer's name, and also matches the names of the fields. The brackets keep the search
        // within the chosen list.
        query.where += " AND (unique_id LIKE ? ESCAPE '\\' OR json_data LIKE ? ESCAPE '\\')";
        query.whereArgs.push_back(likePattern(trimmed));
        query.whereArgs.push_back(likePattern(trimmed));
    }
    query.orderBy = "id DESC";
    auto request = db->query("order_history_cache", query);
    const SqlRows rows = co_await std::move(request);
    QList<OrderHistoryItem> items;
    for (const SqlRow &row : rows) {
        // Each row has its own try, so an order that cannot be read is logged and left out while
        // the others are still returned.
        try {
            const auto decoded = json_fields::parse(columnText(row, "json_data"));
            if (!decoded)
                throw json_fields::ReadError("the stored text is not JSON");
            items.append(
                OrderHistoryItem::fromJson(json_fields::requireObject(*decoded, "The stored order")));
        } catch (const std::exception &error) {
            qCWarning(lcDatabase).noquote()
                << "Error decoding cached order history item: " + errorText(error);
        }
    }
    co_return items;
}

// Stores the groups as one JSON list under the key, in place of an earlier report with that key.
// An empty report is stored as "[]" and is later read back as an empty list.
QCoro::Task<void> DatabaseHelper::saveReportCache(QString cacheKey, QList<ReportGroupModel> groups) {
    SqlDatabase *db = co_await database();
    Json list = Json::array();
    for (const ReportGroupModel &group : groups)
        list.push_back(group.toJson());
    SqlRow entry =
        row({{"cache_key", text(cacheKey)}, {"json_data", list.dump()}, {"cached_at", localNow()}});
    auto request = db->insert("reports_cache", std::move(entry), SqlConflict::Replace);
    co_await std::move(request);
}

// No value means there is nothing to show from the cache, either because no report is stored under
// the key or because its text could not be read. An empty list is different: it is a stored report
// with no groups.
QCoro::Task<std::optional<QList<ReportGroupModel>>> DatabaseHelper::getCachedReport(QString cacheKey) {
    SqlDatabase *db = co_await database();
    SqlQuery query;
    query.where = "cache_key = ?";
    query.whereArgs = {text(cacheKey)};
    query.limit = 1;
    auto request = db->query("reports_cache", query);
    const SqlRows rows = co_await std::move(request);
    if (rows.empty())
        co_return std::nullopt;
    try {
        const auto decoded = json_fields::parse(columnText(rows.front(), "json_data"));
        if (!decoded || !decoded->is_array())
            throw json_fields::ReadError("the stored report is not a JSON list");
        QList<ReportGroupModel> groups;
        // The groups are taken together or not at all: one that cannot be read throws, and the
        // whole report is given up, so a report with missing groups is not shown as complete.
        for (const Json &group : *decoded)
            groups.append(ReportGroupModel::fromJson(json_fields::requireObject(group, "A report group")));
        co_return groups;
    } catch (const std::exception &error) {
        qCWarning(lcDatabase).noquote() << "Error decoding cached report: " + errorText(error);
    }
    co_return std::nullopt;
}
