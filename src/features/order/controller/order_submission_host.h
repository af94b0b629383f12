#pragma once

#include "features/order/controller/order_submission_snapshot.h"
#include "features/order/models/submission_rules.h"

#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What a submission needs of the cart it sends as an order.
class OrderSubmissionHost {
public:
    virtual ~OrderSubmissionHost() = default;

    // The order type, staff and table of the cart at the press.
    virtual OrderSubmissionSnapshot takeSnapshot(bool isDraft, bool isParkOrder) const = 0;
    // The cart as the checks before a submission, and the payment, read it.
    virtual SubmissionRules::Cart submissionCart() const = 0;
    // The order_by code for an online submission.
    virtual QString submissionOrderBy(bool isDraft, bool isParkOrder) const = 0;
    // The back-office order of the open cart; "" means no server cart yet.
    virtual QString currentOrderId() const = 0;
    virtual bool isNetworkAvailable() const = 0;
    // A submission is on its way; a press meanwhile is ignored.
    virtual bool isSubmitting() const = 0;
    virtual void setSelectedPaymentMethod(const QString &method) = 0;
    virtual void setIsSubmitting(bool value) = 0;
    // The screens' loading state while the order is on its way.
    virtual void setSubmissionLoading(bool value) = 0;
    // A notice at the bottom; only logged while no screen can show it.
    virtual void _showSafeSnackbar(const QString &title, const QString &message,
                                   const QColor &background) = 0;
    // Returns once the cart's edits, the checkout calls on their way and a discount applied offline
    // have reached the back office (or cannot); throws what stopped them.
    virtual QCoro::Task<void> settleCheckout() = 0;
    // Lines whose last call got no answer and wait for a replay of the offline cart table.
    virtual bool hasUnsentCartLines() const = 0;
    // Keeps the open cart as an offline order; `mayBePaidAs` names the back-office order whose
    // payment got no answer.
    virtual QCoro::Task<void> _saveOrderOffline(QString actionType, std::optional<QString> mayBePaidAs) = 0;
    // The back office took the order the cart held, `cartOrderId` (the payment's answer may name
    // another, kept in the snapshot for the receipt): the cart is emptied and the receipt printed.
    virtual QCoro::Task<void> completeSubmission(OrderSubmissionSnapshot snapshot, QString cartOrderId) = 0;
    // Sends what was kept on the device while the back office answers.
    virtual QCoro::Task<void> onConnectionRestored() = 0;
};
