#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class OrderController;

// The dine-in form edits the order controller's staff name and table number: chosen from the store's
// lists when its options say so, else typed. Nothing is checked; the values stay in the controller
// whatever way the form closes.
class DineInFormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool staffOptionEnabled READ staffOptionEnabled NOTIFY changed)
    Q_PROPERTY(bool tableOptionEnabled READ tableOptionEnabled NOTIFY changed)
    Q_PROPERTY(QString staffName READ staffName WRITE setStaffName NOTIFY changed)
    Q_PROPERTY(QString tableNumber READ tableNumber WRITE setTableNumber NOTIFY changed)
    Q_PROPERTY(QStringList staffNames READ staffNames NOTIFY changed)
    Q_PROPERTY(QStringList tableNumbers READ tableNumbers NOTIFY changed)
    // Each table as "number", "type" (as received) and "free".
    Q_PROPERTY(QVariantList tables READ tables NOTIFY changed)
public:
    // The registered order controller.
    explicit DineInFormState(QObject *parent = nullptr);
    explicit DineInFormState(OrderController *controller, QObject *parent = nullptr);

    // The drop-down's row for the held value, or -1 when no item carries exactly that value: the
    // hint shows then, and the held value stays.
    Q_INVOKABLE static int selectedIndex(const QStringList &values, const QString &value);
    // Any type but "free" marks a table as taken; it can still be chosen.
    static bool isFreeTable(const QString &tableType);

    bool staffOptionEnabled() const;
    bool tableOptionEnabled() const;
    QString staffName() const;
    void setStaffName(const QString &name);
    QString tableNumber() const;
    void setTableNumber(const QString &number);
    QStringList staffNames() const;
    QStringList tableNumbers() const;
    QVariantList tables() const;

    // Starts sending staff and table without waiting: the form closes at once.
    Q_INVOKABLE void apply();

signals:
    void changed();

private:
    QPointer<OrderController> m_controller;
};
