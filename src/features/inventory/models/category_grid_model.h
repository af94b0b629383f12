#pragma once

#include "features/order/models/category_model.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

// The tiles of the category grid: the categories that pass the list's search and status, each with
// its product count and picture address as they were when the grid was last built.
class CategoryGridModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        NameArRole,
        ImageUrlRole,
        IsActiveRole,
        ProductCountRole,
    };
    Q_ENUM(Role)

    struct Tile {
        CategoryModel category;
        int productCount = 0;
        QString imageUrl;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Tile> &tiles() const { return m_tiles; }
    // The tiles of `categories` with the counts of `counts`; pictures under `baseUrl`.
    void rebuild(const QList<CategoryModel> &categories, const QHash<qint64, int> &counts,
                 const QString &baseUrl);

signals:
    void countChanged();

private:
    QList<Tile> m_tiles;
};
