#pragma once

#include "features/tables/models/restaurant_table_model.h"
#include "features/tables/widgets/table_label.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class TableCartController;

// One opening of the add-item dialog for one table, over the search and choice the table cart holds.
// It goes with its dialog: an add that ends after the dialog closed closes nothing.
class AddTableItemDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by TableDialogs")
    Q_PROPERTY(QString tableLabel READ tableLabelText CONSTANT)
    Q_PROPERTY(QString orderChip READ orderChipText CONSTANT)
    Q_PROPERTY(QVariantList results READ results NOTIFY changed)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY changed)
    Q_PROPERTY(bool hasRecipe READ hasRecipe NOTIFY changed)
    Q_PROPERTY(QString recipeTitle READ recipeTitle NOTIFY changed)
    Q_PROPERTY(QString recipePriceText READ recipePriceText NOTIFY changed)
    Q_PROPERTY(int quantity READ quantity NOTIFY changed)
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    Q_PROPERTY(bool isLoadingSubproducts READ isLoadingSubproducts NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool isAdding READ isAdding NOTIFY changed)
public:
    // Starts the opening afresh: no item chosen, no hits, an empty search.
    AddTableItemDialogState(RestaurantTableModel table, TableCartController *controller,
                            QObject *parent = nullptr);

    const RestaurantTableModel &table() const { return m_table; }
    QString tableLabelText() const { return tableLabel(m_table.tableNumber); }
    QString orderChipText() const { return orderChip(m_table); }
    // Each hit as "title", "priceText" and "hasSubproducts", in the order found.
    QVariantList results() const;
    bool isSearching() const;
    bool hasRecipe() const;
    QString recipeTitle() const;
    QString recipePriceText() const;
    int quantity() const;
    // Each sub-product as "id", "name", "priceText" ("+ " and the price) and "chosen".
    QVariantList options() const;
    bool isLoadingSubproducts() const;
    QString totalText() const;
    bool isAdding() const;

    Q_INVOKABLE void search(const QString &text);
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void toggle(qint64 subproductId);
    Q_INVOKABLE void increment();
    Q_INVOKABLE void decrement();
    Q_INVOKABLE void back();
    // Sends the choice to the table; `added` follows a success.
    Q_INVOKABLE void submit();
    QCoro::Task<bool> submitChoice();

signals:
    void changed();
    void added();

private:
    RestaurantTableModel m_table;
    QPointer<TableCartController> m_controller;
};
