#pragma once

#include "core/database/database_helper.h"
#include "core/json_fields/json_fields.h"
#include "core/records/addon_model.h"
#include "features/order/models/category_model.h"
#include "features/order/models/product_model.h"

#include <QHash>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

// What a write to the back office came to.
enum class WriteOutcome {
    done,
    // Turned down by the back office, or never sent.
    failed,
    // No answer came (a time-out, a closed connection): it may have been carried out.
    unknown,
};

// Every back-office call of the inventory screens and what happens when one fails: loads fall back to
// a second endpoint or to the local tables, deletes to a second endpoint, saves answer a flag. It keeps
// no state besides the database handle, so its calls never touch it after a wait.
class InventoryRepository {
public:
    using Json = json_fields::Json;

    // A multipart save goes without the client's time-out; this bounds its wait for an answer.
    static constexpr std::chrono::milliseconds saveAnswerTimeout{120000};

    explicit InventoryRepository(DatabaseHelper &database);

    // The catalogue's ids in the order the back office lists them, its rows written to the local
    // table; the local table's when both endpoints fail. Only a failure of the local table's read escapes.
    QCoro::Task<QList<qint64>> fetchProductIds();
    // The records of fetchProductIds, read back from the local table.
    QCoro::Task<QList<ProductModel>> fetchProducts();
    // The local table's records of `ids`, in their order; an id no row has is left out.
    QCoro::Task<QList<ProductModel>> productsWithIds(QList<qint64> ids);
    QCoro::Task<QList<qint64>> filterProductIds(QList<qint64> listed,
                                                DatabaseHelper::ProductListFilter filter);
    // How many of `listed` each category holds.
    QCoro::Task<QHash<qint64, int>> productCountsByCategory(QList<qint64> listed);
    // The same records handed to `take` on the database worker as each row is read, none kept.
    QCoro::Task<void> readProductsWithIds(QList<qint64> ids, std::function<void(ProductModel)> take);
    QCoro::Task<QList<CategoryModel>> fetchCategories();
    // While the back office counts as unreachable the cache answers, unless `askAnyway`: after a
    // lost answer, asking is how the list learns what was carried out.
    QCoro::Task<QList<AddonModel>> fetchAddons(std::optional<QString> search, std::optional<qint64> status,
                                               bool askAnyway = false);
    QCoro::Task<std::optional<AddonModel>> getAddon(qint64 id);

    // Every write is sent once: a call whose answer is lost is not sent again, by the network layer
    // or to a second endpoint, and ends unknown.
    // `form` as built by the form, sent as a multipart form with the image, when there is one, as its
    // file part.
    QCoro::Task<WriteOutcome> saveProduct(Json form, std::optional<qint64> id,
                                          std::optional<QString> imagePath);
    QCoro::Task<WriteOutcome> saveCategory(Json values, std::optional<qint64> id,
                                           std::optional<QString> imagePath);
    QCoro::Task<WriteOutcome> saveAddon(Json body);
    QCoro::Task<WriteOutcome> deleteAddon(qint64 id);
    QCoro::Task<WriteOutcome> deleteProduct(qint64 id);
    QCoro::Task<WriteOutcome> deleteCategory(qint64 id);
    // The local row is written first and stays written when the back office refuses.
    QCoro::Task<WriteOutcome> updateStockQuantity(qint64 productId, qint64 quantity);

private:
    DatabaseHelper &m_database;
};
