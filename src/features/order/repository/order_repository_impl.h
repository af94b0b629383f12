#pragma once

#include "features/order/repository/order_repository.h"

class DatabaseHelper;

// The one back-office repository of the order path, with the local database as its copy.
class OrderRepositoryImpl : public OrderRepository {
    Q_OBJECT
public:
    explicit OrderRepositoryImpl(DatabaseHelper &database, QObject *parent = nullptr);

    QCoro::Task<QList<ProductModel>> fetchProducts(std::optional<qint64> categoryId, qint64 page) override;
    QCoro::Task<QList<ProductModel>> searchProducts(QString text) override;
    QCoro::Task<QList<ProductModel>> fetchMostSellingProducts() override;
    QCoro::Task<QList<ProductModel>> getCachedProducts(std::optional<qint64> categoryId,
                                                       std::optional<qint64> page) override;
    QCoro::Task<std::optional<ProductModel>> getProductById(qint64 productId) override;
    QCoro::Task<std::optional<CheckoutSourcesResponse>> fetchPaymentSources() override;
    QCoro::Task<std::optional<StaffTablesResponse>> fetchStaffTables() override;

    bool hasMore() const override { return m_hasMore; }
    bool usedCacheFallback() const override { return m_usedCacheFallback; }

    static constexpr qint64 localPageSize = 20;

private:
    QCoro::Task<void> _cacheProducts(QList<ProductModel> products);
    QCoro::Task<QList<ProductModel>> _localSearch(QString text);
    QCoro::Task<std::optional<CheckoutSourcesResponse>> _getCheckoutSourcesFromCache();
    QCoro::Task<std::optional<StaffTablesResponse>> _loadStaffTablesFromCache();

    DatabaseHelper &m_database;
    bool m_hasMore = false;
    bool m_usedCacheFallback = false;
};
