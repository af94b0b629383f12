#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The rows of the product list's current page as the rows show them. A new page with the same
// products in the same order is announced row by row, so a stock step redraws its row alone.
class ProductPageModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    struct Row {
        qint64 productId = 0;
        QString title;
        QString secondTitle;
        QString skuText;
        QString categoryName;
        QString priceText;
        qint64 quantity = 0;
        bool stockTracked = false;
        bool isActive = false;
        QString pictureUrl;
        bool operator==(const Row &) const = default;
    };
    enum Role {
        ProductIdRole = Qt::UserRole + 1,
        TitleRole,
        SecondTitleRole,
        SkuTextRole,
        CategoryNameRole,
        PriceTextRole,
        QuantityRole,
        StockTrackedRole,
        IsActiveRole,
        PictureUrlRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row> &rows() const { return m_rows; }
    void setRows(QList<Row> rows);

signals:
    void countChanged();

private:
    QList<Row> m_rows;
};
