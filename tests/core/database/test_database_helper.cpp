/*
 * Checks the local database through the calls of DatabaseHelper and, where the stored form
 * matters, through raw SQL or the sqlite3 tool on the same file. Small builders make rows and
 * models with plain defaults, so a test spells out only the fields it is about. The tests share
 * one helper instance and one file path but no data, because the file is removed before each of
 * them; expected row ids such as 1 and 2 rest on that. The helper's calls give tasks, and
 * awaitTask waits for their results, so steps run one after another except in the test that starts
 * many tasks before waiting for the first.
 */
#include "core/database/database_helper.h"
#include "core/platform/database/sql_columns.h"
#include "database_test_support.h"
#include "support/test_support.h"

#include <QtTest>

#include <cmath>
#include <memory>

using namespace database_testing;
using json_fields::Json;

namespace {

DatabaseHelper &db() {
    return DatabaseHelper::instance();
}

// The created date decides the place in the lists, which come newest first. The row leaves out
// sku_no and quantity, so tests can add the one or update the other and see what a column that was
// not given reads as.
SqlRow product(qint64 id, qint64 category, const char *title, const char *created, const char *titleAr = "") {
    return SqlRow{{"id", id},
                  {"title", title},
                  {"title_ar", titleAr},
                  {"price", 1.5},
                  {"is_offer", "no"},
                  {"offer_price", 0.0},
                  {"min", 0},
                  {"max", 0},
                  {"category_id", category},
                  {"main_recipe_id", 0},
                  {"is_active", "yes"},
                  {"is_delete", "no"},
                  {"created_date", created},
                  {"addon_available", 0}};
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as the
// selection. A row without an id makes at() throw instead of being passed over.
std::vector<qint64> ids(const SqlRows &rows) {
    std::vector<qint64> result;
    for (const SqlRow &row : rows)
        result.push_back(row.at("id").get<qint64>());
    return result;
}

// std::int64_t and qint64 can be different types of the same width, for example long and long
// long, and vectors of them do not compare with each other. Copying into qint64 lets both kinds of
// result be checked against the same expected list.
std::vector<qint64> ids(const std::vector<std::int64_t> &found) {
    return std::vector<qint64>(found.cbegin(), found.cend());
}

// The ids of the rows readProductsWithIds hands over, in the order it hands them.
std::vector<qint64> idsReadWith(const std::vector<std::int64_t> &wanted) {
    // The callback holds its own share of the vector, so the vector lives as long as the callback
    // does, whoever keeps it. The copy is returned only after the task has finished and the rows
    // have been handed over.
    auto read = std::make_shared<std::vector<qint64>>();
    awaitTask(db().readProductsWithIds(
        wanted, [read](const SqlColumns &row) { read->push_back(row.row()["id"].get<qint64>()); }));
    return *read;
}

// The queue is sorted by the creation time, so a test sets the order with this text alone. The
// times share one fixed-width form, which makes their text order the same as their time order.
SqlRow cartAction(const char *createdAt, const char *type = "add") {
    return SqlRow{{"action_type", type}, {"product_id", 7}, {"quantity", 1}, {"created_at", createdAt}};
}

// The cart is stored as JSON text inside one column, and the branch is given as text too; a later
// test checks that "3" comes back as text and not as a number.
SqlRow offlineOrder(const char *createdAt, const char *status = "pending") {
    return SqlRow{{"action_type", "place_order"}, {"cart_snapshot", R"([{"price":1.5,"quantity":2}])"},
                  {"payment_method", "cash"},     {"status", status},
                  {"created_at", createdAt},      {"branch_id", "3"}};
}

// The two payments add up to the total, 1.25 + 2.0 = 3.25. These amounts are exact in binary, so
// whole items can be compared for equality after a trip through the stored JSON.
OrderHistoryItem order(qint64 id, const char *uniqueId, const char *customer) {
    OrderHistoryItem item;
    item.id = id;
    item.uniqueId = uniqueId;
    item.name = customer;
    item.total = 3.25;
    item.createdAt = "2026-03-01 10:00";
    item.splitPayments = {PaymentDetail{"Cash", 1.25}, PaymentDetail{"Knet", 2.0}};
    return item;
}

// Only the module, two of the rights and the role name vary. The role id stays 2 even for
// different role names, so a merge of two roles is seen in the names and rights, not in the id.
RoleTabPermission permission(qint64 module, bool view, bool add, const char *role) {
    RoleTabPermission p;
    p.moduleId = module;
    p.moduleName = "Orders";
    p.roleName = role;
    p.roleId = 2;
    p.canView = view;
    p.canAdd = add;
    return p;
}

} // namespace

class TestDatabaseHelper : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each row of a data table, so
    // rows of one table cannot see each other's products. Closing the handle comes with it, as an
    // open connection would go on using the removed file.
    void init() { resetDatabase(); }
    void cleanupTestCase() { resetDatabase(); }

    void productsAreFilteredOrderedAndPaged_data() {
        QTest::addColumn<std::optional<qint64>>("category");
        QTest::addColumn<std::optional<qint64>>("limit");
        QTest::addColumn<std::optional<qint64>>("offset");
        QTest::addColumn<std::vector<qint64>>("expected");
        // An empty optional stands for an argument that was not given, which is a different case
        // from a given 0.
        const std::optional<qint64> none;
        // The dates are February for 1, January for 2 and March for 3, so newest first gives 3, 1,
        // 2.
        QTest::newRow("no category") << none << none << none << std::vector<qint64>{3, 1, 2};
        // Zero and negative categories mean no filter at all. Were they compared with the column,
        // both rows would expect an empty list, because the products are in categories 1 and 2.
        QTest::newRow("category 0") << std::optional<qint64>(0) << none << none
                                    << std::vector<qint64>{3, 1, 2};
        QTest::newRow("negative category")
            << std::optional<qint64>(-4) << none << none << std::vector<qint64>{3, 1, 2};
        QTest::newRow("category 2") << std::optional<qint64>(2) << none << none << std::vector<qint64>{3, 2};
        QTest::newRow("first page") << none << std::optional<qint64>(2) << none << std::vector<qint64>{3, 1};
        // Of the order 3, 1, 2 the offset skips 3 and 1, so a page of two holds just the one row
        // that is left.
        QTest::newRow("second page") << none << std::optional<qint64>(2) << std::optional<qint64>(2)
                                     << std::vector<qint64>{2};
    }

    void productsAreFilteredOrderedAndPaged() {
        QFETCH(std::optional<qint64>, category);
        QFETCH(std::optional<qint64>, limit);
        QFETCH(std::optional<qint64>, offset);
        QFETCH(std::vector<qint64>, expected);
        awaitTask(
            db().insertProducts({product(1, 1, "Tea", "2026-02-01"), product(2, 2, "Latte", "2026-01-01"),
                                 product(3, 2, "Mocha", "2026-03-01")}));
        QCOMPARE(ids(awaitTask(db().getAllProducts(category, limit, offset))), expected);
    }

    void productSearchMatchesEitherTitleWithTheTextAsPattern_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::vector<qint64>>("expected");
        QTest::newRow("empty text finds all") << "" << std::vector<qint64>{3, 1, 2};
        QTest::newRow("english title") << "att" << std::vector<qint64>{2};
        QTest::newRow("arabic title") << "قهوة" << std::vector<qint64>{3};
        // As a LIKE wildcard the underscore would stand for any one character and "T_a" would find
        // Tea, so the empty result shows that it is taken literally.
        QTest::newRow("underscore is only an underscore") << "T_a" << std::vector<qint64>{};
        // No title has a space before "Tea". A search that trimmed its text would find product 1
        // here, as the add-on search does with its own text.
        QTest::newRow("text is not trimmed") << " Tea" << std::vector<qint64>{};
        QTest::newRow("quotes are only text") << "'; DROP TABLE products; --" << std::vector<qint64>{};
    }

    void productSearchMatchesEitherTitleWithTheTextAsPattern() {
        QFETCH(QString, text);
        QFETCH(std::vector<qint64>, expected);
        awaitTask(
            db().insertProducts({product(1, 1, "Tea", "2026-02-01"), product(2, 2, "Latte", "2026-01-01"),
                                 product(3, 2, "Mocha", "2026-03-01", "قهوة موكا")}));
        QCOMPARE(ids(awaitTask(db().searchProducts(text))), expected);
        // Run for each text, but meant for the one with quotes: the table and its three rows must
        // still be there after the search.
        QCOMPARE(awaitTask(db().getAllProducts()).size(), size_t(3));
    }

    // The search answers from an index of the titles; whatever it finds, the LIKE query over the
    // table finds the same rows in the same order.
    void theSearchFindsWhatTheLikeQueryFinds() {
        // Five products share one date, so the order among equals is tested too. The titles mix
        // upper and lower case, accents, Arabic text and empty Arabic titles, which are the places
        // where an index and LIKE could disagree.
        const std::vector<std::tuple<const char *, const char *, const char *>> catalogue{
            {"Tea", "شاي", "2026-02-01"},
            {"TEA latte", "", "2026-02-01"},
            {"green tea", "شاي أخضر", "2026-02-01"},
            {"Café", "قهوة", "2026-01-01"},
            {"Mocha", "قهوة موكا", "2026-03-01"},
            {"50% off tea", "", "2026-02-01"},
            {"Tea_pot", "", "2026-01-15"},
            {"Iced Tea", "شاي مثلج", "2026-02-01"}};
        SqlRows rows;
        qint64 id = 0;
        for (const auto &[title, titleAr, created] : catalogue)
            rows.push_back(product(++id, 1, title, created, titleAr));
        awaitTask(db().insertProducts(std::move(rows)));
        // Gives the helper's own connection, so the comparison query sees the same data as the
        // search.
        SqlDatabase *database = awaitTask(db().database());
        for (const char *text :
             {"tea", "TEA", "a", "ea L", "شاي", "قهوة", "CAFÉ", "Café", "é", "x", "a p", " ", "\\"}) {
            const QString searched = QString::fromUtf8(text);
            // This query has no ESCAPE clause, so the list above holds no percent sign or
            // underscore: here they would act as wildcards while the search takes them literally.
            // A backslash is plain text to LIKE without that clause. SQLite's LIKE by default
            // ignores case for ASCII letters only, so "CAFÉ" does not match "Café", and the search
            // must differ in the same way.
            const SqlRows byLike = awaitTask(database->rawQuery(
                "SELECT * FROM products WHERE title LIKE ?1 OR title_ar LIKE ?1 ORDER BY created_date DESC",
                {"%" + searched.toStdString() + "%"}));
            QCOMPARE(ids(awaitTask(db().searchProducts(searched))), ids(byLike));
            // The ids alone come in the same order, equal dates included.
            QCOMPARE(ids(awaitTask(db().searchedProductIds(searched))), ids(byLike));
        }
        // A fixed answer, so that the two ways of searching cannot be wrong together unnoticed.
        // Products 1, 2, 3, 6 and 8 share the February date and keep the table's order; 7 is from
        // January and comes last.
        QCOMPARE(ids(awaitTask(db().searchProducts("tea"))), (std::vector<qint64>{1, 2, 3, 6, 8, 7}));
    }

    // Wildcards and the escape character are searched as typed, in the products, the add-ons and the
    // kept history alike.
    void wildcardsAreSearchedAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::vector<qint64>>("expected");
        // The kept history is searched in its whole stored text, whose keys ("unique_id") hold
        // underscores.
        QTest::addColumn<std::vector<qint64>>("expectedOrders");
        using Ids = std::vector<qint64>;
        QTest::newRow("percent") << "%" << Ids{1} << Ids{1};
        // Only "a_b" among the titles has an underscore, while each stored history item has one in
        // its key names, so all five orders are found.
        QTest::newRow("underscore") << "_" << Ids{2} << Ids{1, 2, 3, 4, 5};
        // If the percent sign were a wildcard, "50%" would find "500 ml" as well, which is product
        // 4.
        QTest::newRow("fifty percent") << "50%" << Ids{1} << Ids{1};
        QTest::newRow("percent inside") << "0% o" << Ids{1} << Ids{1};
        QTest::newRow("escape character") << "\\" << Ids{3} << Ids{3};
        // If the typed backslash escaped the underscore, this text would find "a_b". Taken as two
        // plain characters it is in none of the titles, nor in the stored history.
        QTest::newRow("escape then underscore") << "\\_" << Ids{} << Ids{};
        QTest::newRow("plain text still found") << "off" << Ids{1} << Ids{1};
    }

    void wildcardsAreSearchedAsTyped() {
        QFETCH(QString, text);
        QFETCH(std::vector<qint64>, expected);
        QFETCH(std::vector<qint64>, expectedOrders);
        // The ids are the positions plus one, so "50% off" is 1 and "ab" is 5. The last title is
        // the counterpart of "a_b": it lacks the underscore and must not be found by it.
        const std::vector<const char *> titles{"50% off", "a_b", "back\\slash", "500 ml", "ab"};
        SqlRows products;
        QList<AddonModel> addons;
        QList<OrderHistoryItem> history;
        for (size_t i = 0; i < titles.size(); ++i) {
            const qint64 id = qint64(i) + 1;
            products.push_back(product(id, 1, titles[i], "2026-01-01"));
            addons.append(AddonModel{id, titles[i], "", "", "", 0, 2, 1.5, 1, 1, 1});
            // The title becomes the unique id of the order, which puts the same special characters
            // into the JSON text that the history search looks through.
            history.append(order(id, titles[i], "Mariam"));
        }
        awaitTask(db().insertProducts(std::move(products)));
        awaitTask(db().saveAddons(addons));
        awaitTask(db().saveOrderHistoryCache(history, false));

        std::vector<qint64> found = ids(awaitTask(db().searchProducts(text)));
        // All products have the same date, and this test is about which rows are found, so the
        // order is taken out of the comparison.
        std::sort(found.begin(), found.end());
        QCOMPARE(found, expected);
        std::vector<qint64> foundIds = ids(awaitTask(db().searchedProductIds(text)));
        std::sort(foundIds.begin(), foundIds.end());
        QCOMPARE(foundIds, expected);
        std::vector<qint64> foundAddons;
        for (const AddonModel &addon : awaitTask(db().getCachedAddons(text)))
            foundAddons.push_back(addon.id);
        QCOMPARE(foundAddons, expected);
        std::vector<qint64> foundOrders;
        // The history comes with the highest id first here, so putting each id in front turns 5,
        // 4, 3, 2, 1 into the ascending list that is expected.
        for (const OrderHistoryItem &item : awaitTask(db().getCachedOrderHistory(false, text)))
            foundOrders.insert(foundOrders.begin(), item.id);
        QCOMPARE(foundOrders, expectedOrders);
    }

    // The grid's later rows are read by their ids, in the order the search gave them.
    void productsAreReadInTheOrderOfTheirIds() {
        awaitTask(
            db().insertProducts({product(1, 1, "Tea", "2026-02-01"), product(2, 2, "Latte", "2026-01-01"),
                                 product(3, 2, "Mocha", "2026-03-01")}));
        QCOMPARE(idsReadWith({3, 1, 2}), (std::vector<qint64>{3, 1, 2}));
        // The table has no product 9. It is passed over without an error or an empty row, and the
        // rows around it keep their order.
        QCOMPARE(idsReadWith({2, 9, 1}), (std::vector<qint64>{2, 1}));
        // An empty list is a valid request that hands over no rows. It must not turn into a query
        // for the whole table.
        QCOMPARE(idsReadWith({}), std::vector<qint64>{});
    }

    // A catalogue is read a part at a time; the rows still come as one ordered list would give them:
    // newest first, equal dates in the table's order, the same pages, and a list of ids in its order,
    // a repeated id twice and an unknown one left out.
    void aWholeCatalogueKeepsItsOrderAcrossItsParts() {
        const int count = 1234;
        SqlRows rows;
        // Every seventh id gets the later date, which makes 176 newer rows spread over the whole
        // table, followed by 1058 older ones. A read that sorted each part by itself would mix the
        // two groups. The category is 1 plus the remainder by 3, so category 2 holds the ids 1, 4,
        // 7 up to 1234.
        for (int id = 1; id <= count; ++id)
            rows.push_back(product(id, 1 + id % 3, "Tea", id % 7 == 0 ? "2026-03-01" : "2026-02-01"));
        awaitTask(db().insertProducts(std::move(rows)));
        SqlDatabase *database = awaitTask(db().database());
        const std::vector<qint64> newestFirst =
            ids(awaitTask(database->rawQuery("SELECT * FROM products ORDER BY created_date DESC", {})));
        QCOMPARE(newestFirst.size(), size_t(count));
        QCOMPARE(ids(awaitTask(db().getAllProducts())), newestFirst);
        // Offset 1000 of 1234 rows leaves 234, so this page of 500 is a short one and also checks
        // the end of the list.
        const std::vector<qint64> pageThree(newestFirst.cbegin() + 1000, newestFirst.cend());
        QCOMPARE(ids(awaitTask(db().getAllProducts(std::nullopt, 500, 1000))), pageThree);
        const std::vector<qint64> ofCategory2 = ids(awaitTask(database->rawQuery(
            "SELECT * FROM products WHERE category_id = 2 ORDER BY created_date DESC", {})));
        QCOMPARE(ids(awaitTask(db().getAllProducts(2))), ofCategory2);

        // The reversed list is in neither the order of the table nor that of the dates, so the
        // rows can come out right only by following the list itself.
        std::vector<std::int64_t> wanted(newestFirst.crbegin(), newestFirst.crend());
        // Position 700 now repeats the id at position 3, far from its first place, and position
        // 701 holds 1235, an id that no product has. The expected list drops only position 701, so
        // the repeated product must be handed over twice.
        wanted.insert(wanted.begin() + 700, {wanted[3], count + 1});
        std::vector<qint64> expected(wanted.cbegin(), wanted.cend());
        expected.erase(expected.begin() + 701);
        QCOMPARE(idsReadWith(wanted), expected);
    }

    // The start-up learns which products have add-ons from their flags alone; a flag stored as a
    // real 1 counts, as the product records read it, and 0 or 2 do not.
    void productsWithAddonsAreFoundByTheirFlag() {
        SqlRow withAddons = product(1, 1, "Tea", "2026-02-01");
        withAddons["addon_available"] = 1;
        SqlRow asReal = product(3, 1, "Mocha", "2026-03-01");
        asReal["addon_available"] = 1.0;
        SqlRow other = product(4, 1, "Water", "2026-03-01");
        other["addon_available"] = 2;
        awaitTask(db().insertProducts({withAddons, product(2, 2, "Latte", "2026-01-01"), asReal, other}));
        std::vector<qint64> found = ids(awaitTask(db().productIdsWithAddons()));
        // Only the set of ids is checked; the test asks for no order from this call.
        std::sort(found.begin(), found.end());
        QCOMPARE(found, (std::vector<qint64>{1, 3}));
    }

    void theSearchSeesEveryChangeToTheProducts_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<std::vector<qint64>>("expected");
        QTest::addColumn<bool>("readied");
        // Readied: the search is prepared, as a keystroke does, just before the change and again after it.
        for (const bool readied : {false, true}) {
            const auto row = [readied](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QString::fromUtf8(name) + (readied ? " (readied)" : "")));
            };
            // "Iced tea" is from April and "Tea" from February, so the added product comes first:
            // 4, 1.
            row("a product added") << "added" << std::vector<qint64>{4, 1} << readied;
            row("a product renamed") << "renamed" << std::vector<qint64>{} << readied;
            // Product 2 becomes "Green tea" but keeps its January date, so it follows product 1.
            row("a product renamed by another program")
                << "renamed elsewhere" << std::vector<qint64>{1, 2} << readied;
            row("the catalogue replaced") << "replaced" << std::vector<qint64>{5} << readied;
            // Id 2 belonged to "Latte" before the table was emptied. An index that still held the
            // old title under that id would find nothing.
            row("the catalogue emptied and refilled elsewhere")
                << "emptied" << std::vector<qint64>{2} << readied;
        }
    }

    void theSearchSeesEveryChangeToTheProducts() {
        QFETCH(QString, change);
        QFETCH(std::vector<qint64>, expected);
        QFETCH(bool, readied);
        awaitTask(
            db().insertProducts({product(1, 1, "Tea", "2026-02-01"), product(2, 2, "Latte", "2026-01-01"),
                                 product(3, 2, "Mocha", "2026-03-01", "قهوة موكا")}));
        // This search is more than a check of the starting state. It makes the helper use its
        // search index before the change, so an index that was kept and not renewed would give a
        // wrong answer below.
        QCOMPARE(ids(awaitTask(db().searchProducts("tea"))), std::vector<qint64>{1});
        if (readied)
            awaitTask(db().prepareProductSearch());
        if (change == QLatin1String("added")) {
            awaitTask(db().insertProducts({product(4, 1, "Iced tea", "2026-04-01")}));
        } else if (change == QLatin1String("renamed")) {
            // Inserting a row with the id of an existing product replaces it, so the old title
            // "Tea" has to leave the search along with the old row.
            awaitTask(db().insertProducts({product(1, 1, "Coffee", "2026-02-01")}));
        } else if (change == QLatin1String("renamed elsewhere")) {
            // The tool is a separate process that writes to the file directly, so no call of the
            // helper announces the change. The tool's errors are part of the returned text, and an
            // empty result means that the statement ran.
            QCOMPARE(sqliteTool("UPDATE products SET title = 'Green tea' WHERE id = 2;"), QString());
        } else if (change == QLatin1String("replaced")) {
            awaitTask(db().replaceAllProducts({product(5, 1, "Tea cake", "2026-05-01")}));
        } else {
            awaitTask(db().deleteAllProducts());
            QCOMPARE(
                sqliteTool("INSERT INTO products (id, title, title_ar, price, is_offer, offer_price, min, "
                           "max, category_id, main_recipe_id, is_active, is_delete, addon_available) "
                           "VALUES (2, 'Tea', '', 1, 'no', 0, 0, 0, 1, 0, 'yes', 'no', 0);"),
                QString());
        }
        // Preparing again after the change must not hide it, whether the search is renewed here or
        // by the calls below.
        if (readied)
            awaitTask(db().prepareProductSearch());
        QCOMPARE(ids(awaitTask(db().searchProducts("tea"))), expected);
        QCOMPARE(ids(awaitTask(db().searchedProductIds("tea"))), expected);
    }

    void productsAreReplacedByIdAndUpdatedSingly() {
        awaitTask(db().insertProducts({product(1, 1, "Tea", "2026-02-01")}));
        awaitTask(db().insertProducts({product(1, 1, "Green tea", "2026-02-01")}));
        const auto found = awaitTask(db().getProductById(1));
        QVERIFY(found);
        QCOMPARE(found->at("title").get<std::string>(), "Green tea");
        QVERIFY(!awaitTask(db().getProductById(9)));
        // The result is the number of rows changed: 1 for product 1, and 0 for the unknown id 9,
        // which is not an error.
        QCOMPARE(awaitTask(db().updateProductQuantity(1, 7)), 1);
        // The quantity goes in as the number 7 and is read back as the text "7", so callers that
        // read the row must expect text.
        QCOMPARE(awaitTask(db().getProductById(1))->at("quantity"), Json("7"));
        QCOMPARE(awaitTask(db().updateProductQuantity(9, 7)), 0);
        // One deleted row after two inserts shows that the second insert took the place of the
        // first and did not add a row beside it.
        QCOMPARE(awaitTask(db().deleteAllProducts()), 1);
    }

    void rowsOfDifferentColumnsAreEachStoredAsGiven() {
        SqlRow withSku = product(2, 1, "Latte", "2026-01-01");
        withSku["sku_no"] = "L-1";
        // The columns of the first row in the opposite order.
        const SqlRow mocha = product(3, 1, "Mocha", "2026-03-01");
        std::vector<std::pair<std::string, Json>> fields;
        for (auto it = mocha.begin(); it != mocha.end(); ++it)
            fields.emplace_back(it.key(), it.value());
        // The same fields go in from last to first. Values have to follow their column names and
        // not their positions, or the title of Mocha would end up in another column.
        SqlRow reversed = SqlRow::object();
        for (auto field = fields.rbegin(); field != fields.rend(); ++field)
            reversed[field->first] = field->second;
        // The four rows take turns between plain, one extra column, reversed and plain again, so
        // whatever is reused from one row to the next must be checked against the columns of each.
        awaitTask(db().replaceAllProducts(
            {product(1, 1, "Tea", "2026-02-01"), withSku, reversed, product(4, 1, "Chai", "2026-04-01")}));
        // A column that was not given reads as null. Rows 3 and 4 come after the one with "L-1"
        // and must not inherit that value from it.
        const std::vector<std::tuple<qint64, const char *, Json, const char *>> expected{
            {1, "Tea", nullptr, "2026-02-01"},
            {2, "Latte", "L-1", "2026-01-01"},
            {3, "Mocha", nullptr, "2026-03-01"},
            {4, "Chai", nullptr, "2026-04-01"}};
        for (const auto &[id, title, sku, created] : expected) {
            const std::optional<SqlRow> stored = awaitTask(db().getProductById(id));
            QVERIFY2(stored, qPrintable(QString::number(id)));
            QCOMPARE(stored->at("title").get<std::string>(), std::string(title));
            QCOMPARE(stored->at("sku_no"), sku);
            QCOMPARE(stored->at("created_date").get<std::string>(), std::string(created));
        }
    }

    void categoriesComeByPriorityThenName() {
        auto category = [](qint64 id, const char *name, qint64 priority) {
            return SqlRow{
                {"id", id}, {"name", name}, {"name_ar", ""}, {"is_active", "yes"}, {"priority", priority}};
        };
        awaitTask(db().insertCategories(
            {category(1, "Tea", 2), category(2, "Coffee", 2), category(3, "Cakes", 1)}));
        // Cakes has priority 1 and comes first. Coffee and Tea share priority 2, so the name
        // decides and 2 precedes 1, against the order in which they were inserted.
        QCOMPARE(ids(awaitTask(db().getAllCategories())), (std::vector<qint64>{3, 2, 1}));
        QCOMPARE(awaitTask(db().deleteAllCategories()), 3);
    }

    void theCartQueueKeepsItsOrderAndIds() {
        const qint64 later = awaitTask(db().insertOfflineCartAction(cartAction("2026-01-01T10:00:02.000Z")));
        const qint64 earlier =
            awaitTask(db().insertOfflineCartAction(cartAction("2026-01-01T10:00:01.000Z")));
        QCOMPARE(later, 1);
        QCOMPARE(earlier, 2);
        // Ids follow the order of insertion, the list follows the creation time: the second row is
        // one second earlier, so it gets id 2 but is listed first.
        QCOMPARE(ids(awaitTask(db().getOfflineCartActions())), (std::vector<qint64>{2, 1}));
        QCOMPARE(awaitTask(db().deleteOfflineCartAction(2)), 1);
        QCOMPARE(ids(awaitTask(db().getOfflineCartActions())), std::vector<qint64>{1});
        awaitTask(db().clearOfflineCart());
        QVERIFY(awaitTask(db().getOfflineCartActions()).empty());
        // A column the table lacks reaches the caller.
        SqlRow wrong = cartAction("2026-01-01T10:00:00.000Z");
        wrong["no_such_column"] = 1;
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(db().insertOfflineCartAction(wrong)));
    }

    void onlyPendingOfflineOrdersAreListedOldestFirst() {
        awaitTask(db().insertOfflineOrder(offlineOrder("2026-01-02T00:00:00.000Z")));
        awaitTask(db().insertOfflineOrder(offlineOrder("2026-01-01T00:00:00.000Z")));
        awaitTask(db().insertOfflineOrder(offlineOrder("2026-01-03T00:00:00.000Z", "failed")));
        // Order 2 has the earlier date and leads. Order 3 failed and is left out, although it is
        // still in the table.
        QCOMPARE(ids(awaitTask(db().getPendingOfflineOrders())), (std::vector<qint64>{2, 1}));
        // Any status other than pending takes an order off this list, so one that is being sent is
        // not picked up a second time.
        awaitTask(db().updateOfflineOrderStatus(2, "syncing"));
        const SqlRows pending = awaitTask(db().getPendingOfflineOrders());
        QCOMPARE(ids(pending), std::vector<qint64>{1});
        QCOMPARE(pending.front().at("branch_id"), Json("3"));
        awaitTask(db().deleteOfflineOrder(1));
        QVERIFY(awaitTask(db().getPendingOfflineOrders()).empty());
        awaitTask(db().clearOfflineOrders());
        QCOMPARE(sqliteTool("SELECT count(*) FROM offline_orders;").toInt(), 0);
    }

    void anOfflineOrderIsClaimedByOneRunOnly() {
        awaitTask(db().insertOfflineOrder(offlineOrder("2026-01-01T00:00:00.000Z")));
        awaitTask(db().insertOfflineOrder(offlineOrder("2026-01-02T00:00:00.000Z", "failed")));
        QVERIFY(awaitTask(db().claimOfflineOrder(1)));
        // A claim succeeds only on a pending order and sets it to syncing in the same step. The
        // second claim therefore finds nothing to take, just as for order 2, which failed, and for
        // 99, which does not exist.
        QVERIFY(!awaitTask(db().claimOfflineOrder(1)));
        QVERIFY(!awaitTask(db().claimOfflineOrder(2)));
        QVERIFY(!awaitTask(db().claimOfflineOrder(99)));
        QCOMPARE(sqliteTool("SELECT status FROM offline_orders ORDER BY id;"),
                 QStringLiteral("syncing\nfailed"));
        // No order is pending at this point, one is syncing and one failed, and still there is
        // waiting work.
        QVERIFY(awaitTask(db().hasPendingOfflineWork()));

        // Puts back the orders whose sending was interrupted and gives their number. The failed
        // order keeps its status.
        QCOMPARE(awaitTask(db().resetSyncingOfflineOrders()), 1);
        QCOMPARE(sqliteTool("SELECT status FROM offline_orders ORDER BY id;"),
                 QStringLiteral("pending\nfailed"));
        // Unlike the pending list, this one includes failed orders, so both come back, oldest
        // first.
        QCOMPARE(ids(awaitTask(db().getUnsentOfflineOrders())), (std::vector<qint64>{1, 2}));
    }

    void placementNotesGoWithTheirOrders() {
        QCOMPARE(awaitTask(db().getOfflineOrderPlacement(1)), std::nullopt);
        // A note is kept under the order's id alone: there is no order row in this test, and the
        // note is stored and read all the same.
        awaitTask(db().setOfflineOrderPlacement(1, "5012"));
        awaitTask(db().setOfflineOrderPlacement(2, "5013"));
        awaitTask(db().savePosOption("pos_staff_option", "1"));
        QCOMPARE(awaitTask(db().getOfflineOrderPlacement(1)), std::optional<QString>("5012"));
        awaitTask(db().clearOfflineOrderPlacement(1));
        QCOMPARE(awaitTask(db().getOfflineOrderPlacement(1)), std::nullopt);

        // Clearing the orders takes the notes that are left with it, here the one of order 2, but
        // must leave ordinary options such as pos_staff_option alone.
        awaitTask(db().clearOfflineOrders());
        QCOMPARE(awaitTask(db().getOfflineOrderPlacement(2)), std::nullopt);
        QCOMPARE(awaitTask(db().getPosOption("pos_staff_option")), std::optional<QString>("1"));
    }

    void checkoutSourcesAreReplacedPerType() {
        awaitTask(db().saveCheckoutSources(
            "pay_mode", {SqlRow{{"data", R"({"name":"Cash"})"}}, SqlRow{{"data", R"({"name":"Knet"})"}}}));
        awaitTask(db().saveCheckoutSources("order_source", {SqlRow{{"data", R"({"code":"dine_in"})"}}}));
        QCOMPARE(awaitTask(db().getCachedCheckoutSources("pay_mode")),
                 (QStringList{R"({"name":"Cash"})", R"({"name":"Knet"})"}));
        // Saving an empty list is how a type is emptied. It removes the two payment modes and must
        // not touch the order source, which is kept under another type.
        awaitTask(db().saveCheckoutSources("pay_mode", {}));
        QVERIFY(awaitTask(db().getCachedCheckoutSources("pay_mode")).isEmpty());
        QCOMPARE(awaitTask(db().getCachedCheckoutSources("order_source")),
                 QStringList{R"({"code":"dine_in"})"});
        // The time of caching is stored without a closing Z, unlike the creation times the tests
        // give to the offline queues, so the two forms should not be compared as text.
        QVERIFY(!sqliteTool("SELECT cached_at FROM checkout_sources_cache;").contains('Z'));
    }

    void staffTablesAndOptions() {
        awaitTask(db().saveStaffList(
            {SqlRow{{"id", 1}, {"username", "sara"}}, SqlRow{{"id", 2}, {"username", "ali"}}}));
        // The staff list is sorted by user name, so ali with id 2 comes before sara with id 1.
        QCOMPARE(ids(awaitTask(db().getStaffList())), (std::vector<qint64>{2, 1}));
        // A save replaces the whole list and does not merge with it: sara and ali are gone
        // afterwards.
        awaitTask(db().saveStaffList({SqlRow{{"id", 3}, {"username", "omar"}}}));
        QCOMPARE(ids(awaitTask(db().getStaffList())), std::vector<qint64>{3});
        awaitTask(db().saveTablesList(
            {SqlRow{{"id", 1}, {"table_number", "2"}}, SqlRow{{"id", 2}, {"table_number", "10"}}}));
        // Table numbers are text and sort as text, so "10" comes before "2" and the ids are 2, 1.
        QCOMPARE(ids(awaitTask(db().getTablesList())), (std::vector<qint64>{2, 1}));
        QCOMPARE(awaitTask(db().getPosOption("pos_staff_option")), std::nullopt);
        awaitTask(db().savePosOption("pos_staff_option", "1"));
        // The second save under the same key overwrites the first, so the read gives "0" and not
        // the older "1".
        awaitTask(db().savePosOption("pos_staff_option", "0"));
        QCOMPARE(awaitTask(db().getPosOption("pos_staff_option")), std::optional<QString>("0"));
    }

    void aProductRowTheTableRefusesIsSkippedAndLogged_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("price");
        QTest::newRow("price NaN") << "price" << std::nan("");
        QTest::newRow("no title") << "title" << 1.5;
    }

    void aProductRowTheTableRefusesIsSkippedAndLogged() {
        QFETCH(QString, column);
        QFETCH(double, price);
        SqlRow refused = product(2, 1, "Latte", "2026-01-01");
        // The price of a data row is used only when the price is the column being spoiled. In the
        // other case the title is set to null and the 1.5 has no part.
        if (column == QLatin1String("price"))
            refused["price"] = price;
        else
            refused[column.toStdString()] = nullptr;
        // The capture has to exist before the insert, because the message is written while the
        // rows are being stored.
        testing_support::LogCapture log;
        awaitTask(db().insertProducts(
            {product(1, 1, "Tea", "2026-02-01"), refused, product(3, 1, "Mocha", "2026-03-01")}));
        // Products before and after the refused one are both kept. This differs from the staff
        // list, where one bad row undoes the whole save.
        QCOMPARE(ids(awaitTask(db().getAllProducts())), (std::vector<qint64>{3, 1}));
        QVERIFY(log.contains("Product 2 not cached: "));
    }

    void aFailingBatchLeavesThePreviousCacheWhole() {
        awaitTask(db().saveStaffList({SqlRow{{"id", 1}, {"username", "sara"}}}));
        // Row 2 is valid and comes before the bad row 3, so the failure strikes when the
        // replacement is already under way. Both the removal of the old list and the insert of row
        // 2 have to be undone for sara to remain.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 awaitTask(db().saveStaffList({SqlRow{{"id", 2}, {"username", "ali"}},
                                                               SqlRow{{"id", 3}, {"username", nullptr}}})));
        QCOMPARE(ids(awaitTask(db().getStaffList())), std::vector<qint64>{1});
    }

    void permissionsAreMergedPerModule() {
        awaitTask(db().saveUserPermissions(
            {permission(36, true, false, "Cashier"), permission(0, true, true, "X"),
             permission(35, false, false, "Cashier"), permission(36, false, true, "Waiter")}));
        // Module 36 is given twice and stored once: viewing comes from the Cashier, adding from
        // the Waiter, and the role names are joined in the order given. The entry with module 0 is
        // not stored at all.
        QCOMPARE(
            sqliteTool("SELECT module_id, can_view, can_add, role_name FROM user_permissions ORDER BY id;"),
            QStringLiteral("36|1|1|Cashier, Waiter\n35|0|0|Cashier"));
        const QList<RoleTabPermission> stored = awaitTask(db().getUserPermissions());
        QCOMPARE(stored.size(), 2);
        // The read does not follow the order of storing: module 36 was stored first, yet 35 comes
        // first here.
        QCOMPARE(stored[0].moduleId, 35);
        QCOMPARE(stored[1],
                 permission(36, true, false, "Cashier").merge(permission(36, false, true, "Waiter")));
        awaitTask(db().clearUserPermissions());
        QVERIFY(awaitTask(db().getUserPermissions()).isEmpty());
    }

    void addonsKeepThreeDecimalsAndFilter() {
        AddonModel cheese{4, "Cheese", "جبن", "", "", 0, 2, 1.5, 1, 1, 1};
        AddonModel shot{5, "Extra shot", "", "", "", 0, 1, 0.25, 2, 0, 1};
        awaitTask(db().saveAddons({shot, cheese}));
        // Amounts are stored as text with exactly three decimals, so 1.5 becomes 1.500 and 0.25
        // becomes 0.250.
        QCOMPARE(sqliteTool("SELECT addons_amount FROM addons_cache ORDER BY id;"),
                 QStringLiteral("1.500\n0.250"));
        QCOMPARE(awaitTask(db().getCachedAddons()), (QList<AddonModel>{cheese, shot}));
        // The text is trimmed before the search and matched without regard to case, so "  chee "
        // finds Cheese. The product search keeps such spaces.
        QCOMPARE(awaitTask(db().getCachedAddons(QStringLiteral("  chee "))), QList<AddonModel>{cheese});
        QCOMPARE(awaitTask(db().getCachedAddons(QStringLiteral("جبن"))), QList<AddonModel>{cheese});
        // Blank text means no text filter, which leaves only the second argument to choose. It is
        // matched with the second-to-last field of the model, 0 for the shot and 1 for the cheese.
        QCOMPARE(awaitTask(db().getCachedAddons(QStringLiteral(" "), 0)), QList<AddonModel>{shot});
        // Both conditions must hold: the name fits the shot, but its field is 0 and not 1, so
        // nothing is found.
        QCOMPARE(awaitTask(db().getCachedAddons(QStringLiteral("shot"), 1)), QList<AddonModel>{});
    }

    void anAddonWithoutUsableJsonIsReadFromItsColumns() {
        // The file was removed before this test, so the helper has to open it and create the
        // tables before the tool can insert into them.
        awaitTask(db().database());
        QCOMPARE(sqliteTool("INSERT INTO addons_cache (id, addons_name, addons_amount, json_data) VALUES "
                            "(8, 'Honey', '0.300', ''), (9, 'Jam', 'abc', '{broken');"),
                 QString());
        const QList<AddonModel> addons = awaitTask(db().getCachedAddons());
        QCOMPARE(addons.size(), 2);
        // With no JSON to read, the columns supply the name and the price, and what the insert
        // left out falls back to defaults: a maximum of 5, a 0 before it and ones for the last
        // three fields.
        QCOMPARE(addons[0], (AddonModel{8, "Honey", "", "", "", 0, 5, 0.3, 1, 1, 1}));
        // Broken JSON is handled like empty JSON, and an amount that is not a number reads as 0
        // without dropping the add-on from the list.
        QCOMPARE(addons[1].price, 0.0);
        QCOMPARE(addons[1].max, 5);
    }

    void historyIsCachedPerListAndSearchedInItsJson() {
        const OrderHistoryItem first = order(11, "A-11", "Mariam");
        const OrderHistoryItem second = order(12, "A-12", "Yousef");
        awaitTask(db().saveOrderHistoryCache({first, second}, false));
        awaitTask(db().saveOrderHistoryCache({first}, false, true));
        // The same order sits in two lists, so its id is stored twice. An id identifies a row only
        // together with the flags of its list.
        QCOMPARE(sqliteTool("SELECT count(*) FROM order_history_cache WHERE id = 11;").toInt(), 2);
        // Spaces alone count as no search text, and the whole list comes back with order 12 ahead
        // of 11, the reverse of how they were saved.
        QCOMPARE(awaitTask(db().getCachedOrderHistory(false, "  ")),
                 (QList<OrderHistoryItem>{second, first}));
        // The text is trimmed and its case ignored. The customer's name is found because the
        // search goes through the stored JSON.
        QCOMPARE(awaitTask(db().getCachedOrderHistory(false, " yousef ")), QList<OrderHistoryItem>{second});
        QCOMPARE(awaitTask(db().getCachedOrderHistory(false, "A-11")), QList<OrderHistoryItem>{first});
        QCOMPARE(awaitTask(db().getCachedOrderHistory(false, "", true)), QList<OrderHistoryItem>{first});
        QVERIFY(awaitTask(db().getCachedOrderHistory(true, "")).isEmpty());
        // Saving one list leaves the others.
        awaitTask(db().saveOrderHistoryCache({}, false));
        QCOMPARE(awaitTask(db().getCachedOrderHistory(false, "", true)), QList<OrderHistoryItem>{first});
    }

    void aDamagedHistoryRowIsLeftOutAndLogged() {
        awaitTask(db().saveOrderHistoryCache({order(11, "A-11", "Mariam")}, false));
        // Row 12 is valid JSON whose id has the wrong type, and row 13 is not JSON at all. The
        // insert leaves out the list flags, and the two log lines below show that the plain list
        // reads both rows.
        QCOMPARE(sqliteTool("INSERT INTO order_history_cache (id, unique_id, json_data) VALUES "
                            "(12, 'A-12', '{\"id\":\"twelve\"}'), (13, 'A-13', 'not json');"),
                 QString());
        testing_support::LogCapture log;
        QCOMPARE(awaitTask(db().getCachedOrderHistory(false, "")).size(), 1);
        QCOMPARE(log.lines().filter("Error decoding cached order history item: ").size(), 2);
    }

    void reportsRoundTripAndADamagedOneReadsAsNone() {
        QVERIFY(!awaitTask(db().getCachedReport("today|all")));
        const QList<ReportGroupModel> groups{{"Sales", {{"Cash", "12.500", 3}, {"Refunded", "1.000", 1}}},
                                             {"Items", {}}};
        awaitTask(db().saveReportCache("today|all", groups));
        QCOMPARE(awaitTask(db().getCachedReport("today|all")), std::optional(groups));
        awaitTask(db().saveReportCache("today|all", {}));
        // A saved report without groups is a report and not a missing one: the optional holds an
        // empty list, while an unknown key gives no value. Saving under the same key replaces the
        // earlier report.
        QCOMPARE(awaitTask(db().getCachedReport("today|all")), std::optional(QList<ReportGroupModel>{}));
        // The new text is valid JSON but an object where a list of groups is expected. Such a row
        // reads as if nothing had been cached, and the reason goes to the log.
        QCOMPARE(sqliteTool("UPDATE reports_cache SET json_data = '{\"name\":1}';"), QString());
        testing_support::LogCapture log;
        QVERIFY(!awaitTask(db().getCachedReport("today|all")));
        QVERIFY(log.contains("Error decoding cached report: "));
    }

    void anUpdateWithoutValuesIsRefused() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 SqlStatement::update("products", SqlRow::object(), "id = ?", {1}));
        // A null value is written into the SQL as NULL and takes no place among the arguments.
        // That leaves "failed" for the one placeholder in SET and 4 for the condition, in this
        // order, so a null must not shift the arguments after it.
        const SqlStatement statement = SqlStatement::update(
            "offline_orders", SqlRow{{"status", "failed"}, {"payload", nullptr}}, "id = ?", {4});
        QCOMPARE(statement.sql,
                 std::string("UPDATE offline_orders SET status = ?, payload = NULL WHERE id = ?"));
        QCOMPARE(statement.arguments, (SqlArgs{"failed", 4}));
        // Table names become part of the SQL text and cannot be bound as arguments, so a name with
        // other characters in it is refused before a statement exists.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 SqlStatement::insert("products; DROP", SqlRow{{"id", 1}}));
    }

    void operationsRunInTheOrderTheyStart() {
        // The tasks are kept and not awaited yet, so all 23 operations are started before the
        // first result is asked for.
        std::vector<QCoro::Task<qint64>> inserts;
        for (int i = 0; i < 20; ++i)
            inserts.push_back(db().insertOfflineCartAction(cartAction("2026-01-01T10:00:00.000Z")));
        auto clear = db().clearOfflineCart();
        auto last = db().insertOfflineCartAction(cartAction("2026-01-01T10:00:00.000Z"));
        auto read = db().getOfflineCartActions();
        for (size_t i = 0; i < inserts.size(); ++i)
            QCOMPARE(awaitTask(std::move(inserts[i])), qint64(i + 1));
        awaitTask(std::move(clear));
        // The counter goes on after the queue was cleared: ids 1 to 20 were used, so this row gets
        // 21. The read that was started last sees this row alone, which shows that the clearing
        // ran between the two inserts.
        QCOMPARE(awaitTask(std::move(last)), 21);
        QCOMPARE(ids(awaitTask(std::move(read))), std::vector<qint64>{21});
    }

    // A note left behind by an order that is gone (its row was deleted, the note's removal never
    // came) must not pass to a later order that takes the same row id after the clearing.
    void aClearingDropsPlacementNotesOfOrdersThatAreGone() {
        awaitTask(db().insertOfflineOrder(offlineOrder("2026-01-01T00:00:00.000Z")));
        awaitTask(db().insertOfflineOrder(offlineOrder("2026-01-01T00:00:01.000Z")));
        awaitTask(db().setOfflineOrderPlacement(1, "5012"));
        awaitTask(db().setOfflineOrderPlacement(2, "5013"));
        // Only the order row goes; note 2 stays behind, which is the state the clearing has to
        // tidy up.
        awaitTask(db().deleteOfflineOrder(2));

        awaitTask(db().clearAllTables());

        // The test uses whichever id the insert gives. Order 1 was pending and survived the
        // clearing, so its own note must survive as well.
        const qint64 next = awaitTask(db().insertOfflineOrder(offlineOrder("2026-01-02T00:00:00.000Z")));
        QCOMPARE(awaitTask(db().getOfflineOrderPlacement(next)), std::nullopt);
        QCOMPARE(awaitTask(db().getOfflineOrderPlacement(1)), std::optional<QString>("5012"));
    }

    void clearingEmptiesEveryTableButKeepsWaitingQueueRows() {
        awaitTask(db().insertProducts({product(1, 1, "Tea", "2026-02-01")}));
        awaitTask(db().saveStaffList({SqlRow{{"id", 1}, {"username", "sara"}}}));
        // Two rows move the counter of this table to 2, so that a first id of 1 after the clearing
        // proves that the counter was reset and not just that the table is new.
        awaitTask(db().saveCheckoutSources("pay_mode", {SqlRow{{"data", "{}"}}, SqlRow{{"data", "{}"}}}));
        awaitTask(db().saveUserPermissions({permission(36, true, false, "Cashier")}));
        awaitTask(db().saveReportCache("k", {}));
        awaitTask(db().savePosOption("pos_table_option", "1"));
        awaitTask(db().insertOfflineCartAction(cartAction("2026-01-01T10:00:00.000Z")));
        awaitTask(db().insertOfflineOrder(offlineOrder("2026-01-01T00:00:00.000Z")));
        awaitTask(db().insertOfflineOrder(offlineOrder("2026-01-01T00:00:01.000Z", "failed")));
        awaitTask(db().insertOfflineOrder(offlineOrder("2026-01-01T00:00:02.000Z", "syncing")));
        awaitTask(db().setOfflineOrderPlacement(3, "5012"));
        QVERIFY(awaitTask(db().hasPendingOfflineWork()));

        testing_support::LogCapture log;
        awaitTask(db().clearAllTables());
        QVERIFY(log.contains("🧹 DatabaseHelper: All database tables successfully cleared."));

        // The names are read from the database itself, so a table added later is checked as well
        // and expected to be empty unless it is named here.
        for (const QString &table : tables()) {
            // The three orders all stay, whatever their status. A comparison that holds counts as
            // 1: the one cart action, and in pos_options the placement note of order 3, while
            // pos_table_option is gone. Other tables must have 0 rows.
            const int expected =
                table == "offline_orders" ? 3 : table == "cart_offline" || table == "pos_options";
            QCOMPARE(sqliteTool(QStringLiteral("SELECT count(*) FROM %1;").arg(table)).toInt(), expected);
        }
        // An order that failed stays to be seen, one being synced goes back to pending later.
        QCOMPARE(sqliteTool("SELECT status FROM offline_orders ORDER BY id;"),
                 QStringLiteral("pending\nfailed\nsyncing"));
        QCOMPARE(awaitTask(db().getOfflineOrderPlacement(3)), std::optional<QString>("5012"));
        // Autoincrement starts again at 1 where nothing stayed.
        awaitTask(db().saveCheckoutSources("pay_mode", {SqlRow{{"data", "{}"}}}));
        QCOMPARE(sqliteTool("SELECT id FROM checkout_sources_cache;"), QStringLiteral("1"));
        // Clearing empties tables but leaves the schema version as it was, so the number here has
        // to change together with the version the helper sets.
        QCOMPARE(userVersion(), 13);

        awaitTask(db().clearOfflineCart());
        awaitTask(db().clearOfflineOrders());
        QVERIFY(!awaitTask(db().hasPendingOfflineWork()));
        awaitTask(db().clearAllTables());
        // With the queues emptied first, the second clearing finds no waiting rows and the cart
        // ids start at 1 again. Emptying the cart queue alone does not do this, as the ids up to
        // 21 in the test of the running order show.
        QCOMPARE(awaitTask(db().insertOfflineCartAction(cartAction("2026-01-01T10:00:00.000Z"))), 1);
    }
};

// The guiless form creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDatabaseHelper)
#include "test_database_helper.moc"
