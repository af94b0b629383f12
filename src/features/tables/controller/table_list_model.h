#pragma once

#include "features/tables/models/restaurant_table_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The table list as the overview's grid reads it. A new list that holds the same tables in the same
// order changes only the rows that differ, so a poll redraws the cards that changed and no others.
class TableListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by TableController")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TableNumberRole,
        TableFlageRole,
        OrderIdRole,
        CapacityRole,
        StaffNameRole,
        BranchIdRole,
        // The card's: the name to show, whether the table has an order, and whether a QR order waits.
        LabelRole,
        HasOrderRole,
        PendingRole,
    };

    explicit TableListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<RestaurantTableModel> &tables() const { return m_tables; }
    void replace(QList<RestaurantTableModel> tables);
    // Puts `table` in place of the first entry with that id; false when there is none.
    bool replaceEntry(qint64 id, const RestaurantTableModel &table);

signals:
    void countChanged();
    // After every change of the list, whatever its kind.
    void tablesChanged();

private:
    QList<RestaurantTableModel> m_tables;
};
