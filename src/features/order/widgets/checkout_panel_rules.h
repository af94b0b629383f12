#pragma once

#include "features/order/models/order_source_model.h"
#include "features/order/widgets/checkout_forms.h"

#include <QList>
#include <QString>

#include <optional>

// The checkout panel's decisions, in one place for both of its forms: when Submit can be pressed,
// what the change box says, how the source tiles are ordered and chosen, and which form a tap opens.
class CheckoutPanelRules {
public:
    // What the Submit rule reads of the order.
    struct SubmitInputs {
        bool isLoading = false;
        bool hasOrderSources = false;
        bool isOnlineOrderType = false;
        bool hasSelectedSource = false;
        QString selectedPaymentMethod;
        double collectedAmount = 0;
        double totalAmount = 0;
        QString orderType;
        QString deliveryAddress;
        QString deliveryAmount;
        double remainingSplitAmount = 0;
    };
    static bool submitDisabled(const SubmitInputs &in);

    enum class ChangeState { Empty, Due, Refund };
    struct ChangeBox {
        QString labelKey;
        bool labelRed = false;
        ChangeState state = ChangeState::Empty;
        // Collected minus total, with its sign; used only when something was entered.
        double difference = 0;
    };
    // `refund` is the collected amount minus the total.
    static ChangeBox changeBox(double collectedAmount, double refund);
    // The cash field's text as the collected amount: any text that is not a number counts as 0.
    static double collectedFromText(const QString &text);

    // Online sources first, then the others, each group in list order.
    static QList<OrderSourceModel> tileOrder(const QList<OrderSourceModel> &sources);
    static bool isSourceSelected(const OrderSourceModel &source, const QString &orderType,
                                 const std::optional<OrderSourceModel> &selected);
    // The details form a source's name asks for; none means the source is chosen at once.
    static std::optional<CheckoutForms::Form> detailsFormFor(const QString &sourceName);

    static bool isCashMethod(const QString &method);
};
