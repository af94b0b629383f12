#pragma once

#include "core/records/restaurant_table_ref.h"
#include "features/order/controller/order_checkout_host.h"
#include "features/order/models/order_source_model.h"
#include "features/order/models/pay_mode_model.h"
#include "features/order/models/staff_model.h"
#include "features/order/models/table_model.h"
#include "features/order/repository/order_repository.h"
#include "kit/assign_changed.h"
#include "kit/signal_wait.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The checkout of the open order: its source and pay modes, the staff, table, take-away and delivery
// details, the discount and the split payment, and the cancellation of the order. What the cashier
// picks shows at once; the back office hears of it as soon as the order has an id there, and an
// order is placed only after those calls.
class OrderCheckout : public QObject {
    Q_OBJECT
public:
    OrderCheckout(OrderCheckoutHost &host, OrderRepository &repository);
    ~OrderCheckout() override;

    // --- what the cashier has chosen
    const std::optional<OrderSourceModel> &selectedOrderSource() const { return m_selectedOrderSource; }
    void setSelectedOrderSource(std::optional<OrderSourceModel> source);
    QString selectedPaymentMethod() const { return m_selectedPaymentMethod; }
    void setSelectedPaymentMethod(const QString &method);
    QString staffName() const { return m_staffName; }
    void setStaffName(const QString &name);
    QString tableNumber() const { return m_tableNumber; }
    void setTableNumber(const QString &number);
    QString takeAwayStaffName() const { return m_takeAwayStaffName; }
    void setTakeAwayStaffName(const QString &name);
    QString deliveryAddress() const { return m_deliveryAddress; }
    void setDeliveryAddress(const QString &address);
    // The delivery charge as typed.
    QString deliveryAmount() const { return m_deliveryAmount; }
    void setDeliveryAmount(const QString &amount);
    // "percentage", "amount" or "" (no discount).
    QString discountType() const { return m_discountType; }
    void setDiscountType(const QString &type);
    // As entered: a percentage or an amount.
    double discountValue() const { return m_discountValue; }
    void setDiscountValue(double value);
    // Cash handed over.
    double collectedAmount() const { return m_collectedAmount; }
    void setCollectedAmount(double value);
    // Amounts of a split payment by pay-mode name.
    const OrderRepository::PaymentAmounts &splitPayments() const { return m_splitPayments; }
    void setSplitPayments(OrderRepository::PaymentAmounts amounts);
    const QList<PayModeModel> &payModes() const { return m_payModes; }
    void setPayModes(QList<PayModeModel> modes);
    const QList<OrderSourceModel> &orderSources() const { return m_orderSources; }
    void setOrderSources(QList<OrderSourceModel> sources);
    bool isStaffOptionEnabled() const { return m_isStaffOptionEnabled; }
    void setIsStaffOptionEnabled(bool value);
    bool isTableOptionEnabled() const { return m_isTableOptionEnabled; }
    void setIsTableOptionEnabled(bool value);
    const QList<StaffModel> &staffList() const { return m_staffList; }
    void setStaffList(QList<StaffModel> staff);
    const QList<TableModel> &tableList() const { return m_tableList; }
    void setTableList(QList<TableModel> tables);

    // --- order sources, tables and the checkout panel
    QCoro::Task<void> loadCheckoutSources();
    QCoro::Task<void> loadStaffTables();
    void autoSelectSingleOrderSourceIfNeeded(bool syncToServer);
    bool isOnlineOrderType() const;
    bool isTableOrder() const;
    QString currentTableNumber() const;
    QString currentTableStaffName() const;
    QString formatTableName(const QString &name) const;
    void showCheckout();
    void showCart();

    // --- checkout details to the back office
    QCoro::Task<void> setupDineInForTableOrder(std::optional<RestaurantTableRef> table);
    QCoro::Task<void> submitDineInDetails();
    QCoro::Task<void> submitTakeAwayDetails();
    QCoro::Task<void> submitDeliveryDetails();
    QCoro::Task<void> updateOrderSource(OrderSourceModel source);
    QCoro::Task<void> autoRemoveDeliveryIfNeeded();
    QCoro::Task<void> autoRemoveCheckoutFeesIfNeeded();
    // The order has its back-office id now: what waited for it is sent.
    void onOrderIdChanged();
    // The cart is gone: nothing chosen for it is sent any more.
    void forgetUnsentDetails();
    // Returns once the checkout calls on their way and a discount applied offline have reached the
    // back office (or cannot).
    QCoro::Task<void> settle();
    QCoro::Task<void> cancelCheckoutAndOrder();
    // The screen's answer to cancelConfirmationRequested: true for "yes".
    void answerCancelConfirmation(bool confirmed);

    // --- discount and split payment
    QCoro::Task<void> applyOrderDiscount();
    QCoro::Task<void> removeOrderDiscount(bool closeDialog, bool silent);
    QCoro::Task<void> fetchActiveDiscount();
    bool hasUnconfirmedDiscount() const { return m_discountAwaitingServer; }
    QCoro::Task<bool> submitSplitPayment(OrderRepository::PaymentAmounts amounts);
    QCoro::Task<bool> submitRemoveSplitPayment();
    double totalSplitAmount() const;
    double remainingSplitAmount() const;
    double cashAmountRefund() const;

signals:
    void selectedOrderSourceChanged();
    void selectedPaymentMethodChanged();
    void staffNameChanged();
    void tableNumberChanged();
    void takeAwayStaffNameChanged();
    void deliveryAddressChanged();
    void deliveryAmountChanged();
    void discountTypeChanged();
    void discountValueChanged();
    void collectedAmountChanged();
    void splitPaymentsChanged();
    void payModesChanged();
    void orderSourcesChanged();
    void isStaffOptionEnabledChanged();
    void isTableOptionEnabledChanged();
    void staffListChanged();
    void tableListChanged();
    // The screen asks "cancel_order" / "delete_order_confirm" with "no" and a red "yes", and answers
    // through answerCancelConfirmation.
    void cancelConfirmationRequested();
    // The last checkout call on its way has ended.
    void checkoutCallsSettled();

private:
    template <typename T, typename Signal> void assign(T &field, T value, Signal changed) {
        kit::assignChanged(*this, field, std::move(value), changed);
    }

    // What waits for the order's first back-office id.
    enum class DeferredDetails { none, orderSource, dineIn, takeAway, delivery };
    class CheckoutCallInFlight;

    std::optional<RestaurantTableRef> associatedTable() const;
    enum class MissingOrder { quiet, notice };
    // The order a checkout call goes to, once every cart edit has reached the back office: none offline
    // or once checkout is gone, "" while the order has no back-office id yet. `notice` tells the
    // cashier when there is none.
    QCoro::Task<std::optional<QString>> orderIdForCall(MissingOrder missing);
    using SplitSend = std::function<QCoro::Task<std::optional<OrderRepository::Json>>(QString orderId)>;
    using SplitAccepted = std::function<void(const std::optional<OrderRepository::Json> &reply)>;
    // A split call `send` makes to the order: the loading state around it, a refusal in the back
    // office's words (else `refusal`), a failure logged after `failure`; `accepted` takes an accepted
    // reply. True once accepted.
    QCoro::Task<bool> sendSplitCall(SplitSend send, QString refusal, QString failure, SplitAccepted accepted);
    QCoro::Task<void> syncAutoSelectedOrderSource(OrderSourceModel source);
    // The dine-in or take-away form's staff (and table) to the back office, or kept for the order's id.
    QCoro::Task<void> submitStaffDetails(DeferredDetails form);
    // Sends the source or details chosen while the order had no back-office id yet, once it has one.
    QCoro::Task<void> sendDeferredDetails();
    QCoro::Task<void> autoRemoveDiscountIfNeeded();
    // The delivery charge as typed, refused (with a notice) when it is not a number of at least 0.
    std::optional<double> acceptedDeliveryCharge(bool allowText);
    // A checkout step the back office turned down: its own words, in red.
    void showCheckoutRefusal(const std::optional<OrderRepository::Json> &reply);
    // Asks the cashier whether to cancel the order on the back office; false when not to.
    QCoro::Task<bool> cancellationConfirmed();
    void applyDiscountLocally();
    // A discount applied while offline goes to the back office once it can; a refusal is shown and
    // the discount leaves the cart.
    QCoro::Task<void> confirmOfflineDiscount();
    // Takes a split payment off the order before a discount changes its total.
    QCoro::Task<void> dropSplitPaymentForDiscount();
    void clearDiscount();
    // Closes the discount or split form that is open.
    static void closeOpenForm();

    OrderCheckoutHost &m_host;
    OrderRepository &m_repository;

    std::optional<OrderSourceModel> m_selectedOrderSource;
    QString m_selectedPaymentMethod;
    QString m_staffName;
    QString m_tableNumber;
    QString m_takeAwayStaffName;
    QString m_deliveryAddress;
    QString m_deliveryAmount;
    QString m_discountType;
    double m_discountValue = 0;
    double m_collectedAmount = 0;
    OrderRepository::PaymentAmounts m_splitPayments;
    QList<PayModeModel> m_payModes;
    QList<OrderSourceModel> m_orderSources;
    bool m_isStaffOptionEnabled = false;
    bool m_isTableOptionEnabled = false;
    QList<StaffModel> m_staffList;
    QList<TableModel> m_tableList;
    bool m_discountAwaitingServer = false;
    DeferredDetails m_deferredDetails = DeferredDetails::none;
    // The source, staff and delivery calls still on their way; an order is placed only after them.
    int m_checkoutCallsInFlight = 0;
    // The confirmation the cancellation waits for, while it waits.
    QPointer<kit::SignalWait> m_cancelConfirmation;
    bool m_cancelConfirmed = false;
};
