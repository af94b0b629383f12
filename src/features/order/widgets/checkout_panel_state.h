#pragma once

#include "features/order/models/order_source_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class OrderController;

// What the checkout panel shows beyond the controller's plain values, and the taps it hands on. It
// keeps nothing of the order: every value is read from the registered order controller when asked,
// and each group has its own change signal so a change redraws only the part that shows it.
class CheckoutPanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsSourceRegion READ showsSourceRegion NOTIFY sourcesChanged)
    // Each "name", "label", "imageUrl" (or "") and "selected", online sources first.
    Q_PROPERTY(QVariantList sourceTiles READ sourceTiles NOTIFY sourcesChanged)
    Q_PROPERTY(bool isTableOrder READ isTableOrder NOTIFY sourcesChanged)
    Q_PROPERTY(QString tableText READ tableText NOTIFY sourcesChanged)
    Q_PROPERTY(QString waiterName READ waiterName NOTIFY sourcesChanged)
    Q_PROPERTY(bool isOnlineOrderType READ isOnlineOrderType NOTIFY sourcesChanged)
    Q_PROPERTY(bool showsPaymentRegion READ showsPaymentRegion NOTIFY sourcesChanged)
    // Each "name", "label", "imageUrl" (or "") and "selected", in list order.
    Q_PROPERTY(QVariantList paymentTiles READ paymentTiles NOTIFY paymentChanged)
    Q_PROPERTY(bool showsCashFields READ showsCashFields NOTIFY paymentChanged)
    Q_PROPERTY(QString changeLabel READ changeLabel NOTIFY cashChanged)
    Q_PROPERTY(bool changeLabelRed READ changeLabelRed NOTIFY cashChanged)
    // "empty", "due" or "refund".
    Q_PROPERTY(QString changeState READ changeState NOTIFY cashChanged)
    Q_PROPERTY(QString changeText READ changeText NOTIFY cashChanged)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY submitChanged)
    Q_PROPERTY(bool showsDeliveryRow READ showsDeliveryRow NOTIFY summaryChanged)
public:
    explicit CheckoutPanelState(QObject *parent = nullptr);

    bool showsSourceRegion() const;
    QVariantList sourceTiles() const;
    bool isTableOrder() const;
    QString tableText() const;
    QString waiterName() const;
    bool isOnlineOrderType() const;
    bool showsPaymentRegion() const;
    QVariantList paymentTiles() const;
    bool showsCashFields() const;
    QString changeLabel() const;
    bool changeLabelRed() const;
    QString changeState() const;
    QString changeText() const;
    bool submitEnabled() const;
    bool showsDeliveryRow() const;

    // A tap on the tile at that place of sourceTiles.
    Q_INVOKABLE void tapSource(int index);
    // A tap on the tile at that place of paymentTiles.
    Q_INVOKABLE void tapPayment(int index);
    Q_INVOKABLE void cashTextChanged(const QString &text);
    Q_INVOKABLE void openDiscount();

    // The source tap: chooses the source, and for a details form restores the previous choice unless
    // the form answers that its details were applied.
    static QCoro::Task<void> chooseSource(QPointer<OrderController> order, OrderSourceModel source);
    // The split tap: once the form has gone, a split left open clears the payment choice.
    static QCoro::Task<void> chooseSplit(QPointer<OrderController> order);

signals:
    void sourcesChanged();
    void paymentChanged();
    void cashChanged();
    void submitChanged();
    void summaryChanged();

private:
    QList<OrderSourceModel> orderedSources() const;
    // A single source not chosen yet is chosen locally after this frame.
    void scheduleSingleSourceSelection();

    QPointer<OrderController> m_order;
    bool m_singleSourceScheduled = false;
};
