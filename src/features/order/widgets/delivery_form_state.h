#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class OrderController;

// The delivery form edits the order controller's address and charge texts as typed. Confirming needs
// both texts; "remove" empties them and is the one action of the form that does.
class DeliveryFormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
public:
    // The registered order controller.
    explicit DeliveryFormState(QObject *parent = nullptr);
    explicit DeliveryFormState(OrderController *controller, QObject *parent = nullptr);

    // Both texts hold at least one character; they are not trimmed, so a space counts.
    static bool confirmEnabled(const QString &address, const QString &amount);

    QString address() const;
    void setAddress(const QString &address);
    QString amount() const;
    void setAmount(const QString &amount);
    bool canConfirm() const { return confirmEnabled(address(), amount()); }

    // Starts applying the details without waiting for them; refused while a text is empty.
    Q_INVOKABLE bool confirm();
    // Empties both texts; nothing goes to the back office and the applied charge stays.
    Q_INVOKABLE void remove();

signals:
    void changed();

private:
    QPointer<OrderController> m_controller;
};
