#pragma once

#include "features/order/repository/order_repository.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class OrderController;

// The split payment form's own copy of the split: one amount per payment method, in the order they
// were first given, starting from the split in force. The order controller sees it only through
// "apply", and closes the form when the back office accepts.
class SplitPaymentFormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each method with a row as "name", "title" (in the interface language), "thumbUrl" ("" for
    // none) and "startText" (its amount with three decimals, "" for none).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // The store's payment methods have not arrived yet.
    Q_PROPERTY(bool waitingForMethods READ waitingForMethods NOTIFY rowsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
    Q_PROPERTY(bool balanced READ balanced NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canApply READ canApply NOTIFY changed)
public:
    using Amounts = OrderRepository::PaymentAmounts;

    // The registered order controller.
    explicit SplitPaymentFormState(QObject *parent = nullptr);
    explicit SplitPaymentFormState(OrderController *controller, QObject *parent = nullptr);

    // The split method itself never gets a row.
    static bool hasRow(const QString &methodName);

    QVariantList rows() const;
    bool waitingForMethods() const;
    double total() const;
    // The plain sum of the amounts, in their order.
    double sum() const;
    double remaining() const;
    QString totalText() const;
    QString remainingText() const;
    // The amounts pay the total.
    bool balanced() const;
    bool busy() const;
    bool canApply() const { return balanced() && !busy(); }
    const Amounts &editedSplits() const { return m_edited; }

    // Takes what a row's field now reads and gives the text it must show: an empty text drops the
    // method's amount; a text that is no amount keeps the last one; an amount above what the other
    // rows leave is cut to that.
    Q_INVOKABLE QString editAmount(const QString &method, const QString &text);
    // Hands the copy to the order controller without waiting; refused while it does not balance.
    Q_INVOKABLE bool apply();
    Q_INVOKABLE void remove();

signals:
    void rowsChanged();
    void changed();

private:
    int indexOf(const QString &method) const;

    QPointer<OrderController> m_controller;
    Amounts m_edited;
};
