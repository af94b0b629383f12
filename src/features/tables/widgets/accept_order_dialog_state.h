#pragma once

#include "features/tables/models/restaurant_table_model.h"
#include "features/tables/models/table_staff_model.h"
#include "features/tables/widgets/table_label.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class TableCartController;

// One opening of the accept-order dialog: the staff offered for the table's order, the one chosen, and
// the acceptance. It goes with its dialog, so a reply that arrives after the dialog closed changes nothing.
class AcceptOrderDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by TableDialogs")
    Q_PROPERTY(QString tableLabel READ tableLabelText CONSTANT)
    Q_PROPERTY(QString orderChip READ orderChipText CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QVariantList cashiers READ cashierEntries NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(bool isAccepting READ isAccepting NOTIFY changed)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY changed)
public:
    AcceptOrderDialogState(RestaurantTableModel table, TableCartController *controller,
                           QObject *parent = nullptr);

    const RestaurantTableModel &table() const { return m_table; }
    QString tableLabelText() const { return tableLabel(m_table.tableNumber); }
    QString orderChipText() const { return orderChip(m_table); }
    bool isLoading() const { return m_isLoading; }
    QString error() const { return m_error; }
    const QList<TableStaffModel> &cashiers() const { return m_cashiers; }
    // Each entry as "id" and "name".
    QVariantList cashierEntries() const;
    int selectedIndex() const;
    const std::optional<TableStaffModel> &selectedCashier() const { return m_selectedCashier; }
    bool isAccepting() const;
    bool canAccept() const;

    // Loads the staff choice; the dialog runs it when it opens and from its refresh button.
    Q_INVOKABLE void load();
    QCoro::Task<void> fetchCashiers();
    Q_INVOKABLE void select(int index);
    // Accepts for the chosen entry; `accepted` follows a success.
    Q_INVOKABLE void accept();
    QCoro::Task<bool> acceptChosen();

signals:
    void changed();
    void accepted();

private:
    RestaurantTableModel m_table;
    QPointer<TableCartController> m_controller;
    bool m_isLoading = true;
    QString m_error;
    QList<TableStaffModel> m_cashiers;
    std::optional<TableStaffModel> m_selectedCashier;
};
