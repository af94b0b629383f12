#pragma once

#include "features/order/controller/order_submission_host.h"
#include "features/order/models/repository_call.h"
#include "features/order/repository/order_repository.h"
#include "kit/signal_wait.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

// Sends the open cart as an order: the checks first, then the cart's edits and checkout calls, then
// the payment, all within one bound from the press. Whatever the back office does (no answer, a
// refusal, an answer too late) the sale ends placed once, kept on the device to be sent again, or
// refused with a notice.
class OrderSubmission : public QObject {
    Q_OBJECT
public:
    // From the press to a placed order or a kept one, the payment included, whatever the back office does.
    static constexpr std::chrono::milliseconds waitBound{15000};

    OrderSubmission(OrderSubmissionHost &host, OrderRepository &repository);
    ~OrderSubmission() override;

    // A press while one runs is ignored.
    QCoro::Task<void> submit(bool isDraft, bool isParkOrder);

private:
    using PaymentCall = RepositoryCall<std::optional<OrderRepository::Json>>;

    // The checks before anything is sent; a refusal is shown.
    bool passesChecks(bool isDraft, bool isParkOrder);
    // From the press taken on to a placed, kept or refused sale while the back office answers.
    QCoro::Task<void> send(OrderSubmissionSnapshot snapshot, qint64 pressedAt);
    // Waits for the cart and its checkout calls within the bound. What is left of the bound, or none
    // when the sale was kept on the device instead.
    QCoro::Task<std::optional<std::chrono::milliseconds>> cartReached(QString offlineAction,
                                                                      qint64 pressedAt);
    // Pays order `orderId` with what is left of the bound and ends the sale by the answer.
    QCoro::Task<void> pay(OrderSubmissionSnapshot snapshot, QString orderId, std::chrono::milliseconds left);
    // The payment, settling `done` with its call; the submission stops waiting for it at its bound.
    QCoro::Task<void> sendPayment(std::shared_ptr<kit::SignalWait> done, std::shared_ptr<PaymentCall> call,
                                  int draftFlag, QString orderBy, QString orderId, QString method,
                                  double total, std::chrono::milliseconds timeout);
    // The host's checkout settling, settling `ready`; what stopped it goes to `failure`.
    QCoro::Task<void> settleCheckout(std::shared_ptr<kit::SignalWait> ready,
                                     std::shared_ptr<QString> failure);
    // The sale is kept on the device after it could not be placed: `mayBePaidAs` when its payment
    // may have reached the back office, `unanswered` when the back office gave no answer in time.
    QCoro::Task<void> keep(QString actionType, std::optional<QString> mayBePaidAs, bool unanswered);
    // Ends a submission that got nowhere with a red notice.
    void fail(const QString &titleKey, const QString &message);
    std::chrono::milliseconds leftOfBound(qint64 pressedAt) const;

    OrderSubmissionHost &m_host;
    OrderRepository &m_repository;
};
