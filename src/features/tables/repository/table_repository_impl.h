#pragma once

#include "features/tables/repository/table_repository.h"

#include <chrono>

// The tables feature's calls through ApiClient, paths under the back office's base URL.
class TableRepositoryImpl final : public TableRepository {
public:
    // The poll's bound: a lighter call than the full list, given up sooner.
    static constexpr std::chrono::milliseconds standardPollTimeout{10000};

    QCoro::Task<std::optional<ViewTableResponse>> fetchViewTable(std::optional<qint64> branchId) override;
    QCoro::Task<QList<RestaurantTableModel>> fetchAjaxTables(qint64 branchId) override;

    QCoro::Task<std::optional<TableCartModel>> fetchTableCart(QString loadKey, qint64 tableId) override;
    QCoro::Task<bool> completeTableOrder(qint64 id, std::optional<qint64> tableId) override;
    QCoro::Task<bool> deleteTableOrder(qint64 id) override;

    QCoro::Task<QList<TableStaffModel>> fetchAcceptOrderCashiers(QString orderKey) override;
    QCoro::Task<TableActionResult> acceptOrder(QString cashierName, QString orderKey,
                                               qint64 staffId) override;

    QCoro::Task<QList<MenuSearchItemModel>> searchMenuItems(QString text) override;
    QCoro::Task<QList<SubproductOptionModel>> fetchProductDetailsMenu(qint64 recipeId) override;
    QCoro::Task<TableActionResult> addWithSubproducts(AddItem item) override;

    QCoro::Task<QrCheckReply> checkTableByQr(QString token) override;
    QCoro::Task<json_fields::Json> bookTable(QString token, QString staffName, qint64 waiterId) override;
    QCoro::Task<json_fields::Json> releaseTable(QString token) override;

    // The tables of a poll's body and the hits of a search's body; raise when the body cannot be read.
    static QList<RestaurantTableModel> ajaxTablesOf(const QString &body);
    static QList<MenuSearchItemModel> menuItemsOf(const QString &body);

    // Tests shorten the poll's bound.
    void setPollTimeout(std::chrono::milliseconds timeout) { m_pollTimeout = timeout; }

private:
    std::chrono::milliseconds m_pollTimeout = standardPollTimeout;
};
