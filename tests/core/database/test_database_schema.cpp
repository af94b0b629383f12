/*
 * Checks how the SQLite file behind DatabaseHelper is created, upgraded and opened, and how its
 * commits are synced. The tests either start without tables or first run a script from oldSchema()
 * that builds a file as an earlier version left it. Awaiting DatabaseHelper::instance().database()
 * then triggers the open, and the resulting file is compared with expectedSchema(). The helper is
 * one shared instance, so the state has to be reset between tests, and a fixture has to be written
 * before the first open.
 */
#include "core/database/database_helper.h"
#include "core/database/product_columns.h"
#include "core/json_fields/json_fields.h"
#include "database_test_support.h"
#include "support/test_support.h"

#include <QtTest>

using namespace database_testing;

namespace {

// Every table of version 13: "name type notnull default pk" per column, in order of creation.
const QMap<QString, QStringList> &expectedSchema() {
    // A dash stands for no default, and a default is kept as its SQL text, hence the quotes in
    // 'pending'. So "addon_available INTEGER 1 0 0" is NOT NULL with default 0 and outside the
    // primary key. The last number is the position within the key: order_history_cache counts 1,
    // 2, 3 because id, is_archived and is_draft form its key together.
    static const QMap<QString, QStringList> schema{
        {"categories",
         {"id INTEGER 0 - 1", "name TEXT 1 - 0", "name_ar TEXT 1 - 0", "image TEXT 0 - 0", "thumb TEXT 0 - 0",
          "encode_image TEXT 0 - 0", "is_active TEXT 1 - 0", "priority INTEGER 1 - 0", "seo TEXT 0 - 0",
          "created_date TEXT 0 - 0", "modified_date TEXT 0 - 0"}},
        {"products",
         {"id INTEGER 0 - 1",
          "item_code TEXT 0 - 0",
          "sku_no TEXT 0 - 0",
          "title TEXT 1 - 0",
          "title_ar TEXT 1 - 0",
          "price REAL 1 - 0",
          "is_offer TEXT 1 - 0",
          "offer_price REAL 1 - 0",
          "min INTEGER 1 - 0",
          "max INTEGER 1 - 0",
          "image TEXT 0 - 0",
          "thumb TEXT 0 - 0",
          "category_id INTEGER 1 - 0",
          "main_recipe_id INTEGER 1 - 0",
          "description TEXT 0 - 0",
          "description_ar TEXT 0 - 0",
          "seo TEXT 0 - 0",
          "is_active TEXT 1 - 0",
          "is_delete TEXT 1 - 0",
          "created_date TEXT 0 - 0",
          "modified_date TEXT 0 - 0",
          "barcode_type TEXT 0 - 0",
          "barcode_image TEXT 0 - 0",
          "barcode_item TEXT 0 - 0",
          "product_pos_type TEXT 0 - 0",
          "quantity TEXT 0 - 0",
          "min_quantity TEXT 0 - 0",
          "product_qty_type TEXT 0 - 0",
          "all_quantity TEXT 0 - 0",
          "num_sold INTEGER 0 - 0",
          "description_en TEXT 0 - 0",
          "product_type TEXT 0 - 0",
          "addon_available INTEGER 1 0 0",
          "addons TEXT 0 - 0",
          "product_item_type TEXT 0 - 0",
          "product_brand TEXT 0 - 0",
          "product_attributes TEXT 0 - 0",
          "variations_json TEXT 0 - 0",
          "gallery_json TEXT 0 - 0",
          "brand_json TEXT 0 - 0",
          "display_price TEXT 0 - 0"}},
        {"cart_offline",
         {"id INTEGER 0 - 1", "action_type TEXT 1 - 0", "product_id INTEGER 1 - 0", "quantity INTEGER 1 - 0",
          "cart_item_id TEXT 0 - 0", "order_id TEXT 0 - 0", "addon_ids TEXT 0 - 0", "addon_qtys TEXT 0 - 0",
          "special_request TEXT 0 - 0", "payload TEXT 0 - 0", "created_at TEXT 1 - 0",
          "variation_id INTEGER 0 - 0", "variation_attributes TEXT 0 - 0", "variation_sku TEXT 0 - 0",
          "variation_image TEXT 0 - 0"}},
        {"offline_orders",
         {"id INTEGER 0 - 1", "action_type TEXT 1 - 0", "cart_snapshot TEXT 1 - 0",
          "payment_method TEXT 0 - 0", "order_by TEXT 0 - 0", "discount_type TEXT 0 - 0",
          "discount_value REAL 0 - 0", "order_source_payload TEXT 0 - 0", "status TEXT 0 'pending' 0",
          "created_at TEXT 1 - 0", "branch_id TEXT 0 - 0", "order_id TEXT 0 - 0",
          "may_be_paid INTEGER 1 0 0"}},
        {"checkout_sources_cache",
         {"id INTEGER 0 - 1", "type TEXT 1 - 0", "data TEXT 1 - 0", "cached_at TEXT 1 - 0"}},
        {"pos_staff", {"id INTEGER 0 - 1", "username TEXT 1 - 0"}},
        {"pos_tables",
         {"id INTEGER 0 - 1", "table_number TEXT 1 - 0", "table_type TEXT 0 - 0", "is_active TEXT 0 - 0"}},
        {"pos_options", {"key TEXT 0 - 1", "value TEXT 1 - 0"}},
        {"user_permissions",
         {"id INTEGER 0 - 1", "permission_id INTEGER 0 - 0", "role_id INTEGER 0 - 0", "role_name TEXT 0 - 0",
          "module_id INTEGER 0 - 0", "module_name TEXT 0 - 0", "can_view INTEGER 1 0 0",
          "can_add INTEGER 1 0 0", "can_edit INTEGER 1 0 0", "can_delete INTEGER 1 0 0"}},
        {"addons_cache",
         {"id INTEGER 0 - 1", "addons_name TEXT 0 - 0", "addons_name_ar TEXT 0 - 0",
          "addons_description TEXT 0 - 0", "addons_description_ar TEXT 0 - 0", "addons_amount TEXT 0 - 0",
          "addons_min INTEGER 0 - 0", "addons_max INTEGER 0 - 0", "addon_group_id INTEGER 0 - 0",
          "status INTEGER 0 - 0", "json_data TEXT 0 - 0"}},
        {"order_history_cache",
         {"id INTEGER 0 - 1", "unique_id TEXT 0 - 0", "is_archived INTEGER 0 0 2", "is_draft INTEGER 0 0 3",
          "json_data TEXT 1 - 0", "created_at TEXT 0 - 0"}},
        {"reports_cache", {"cache_key TEXT 0 - 1", "json_data TEXT 1 - 0", "cached_at TEXT 1 - 0"}},
    };
    // QMap iterates in ascending key order whatever the order above, so keys() gives the table
    // names alphabetically and tables() has to return them the same way.
    return schema;
}

QStringList sortedNames(const QStringList &info) {
    // Cuts each description at its first space, so "price REAL 1 - 0" becomes "price". Sorting
    // takes the column position out of the comparison, which upgraded tables need because SQLite
    // appends an added column at the end.
    QStringList names;
    for (const QString &column : info)
        names << column.section(QLatin1Char(' '), 0, 0);
    names.sort();
    return names;
}

// Schemas of older versions, as far as the upgrade steps tell them apart: each lacks what a later
// step adds. Each fixture holds one product row and one queued cart action.
QString oldSchema(int version) {
    // The column list stays open, without its closing bracket, so that the version checks below
    // can append to it. Version 9, for instance, gets the additions of 4, 5 and 9 but not
    // product_qty_type. No version gets display_price, so finding it after an open proves that the
    // open added it.
    QString products =
        "CREATE TABLE products (id INTEGER PRIMARY KEY, item_code TEXT, sku_no TEXT, title TEXT "
        "NOT NULL, title_ar TEXT NOT NULL, price REAL NOT NULL, is_offer TEXT NOT NULL, "
        "offer_price REAL NOT NULL, min INTEGER NOT NULL, max INTEGER NOT NULL, image TEXT, thumb "
        "TEXT, category_id INTEGER NOT NULL, main_recipe_id INTEGER NOT NULL, description TEXT, "
        "description_ar TEXT, seo TEXT, is_active TEXT NOT NULL, is_delete TEXT NOT NULL, "
        "created_date TEXT, modified_date TEXT, barcode_type TEXT, barcode_image TEXT, "
        "barcode_item TEXT, product_pos_type TEXT, quantity TEXT, min_quantity TEXT, "
        "all_quantity TEXT, product_type TEXT";
    if (version >= 4)
        products += ", num_sold INTEGER, description_en TEXT";
    if (version >= 5)
        products += ", addon_available INTEGER, addons TEXT";
    if (version >= 9)
        products += ", product_item_type TEXT, product_brand TEXT, product_attributes TEXT, variations_json "
                    "TEXT, gallery_json TEXT, brand_json TEXT";
    if (version >= 11)
        products += ", product_qty_type TEXT";
    products += ");\n";
    // The INSERT names only columns that every fixture version has, and gives a value to each NOT
    // NULL one, so the same statement fits all versions.
    QString sql =
        "CREATE TABLE categories (id INTEGER PRIMARY KEY, name TEXT NOT NULL, name_ar TEXT NOT NULL, "
        "image TEXT, thumb TEXT, encode_image TEXT, is_active TEXT NOT NULL, priority INTEGER NOT NULL, "
        "seo TEXT, created_date TEXT, modified_date TEXT);\n" +
        products +
        "CREATE INDEX idx_products_category ON products (category_id);\n"
        "INSERT INTO products (id, title, title_ar, price, is_offer, offer_price, min, max, category_id, "
        "main_recipe_id, is_active, is_delete) VALUES (1, 'Tea', 'شاي', 1, 'no', 0, 0, 0, 2, 0, 'yes', "
        "'no');\n";
    // Version 2 has no cart table at all, therefore no queued action whose survival could be
    // checked.
    if (version >= 3) {
        QString cart =
            "CREATE TABLE cart_offline (id INTEGER PRIMARY KEY AUTOINCREMENT, action_type TEXT NOT "
            "NULL, product_id INTEGER NOT NULL, quantity INTEGER NOT NULL, cart_item_id TEXT, order_id "
            "TEXT, addon_ids TEXT, addon_qtys TEXT, special_request TEXT, created_at TEXT NOT NULL";
        if (version >= 6)
            cart += ", payload TEXT";
        if (version >= 9)
            cart +=
                ", variation_id INTEGER, variation_attributes TEXT, variation_sku TEXT, variation_image TEXT";
        // Closes the column list and queues one action. The id is left to AUTOINCREMENT, and the
        // columns of versions 6 and 9 stay NULL.
        sql += cart + ");\nINSERT INTO cart_offline (action_type, product_id, quantity, created_at) VALUES "
                      "('add', 1, 2, '2026-01-01T10:00:00.000Z');\n";
    }
    // These offline orders lack branch_id, order_id and may_be_paid in all fixtures, and no row is
    // inserted, so an order found later was written by the test itself.
    if (version >= 7)
        sql +=
            "CREATE TABLE offline_orders (id INTEGER PRIMARY KEY AUTOINCREMENT, action_type TEXT NOT NULL, "
            "cart_snapshot TEXT NOT NULL, payment_method TEXT, order_by TEXT, discount_type TEXT, "
            "discount_value REAL, order_source_payload TEXT, status TEXT DEFAULT 'pending', created_at TEXT "
            "NOT NULL);\nCREATE TABLE checkout_sources_cache (id INTEGER PRIMARY KEY AUTOINCREMENT, type "
            "TEXT "
            "NOT NULL, data TEXT NOT NULL, cached_at TEXT NOT NULL);\n";
    if (version >= 8)
        sql +=
            "CREATE TABLE pos_staff (id INTEGER PRIMARY KEY, username TEXT NOT NULL);\n"
            "CREATE TABLE pos_tables (id INTEGER PRIMARY KEY, table_number TEXT NOT NULL, table_type TEXT, "
            "is_active TEXT);\nCREATE TABLE pos_options (key TEXT PRIMARY KEY, value TEXT NOT NULL);\n";
    if (version >= 12)
        sql += "CREATE TABLE user_permissions (id INTEGER PRIMARY KEY AUTOINCREMENT, permission_id INTEGER, "
               "role_id INTEGER, role_name TEXT, module_id INTEGER UNIQUE, module_name TEXT, can_view "
               "INTEGER NOT "
               "NULL DEFAULT 0, can_add INTEGER NOT NULL DEFAULT 0, can_edit INTEGER NOT NULL DEFAULT 0, "
               "can_delete INTEGER NOT NULL DEFAULT 0);\n";
    // The version is stamped last, after all tables exist. The test for a newer file replaces this
    // statement by its exact text, so a change of wording here has to be made there too.
    return sql + QStringLiteral("PRAGMA user_version = %1;\n").arg(version);
}

} // namespace

// Qt Test runs each private slot as a test, apart from init, cleanupTestCase and the slot ending
// in _data, which supplies rows to its namesake. A failed QCOMPARE or QVERIFY returns from the
// slot at once, so later checks in it do not run.
class TestDatabaseSchema : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and before each data row. The fixtures use CREATE TABLE without IF NOT
    // EXISTS, so a table left over from the previous test would make them fail.
    void init() { resetDatabase(); }
    void cleanupTestCase() { resetDatabase(); }

    void theFileIsInTheApplicationSupportFolder() {
        const QString path = awaitTask(DbPlatformService::getDatabasePath());
        QCOMPARE(path, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/valdrin_pos.db");
    }

    void aNewFileHasExactlyTheVersion13Schema() {
        // The returned handle is not needed here; the call is made for its effect of creating the
        // file.
        awaitTask(DatabaseHelper::instance().database());
        QVERIFY(QFile::exists(databasePath()));
        QCOMPARE(userVersion(), 13);
        QCOMPARE(tables(), QStringList(expectedSchema().keys()));
        // Both iterators must come from the same map, which holds because expectedSchema() returns
        // a reference to one static object. On a new file the full descriptions are compared,
        // including the column order.
        for (auto it = expectedSchema().begin(); it != expectedSchema().end(); ++it)
            QCOMPARE(tableInfo(it.key()), it.value());
        // SQLite stores NULL as the sql of indexes it makes itself for UNIQUE and PRIMARY KEY
        // constraints, such as the text key of reports_cache. The filter leaves only those made by
        // CREATE INDEX.
        QCOMPARE(
            sqliteTool("SELECT name || ' ' || tbl_name FROM sqlite_master WHERE type='index' AND sql IS NOT "
                       "NULL;"),
            QStringLiteral("idx_products_category products"));
        QCOMPARE(sqliteTool("SELECT name FROM pragma_index_info('idx_products_category');"),
                 QStringLiteral("category_id"));
    }

    // Every record that writes a product row writes these columns, so they are the table's.
    void theProductColumnsAreTheProductsTable() {
        awaitTask(DatabaseHelper::instance().database());
        QStringList columns;
        for (const char *column : productColumns)
            columns.append(QString::fromUtf8(column));
        // Both sides are sorted lists, so the order in productColumns is free, but a missing,
        // extra or repeated name fails the comparison.
        columns.sort();
        QCOMPARE(columnNames(QStringLiteral("products")), columns);
    }

    void olderFilesUpgradeToTheSameColumns_data() {
        // The rows cover three different starts: version 2 without a cart queue, version 9 with a
        // queue but a catalogue that is dropped, and version 12, one version behind, where the
        // product row has to survive.
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("productsKept");
        QTest::newRow("version 2") << 2 << false;
        QTest::newRow("version 9") << 9 << false;
        QTest::newRow("version 12") << 12 << true;
    }

    void olderFilesUpgradeToTheSameColumns() {
        QFETCH(int, version);
        QFETCH(bool, productsKept);
        // Creating tables, inserting rows and setting the version print nothing, so output here
        // means the fixture script went wrong.
        QCOMPARE(sqliteTool(oldSchema(version)), QString());
        QCOMPARE(userVersion(), version);

        awaitTask(DatabaseHelper::instance().database());

        QCOMPARE(userVersion(), 13);
        // The AUTOINCREMENT tables make SQLite add its own sqlite_sequence table, which the
        // expected map does not list, so tables() has to leave it out.
        QCOMPARE(tables(), QStringList(expectedSchema().keys()));
        // Only names are compared, since an upgraded table may differ from a new one in column
        // order and constraints. In the version 12 fixture addon_available is nullable and has no
        // default, while a new file declares it NOT NULL with default 0.
        for (auto it = expectedSchema().begin(); it != expectedSchema().end(); ++it)
            QCOMPARE(columnNames(it.key()), sortedNames(it.value()));
        // Below version 10 the cached catalogue goes; the next fetch fills it again.
        QCOMPARE(sqliteTool("SELECT count(*) FROM products;").toInt(), productsKept ? 1 : 0);
        // Queued work is never lost to an upgrade.
        if (version >= 3)
            QCOMPARE(sqliteTool("SELECT count(*) FROM cart_offline;").toInt(), 1);
        // An offline order stored afterwards keeps its branch.
        awaitTask(
            DatabaseHelper::instance().insertOfflineOrder(SqlRow{{"action_type", "place_order"},
                                                                 {"cart_snapshot", "[]"},
                                                                 {"status", "pending"},
                                                                 {"created_at", "2026-01-01T10:00:00.000Z"},
                                                                 {"branch_id", "4"},
                                                                 {"order_id", "5004"},
                                                                 {"may_be_paid", 1}}));
        // The tool separates columns with a bar. Exactly one line is expected because the fixtures
        // insert no offline order.
        QCOMPARE(sqliteTool("SELECT branch_id, order_id, may_be_paid FROM offline_orders;"),
                 QStringLiteral("4|5004|1"));
    }

    void aSecondOpenRunsNoStepAgain() {
        awaitTask(DatabaseHelper::instance().database());
        // Taken before the close, so that a step repeated by the second open would show as a
        // changed column list or as an error from adding a column twice.
        const QStringList before = tableInfo("products");
        awaitTask(DatabaseHelper::instance().close());
        awaitTask(DatabaseHelper::instance().database());
        QCOMPARE(tableInfo("products"), before);
        QCOMPARE(userVersion(), 13);
    }

    void aNewerFileIsOpenedAsItIsAndLogged() {
        // Builds the tables of version 12 but stamps them 14. That leaves display_price and
        // reports_cache absent, so the checks below can tell that the open added them.
        QCOMPARE(sqliteTool(oldSchema(12).replace("PRAGMA user_version = 12", "PRAGMA user_version = 14")),
                 QString());
        // Has to exist before the open, because the message is logged during it.
        testing_support::LogCapture log;
        awaitTask(DatabaseHelper::instance().database());
        // The version must not be lowered to 13, or the newer program would repeat its upgrade
        // steps on this file.
        QCOMPARE(userVersion(), 14);
        QVERIFY(log.contains("newer than 13"));
        // Only the open step ran: it adds what the operations need, the upgrade's tables come from it too.
        QVERIFY(columnNames("products").contains("display_price"));
        QVERIFY(tables().contains("reports_cache"));
        QCOMPARE(sqliteTool("SELECT count(*) FROM products;").toInt(), 1);
    }

    void aFailedCreateLeavesNoVersionAndIsTriedAgain() {
        // A file without a version whose tables exist makes the create step fail.
        QCOMPARE(sqliteTool("CREATE TABLE products (id INTEGER PRIMARY KEY);"), QString());
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(DatabaseHelper::instance().database()));
        // A file that was never stamped reports 0. If the failed step had set a version, the next
        // open would take the file for a finished one.
        QCOMPARE(userVersion(), 0);
        // Tables the step made before it failed would show up here, so this proves that they were
        // rolled back.
        QCOMPARE(tables(), QStringList{"products"});
        // Removing the file takes the conflicting table away. The same helper instance must then
        // start a fresh attempt instead of handing back the earlier failure.
        QFile::remove(databasePath());
        awaitTask(DatabaseHelper::instance().database());
        QCOMPARE(userVersion(), 13);
    }

    void usesArrivingDuringTheFirstOpenShareOneHandle() {
        // Both calls are made before either result is awaited, so the second cannot count on an
        // open that has already finished.
        auto first = DatabaseHelper::instance().database();
        auto second = DatabaseHelper::instance().database();
        SqlDatabase *a = awaitTask(std::move(first));
        SqlDatabase *b = awaitTask(std::move(second));
        QCOMPARE(a, b);
    }

    void everyCommitIsSyncedExceptACatalogueReplacement() {
        SqlDatabase *db = awaitTask(DatabaseHelper::instance().database());
        const auto pragma = [db](std::string name) {
            return awaitTask(db->run([name](SqlConnection &connection) {
                return json_fields::textForm(connection.query("PRAGMA " + name).front().begin().value());
            }));
        };
        QCOMPARE(pragma("journal_mode"), QStringLiteral("wal"));
        // In SQLite 2 is FULL, which in WAL mode syncs the log at each commit. The 1 expected
        // during a replacement is NORMAL, which syncs at checkpoints, so a power cut may undo the
        // latest commits without damaging the file. That is acceptable for a catalogue that can be
        // fetched again.
        const QString full = QStringLiteral("2");
        QCOMPARE(pragma("synchronous"), full);
        QString during;
        // The level is read inside the transaction body, the only place where the lower value can
        // be seen. SQLite does not allow this setting to change within a transaction, so it has to
        // be lowered before the transaction begins and restored after it ends. Capturing during by
        // reference works because awaitTask waits for the result.
        awaitTask(db->run([&during](SqlConnection &connection) {
            connection.replaceableTransaction([&] {
                during =
                    json_fields::textForm(connection.query("PRAGMA synchronous").front().begin().value());
            });
        }));
        QCOMPARE(during, QStringLiteral("1"));
        QCOMPARE(pragma("synchronous"), full);
        // A replacement that fails leaves the next commits synced as well.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(db->run([](SqlConnection &connection) {
                                     connection.replaceableTransaction(
                                         [] { throw std::runtime_error("the page cannot be written"); });
                                 })));
        // The exception leaves through replaceableTransaction, which has to restore the level on
        // that path too. Otherwise later writes on this connection, such as queued orders, would
        // commit at the lower level.
        QCOMPARE(pragma("synchronous"), full);
    }

    void aColumnNamedTwiceKeepsItsFirstValue() {
        SqlDatabase *db = awaitTask(DatabaseHelper::instance().database());
        // Three columns are selected but two entries are expected, because a row is looked up by
        // name. The second a, with value 2, must neither replace the 1 nor add an entry.
        const SqlRows rows = awaitTask(db->rawQuery("SELECT 1 AS a, 2 AS a, 3 AS b"));
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows.front().size(), size_t(2));
        QCOMPARE(rows.front().at("a").get<int>(), 1);
        QCOMPARE(rows.front().at("b").get<int>(), 3);
    }
};

// Generates a main() with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestDatabaseSchema)
#include "test_database_schema.moc"
