#pragma once

#include "core/platform/database/sql_database.h"
#include "core/records/addon_model.h"
#include "core/records/order_history_item.h"
#include "core/records/report_group_model.h"
#include "core/records/role_tab_permission.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The local database: its one file, schema, upgrades and one operation per use of each table.
// Nothing outside writes SQL. Every operation waits for the file to be open; a failure of SQLite
// or of the open reaches the caller, except where an operation says otherwise.
class DatabaseHelper {
public:
    static constexpr int schemaVersion = 13;

    static DatabaseHelper &instance();

    // The open handle, opened on first use and kept for the run.
    QCoro::Task<SqlDatabase *> database();
    // Empties every table, except the offline queue rows still waiting to reach the back office.
    // Never fails: problems are logged.
    QCoro::Task<void> clearAllTables();
    // Whether a cart action, a pending order or a cart to delete still waits for the back office.
    QCoro::Task<bool> hasPendingOfflineWork();
    // Whether a cart action or an order still pending or being sent waits for the back office.
    QCoro::Task<bool> hasUnsentSales();
    // Closes the file and forgets the handle, so the next use opens it again (tests).
    QCoro::Task<void> close();

    QCoro::Task<void> insertProducts(SqlRows products);
    // Writes the garment catalogue's columns of each row: a new product is inserted whole, while a
    // cached one keeps the columns only the cart engine's catalogue fills (its add-ons, limits, sales
    // counts, English description and barcode picture).
    QCoro::Task<void> upsertGarmentProducts(SqlRows products);
    QCoro::Task<int> deleteAllProducts();
    // Deletes every product whose id is not among `keep`; gives the number deleted.
    QCoro::Task<int> deleteProductsNotIn(QList<qint64> keep);
    // Empties the table and writes `products` in one transaction: a failure leaves the rows it had.
    QCoro::Task<void> replaceAllProducts(SqlRows products);
    // The rows getAllProducts gives, each handed to `take` on the database worker as soon as it is
    // read, so a whole catalogue is never held as rows.
    QCoro::Task<void> readAllProducts(std::optional<qint64> categoryId, std::optional<qint64> limit,
                                      std::optional<qint64> offset,
                                      std::function<void(const SqlColumns &)> take);
    QCoro::Task<SqlRows> getAllProducts(std::optional<qint64> categoryId = std::nullopt,
                                        std::optional<qint64> limit = std::nullopt,
                                        std::optional<qint64> offset = std::nullopt);
    // The products whose English or Arabic title holds `text` (LIKE '%text%'), newest first.
    QCoro::Task<SqlRows> searchProducts(QString text);
    // The rows searchProducts gives, each handed to `take` on the database worker as it is read.
    QCoro::Task<void> readSearchedProducts(QString text, std::function<void(const SqlColumns &)> take);
    // The ids of the rows searchProducts gives, in its order, with no row read.
    QCoro::Task<std::vector<std::int64_t>> searchedProductIds(QString text);
    // The rows of the products with these ids, in the order of `ids`, each handed to `take` on the
    // database worker; an id no row has is left out.
    QCoro::Task<void> readProductsWithIds(std::vector<std::int64_t> ids,
                                          std::function<void(const SqlColumns &)> take);
    // The rows whose barcode, SKU or item code, or the JSON text of their variations, hold `text` once
    // lowered as QString::toLower lowers them, newest first, each handed to `take` on the database
    // worker; of the other rows only those four columns are read. A column that is not text is taken
    // to hold it.
    QCoro::Task<void> readProductsWithCodesHolding(QString text,
                                                   std::function<void(const SqlColumns &)> take);
    // The ids of the rows readAllProducts gives for a category, in its order, and those of them whose
    // stored row says add-ons are available.
    struct ProductIdList {
        std::vector<std::int64_t> ids;
        std::vector<std::int64_t> withAddons;
    };
    // Which of a listed catalogue a product list keeps.
    struct ProductListFilter {
        // Held by the English or Arabic title or the SKU in any case; empty keeps every product.
        QString text;
        // 0 keeps every category.
        qint64 categoryId = 0;
        // Whether the row's is_active reads "yes" in any case; none keeps both.
        std::optional<bool> active;
    };
    // The ids of `listed` whose rows pass `filter`, in the order of `listed`; an id no row has is left out.
    QCoro::Task<std::vector<std::int64_t>> filterProductIds(std::vector<std::int64_t> listed,
                                                            ProductListFilter filter);
    // How many rows of `listed` each category id has.
    QCoro::Task<std::vector<std::pair<std::int64_t, std::int64_t>>>
    countProductsByCategory(std::vector<std::int64_t> listed);
    // The ids of readAllProducts' rows with no row read, but for the first `first`, handed to `take`
    // on the database worker in the same step, so the rows and the ids agree; every row without `first`.
    QCoro::Task<ProductIdList> readProductIds(std::optional<qint64> categoryId, std::optional<qint64> first,
                                              std::function<void(const SqlColumns &)> take);
    // The ids of the products whose stored row says add-ons are available, with no row read.
    QCoro::Task<std::vector<std::int64_t>> productIdsWithAddons();
    // Readies what a products search reads, so the search that follows starts at once.
    QCoro::Task<void> prepareProductSearch();
    QCoro::Task<std::optional<SqlRow>> getProductById(qint64 id);
    QCoro::Task<int> updateProductQuantity(qint64 id, qint64 stock);
    QCoro::Task<int> deleteProduct(qint64 id);

    QCoro::Task<void> insertCategories(SqlRows categories);
    QCoro::Task<int> deleteAllCategories();
    QCoro::Task<SqlRows> getAllCategories();
    // The whole list in one transaction, so a failed insert leaves the previous rows.
    QCoro::Task<void> replaceCategories(SqlRows categories);

    QCoro::Task<qint64> insertOfflineCartAction(SqlRow action);
    QCoro::Task<SqlRows> getOfflineCartActions();
    QCoro::Task<int> deleteOfflineCartAction(qint64 id);
    QCoro::Task<void> clearOfflineCart();

    // Whether calls of the cart with `orderId` wait, counting those written before it had an id.
    QCoro::Task<bool> hasOfflineCartActions(QString orderId);

    QCoro::Task<qint64> insertOfflineOrder(SqlRow order);
    // The order row, and in the same transaction the removal of the queued cart calls of the cart it
    // was made of: those of `orderId` and those written before the cart had an id.
    QCoro::Task<void> insertOfflineOrderTakingCart(SqlRow order, QString orderId);
    QCoro::Task<SqlRows> getPendingOfflineOrders();
    QCoro::Task<void> updateOfflineOrderStatus(qint64 id, QString status);
    QCoro::Task<void> deleteOfflineOrder(qint64 id);
    QCoro::Task<void> clearOfflineOrders();
    // Moves the row from "pending" to "syncing" in one statement; false when it was not pending, so
    // that of two replays only one ever works on an order.
    QCoro::Task<bool> claimOfflineOrder(qint64 id);
    // Rows left "syncing" by a replay that was cut short go back to "pending"; gives their number.
    QCoro::Task<int> resetSyncingOfflineOrders();
    // Every order that has not reached the back office, whatever its status, oldest first; a failed
    // one carries the reason of its failure as "failure_reason".
    QCoro::Task<SqlRows> getUnsentOfflineOrders();
    // In one transaction: the back office refused the order; it is kept as "failed" with the reason,
    // and its placement note goes.
    QCoro::Task<void> failOfflineOrder(qint64 id, QString reason);
    // The back-office order an offline order was sent to be placed as, while that placement waits
    // for its answer; kept with the queue through the session's clearing.
    QCoro::Task<void> setOfflineOrderPlacement(qint64 id, QString orderId);
    QCoro::Task<std::optional<QString>> getOfflineOrderPlacement(qint64 id);
    QCoro::Task<void> clearOfflineOrderPlacement(qint64 id);
    // The back-office cart a rebuild of the offline order opened and has not yet sent to be paid.
    QCoro::Task<void> setOfflineOrderCart(qint64 id, QString orderId);
    QCoro::Task<std::optional<QString>> getOfflineOrderCart(qint64 id);
    QCoro::Task<void> clearOfflineOrderCart(qint64 id);
    // In one transaction: the order reached the back office; its row and notes go.
    QCoro::Task<void> completeOfflineOrder(qint64 id);
    // In one transaction: the order's open cart becomes its placement.
    QCoro::Task<void> markOfflineOrderPaying(qint64 id, QString orderId);
    // In one transaction: the order's open cart goes to the carts still to be deleted.
    QCoro::Task<void> abandonOfflineOrderCart(qint64 id, QString orderId);
    // Carts a rebuild gave up on whose deletion has not reached the back office yet; kept through
    // the session's clearing like the queues.
    QCoro::Task<QStringList> getAbandonedCarts();
    QCoro::Task<void> forgetAbandonedCart(QString orderId);

    // `entries` are maps with the key "data" (the JSON text of one entry).
    QCoro::Task<void> saveCheckoutSources(QString type, SqlRows entries);
    QCoro::Task<QStringList> getCachedCheckoutSources(QString type);

    QCoro::Task<void> saveStaffList(SqlRows staff);
    QCoro::Task<void> saveTablesList(SqlRows tables);
    QCoro::Task<SqlRows> getStaffList();
    QCoro::Task<SqlRows> getTablesList();
    QCoro::Task<void> savePosOption(QString key, QString value);
    QCoro::Task<std::optional<QString>> getPosOption(QString key);

    QCoro::Task<void> saveUserPermissions(QList<RoleTabPermission> permissions);
    QCoro::Task<QList<RoleTabPermission>> getUserPermissions();
    QCoro::Task<void> clearUserPermissions();

    QCoro::Task<void> saveAddons(QList<AddonModel> addons);
    QCoro::Task<QList<AddonModel>> getCachedAddons(std::optional<QString> search = std::nullopt,
                                                   std::optional<qint64> status = std::nullopt);

    QCoro::Task<void> saveOrderHistoryCache(QList<OrderHistoryItem> items, bool isArchived,
                                            bool isDraft = false);
    QCoro::Task<QList<OrderHistoryItem>> getCachedOrderHistory(bool isArchived, QString search,
                                                               bool isDraft = false);

    QCoro::Task<void> saveReportCache(QString cacheKey, QList<ReportGroupModel> groups);
    QCoro::Task<std::optional<QList<ReportGroupModel>>> getCachedReport(QString cacheKey);

private:
    DatabaseHelper() = default;
    QCoro::Task<SqlDatabase *> initDB();
    static void createDB(SqlConnection &db, int version);
    static void onUpgrade(SqlConnection &db, int oldVersion, int newVersion);
    static void onOpen(SqlConnection &db);
    QCoro::Task<void> replaceAll(std::string table, SqlRows rows);
    QCoro::Task<SqlRows> allRows(std::string table, std::string orderBy);

    SqlDatabase *m_database = nullptr;
};
