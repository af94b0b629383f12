#pragma once

#include "features/tables/models/restaurant_table_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class TableCartController;

// One opening of a table's order sheet: the header and buttons as the table stood when it was opened,
// the order's lines and amounts as the table cart has them now.
class TableCartSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by TableDialogs")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(int flag READ flag CONSTANT)
    Q_PROPERTY(QString orderId READ orderId CONSTANT)
    Q_PROPERTY(QString staffName READ staffName CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // Each line as "quantity" ("2x"), "name", "total", "subproducts" (each "label" and "amount") and
    // "note" (empty when it has none).
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(QString subtotal READ subtotal NOTIFY changed)
    Q_PROPERTY(QString tax READ tax NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
public:
    TableCartSheetState(RestaurantTableModel table, TableCartController *controller,
                        QObject *parent = nullptr);

    const RestaurantTableModel &table() const { return m_table; }
    QString title() const;
    int flag() const { return int(m_table.tableFlage); }
    QString orderId() const { return m_table.orderId.value_or(QString()); }
    QString staffName() const { return m_table.staffName.value_or(QString()); }
    bool isLoading() const;
    QVariantList lines() const;
    QString subtotal() const;
    QString tax() const;
    QString total() const;

    // The note as the sheet shows it: without ", pos", trimmed; empty when nothing or "null" is left.
    static QString noteText(const std::optional<QString> &specialRequest);

    Q_INVOKABLE void refresh();
    // Each closes the sheet first; the first two then ask for their dialog over the table.
    Q_INVOKABLE void addItems();
    Q_INVOKABLE void accept();
    Q_INVOKABLE void checkout();
    // "Yes, Cancel": the sheet closes when the cancel succeeds.
    Q_INVOKABLE void cancelOrder();
    QCoro::Task<bool> cancelAndClose();

signals:
    void changed();
    void closeRequested();
    void addItemsRequested(const RestaurantTableModel &table);
    void acceptRequested(const RestaurantTableModel &table);

private:
    RestaurantTableModel m_table;
    QPointer<TableCartController> m_controller;
};
