#pragma once

#include "features/order/models/checkout_sources_response.h"
#include "features/order/models/product_model.h"
#include "features/order/models/staff_tables_response.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What the order path asks of the back office and of the local database. No call raises: a failure
// is answered from the local copy where there is one, and logged.
class OrderRepository : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // One page (from 1) of the catalogue; see hasMore() and usedCacheFallback().
    virtual QCoro::Task<QList<ProductModel>> fetchProducts(std::optional<qint64> categoryId, qint64 page) = 0;
    virtual QCoro::Task<QList<ProductModel>> searchProducts(QString text) = 0;
    virtual QCoro::Task<QList<ProductModel>> fetchMostSellingProducts() = 0;
    // Local pages of 20, newest first; every row without a page. A category of 0 or less is every category.
    virtual QCoro::Task<QList<ProductModel>> getCachedProducts(std::optional<qint64> categoryId,
                                                               std::optional<qint64> page) = 0;
    virtual QCoro::Task<std::optional<ProductModel>> getProductById(qint64 productId) = 0;
    virtual QCoro::Task<std::optional<CheckoutSourcesResponse>> fetchPaymentSources() = 0;
    virtual QCoro::Task<std::optional<StaffTablesResponse>> fetchStaffTables() = 0;

    // The last product page announced a next one.
    virtual bool hasMore() const = 0;
    // The last product page came from the local table, not from the back office.
    virtual bool usedCacheFallback() const = 0;
};
