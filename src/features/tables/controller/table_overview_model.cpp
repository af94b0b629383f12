/*
 * Narrows the controller's list by asking the controller about each row, so the filter values live
 * there and refilter must be called when they change.
 */
#include "features/tables/controller/table_overview_model.h"

#include "features/tables/controller/table_controller.h"

TableOverviewModel::TableOverviewModel(TableController *controller)
    : QSortFilterProxyModel(controller)
    , m_controller(controller) {
    // TableController declares m_tables before m_shown, so the source model is already built here.
    setSourceModel(controller->tableList());
    connect(this, &QAbstractItemModel::rowsInserted, this, &TableOverviewModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &TableOverviewModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &TableOverviewModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &TableOverviewModel::countChanged);
}

void TableOverviewModel::refilter() {
    invalidateFilter();
    // Sent even when the filter moved no rows.
    emit countChanged();
}

bool TableOverviewModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    const auto &tables = m_controller->tableEntries();
    return sourceRow < tables.size() && m_controller->passesFilters(tables.at(sourceRow));
}
