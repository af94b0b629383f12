#pragma once

#include <QString>

#include <optional>

// What a cart must have before it goes out as an order: a line, an order type, an address and
// charge for a delivery, a payment method, and for cash the whole total handed over. A parked
// draft needs neither order type nor payment method; an online source pays "online pos".
class SubmissionRules {
public:
    // What the checks read of the open cart.
    struct Cart {
        bool isEmpty = true;
        QString orderType;
        // The order type is one of an online source.
        bool isOnlineOrderType = false;
        QString deliveryAddress;
        // The delivery charge as typed.
        QString deliveryAmount;
        QString paymentMethod;
        double total = 0;
        double collected = 0;
    };

    struct Verdict {
        // The key of the notice that refuses the order; none when it may go.
        std::optional<QString> refusal;
        // The payment method the order goes with.
        QString paymentMethod;
    };

    static constexpr const char *onlinePaymentMethod = "online pos";
    static constexpr const char *deliveryChargeRefusal = "The delivery charge must be a number of 0 or more.";

    static Verdict check(const Cart &cart, bool isDraft, bool isParkOrder);
    static bool isDeliveryOrderType(const QString &orderType);
    // The typed delivery charge: none typed is 0, a number below 0 is refused (no value), and a text
    // that is no number counts as 0 only with `allowText`.
    static std::optional<double> deliveryCharge(const QString &typed, bool allowText);
};
