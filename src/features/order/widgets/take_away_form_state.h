#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class OrderController;

// The take-away form edits the order controller's own take-away staff name, apart from the dine-in
// one; the name stays there whatever way the form closes.
class TakeAwayFormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString staffName READ staffName WRITE setStaffName NOTIFY staffNameChanged)
public:
    // The registered order controller.
    explicit TakeAwayFormState(QObject *parent = nullptr);
    explicit TakeAwayFormState(OrderController *controller, QObject *parent = nullptr);

    QString staffName() const;
    void setStaffName(const QString &name);

    // Starts sending the name without waiting for it: the form closes at once.
    Q_INVOKABLE void apply();

signals:
    void staffNameChanged();

private:
    QPointer<OrderController> m_controller;
};
