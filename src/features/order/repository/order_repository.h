#pragma once

#include "core/platform/database/sql_statement.h"
#include "features/order/models/cart_api_outcome.h"
#include "features/order/models/cart_response_model.h"
#include "features/order/models/checkout_sources_response.h"
#include "features/order/models/product_model.h"
#include "features/order/models/repository_call.h"
#include "features/order/models/staff_tables_response.h"
#include "features/order/repository/add_to_cart_options.h"
#include "features/order/repository/cart_read.h"
#include "features/order/repository/catalogue_page.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

// A list of products read again beside the list a screen shows. Where the rows read are the shown
// rows (their cart fields aside), `rows` is the shown list itself, so no second list is built, and a
// shown row holding cart fields is given as read in `plainRows`, by its row. Otherwise `rows` is the
// list as read and `plainRows` is empty. The products past the rows read are `idsToCome`, in their
// order; `addonIds` are those of the whole list whose stored row says add-ons are available.
struct ProductsReadAgain {
    QList<ProductModel> rows;
    QList<QPair<int, ProductModel>> plainRows;
    QList<qint64> idsToCome;
    QSet<qint64> addonIds;
};

// The first products a search found, read, and the ids of the others in their order: a search that
// finds a whole catalogue builds no more products than a screen shows.
struct ProductHits {
    QList<ProductModel> rows;
    QList<qint64> idsToCome;
};

// A kept order the replay gave up on: its local id, shown as "#id", and the back office's reason.
struct OfflineOrderFailure {
    QString order;
    QString reason;
};

// What the order path asks of the back office and of the local database. No call raises: a failure
// is answered from the local copy where there is one, queued, or returned, and logged. The exceptions:
// a call in replay mode (isSync) passes a thrown error on, and a failed write to a local queue reaches
// the caller.
class OrderRepository : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    // Payment method name and amount, in the order the cashier split them.
    using PaymentAmounts = QList<QPair<QString, double>>;

    using QObject::QObject;

    // One page (from 1) of the catalogue; see hasMore() and usedCacheFallback().
    virtual QCoro::Task<QList<ProductModel>> fetchProducts(std::optional<qint64> categoryId, qint64 page) = 0;
    // The same page for the catalogue download, which keeps only what CataloguePage holds; nothing
    // comes back when usedCacheFallback() says the page was not the back office's.
    virtual QCoro::Task<CataloguePage> fetchCataloguePage(qint64 page) {
        auto fetching = fetchProducts(std::nullopt, page);
        const QList<ProductModel> products = co_await std::move(fetching);
        CataloguePage kept;
        if (usedCacheFallback())
            co_return kept;
        for (const ProductModel &product : products)
            kept.add(product);
        co_return kept;
    }
    virtual QCoro::Task<QList<ProductModel>> searchProducts(QString text) = 0;
    // The local table's products whose title or Arabic title holds the text; empty when it cannot be read.
    virtual QCoro::Task<QList<ProductModel>> searchCachedProducts(QString text) = 0;
    // searchProducts, with the products past the first `first` left unread when the local table
    // answers.
    virtual QCoro::Task<ProductHits> searchProductsFirst(QString text, qsizetype first) {
        Q_UNUSED(first)
        auto searching = searchProducts(std::move(text));
        ProductHits hits;
        hits.rows = co_await std::move(searching);
        co_return hits;
    }
    // searchCachedProducts, with the products past the first `first` left unread.
    virtual QCoro::Task<ProductHits> searchCachedProductsFirst(QString text, qsizetype first) {
        Q_UNUSED(first)
        auto searching = searchCachedProducts(std::move(text));
        ProductHits hits;
        hits.rows = co_await std::move(searching);
        co_return hits;
    }
    // The local table's products with these ids, in their order; an id no row has is left out, and
    // none come when the table cannot be read.
    virtual QCoro::Task<QList<ProductModel>> getCachedProductsWithIds(QList<qint64> ids) {
        QList<ProductModel> found;
        for (const qint64 id : std::as_const(ids)) {
            auto reading = getProductById(id);
            if (std::optional<ProductModel> product = co_await std::move(reading))
                found.append(std::move(*product));
        }
        co_return found;
    }
    // The ids of the local table's products whose row says add-ons are available.
    virtual QCoro::Task<QSet<qint64>> getCachedAddonProductIds() {
        auto reading = getCachedProducts(std::nullopt, std::nullopt);
        const QList<ProductModel> stored = co_await std::move(reading);
        QSet<qint64> ids;
        for (const ProductModel &product : stored) {
            if (product.addon_available)
                ids.insert(product.id);
        }
        co_return ids;
    }
    // Readies the local search while the search pause runs.
    virtual QCoro::Task<void> prepareCachedSearch() = 0;
    virtual QCoro::Task<QList<ProductModel>> fetchMostSellingProducts() = 0;
    // Local pages of 20, newest first; every row without a page. A category of 0 or less is every category.
    virtual QCoro::Task<QList<ProductModel>> getCachedProducts(std::optional<qint64> categoryId,
                                                               std::optional<qint64> page) = 0;
    // The rows of getCachedProducts, read again beside `shown`, the list the grid shows: the first
    // `first` of them, every row without it.
    virtual QCoro::Task<ProductsReadAgain>
    getCachedProductsAgain(std::optional<qint64> categoryId, QList<ProductModel> shown,
                           std::optional<qsizetype> first = std::nullopt) {
        Q_UNUSED(shown)
        auto reading = getCachedProducts(categoryId, std::nullopt);
        ProductsReadAgain again;
        again.rows = co_await std::move(reading);
        for (const ProductModel &product : std::as_const(again.rows))
            if (product.addon_available)
                again.addonIds.insert(product.id);
        const qsizetype kept = std::clamp(first.value_or(again.rows.size()), qsizetype(0), again.rows.size());
        for (qsizetype at = kept; at < again.rows.size(); ++at)
            again.idsToCome.append(again.rows.at(at).id);
        again.rows.resize(kept);
        co_return again;
    }
    // The first of the local table's products with these ids, in their order, that `wanted` accepts;
    // none when none does or the table cannot be read. `wanted` may run on another thread.
    virtual QCoro::Task<std::optional<ProductModel>>
    findCachedProductAmong(QList<qint64> ids, std::function<bool(const ProductModel &)> wanted) {
        auto reading = getCachedProductsWithIds(std::move(ids));
        const QList<ProductModel> read = co_await std::move(reading);
        for (const ProductModel &product : read)
            if (wanted(product))
                co_return product;
        co_return std::nullopt;
    }
    // The first of the local table's products, newest first, that `wanted` accepts among those whose
    // codes (barcode, SKU, item code, a variation's barcode or SKU) can match a scanned code made
    // comparable by scanned_code::comparable; none when none does or the table cannot be read.
    // `wanted` may run on another thread.
    virtual QCoro::Task<std::optional<ProductModel>>
    findCachedProductWithCode(QString normalisedCode, std::function<bool(const ProductModel &)> wanted) {
        Q_UNUSED(normalisedCode)
        auto reading = getCachedProducts(std::nullopt, std::nullopt);
        const QList<ProductModel> read = co_await std::move(reading);
        for (const ProductModel &product : read)
            if (wanted(product))
                co_return product;
        co_return std::nullopt;
    }
    virtual QCoro::Task<std::optional<ProductModel>> getProductById(qint64 productId) = 0;
    virtual QCoro::Task<std::optional<CheckoutSourcesResponse>> fetchPaymentSources() = 0;
    virtual QCoro::Task<std::optional<StaffTablesResponse>> fetchStaffTables() = 0;

    // --- cart: each call hands its own outcome back with its result; lastCartOutcome() is only the
    // latest of them.
    virtual QCoro::Task<std::optional<CartResponseModel>> loadCart(QString orderId) = 0;
    // The same read, saying also whether the back office no longer has the order.
    virtual QCoro::Task<CartRead> readCart(QString orderId) = 0;
    // The result is the cart's order id: the one the back office gave, else the one the caller gave.
    virtual QCoro::Task<RepositoryCall<std::optional<QString>>>
    addToCart(std::optional<QString> addonIds, std::optional<QString> addonQtys, qint64 productId,
              qint64 quantity, std::optional<QString> specialRequest, AddToCartOptions options = {}) = 0;
    virtual QCoro::Task<RepositoryCall<bool>> updateCartQty(QString cartItemId, QString orderId,
                                                            QString quantity, bool isSync = false) = 0;
    virtual QCoro::Task<RepositoryCall<bool>> removeCartItem(QString cartItemId, QString orderId,
                                                             bool isSync = false) = 0;
    virtual std::optional<CartApiOutcome> lastCartOutcome() const = 0;

    // --- checkout. The order source and its details answer {"status": 200, "message": "Saved
    // Offline"} when the call was queued for want of network; a refusal comes back as the reply, or
    // as {"status", "message"} of the failure. With isSync nothing is queued and a failure is none.
    virtual QCoro::Task<std::optional<Json>> setOrderSource(qint64 orderBy, QString orderId,
                                                            bool isSync = false) = 0;
    virtual QCoro::Task<std::optional<Json>> applyStaffDetails(qint64 orderBy, QString orderId,
                                                               QString staffName,
                                                               std::optional<QString> tableNumber,
                                                               bool isSync = false) = 0;
    virtual QCoro::Task<std::optional<Json>> applyDeliveryDetails(QString deliveryAddress,
                                                                  QString deliveryAmount, qint64 orderBy,
                                                                  QString orderId, bool isSync = false) = 0;
    // The decoded reply, or none for any failure.
    virtual QCoro::Task<std::optional<Json>> applyDiscount(QString discountType, QString discount,
                                                           QString orderId) = 0;
    virtual QCoro::Task<std::optional<Json>> removeDiscount(QString orderId) = 0;
    virtual QCoro::Task<std::optional<Json>> getDiscount(QString orderId) = 0;
    virtual QCoro::Task<std::optional<Json>> deleteOrder(QString orderId) = 0;
    // The same deletion with its outcome: a refusal's message among it.
    virtual QCoro::Task<RepositoryCall<std::optional<Json>>> deleteOrderWithAnswer(QString orderId) = 0;
    // The reply object, or {"status", "message"} made from the failure; none only for a reply of null.
    virtual QCoro::Task<std::optional<Json>> applySplitPayment(QString orderId, PaymentAmounts amounts,
                                                               double totalAmount) = 0;
    virtual QCoro::Task<std::optional<Json>> removeSplitPayment(QString orderId) = 0;
    // The live Submit's payment of `amount` for the active branch: sent once, and given up after
    // `timeout`. The result is the reply, or {"status", "message"} made from the failure; the outcome
    // says whether no answer came and whether the request certainly never left.
    virtual QCoro::Task<RepositoryCall<std::optional<Json>>>
    sendPayment(int isDraft, QString orderBy, QString orderId, QString paymentMethod, double amount,
                std::chrono::milliseconds timeout) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> getOrderReceiptPdf(QString orderId) = 0;

    // --- offline queues. saveOfflineOrder raises when the row cannot be written; the replays never raise.
    // An order made of the open cart (`cartOrderId`: its order id, "" before it has one) takes that
    // cart's queued calls along with it; without one the row is written alone.
    virtual QCoro::Task<void> saveOfflineOrder(SqlRow row, std::optional<QString> cartOrderId) = 0;
    virtual QCoro::Task<void> syncOfflineCart() = 0;
    // Calls of the cart `orderId` ("" before it has an id) wait in the offline table.
    virtual QCoro::Task<bool> cartHasQueuedCalls(QString orderId) = 0;
    virtual QCoro::Task<void> syncOfflineOrders() = 0;

    // The last product page announced a next one.
    virtual bool hasMore() const = 0;
    // The last product page came from the local table, not from the back office.
    virtual bool usedCacheFallback() const = 0;

signals:
    // A run of the order replay ended having placed `placed` kept orders; `failures` holds the kept
    // office's reason for each kept order it gave up on.
    void offlineOrdersSettled(int placed, QList<OfflineOrderFailure> failures);
};
