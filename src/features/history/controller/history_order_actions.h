#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

class HistoryOrderActionsHost;
class HistoryRepository;
class OrderHistoryListModel;

// What a cashier does to one past order: delete it, refund one of its lines, or restore a draft
// into the cart.
class HistoryOrderActions : public QObject {
    Q_OBJECT
public:
    // Where deletion asks for confirmation.
    static const QUrl deleteConfirmationPage;

    // `completed` is the completed list, where a refund looks for the order's draft flag.
    HistoryOrderActions(HistoryOrderActionsHost &host, HistoryRepository &repository,
                        const OrderHistoryListModel &completed);

    bool isDeleting() const { return m_isDeleting; }
    // Order line id to true while that line's refund runs.
    const QHash<qint64, bool> &refundingItems() const { return m_refundingItems; }
    // The same with the ids as text.
    QVariantMap refundingItemsForView() const;

    // Asks for confirmation first.
    QCoro::Task<void> deleteOrder(QString orderId);
    QCoro::Task<void> refundItem(qint64 lineId, QString orderId);
    // Closes the restore confirmation that called it, makes the draft the cart's order and shows the
    // order tab.
    QCoro::Task<void> restoreDraftOrder(QString orderId);

signals:
    void isDeletingChanged();
    void refundingItemsChanged();

private:
    void setIsDeleting(bool value);

    HistoryOrderActionsHost &m_host;
    HistoryRepository &m_repository;
    const OrderHistoryListModel &m_completed;
    bool m_isDeleting = false;
    QHash<qint64, bool> m_refundingItems;
};
