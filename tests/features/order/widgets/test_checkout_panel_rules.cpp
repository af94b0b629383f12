/*
 * Feeds plain values to the static functions of CheckoutPanelRules, and to one of
 * SplitPaymentRules, and compares what they return. No engine, repository or event loop is
 * involved and the tests share no state, so they can run in any order. The largest, submitRule,
 * starts from a complete order and overwrites its inputs from a table row, with the number in a
 * row's name grouping the rows by condition. The other tests cover cash text, change, the order
 * and selection of source tiles, the details form for a source, and the naming of payment methods.
 */
#include "features/order/models/split_payment_rules.h"
#include "features/order/widgets/checkout_panel_rules.h"

#include <QtTest>

using Rules = CheckoutPanelRules;
using Form = CheckoutForms::Form;

// Test columns carry values as meta types, and this makes the optional form one of them. The macro
// has to stand outside any namespace and before the first use in addColumn() or QFETCH.
Q_DECLARE_METATYPE(std::optional<CheckoutForms::Form>)

namespace {

// Without a type the source is a "pos" one; the tests pass "online" where the tile order should
// put it in front.
OrderSourceModel source(qint64 id, const QString &name, const QString &type = QStringLiteral("pos")) {
    OrderSourceModel made;
    made.id = id;
    made.name = name;
    made.sources_type = type;
    return made;
}

// A dine-in order paid by card, nothing missing.
Rules::SubmitInputs ready() {
    // Fields not set here keep the defaults of SubmitInputs. submitRule() does not overwrite
    // totalAmount, so its cash rows are measured against 10.
    Rules::SubmitInputs in;
    in.hasOrderSources = true;
    in.hasSelectedSource = true;
    in.selectedPaymentMethod = QStringLiteral("Card");
    in.totalAmount = 10;
    in.orderType = QStringLiteral("Dine In");
    return in;
}

} // namespace

// The checkout panel's own decisions, shared by its phone and wide forms.
class TestCheckoutPanelRules : public QObject {
    Q_OBJECT

private slots:
    void submitRule_data() {
        // An empty method, address or charge means that nothing was given. The last column is the
        // answer of submitDisabled(), so true means the order cannot be sent.
        QTest::addColumn<bool>("isLoading");
        QTest::addColumn<bool>("hasSources");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("collected");
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("charge");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<bool>("disabled");

        QTest::newRow("ready") << false << true << false << true << "Card" << 0.0 << "Dine In"
                               << ""
                               << "" << 0.0 << false;
        QTest::newRow("1 loading") << true << true << false << true << "Card" << 0.0 << "Dine In"
                                   << ""
                                   << "" << 0.0 << true;
        // Loading blocks an online order too, although online lifts several of the later
        // conditions.
        QTest::newRow("1 loading, online") << true << true << true << true << "" << 0.0 << "Talabat"
                                           << ""
                                           << "" << 0.0 << true;
        // A source must be chosen as long as there are any to choose from. The next row has none,
        // and there the missing choice does not block.
        QTest::newRow("2 no source chosen") << false << true << false << false << "Card" << 0.0 << ""
                                            << ""
                                            << "" << 0.0 << true;
        QTest::newRow("2 no sources at all") << false << false << false << false << "Card" << 0.0 << ""
                                             << ""
                                             << "" << 0.0 << false;
        QTest::newRow("2 online needs no chosen source")
            << false << true << true << false << "" << 0.0 << "Talabat"
            << ""
            << "" << 0.0 << false;
        QTest::newRow("3 no payment method") << false << true << false << true << "" << 0.0 << "Dine In"
                                             << ""
                                             << "" << 0.0 << true;
        // A shortfall of 0.001 already blocks, and the exact 10 further down passes.
        QTest::newRow("4 cash short") << false << true << false << true << "Cash" << 9.999 << "Dine In"
                                      << ""
                                      << "" << 0.0 << true;
        QTest::newRow("4 CASH in capitals, short")
            << false << true << false << true << "CASH" << 5.0 << "Dine In"
            << ""
            << "" << 0.0 << true;
        QTest::newRow("4 cash exact") << false << true << false << true << "Cash" << 10.0 << "Dine In"
                                      << ""
                                      << "" << 0.0 << false;
        // For an online source the collected cash is not looked at, so even 0 passes.
        QTest::newRow("4 cash short but online")
            << false << true << true << true << "Cash" << 0.0 << "Talabat"
            << ""
            << "" << 0.0 << false;
        // The whole name must be cash, in any case. "Cash Card" is another method, so having
        // collected nothing does not matter.
        QTest::newRow("4 a method that only contains cash")
            << false << true << false << true << "Cash Card" << 0.0 << "Dine In"
            << ""
            << "" << 0.0 << false;
        // Delivery is recognised by the word inside the order type, in any case: "Home Delivery"
        // and "DELIVERY" both ask for an address and a charge.
        QTest::newRow("5 delivery without address")
            << false << true << false << true << "Card" << 0.0 << "Home Delivery"
            << ""
            << "1.000" << 0.0 << true;
        QTest::newRow("5 delivery without charge")
            << false << true << false << true << "Card" << 0.0 << "Delivery"
            << "Block 4"
            << "" << 0.0 << true;
        QTest::newRow("5 delivery complete") << false << true << false << true << "Card" << 0.0 << "DELIVERY"
                                             << "Block 4"
                                             << "1.000" << 0.0 << false;
        // Online lifts the demand for a chosen source, a method and cash, but not this one: the
        // word in "Talabat Delivery" still requires both texts.
        QTest::newRow("5 delivery needs address and charge even for an online source")
            << false << true << true << true << "" << 0.0 << "Talabat Delivery"
            << ""
            << "" << 0.0 << true;
        QTest::newRow("5 online delivery complete")
            << false << true << true << true << "" << 0.0 << "Talabat Delivery"
            << "Block 4"
            << "1.000" << 0.0 << false;
        QTest::newRow("6 split left open")
            << false << true << false << true << "Split Pay" << 0.0 << "Dine In"
            << ""
            << "" << 4.0 << true;
        QTest::newRow("6 split balanced") << false << true << false << true << "Split Pay" << 0.0 << "Dine In"
                                          << ""
                                          << "" << 0.0 << false;
        // 0.002 left blocks the order and the 0.0005 of the next row does not, the same two sides
        // of the tolerance that the split form is tested with. A stricter rule here would refuse a
        // split the form had accepted.
        QTest::newRow("6 split short by 0.002")
            << false << true << false << true << "split" << 0.0 << "Dine In"
            << ""
            << "" << 0.002 << true;
        QTest::newRow("6 split within the form's tolerance")
            << false << true << false << true << "split" << 0.0 << "Dine In"
            << ""
            << "" << 0.0005 << false;
        // The same 4.0 that blocks "Split Pay" above is ignored for Card, so a rest left over from
        // an abandoned split does not hold up the order.
        QTest::newRow("6 remaining counts only for a split")
            << false << true << false << true << "Card" << 0.0 << "Dine In"
            << ""
            << "" << 4.0 << false;
    }

    void submitRule() {
        QFETCH(bool, isLoading);
        QFETCH(bool, hasSources);
        QFETCH(bool, online);
        QFETCH(bool, selected);
        QFETCH(QString, method);
        QFETCH(double, collected);
        QFETCH(QString, orderType);
        QFETCH(QString, address);
        QFETCH(QString, charge);
        QFETCH(double, remaining);
        QFETCH(bool, disabled);
        // Starting from a complete order and replacing one input after another means that a row is
        // disabled by its own values, not by something the table forgot to set.
        Rules::SubmitInputs in = ready();
        in.isLoading = isLoading;
        in.hasOrderSources = hasSources;
        in.isOnlineOrderType = online;
        in.hasSelectedSource = selected;
        in.selectedPaymentMethod = method;
        in.collectedAmount = collected;
        in.orderType = orderType;
        in.deliveryAddress = address;
        in.deliveryAmount = charge;
        in.remainingSplitAmount = remaining;
        QCOMPARE(Rules::submitDisabled(in), disabled);
    }

    void cashTextCounts_data() {
        // A text that is not a number as a whole counts as 0. "12,5" is not shortened to 12,
        // unlike the discount field, which keeps the "1" of "1,5". Spaces around the number are
        // accepted.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("collected");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("whole") << "12" << 12.0;
        QTest::newRow("decimal") << "9.5" << 9.5;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("spaces") << " 7 " << 7.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("two points") << "1.2.3" << 0.0;
        QTest::newRow("comma") << "12,5" << 0.0;
    }

    void cashTextCounts() {
        QFETCH(QString, text);
        QFETCH(double, collected);
        QCOMPARE(Rules::collectedFromText(text), collected);
    }

    void changeBox_data() {
        QTest::addColumn<double>("collected");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("labelKey");
        QTest::addColumn<bool>("labelRed");
        QTest::addColumn<int>("state");
        QTest::addColumn<double>("difference");
        // The states go through the table as int, so the enum needs no meta type of its own.
        const int empty = int(Rules::ChangeState::Empty);
        const int due = int(Rules::ChangeState::Due);
        const int refund = int(Rules::ChangeState::Refund);
        // 10 is still owed, but nothing has been typed, so the state is Empty and the label is not
        // red. Only a collected amount that falls short, such as 9.5 on 10, turns it red.
        QTest::newRow("nothing typed on 10") << 0.0 << 10.0 << "balance_due" << false << empty << -10.0;
        QTest::newRow("9.5 on 10") << 9.5 << 10.0 << "balance_due" << true << due << -0.5;
        QTest::newRow("12 on 10") << 12.0 << 10.0 << "amount_to_be_refunded" << false << refund << 2.0;
        // Exact payment falls on the refund side, with 0 to give back.
        QTest::newRow("exact") << 10.0 << 10.0 << "amount_to_be_refunded" << false << refund << 0.0;
        // Label and state are decided separately: a difference of 0 picks the refund label, while
        // a collected amount of 0 still makes the state Empty.
        QTest::newRow("total of 0, nothing typed")
            << 0.0 << 0.0 << "amount_to_be_refunded" << false << empty << 0.0;
    }

    void changeBox() {
        QFETCH(double, collected);
        QFETCH(double, total);
        QFETCH(QString, labelKey);
        QFETCH(bool, labelRed);
        QFETCH(int, state);
        QFETCH(double, difference);
        // The second argument is the signed difference: 9.5 - 10 = -0.5 is still due, 12 - 10 = 2
        // is to be refunded. The box hands it on with its sign.
        const auto box = Rules::changeBox(collected, collected - total);
        QCOMPARE(box.labelKey, labelKey);
        QCOMPARE(box.labelRed, labelRed);
        QCOMPARE(int(box.state), state);
        QCOMPARE(box.difference, difference);
    }

    void onlineSourcesComeFirst() {
        // Two online sources lie between the others to show that the order within each group is
        // kept: ids 1, 2, 3, 4, 5 come out as 2, 4, 1, 3, 5.
        const QList<OrderSourceModel> sources{source(1, "Dine In"), source(2, "Talabat", "online"),
                                              source(3, "Take Away"), source(4, "Deliveroo", "online"),
                                              source(5, "Delivery")};
        QStringList names;
        for (const auto &tile : Rules::tileOrder(sources))
            names.append(tile.name);
        QCOMPARE(names, QStringList({"Talabat", "Deliveroo", "Dine In", "Take Away", "Delivery"}));
    }

    void tileSelectedByNameOrId_data() {
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<qint64>("selectedId");
        QTest::addColumn<bool>("selected");
        // An id of 0 stands for no chosen source. One match is enough, either the order type equal
        // to the tile's name with its case, or the chosen source's id equal to the tile's 7.
        QTest::newRow("by name") << "Take Away" << qint64(0) << true;
        QTest::newRow("by id") << "" << qint64(7) << true;
        QTest::newRow("name in another case") << "take away" << qint64(0) << false;
        QTest::newRow("another source") << "Dine In" << qint64(6) << false;
    }

    void tileSelectedByNameOrId() {
        QFETCH(QString, orderType);
        QFETCH(qint64, selectedId);
        QFETCH(bool, selected);
        std::optional<OrderSourceModel> chosen;
        if (selectedId != 0)
            chosen = source(selectedId, QStringLiteral("Other name"));
        QCOMPARE(Rules::isSourceSelected(source(7, "Take Away"), orderType, chosen), selected);
    }

    void detailsFormByName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<Form>>("form");
        // The cell must have exactly the column's type, so the value is wrapped in an optional
        // here and the rows without a form spell out std::optional<Form>().
        QTest::newRow("dine") << "Dine In" << std::optional(Form::DineIn);
        // Both words occur in the name, so the result depends on dine being tested before
        // delivery.
        QTest::newRow("dine before delivery") << "Dine and Delivery" << std::optional(Form::DineIn);
        QTest::newRow("delivery after other words") << "Home DELIVERY" << std::optional(Form::Delivery);
        QTest::newRow("take away") << "TAKE AWAY" << std::optional(Form::TakeAway);
        QTest::newRow("takeaway") << "Takeaway" << std::optional(Form::TakeAway);
        // Only the spellings with a space or with nothing between the words open the form. The
        // hyphen matches neither, so the result is an empty optional.
        QTest::newRow("take-away is chosen at once") << "Take-Away" << std::optional<Form>();
        QTest::newRow("online channel") << "Talabat" << std::optional<Form>();
    }

    void detailsFormByName() {
        QFETCH(QString, name);
        QFETCH(std::optional<Form>, form);
        QCOMPARE(Rules::detailsFormFor(name), form);
    }

    void methodNames_data() {
        // Cash has to be the whole name, so "Cash on delivery" is not cash, while "Split Pay"
        // counts as a split with a further word behind it. An empty name is neither.
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("cash");
        QTest::addColumn<bool>("split");
        QTest::newRow("Cash") << "Cash" << true << false;
        QTest::newRow("CASH") << "CASH" << true << false;
        QTest::newRow("Cash on delivery") << "Cash on delivery" << false << false;
        QTest::newRow("Split Pay") << "Split Pay" << false << true;
        QTest::newRow("empty") << "" << false << false;
    }

    void methodNames() {
        QFETCH(QString, method);
        QFETCH(bool, cash);
        QFETCH(bool, split);
        QCOMPARE(Rules::isCashMethod(method), cash);
        QCOMPARE(SplitPaymentRules::isSplitMethod(method), split);
    }
};

// A QCoreApplication is enough, since nothing here draws or needs a display.
QTEST_GUILESS_MAIN(TestCheckoutPanelRules)
#include "test_checkout_panel_rules.moc"
