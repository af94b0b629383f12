#pragma once

#include "core/platform/database/sql_statement.h"
#include "core/services/api/api_answer.h"
#include "features/garments/models/garment_product_model.h"
#include "features/garments/repository/garment_add_request.h"
#include "features/order/models/category_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class DatabaseHelper;

// The garment feature's back-office calls and their local cache: the paged catalogue, categories and
// search, and the cart calls with their offline queue and its replay. Nothing here raises to a live
// caller: failures end in the cache, an empty list, a false or a queued row, and are logged.
class GarmentRepositoryImpl : public QObject {
    Q_OBJECT
public:
    explicit GarmentRepositoryImpl(DatabaseHelper &database, QObject *parent = nullptr);

    // One page (the first is 1); every cached product when the page cannot be had.
    QCoro::Task<QList<GarmentProductModel>> fetchProducts(int page);
    // Downloads every page and prunes the cache to them; a failed page aborts without deleting.
    QCoro::Task<void> syncAllProducts();
    // None or 0 or less: every cached product; newest first.
    QCoro::Task<QList<GarmentProductModel>> getCachedProducts(std::optional<qint64> categoryId);
    // Every cached product, read beside `previous`, the list this gave before: when the table holds
    // just those products, `previous` itself, so an unchanged table builds no second list.
    QCoro::Task<QList<GarmentProductModel>> getCachedProductsBeside(QList<GarmentProductModel> previous);
    // The rows getCachedProducts reads, each handed to `take` on the database worker as it is read, so
    // no list of records is built; false, logged, when the read or a `take` fails.
    QCoro::Task<bool> readCachedRows(std::optional<qint64> categoryId,
                                     std::function<void(const SqlRow &)> take);
    // The cached product, read now; none when the table does not hold it or it cannot be read.
    QCoro::Task<std::optional<GarmentProductModel>> getCachedProduct(qint64 id);
    // The cached products with these ids, by id; those the table does not hold are left out, and a
    // failed read gives none.
    QCoro::Task<QHash<qint64, GarmentProductModel>> getCachedProductsWithIds(QList<qint64> ids);
    QCoro::Task<QList<CategoryModel>> fetchCategories();
    QCoro::Task<QList<CategoryModel>> getCachedCategories();
    // The back office's matches, else the cached products whose title holds the text.
    QCoro::Task<QList<GarmentProductModel>> searchProducts(QString text);

    bool hasMore() const { return m_hasMore; }
    bool usedCacheFallback() const { return m_usedCacheFallback; }

    // `isSync` false, a live call: a call that got no answer is queued and never raised, and the add
    // gives the order id it was given. True, a replayed row: nothing is queued, a failure gives none
    // or false and an error is raised.
    QCoro::Task<std::optional<QString>> addToCart(GarmentAddRequest add, bool isSync = false);
    QCoro::Task<bool> updateCartQty(QString cartItemId, QString orderId, QString quantity,
                                    bool isSync = false);
    QCoro::Task<bool> removeCartItem(QString cartItemId, QString orderId, bool isSync = false);
    // Queues a ready-made add row without waiting for the write.
    void insertOfflineAddActionDirect(SqlRow row);
    // Sends the queued garment rows: variation adds, quantity updates and removals.
    QCoro::Task<void> syncOfflineCart();

private:
    // What became of one cart call.
    struct CallOutcome {
        ApiAnswer answer = ApiAnswer::unknown;
        bool sessionRefused = false;
        // A done add: the reply's order id, "SUCCESS" when it names none.
        std::optional<QString> orderId;
        QString message;
    };
    enum class ReplayStep { done, refused, waits };
    // A queued row, read whole before anything is sent.
    struct QueuedRow {
        QString action;
        // Rows of other kinds, and adds without a variation, are the cart engine's to replay.
        bool replayedHere = false;
        qint64 productId = 0;
        qint64 quantity = 0;
        std::optional<qint64> variationId;
        std::optional<QString> cartItemId;
        std::optional<QString> orderId;
        std::optional<QString> sku;
    };

    // Raises json_fields::ReadError on a column of the wrong kind.
    static QueuedRow readRow(const SqlRow &row);
    static ReplayStep stepOf(ApiAnswer answer);

    // The page, cached; none when it cannot be had.
    QCoro::Task<std::optional<QList<GarmentProductModel>>> _fetchPage(int page);
    QCoro::Task<CallOutcome> _sendAdd(GarmentAddRequest add);
    // A quantity update, or without a quantity a removal, live or replayed.
    QCoro::Task<bool> _cartEdit(QString cartItemId, QString orderId, std::optional<QString> quantity,
                                bool isSync);
    QCoro::Task<CallOutcome> _sendCartEdit(QString cartItemId, QString orderId,
                                           std::optional<QString> quantity);
    QCoro::Task<ReplayStep> _replayRow(QueuedRow row, QString *currentOrderId);
    static QCoro::Task<void> _queueRow(DatabaseHelper &database, SqlRow row, QString what);
    QCoro::Task<QList<GarmentProductModel>> _localSearch(QString text);
    QCoro::Task<void> _cacheProducts(SqlRows rows);
    QCoro::Task<void> _cacheCategories(QList<CategoryModel> categories);
    void _prefetchImages(QStringList addresses, QString baseUrl);

    DatabaseHelper &m_database;
    bool m_hasMore = false;
    bool m_usedCacheFallback = false;
};
