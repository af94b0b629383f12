#pragma once

#include "core/records/order_history_item.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

#include <functional>

// Rows of one history list for the screens. A replaced list is announced as a reset, an appended page
// as inserted rows, so a view keeps its place while later pages arrive.
class OrderHistoryListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        UniqueIdRole,
        OrderTotalRole,
        DiscountRole,
        TotalRole,
        OrderStatusRole,
        PaymentGatewayRole,
        PaymentTypeRole,
        PaymentStatusRole,
        IsVoidRole,
        RefundStatusRole,
        RefundedTotalRole,
        IsDraftRole,
        UsernameRole,
        NameRole,
        CreatedAtRole,
        OrderFromRole,
        OrderTypeRole,
        StaffNameRole,
        TableNoRole,
        DeliveryAddressRole,
        DeliveryAmountRole,
        IsArchivedRole,
        // A list of maps with "payment_method" and "amount".
        SplitPaymentsRole,
        // True for a row built from the offline queue ("LOCAL-<id>").
        IsPendingRole,
        // The whole row as `get` gives it.
        RowRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<OrderHistoryItem> &items() const { return m_items; }
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const OrderHistoryItem &at(int row) const { return m_items.at(row); }

    void setItems(QList<OrderHistoryItem> items);
    void append(const QList<OrderHistoryItem> &items);
    // Replaces the rows [first, first + count) (fewer at the end) by `items`.
    void replaceRange(int first, int count, const QList<OrderHistoryItem> &items);
    // Removes every row `matches` accepts; gives how many went.
    int removeIf(const std::function<bool(const OrderHistoryItem &)> &matches);
    void clear();

    // The row as a map under the role names (what `goToOrderDetails` takes); empty outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;
    static QVariantMap toMap(const OrderHistoryItem &item);
    // The inverse of `toMap`; keys that are missing keep the record's defaults.
    static OrderHistoryItem fromMap(const QVariantMap &map);

signals:
    void countChanged();

private:
    QList<OrderHistoryItem> m_items;
};
