#pragma once

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

class TableController;

// The tables the overview's grid shows: the list's rows that pass the status filter, the search and
// the branch, in the list's order. A poll's change of a shown table reaches its card alone.
class TableOverviewModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by TableController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit TableOverviewModel(TableController *controller);

    int count() const { return rowCount(); }
    // Filters again after a change of the status filter, the search or the branch.
    void refilter();

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    TableController *m_controller;
};
