#pragma once

#include <QAbstractListModel>
#include <QList>

#include <optional>

// Records of one kind for the screens. A whole new list is one reset; replacing one record announces
// that row alone, so a view redraws one tile.
template <typename Record> class RecordListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(m_items.size());
    }

    const QList<Record> &items() const { return m_items; }
    int size() const { return int(m_items.size()); }
    const Record &at(int row) const { return m_items.at(row); }

    void setItems(QList<Record> items) {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
    }
    void replaceAt(int row, Record item) {
        if (row < 0 || row >= m_items.size())
            return;
        m_items[row] = std::move(item);
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed);
    }
    // The first record with that id, when there is one.
    std::optional<Record> withId(qint64 id) const {
        for (const Record &item : m_items) {
            if (item.id == id)
                return item;
        }
        return std::nullopt;
    }
    // Removes every record `matches` holds for, each row announced on its own.
    template <typename Predicate> void removeWhere(Predicate matches) {
        for (int row = int(m_items.size()) - 1; row >= 0; --row) {
            if (!matches(m_items.at(row)))
                continue;
            beginRemoveRows({}, row, row);
            m_items.removeAt(row);
            endRemoveRows();
        }
    }

private:
    QList<Record> m_items;
};
