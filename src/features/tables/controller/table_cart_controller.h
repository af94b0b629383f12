#pragma once

#include "core/services/dine_in_handover.h"
#include "core/services/table_cart_access.h"
#include "features/tables/models/menu_search_item_model.h"
#include "features/tables/models/restaurant_table_model.h"
#include "features/tables/models/subproduct_option_model.h"
#include "features/tables/models/table_cart_model.h"
#include "features/tables/models/table_staff_model.h"
#include "features/tables/repository/table_repository.h"
#include "kit/controller.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The server order of one table at a time and what the tables screens do with it: load, cancel,
// complete and free, free the right table once the main checkout was paid, hand the order to the main
// checkout; with the state of the accept and add-item flows.
class TableCartController : public kit::Controller, public TableCartAccess {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by TableBinding")
    Q_PROPERTY(bool isLoadingCart READ isLoadingCart NOTIFY busyChanged)
    Q_PROPERTY(bool isAcceptingOrder READ isAcceptingOrder NOTIFY busyChanged)
    Q_PROPERTY(bool isCompletingOrder READ isCompletingOrder NOTIFY busyChanged)
    Q_PROPERTY(bool isCancellingOrder READ isCancellingOrder NOTIFY busyChanged)
    Q_PROPERTY(bool isAddingItem READ isAddingItem NOTIFY busyChanged)
public:
    explicit TableCartController(std::unique_ptr<TableRepository> repository = nullptr,
                                 QObject *parent = nullptr);
    ~TableCartController() override;

    // The registered instance, or null when none exists.
    static TableCartController *to();

    const std::optional<RestaurantTableModel> &selectedTable() const { return m_selectedTable; }
    const std::optional<RestaurantTableModel> &pendingReleaseTable() const { return m_pendingReleaseTable; }
    const std::optional<TableCartModel> &tableCart() const { return m_tableCart; }
    bool isLoadingCart() const { return m_isLoadingCart; }
    bool isAcceptingOrder() const { return m_isAcceptingOrder; }
    bool isCompletingOrder() const { return m_isCompletingOrder; }
    bool isCancellingOrder() const { return m_isCancellingOrder; }
    bool isAddingItem() const { return m_isAddingItem; }

    QCoro::Task<void> openTableCart(RestaurantTableModel table);
    QCoro::Task<void> refreshCart();
    QCoro::Task<bool> cancelOrder(RestaurantTableModel table);
    QCoro::Task<bool> completeAndReleaseTable(RestaurantTableModel table, bool showSnackbar = true);
    QCoro::Task<void> releaseTableForOrder(QString orderId, QString tableNumber) override;
    QCoro::Task<void> transferToFullPos(RestaurantTableModel table);

    // The accept flow.
    QCoro::Task<QList<TableStaffModel>> getCashiersForAccept(QString orderKey);
    QCoro::Task<bool> acceptOrder(RestaurantTableModel table, QString cashierName, qint64 staffId);

    // The add-item flow. Of overlapping searches, and of overlapping sub-product loads, the latest wins.
    const QString &menuSearchQuery() const { return m_menuSearchQuery; }
    const QList<MenuSearchItemModel> &menuSearchResults() const { return m_menuSearchResults; }
    bool isSearchingMenu() const { return m_isSearchingMenu; }
    const std::optional<MenuSearchItemModel> &selectedRecipe() const { return m_selectedRecipe; }
    qint64 addQuantity() const { return m_addQuantity; }
    const QList<SubproductOptionModel> &subproductOptions() const { return m_subproductOptions; }
    const QList<qint64> &selectedSubproductIds() const { return m_selectedSubproductIds; }
    const QList<QPair<qint64, qint64>> &subproductQuantities() const { return m_subproductQuantities; }
    bool isLoadingSubproducts() const { return m_isLoadingSubproducts; }
    // The chosen item's price times the quantity, plus each chosen sub-product's price once.
    double addTotal() const;

    // What an opening of the add-item dialog starts from: no item chosen, no hits, an empty search.
    void startAddItem();
    QCoro::Task<void> searchMenuItems(QString text);
    QCoro::Task<void> selectRecipeForAdd(MenuSearchItemModel item);
    void clearSelectedRecipe();
    void toggleSubproduct(qint64 id);
    // Never below 1.
    void setAddQuantity(qint64 quantity);
    QCoro::Task<bool> submitAddItemToTable(RestaurantTableModel table);

    std::optional<RestaurantTableRef> handedOverTable() const override;
    void clearHandedOverTable() override;
    bool cartOrderChanged(const QString &orderId) override;
    std::optional<RestaurantTableRef> openedTable() const override;

signals:
    void selectedTableChanged();
    void pendingReleaseTableChanged();
    void tableCartChanged();
    void busyChanged();
    // Any value of the add-item flow.
    void addItemChanged();

private:
    void setSelectedTable(std::optional<RestaurantTableModel> table);
    void setPendingReleaseTable(std::optional<RestaurantTableModel> table);
    void setTableCart(std::optional<TableCartModel> cart);
    void setBusy(bool &flag, bool on);
    void _updateLocalTable(qint64 id, const RestaurantTableModel &table);
    void requestTablePoll();
    static DineInHandover *orderEngine();
    // The candidate of releaseTableForOrder among the opened table and the list.
    std::optional<RestaurantTableModel> tableForRelease(const QString &orderId,
                                                        const QString &tableNumber) const;
    // What the cart engine made of the hand-over; at checkout when there is no engine to hand to.
    QCoro::Task<DineInHandover::HandOverResult> handOver(RestaurantTableModel table);
    // The order the cart holds now, "" without one or without a cart engine.
    static QString cartOrderId();

    std::unique_ptr<TableRepository> m_repository;
    std::optional<RestaurantTableModel> m_selectedTable;
    std::optional<RestaurantTableModel> m_pendingReleaseTable;
    // The order the hand-over belongs to; "" until the cart opens one for a table without an order.
    QString m_handOverOrderId;
    std::optional<TableCartModel> m_tableCart;
    bool m_isLoadingCart = false;
    bool m_isAcceptingOrder = false;
    bool m_isCompletingOrder = false;
    bool m_isCancellingOrder = false;
    bool m_isAddingItem = false;
    QString m_menuSearchQuery;
    QList<MenuSearchItemModel> m_menuSearchResults;
    bool m_isSearchingMenu = false;
    std::optional<MenuSearchItemModel> m_selectedRecipe;
    qint64 m_addQuantity = 1;
    QList<SubproductOptionModel> m_subproductOptions;
    QList<qint64> m_selectedSubproductIds;
    QList<QPair<qint64, qint64>> m_subproductQuantities;
    bool m_isLoadingSubproducts = false;
    // Each load, search and sub-product load takes the next number; a reply whose number is no longer
    // the latest is dropped.
    quint64 m_cartLoad = 0;
    quint64 m_menuSearch = 0;
    quint64 m_subproductLoad = 0;
};
