#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class OrderController;

// The discount form's own copy of the discount: a type ("percentage", "amount", or whatever other
// text the controller held) and a value, kept within a whole percentage or the subtotal as typed.
// The order controller hears of it only through Apply and Remove, which close the form themselves.
// Once the user has changed anything, a late answer from the back office no longer overwrites it.
class DiscountFormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The phone form enables Apply for any non-empty type, the wide one only for the two it knows.
    Q_PROPERTY(bool sheet READ sheet WRITE setSheet NOTIFY changed)
    Q_PROPERTY(QString type READ type NOTIFY changed)
    Q_PROPERTY(double value READ value NOTIFY changed)
    Q_PROPERTY(bool edited READ edited NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool applyEnabled READ applyEnabled NOTIFY changed)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
    Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
    Q_PROPERTY(QString finalText READ finalText NOTIFY changed)
    // The unit beside the value: the currency code, "%", or "-" for another type.
    Q_PROPERTY(QString unitText READ unitText NOTIFY changed)
    // The phone form's unit icon: "money", "percent" or "help".
    Q_PROPERTY(QString unitIcon READ unitIcon NOTIFY changed)
    Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY changed)
public:
    // The registered order controller.
    explicit DiscountFormState(QObject *parent = nullptr);
    explicit DiscountFormState(OrderController *controller, QObject *parent = nullptr);

    // The longest start of the text made of digits, an optional point and at most three more digits;
    // "" when it does not begin with a digit.
    static QString sanitize(const QString &text);
    // The field's text for a value: three decimals for an amount, a whole number otherwise, "" for
    // none.
    static QString fieldTextFor(const QString &type, double value);

    bool sheet() const { return m_sheet; }
    void setSheet(bool sheet);
    QString type() const { return m_type; }
    double value() const { return m_value; }
    bool edited() const { return m_edited; }
    bool busy() const;
    double subtotal() const;
    double discount() const;
    bool applyEnabled() const;
    QString subtotalText() const;
    QString discountText() const;
    QString finalText() const;
    QString unitText() const;
    QString unitIcon() const;
    QString currencyCode() const;
    // What the field shows when the form opens.
    Q_INVOKABLE QString startText() const { return fieldTextFor(m_type, m_value); }

    // The field now reads `text`; gives the text it must show instead (the same when nothing changes).
    Q_INVOKABLE QString edit(const QString &text);
    // Either type button, also the selected one: the field empties.
    Q_INVOKABLE void chooseType(const QString &type);
    // Reads the order's discount from the back office once; an untouched form takes the answer.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE bool apply();
    Q_INVOKABLE void remove();

signals:
    void changed();
    // The field must now show this text (a reply taken by an untouched form).
    void fieldTextReset(const QString &text);

private:
    QCoro::Task<void> refreshFromBackOffice();

    QPointer<OrderController> m_controller;
    bool m_sheet = false;
    QString m_type;
    double m_value = 0;
    bool m_edited = false;
};
