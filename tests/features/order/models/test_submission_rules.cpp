/*
 * Checks the gate an order passes before it is sent, and the reading of a typed delivery charge.
 * Most gate rows start from readyCart(), which passes every check, and spoil one or two fields, so
 * the expected refusal can be traced to that change. The draft and park flags then show which
 * checks are relaxed. The verdict carries both the refusal, if there is one, and the payment
 * method to send, which may differ from the one in the cart.
 */
#include "features/order/models/submission_rules.h"

#include <QtTest>

#include <optional>

using Rules = SubmissionRules;

// Lets QTest keep these types in data columns, through addColumn() and QFETCH.
Q_DECLARE_METATYPE(SubmissionRules::Cart)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// A dine-in cart paid in cash, the whole total handed over: every check passes.
Rules::Cart readyCart() {
    // Designated initializers must follow the order in which Cart declares its fields, so moving a
    // field there means moving it here.
    return {.isEmpty = false,
            .orderType = QStringLiteral("Dine In"),
            .isOnlineOrderType = false,
            .deliveryAddress = {},
            .deliveryAmount = {},
            .paymentMethod = QStringLiteral("Cash"),
            .total = 12.5,
            .collected = 12.5};
}

Rules::Cart deliveryCart(const QString &address, const QString &charge) {
    Rules::Cart cart = readyCart();
    cart.orderType = QStringLiteral("Home Delivery");
    cart.deliveryAddress = address;
    cart.deliveryAmount = charge;
    return cart;
}

} // namespace

class TestSubmissionRules : public QObject {
    Q_OBJECT

private slots:
    void checksBeforeAnOrderGoesOut_data() {
        QTest::addColumn<Rules::Cart>("cart");
        QTest::addColumn<bool>("isDraft");
        QTest::addColumn<bool>("isParkOrder");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("paymentMethod");

        const QString cash = QStringLiteral("Cash");
        Rules::Cart cart = readyCart();
        QTest::newRow("ready") << cart << false << false << QString() << cash;

        cart = readyCart();
        cart.isEmpty = true;
        QTest::newRow("empty") << cart << false << false << "cart_is_empty" << cash;
        // An empty cart is refused even with both flags set, the combination that skips the order
        // type and payment method checks.
        QTest::newRow("empty parked draft") << cart << true << true << "cart_is_empty" << cash;

        cart = readyCart();
        // Both the type and the method are missing, and the expected refusal names the type: this
        // fixes the order of the two checks.
        cart.orderType.clear();
        cart.paymentMethod.clear();
        QTest::newRow("no order type") << cart << false << false << "please_select_order_type" << QString();
        QTest::newRow("draft without order type")
            << cart << true << false << "please_select_order_type" << QString();
        QTest::newRow("parked order without order type")
            << cart << false << true << "please_select_order_type" << QString();
        // It takes both flags together to lift these checks; the two rows before show that a draft
        // alone or a parked order alone is still refused.
        QTest::newRow("parked draft needs neither type nor method")
            << cart << true << true << QString() << QString();

        QTest::newRow("delivery without address") << deliveryCart({}, QStringLiteral("2")) << false << false
                                                  << "address_and_delivery_charge_mandatory" << cash;
        QTest::newRow("delivery without charge") << deliveryCart(QStringLiteral("Block 4"), {}) << false
                                                 << false << "address_and_delivery_charge_mandatory" << cash;
        // A negative charge has its own refusal, apart from the one for a missing charge. Text
        // such as "free" in the next row counts as a charge that was given and passes.
        QTest::newRow("delivery with a negative charge")
            << deliveryCart(QStringLiteral("Block 4"), QStringLiteral("-1")) << false << false
            << Rules::deliveryChargeRefusal << cash;
        QTest::newRow("delivery with a charge that is no number")
            << deliveryCart(QStringLiteral("Block 4"), QStringLiteral("free")) << false << false << QString()
            << cash;
        QTest::newRow("delivery with a charge")
            << deliveryCart(QStringLiteral("Block 4"), QStringLiteral("2.5")) << false << false << QString()
            << cash;

        cart = readyCart();
        cart.paymentMethod.clear();
        QTest::newRow("no payment method")
            << cart << false << false << "please_select_payment_method" << QString();
        QTest::newRow("draft without payment method")
            << cart << true << false << "please_select_payment_method" << QString();
        // An online source needs no chosen method: the verdict supplies the online one, and the
        // next row shows that it also replaces a cash choice. With 0 collected of 12.5, both rows
        // would be refused if they were still treated as cash.
        cart.isOnlineOrderType = true;
        cart.collected = 0;
        QTest::newRow("online source pays online")
            << cart << false << false << QString() << Rules::onlinePaymentMethod;
        cart.paymentMethod = cash;
        QTest::newRow("online source over a cash choice")
            << cart << false << false << QString() << Rules::onlinePaymentMethod;

        cart = readyCart();
        // One hundredth less than the 12.5 total is enough for a refusal. Parking the order does
        // not lift the check, while making it a draft does.
        cart.collected = 12.49;
        QTest::newRow("cash short of the total")
            << cart << false << false << "collected_amount_error" << cash;
        QTest::newRow("cash short on a parked order")
            << cart << false << true << "collected_amount_error" << cash;
        QTest::newRow("cash short on a draft") << cart << true << false << QString() << cash;
        // The comparison with cash ignores case, but the verdict returns the method as it was
        // written, "cash" and not "Cash".
        cart.paymentMethod = QStringLiteral("cash");
        QTest::newRow("cash in lower case short of the total")
            << cart << false << false << "collected_amount_error" << QStringLiteral("cash");
        cart.paymentMethod = QStringLiteral("Card");
        QTest::newRow("card needs nothing handed over") << cart << false << false << QString() << "Card";
        cart = readyCart();
        cart.total = 0;
        cart.collected = 0;
        QTest::newRow("cash on a free order") << cart << false << false << QString() << cash;
        cart = readyCart();
        cart.collected = 20;
        QTest::newRow("cash over the total") << cart << false << false << QString() << cash;
    }

    void checksBeforeAnOrderGoesOut() {
        QFETCH(Rules::Cart, cart);
        QFETCH(bool, isDraft);
        QFETCH(bool, isParkOrder);
        QFETCH(QString, refusal);
        QFETCH(QString, paymentMethod);
        const Rules::Verdict verdict = Rules::check(cart, isDraft, isParkOrder);
        // An empty string stands for no refusal in the table. The second comparison is needed
        // because a refusal present but empty would pass the first.
        QCOMPARE(verdict.refusal.value_or(QString()), refusal);
        QCOMPARE(verdict.refusal.has_value(), !refusal.isEmpty());
        QCOMPARE(verdict.paymentMethod, paymentMethod);
    }

    void typedDeliveryCharge_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("allowText");
        QTest::addColumn<std::optional<double>>("charge");
        // A result of 0.0 and an empty optional differ: nothing typed means a charge of 0, while
        // the empty optional means the input is rejected.
        QTest::newRow("none typed") << QString() << false << std::optional<double>(0.0);
        QTest::newRow("blanks") << QStringLiteral("  ") << false << std::optional<double>(0.0);
        QTest::newRow("zero") << QStringLiteral("0") << false << std::optional<double>(0.0);
        QTest::newRow("a charge between blanks")
            << QStringLiteral(" 1.750 ") << false << std::optional<double>(1.75);
        QTest::newRow("negative") << QStringLiteral("-0.5") << false << std::optional<double>();
        // Allowing text does not allow a negative number. The flag matters for input that is no
        // number at all, such as "free", which then counts as 0.
        QTest::newRow("negative where text may stand")
            << QStringLiteral("-0.5") << true << std::optional<double>();
        QTest::newRow("text") << QStringLiteral("free") << false << std::optional<double>();
        QTest::newRow("text where text may stand")
            << QStringLiteral("free") << true << std::optional<double>(0.0);
    }

    void typedDeliveryCharge() {
        QFETCH(QString, typed);
        QFETCH(bool, allowText);
        QFETCH(std::optional<double>, charge);
        QCOMPARE(Rules::deliveryCharge(typed, allowText), charge);
    }
};

QTEST_GUILESS_MAIN(TestSubmissionRules)
#include "test_submission_rules.moc"
