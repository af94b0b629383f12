/*
 * Serves a list of tables to views by role and tells them as narrowly as it can what a new list
 * changed. A different sequence of ids resets the whole model, while the same sequence is patched
 * row by row. Both ways of changing the list send the Qt model signals first and tablesChanged
 * last, so its listeners read the finished list.
 */
#include "features/tables/controller/table_list_model.h"

#include "features/tables/widgets/table_label.h"
#include "kit/translator.h"

#include <algorithm>

namespace {

// Giving std::equal both end iterators makes it compare lengths too, so a longer list is unequal
// and never read past its end. Order counts: ids 1, 2 against 2, 1 give false.
bool sameTablesInOrder(const QList<RestaurantTableModel> &left, const QList<RestaurantTableModel> &right) {
    return std::equal(
        left.cbegin(), left.cend(), right.cbegin(), right.cend(),
        [](const RestaurantTableModel &a, const RestaurantTableModel &b) { return a.id == b.id; });
}

// A missing value becomes an invalid QVariant, which QML sees as undefined, so it stays distinct
// from an empty text.
QVariant optionalValue(const std::optional<QString> &value) {
    return value ? QVariant(*value) : QVariant();
}

} // namespace

TableListModel::TableListModel(QObject *parent)
    : QAbstractListModel(parent) {
    // The names carry the translated word for a table.
    connect(&kit::Translator::instance(), &kit::Translator::languageChanged, this, [this] {
        // An empty list has no last row to name in the signal. Only the label is announced, since
        // the stored fields don't depend on the language.
        if (!m_tables.isEmpty())
            emit dataChanged(index(0), index(int(m_tables.size()) - 1), {LabelRole});
    });
}

int TableListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_tables.size());
}

QVariant TableListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_tables.size())
        return {};
    const RestaurantTableModel &table = m_tables.at(index.row());
    switch (role) {
    case IdRole:
        return table.id;
    case TableNumberRole:
        return table.tableNumber;
    case TableFlageRole:
        return table.tableFlage;
    case OrderIdRole:
        return optionalValue(table.orderId);
    case CapacityRole:
        return table.capacity;
    case StaffNameRole:
        return optionalValue(table.staffName);
    case BranchIdRole:
        return table.branchId ? QVariant(*table.branchId) : QVariant();
    case LabelRole:
        return tableLabel(table.tableNumber);
    case HasOrderRole:
        return hasOrder(table);
    case PendingRole:
        return table.tableFlage == RestaurantTableModel::pendingQrOrder;
    default:
        return {};
    }
}

QHash<int, QByteArray> TableListModel::roleNames() const {
    return {{IdRole, "tableId"},
            {TableNumberRole, "tableNumber"},
            {TableFlageRole, "tableFlage"},
            {OrderIdRole, "orderId"},
            {CapacityRole, "capacity"},
            {StaffNameRole, "staffName"},
            {BranchIdRole, "branchId"},
            {LabelRole, "label"},
            {HasOrderRole, "hasOrder"},
            {PendingRole, "pending"}};
}

void TableListModel::replace(QList<RestaurantTableModel> tables) {
    if (!sameTablesInOrder(m_tables, tables)) {
        // Compared before the move below, which takes the contents of `tables`.
        const bool countChanges = tables.size() != m_tables.size();
        beginResetModel();
        m_tables = std::move(tables);
        endResetModel();
        if (countChanges)
            emit countChanged();
        emit tablesChanged();
        return;
    }
    bool changed = false;
    // The ids matched in order, so both lists have the same length and one row number fits both.
    for (qsizetype row = 0; row < tables.size(); ++row) {
        if (m_tables.at(row) == tables.at(row))
            continue;
        m_tables[row] = std::move(tables[row]);
        emit dataChanged(index(int(row)), index(int(row)));
        changed = true;
    }
    if (changed)
        emit tablesChanged();
}

bool TableListModel::replaceEntry(qint64 id, const RestaurantTableModel &table) {
    const auto found = std::find_if(m_tables.begin(), m_tables.end(),
                                    [id](const RestaurantTableModel &entry) { return entry.id == id; });
    if (found == m_tables.end())
        return false;
    const int row = int(found - m_tables.begin());
    // True means that the id was found, not that anything changed; an equal entry sends no signal.
    if (*found == table)
        return true;
    *found = table;
    emit dataChanged(index(row), index(row));
    emit tablesChanged();
    return true;
}
