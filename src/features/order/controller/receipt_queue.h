#pragma once

#include "features/order/controller/order_submission_snapshot.h"
#include "features/order/controller/receipt_queue_host.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <deque>

class OrderRepository;

// The receipts of placed orders, printed one after another: the back office's receipt PDF when it
// comes in time, else one built on the device. A receipt never prints for a draft or a parked order,
// nor when automatic printing is turned off.
class ReceiptQueue : public QObject {
    Q_OBJECT
public:
    // How long the back office's receipt PDF is waited for before the local one is built.
    static constexpr std::chrono::milliseconds serverReceiptTimeout{7000};

    ReceiptQueue(ReceiptQueueHost &host, OrderRepository &repository);
    ~ReceiptQueue() override;

    // The receipt waits for those queued before it.
    void enqueue(OrderSubmissionSnapshot snapshot);

private:
    QCoro::Task<void> printQueued();
    QCoro::Task<void> print(OrderSubmissionSnapshot snapshot);

    ReceiptQueueHost &m_host;
    OrderRepository &m_repository;
    std::deque<OrderSubmissionSnapshot> m_waiting;
};
