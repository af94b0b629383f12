#pragma once

#include "features/tables/models/menu_search_item_model.h"
#include "features/tables/models/restaurant_table_model.h"
#include "features/tables/models/subproduct_option_model.h"
#include "features/tables/models/table_cart_model.h"
#include "features/tables/models/table_staff_model.h"
#include "features/tables/models/view_table_response.h"
#include "features/tables/repository/qr_check_reply.h"
#include "features/tables/repository/table_action_result.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The back-office calls of the tables feature. None raises: each answers with a plain value and logs
// what went wrong.
class TableRepository {
public:
    virtual ~TableRepository() = default;

    // The table list of a branch (all when none or below 1); none when it could not be had.
    virtual QCoro::Task<std::optional<ViewTableResponse>> fetchViewTable(std::optional<qint64> branchId) = 0;
    // The poll of one branch; empty on any failure.
    virtual QCoro::Task<QList<RestaurantTableModel>> fetchAjaxTables(qint64 branchId) = 0;

    virtual QCoro::Task<std::optional<TableCartModel>> fetchTableCart(QString loadKey, qint64 tableId) = 0;
    virtual QCoro::Task<bool> completeTableOrder(qint64 id, std::optional<qint64> tableId) = 0;
    virtual QCoro::Task<bool> deleteTableOrder(qint64 id) = 0;

    virtual QCoro::Task<QList<TableStaffModel>> fetchAcceptOrderCashiers(QString orderKey) = 0;
    virtual QCoro::Task<TableActionResult> acceptOrder(QString cashierName, QString orderKey,
                                                       qint64 staffId) = 0;

    virtual QCoro::Task<QList<MenuSearchItemModel>> searchMenuItems(QString text) = 0;
    virtual QCoro::Task<QList<SubproductOptionModel>> fetchProductDetailsMenu(qint64 recipeId) = 0;
    // The add body in its order: "order_id", "recipe_id", "qty", "sub_product", "table_id", "subqty_<id>"….
    struct AddItem {
        QString orderId;
        qint64 quantity = 1;
        qint64 recipeId = 0;
        QList<qint64> subproductIds;
        QList<QPair<qint64, qint64>> subproductQuantities;
        qint64 tableId = 0;
    };
    virtual QCoro::Task<TableActionResult> addWithSubproducts(AddItem item) = 0;

    // The table behind a QR token, as the back office answered.
    virtual QCoro::Task<QrCheckReply> checkTableByQr(QString token) = 0;
    // Each an object with "status", "valid" and "message", also when the call failed.
    virtual QCoro::Task<json_fields::Json> bookTable(QString token, QString staffName, qint64 waiterId) = 0;
    virtual QCoro::Task<json_fields::Json> releaseTable(QString token) = 0;
};
