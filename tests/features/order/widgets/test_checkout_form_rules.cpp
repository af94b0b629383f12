/*
 * Drives the delivery, dine-in, take-away, split-payment and discount form states directly, with
 * no widgets, and checks the texts they show, the values they hold and when they let the user go
 * on. A test puts the cart engine into a starting state, builds a form over it, edits through the
 * form, and reads the result back from the form, the engine or the fake repository's recorded
 * calls. The engine comes first because forms such as split and discount take their starting
 * values from it. Qt Test runs a slot once per row of the function with the same name ending in
 * _data. Replies that arrive later are waited for with the QTRY macros.
 */
#include "core/utils/preferences/shared_pref.h"
#include "features/order/controller/cart_engine_fixture.h"
#include "features/order/widgets/delivery_form_state.h"
#include "features/order/widgets/dine_in_form_state.h"
#include "features/order/widgets/discount_form_state.h"
#include "features/order/widgets/split_payment_form_state.h"
#include "features/order/widgets/take_away_form_state.h"

#include "support/await_task.h"

#include <QSignalSpy>
#include <QtTest>

using Json = OrderRepository::Json;

namespace {

// The one text goes into both name fields, so a row is named the same whichever of the two is
// read. is_active is a text here, not a bool.
PayModeModel payMode(const QString &name) {
    PayModeModel made;
    made.name = name;
    made.name_ar = name;
    made.is_active = QStringLiteral("yes");
    return made;
}

} // namespace

// The rules of the checkout forms, on their states over a cart engine with a fake repository.
class TestCheckoutFormRules : public QObject {
    Q_OBJECT

    std::unique_ptr<CartEngineFixture> m_fixture;

    // Both accessors go through m_fixture, so they may be used only between init() and cleanup().
    OrderController &engine() { return m_fixture->engine(); }
    FakeOrderRepository &repository() { return *m_fixture->repository; }

    // A cart of one line whose price is `subtotal`; none for 0.
    void cartWorth(double subtotal) {
        QList<ProductModel> lines;
        // A subtotal of 0 is made with an empty cart, not with a line priced 0, so the zero rows
        // of the tables also cover a cart without lines.
        if (subtotal > 0)
            lines.append(lineOf(product(1, subtotal), 1, 101));
        engine().cartItems()->setItems(lines);
        engine()._commitLocalCartChange();
        // Confirms the starting total before the form is built on it. By default a failed QCOMPARE
        // only returns from this helper: the test is marked as failed, but its body still runs on.
        QCOMPARE(engine().totalAmount(), subtotal);
    }

    // Each "method=text" typed into the method's row, in order; gives the text the last row shows.
    QString typeAll(SplitPaymentFormState &form, const QStringList &edits) {
        // Stays null when there are no edits. QString treats null and "" as equal, so such a row
        // can expect "".
        QString shown;
        for (const QString &edit : edits) {
            // Splits at the first '=' only: "Cash=12," types "12," and "Cash=" types an empty
            // text. Each edit must hold a '=', because with -1 both left() and mid(0) would return
            // the whole string.
            const auto at = edit.indexOf('=');
            shown = form.editAmount(edit.left(at), edit.mid(at + 1));
        }
        return shown;
    }

    // Keeps the order editedSplits() gives, so the expected texts pin the order of the entries as
    // well as their amounts. Ten significant digits print 4.0 as "4" and 3.9995 in full, while
    // hiding binary noise far behind the decimal point.
    static QString entriesOf(const SplitPaymentFormState &form) {
        QStringList entries;
        for (const auto &[method, amount] : form.editedSplits())
            entries.append(method + "=" + QString::number(amount, 'g', 10));
        return entries.join(',');
    }

private slots:
    // Qt Test calls init() before and cleanup() after each test function and each data row, so a
    // row starts with its own engine and an empty record of repository calls.
    void init() { m_fixture = std::make_unique<CartEngineFixture>(); }
    // Forms are given the engine's address and live as locals of the test body, so they are
    // already gone when the engine is destroyed here.
    void cleanup() { m_fixture.reset(); }

    // --- delivery

    void deliveryConfirmNeedsBothTexts_data() {
        // The rule asks only whether both texts are non-empty. Nothing is trimmed or parsed, so a
        // lone space or "abc" is enough, while either text missing disables the button.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing") << ""
                                 << "" << false;
        QTest::newRow("only an address") << "Block 4, Street 12"
                                         << "" << false;
        QTest::newRow("only a charge") << ""
                                       << "1.5" << false;
        QTest::newRow("one space counts") << " "
                                          << "5" << true;
        QTest::newRow("a spaced charge counts") << "Salmiya"
                                                << " " << true;
        QTest::newRow("letters as charge") << "Salmiya"
                                           << "abc" << true;
        QTest::newRow("both") << "Salmiya"
                              << "0.750" << true;
    }
    void deliveryConfirmNeedsBothTexts() {
        QFETCH(QString, address);
        QFETCH(QString, amount);
        QFETCH(bool, enabled);
        DeliveryFormState form(&engine());
        QSignalSpy changed(&form, &DeliveryFormState::changed);
        form.setAddress(address);
        form.setAmount(amount);
        // The form keeps no copy that waits for confirm(): what was typed is in the engine at
        // once, spaces included.
        QCOMPARE(engine().deliveryAddress(), address);
        QCOMPARE(engine().deliveryAmount(), amount);
        QCOMPARE(form.canConfirm(), enabled);
        // The static rule, given the two texts, must agree with the form, which was edited through
        // its setters.
        QCOMPARE(DeliveryFormState::confirmEnabled(address, amount), enabled);
        // The first row sets two empty texts and so makes no demand on the signal. In the other
        // rows at least one changed() must have been heard.
        if (!address.isEmpty() || !amount.isEmpty())
            QVERIFY(!changed.isEmpty());
        // Refused while disabled: nothing starts.
        QCOMPARE(form.confirm(), enabled);
    }

    void deliveryRemoveEmptiesBothAndKeepsTheAppliedCharge() {
        // Stands for a charge applied earlier. It is a number held apart from the amount text,
        // which is why remove() can empty the text while 1.5 stays in force.
        engine().setDeliveryCharge(1.5);
        DeliveryFormState form(&engine());
        form.setAddress("Salmiya");
        form.setAmount("1.5");
        QVERIFY(form.canConfirm());
        form.remove();
        QCOMPARE(engine().deliveryAddress(), QString());
        QCOMPARE(engine().deliveryAmount(), QString());
        QVERIFY(!form.canConfirm());
        QCOMPARE(engine().deliveryCharge(), 1.5);
        // Removing is a local edit: the repository has received no delivery details by the time
        // remove() returns.
        QVERIFY(repository().callsNamed("applyDeliveryDetails").isEmpty());
    }

    // --- dine-in and take-away

    void dropDownSelectsOnlyAnExactValue_data() {
        // row is the index in items, or -1 for no selection. The whole value must match with its
        // case, so "sara" does not find "Sara" at 1, and an unknown name is not mapped to a
        // default row.
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("row");
        const QStringList staff{"Ali", "Sara", "Omar"};
        QTest::newRow("second") << staff << "Sara" << 1;
        QTest::newRow("first") << staff << "Ali" << 0;
        QTest::newRow("a name nobody has") << staff << "Waiter Noor" << -1;
        QTest::newRow("case differs") << staff << "sara" << -1;
        QTest::newRow("nothing held") << staff << "" << -1;
        QTest::newRow("empty list") << QStringList{} << "Ali" << -1;
    }
    void dropDownSelectsOnlyAnExactValue() {
        QFETCH(QStringList, items);
        QFETCH(QString, value);
        QFETCH(int, row);
        QCOMPARE(DineInFormState::selectedIndex(items, value), row);
    }

    void tableChipIsGreenOnlyForFree_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("free");
        QTest::newRow("free") << "free" << true;
        QTest::newRow("occupied") << "occupied" << false;
        QTest::newRow("capitalised") << "Free" << false;
        QTest::newRow("billing") << "billing" << false;
        QTest::newRow("none") << "" << false;
    }
    // Checks the rule twice: as the static function, and through the row map that tables() builds
    // from the engine's list. The map carries the type unchanged beside the derived free flag, so
    // "Free" stays readable as typed but does not count as free.
    void tableChipIsGreenOnlyForFree() {
        QFETCH(QString, type);
        QFETCH(bool, free);
        QCOMPARE(DineInFormState::isFreeTable(type), free);
        TableModel table;
        table.table_number = "T4";
        table.table_type = type;
        engine().setTableList({table});
        DineInFormState form(&engine());
        QCOMPARE(form.tables().size(), 1);
        const QVariantMap row = form.tables().first().toMap();
        QCOMPARE(row.value("number").toString(), QString("T4"));
        QCOMPARE(row.value("type").toString(), type);
        QCOMPARE(row.value("free").toBool(), free);
    }

    void dineInEditsTheControllerAndApplySendsWhatItHolds() {
        // Has to come before apply(), which needs the order id in the session store.
        storeOrderId("5012");
        StaffModel ali;
        ali.username = "Ali";
        engine().setStaffList({ali});
        engine().setIsStaffOptionEnabled(true);
        DineInFormState form(&engine());
        QCOMPARE(form.staffNames(), QStringList{"Ali"});
        // A held name no member has stays held and is sent.
        form.setStaffName("Waiter Noor");
        form.setTableNumber("12A");
        // The drop-down has no row to select, yet the form still holds the name. Display and held
        // value are separate, so an unlisted name must not be cleared just because nothing is
        // selected.
        QCOMPARE(DineInFormState::selectedIndex(form.staffNames(), form.staffName()), -1);
        form.apply();
        // The repository call may come after apply() has returned, so this runs the event loop
        // until the call is recorded or the wait times out. Reading the arguments before that
        // would find no call.
        QTRY_COMPARE(repository().callsNamed("applyStaffDetails").size(), 1);
        const auto &call = repository().call(repository().callsNamed("applyStaffDetails").first());
        QCOMPARE(call.args.value("orderBy").toLongLong(), 6);
        QCOMPARE(call.args.value("staffName").toString(), QString("Waiter Noor"));
        QCOMPARE(call.args.value("tableNumber").toString(), QString("12A"));
    }

    // The engine holds two names side by side. The take-away form starts empty although the
    // dine-in name is "Ali", and writing "Sara" through it leaves "Ali" as it was.
    void takeAwayNameIsApartFromTheDineInName() {
        engine().setStaffName("Ali");
        TakeAwayFormState form(&engine());
        QCOMPARE(form.staffName(), QString());
        form.setStaffName("Sara");
        QCOMPARE(engine().takeAwayStaffName(), QString("Sara"));
        QCOMPARE(engine().staffName(), QString("Ali"));
    }

    // --- split payment

    void splitAmounts_data() {
        // lastShown is the text returned by the last edit, entries the amounts held after all
        // edits. An empty remaining makes the test skip that text.
        QTest::addColumn<double>("total");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("lastShown");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<bool>("balanced");
        QTest::addColumn<QString>("remaining");
        // Cash holds 6 of 10, so Card may hold at most 4 and the typed 5 is replaced. A replaced
        // text is written with three decimals, while an accepted one is shown as typed.
        QTest::newRow("second row capped to what remains")
            << 10.0 << QStringList{"Cash=6", "Card=5"} << "4.000"
            << "Cash=6,Card=4" << true << "0.000 KWD";
        // 10 - 6 - 3.998 leaves 0.002, which is still open. The next row leaves 0.0005 and counts
        // as balanced, so the tolerance lies between the two.
        QTest::newRow("short by 0.002") << 10.0 << QStringList{"Cash=6", "Card=3.998"} << "3.998"
                                        << "Cash=6,Card=3.998" << false << "0.002 KWD";
        // The rest of 0.0005 lies halfway between 0.000 and 0.001 at three decimals, so its text
        // would hang on binary rounding. The empty last column leaves it out.
        QTest::newRow("off by 0.0005") << 10.0 << QStringList{"Cash=6", "Card=3.9995"} << "3.9995"
                                       << "Cash=6,Card=3.9995" << true << "";
        // "12," is not a number, so the entry stays at the 12 typed before it while the field
        // shows the comma. 20 - 12 leaves 8.
        QTest::newRow("a comma keeps the last amount") << 20.0 << QStringList{"Cash=12", "Cash=12,"} << "12,"
                                                       << "Cash=12" << false << "8.000 KWD";
        // An empty text takes the entry out of the list and does not store a 0, so only Card=2 is
        // left and 8 of 10 remains.
        QTest::newRow("emptying removes the entry") << 10.0 << QStringList{"Cash=6", "Card=2", "Cash="} << ""
                                                    << "Card=2" << false << "8.000 KWD";
        // The amount is below the total, so all four decimals are held. Only the remaining text is
        // rounded: 10 - 7.1234 = 2.8766 shows as 2.877.
        QTest::newRow("kept as typed, not cut") << 10.0 << QStringList{"Cash=7.1234"} << "7.1234"
                                                << "Cash=7.1234" << false << "2.877 KWD";
        // Cash already covers the 10, so Card is capped to 0. The field is emptied and does not
        // show "0.000", but an entry of 0 stays in the list and the split is balanced.
        QTest::newRow("nothing left for a further row") << 10.0 << QStringList{"Cash=10", "Card=3"} << ""
                                                        << "Cash=10,Card=0" << true << "0.000 KWD";
        // A row's own earlier amount does not count against its new one: Cash goes from 10 to 4,
        // and 6 becomes free again.
        QTest::newRow("a row lowered below what it held") << 10.0 << QStringList{"Cash=10", "Cash=4"} << "4"
                                                          << "Cash=4" << false << "6.000 KWD";
        // The text stays visible as typed, but no entry is made for it, so the full 10 remains.
        QTest::newRow("a sign is no amount") << 10.0 << QStringList{"Cash=-3"} << "-3"
                                             << "" << false << "10.000 KWD";
        // Nothing has to be paid and nothing is entered, so the split is balanced and may be
        // applied without a single entry.
        QTest::newRow("total of 0 with no amounts") << 0.0 << QStringList{} << ""
                                                    << "" << true << "0.000 KWD";
    }
    void splitAmounts() {
        QFETCH(double, total);
        QFETCH(QStringList, edits);
        QFETCH(QString, lastShown);
        QFETCH(QString, entries);
        QFETCH(bool, balanced);
        QFETCH(QString, remaining);
        cartWorth(total);
        engine().setPayModes({payMode("Cash"), payMode("Card")});
        SplitPaymentFormState form(&engine());
        QCOMPARE(typeAll(form, edits), lastShown);
        QCOMPARE(entriesOf(form), entries);
        QCOMPARE(form.balanced(), balanced);
        // Nothing is loading here, so canApply() follows balanced() alone. The busy case has its
        // own test, splitApplyIsRefusedUnbalancedAndWhileBusy.
        QCOMPARE(form.canApply(), balanced);
        if (!remaining.isEmpty())
            QCOMPARE(form.remainingText(), remaining);
        QCOMPARE(form.totalText(), QString::number(total, 'f', 3) + " KWD");
        // The controller's split changes only when the back office accepts one.
        QVERIFY(engine().splitPayments().isEmpty());
    }

    void splitRowsLeaveOutTheSplitMethodAndStartFromTheSplitInForce() {
        cartWorth(12.5);
        engine().setPayModes({payMode("Cash"), payMode("Split Pay"), payMode("Card"), payMode("SPLIT")});
        // Listed Card first on purpose of order: the rows must follow the pay modes, Cash before
        // Card, and pick each amount by its method name. 10 + 2.5 equals the cart's 12.5, so the
        // form is balanced before any edit.
        engine().setSplitPayments({{"Card", 2.5}, {"Cash", 10}});
        SplitPaymentFormState form(&engine());
        QStringList names;
        QStringList starts;
        for (const QVariant &row : form.rows()) {
            names.append(row.toMap().value("name").toString());
            starts.append(row.toMap().value("startText").toString());
        }
        QCOMPARE(names, (QStringList{"Cash", "Card"}));
        QCOMPARE(starts, (QStringList{"10.000", "2.500"}));
        QVERIFY(form.balanced());
        QVERIFY(!form.waitingForMethods());
        // hasRow() is static and judges the name alone, so it needs neither the pay modes nor a
        // form.
        QVERIFY(SplitPaymentFormState::hasRow("Cash"));
        QVERIFY(!SplitPaymentFormState::hasRow("Split Pay"));
    }

    void splitApplyIsRefusedUnbalancedAndWhileBusy() {
        cartWorth(10);
        engine().setPayModes({payMode("Cash"), payMode("Card")});
        SplitPaymentFormState form(&engine());
        form.editAmount("Cash", "6");
        // 4 of the 10 is still open, and apply() reports the refusal by returning false.
        QVERIFY(!form.apply());
        form.editAmount("Card", "4");
        // The split is balanced by now, so loading is the one reason left to refuse. Once it ends
        // the form may apply again without another edit.
        engine().setIsLoading(true);
        QVERIFY(!form.canApply());
        QVERIFY(!form.apply());
        engine().setIsLoading(false);
        QVERIFY(form.canApply());
    }

    // --- discount

    void discountFieldKeepsDigitsAPointAndThreeDecimals_data() {
        // The field keeps the longest beginning that fits: digits first, then at most one point
        // with up to three digits. The text is cut at the first character that breaks this, so
        // "7kd" gives "7" and "1,5" gives "1", and nothing after the cut is picked up again.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // The fourth decimal is cut off, not rounded.
        QTest::newRow("four decimals") << "1.2345"
                                       << "1.234";
        QTest::newRow("point first") << ".5"
                                     << "";
        QTest::newRow("second point") << "12.5.3"
                                      << "12.5";
        // The point has to survive, or a user typing "3.5" one key at a time would lose it before
        // reaching the 5.
        QTest::newRow("trailing point") << "3."
                                        << "3.";
        QTest::newRow("letters") << "abc"
                                 << "";
        QTest::newRow("letters after digits") << "7kd"
                                              << "7";
        QTest::newRow("comma") << "1,5"
                               << "1";
        QTest::newRow("sign") << "-4"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void discountFieldKeepsDigitsAPointAndThreeDecimals() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(DiscountFormState::sanitize(typed), kept);
    }

    void discountValueStaysWithinItsLimit_data() {
        // The limit is 100 for a percentage and the cart's subtotal for an amount. shown is what
        // the field must display after the edit, value what the form calculates with.
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("applyEnabled");
        // A capped value is written back as text, without decimals for a percentage ("100") and
        // with three for an amount ("12.500"). Text within the limit is left as typed, as "3.25"
        // is.
        QTest::newRow("percentage above 100") << "percentage" << 12.5 << "150"
                                              << "100" << 100.0 << true;
        QTest::newRow("percentage of exactly 100") << "percentage" << 12.5 << "100"
                                                   << "100" << 100.0 << true;
        QTest::newRow("amount above the subtotal") << "amount" << 12.5 << "20"
                                                   << "12.500" << 12.5 << true;
        QTest::newRow("amount within") << "amount" << 12.5 << "3.25"
                                       << "3.25" << 3.25 << true;
        // An empty cart has a limit of 0, so the 5 becomes 0.000, and a value of 0 cannot be
        // applied.
        QTest::newRow("amount on a subtotal of 0") << "amount" << 0.0 << "5"
                                                   << "0.000" << 0.0 << false;
        QTest::newRow("four decimals") << "amount" << 12.5 << "1.2345"
                                       << "1.234" << 1.234 << true;
        // Cutting leaves no text at all, which counts as a value of 0 and not as 0.5.
        QTest::newRow("point first") << "percentage" << 12.5 << ".5"
                                     << "" << 0.0 << false;
        QTest::newRow("emptied") << "percentage" << 12.5 << ""
                                 << "" << 0.0 << false;
    }
    void discountValueStaysWithinItsLimit() {
        QFETCH(QString, type);
        QFETCH(double, subtotal);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, value);
        QFETCH(bool, applyEnabled);
        cartWorth(subtotal);
        DiscountFormState form(&engine());
        // The type has to be chosen before typing, since choosing one empties the value.
        form.chooseType(type);
        QCOMPARE(form.edit(typed), shown);
        QCOMPARE(form.value(), value);
        QCOMPARE(form.applyEnabled(), applyEnabled);
        // Holds for the rows that end with an empty text and a value of 0 too: being edited does
        // not depend on having a value.
        QVERIFY(form.edited());
    }

    void discountTypeSwitchEmptiesTheValue_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("percentage to amount") << "percentage"
                                              << "amount";
        QTest::newRow("amount to percentage") << "amount"
                                              << "percentage";
        QTest::newRow("the selected one again") << "percentage"
                                                << "percentage";
    }
    void discountTypeSwitchEmptiesTheValue() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        cartWorth(12.5);
        DiscountFormState form(&engine());
        form.chooseType(from);
        // 5 fits both limits, 100 percent and the subtotal of 12.5, so Apply is enabled for either
        // starting type. After the switch 5 percent must not turn into 5 KWD, so the value goes
        // back to 0 even when the same type is chosen again.
        form.edit("5");
        QVERIFY(form.applyEnabled());
        form.chooseType(to);
        QCOMPARE(form.type(), to);
        QCOMPARE(form.value(), 0.0);
        QVERIFY(!form.applyEnabled());
    }

    void discountStartsFromTheControllersDiscount_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("startType");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("discountText");
        // With no type in the engine the form starts as a percentage, with an empty field in place
        // of a "0".
        QTest::newRow("none") << "" << 0.0 << "percentage"
                              << ""
                              << "- 0.000 KWD";
        // The percentage text has no decimals, so 12.5 shows as "13", but value() stays 12.5 and
        // the discount is 20 * 12.5 / 100 = 2.5. Calculating from the text would give 2.6.
        QTest::newRow("12.5 percent shows rounded, keeps 12.5") << "percentage" << 12.5 << "percentage"
                                                                << "13"
                                                                << "- 2.500 KWD";
        QTest::newRow("amount") << "amount" << 2.0 << "amount"
                                << "2.000"
                                << "- 2.000 KWD";
        // The form keeps the unknown type and its value and does not fall back to a percentage,
        // but takes nothing off the price.
        QTest::newRow("another type counts for nothing") << "fixed" << 3.0 << "fixed"
                                                         << "3"
                                                         << "- 0.000 KWD";
    }
    void discountStartsFromTheControllersDiscount() {
        QFETCH(QString, type);
        QFETCH(double, value);
        QFETCH(QString, startType);
        QFETCH(QString, startText);
        QFETCH(QString, discountText);
        cartWorth(20);
        engine().setDiscountType(type);
        engine().setDiscountValue(value);
        DiscountFormState form(&engine());
        QCOMPARE(form.type(), startType);
        QCOMPARE(form.startText(), startText);
        QCOMPARE(form.value(), value);
        QCOMPARE(form.discountText(), discountText);
        QCOMPARE(form.subtotalText(), QString("20.000 KWD"));
        // Taking over the engine's discount does not count as an edit.
        QVERIFY(!form.edited());
    }

    void discountApplyForAnotherTypeOnlyOnThePhone() {
        cartWorth(20);
        engine().setDiscountType("fixed");
        engine().setDiscountValue(3);
        DiscountFormState form(&engine());
        QVERIFY(!form.applyEnabled());
        // The same type and value become applicable once the form is a sheet, so the check on the
        // type depends on this flag. Loading still blocks Apply there.
        form.setSheet(true);
        QVERIFY(form.applyEnabled());
        engine().setIsLoading(true);
        QVERIFY(!form.applyEnabled());
    }

    void discountPreview() {
        cartWorth(25);
        DiscountFormState form(&engine());
        // No type was chosen, so 10 is read as a percentage: 25 * 10 / 100 = 2.5 off leaves 22.5.
        form.edit("10");
        QCOMPARE(form.discountText(), QString("- 2.500 KWD"));
        QCOMPARE(form.finalText(), QString("22.500 KWD"));
        QCOMPARE(form.unitText(), QString("%"));
        form.chooseType("amount");
        // The switch emptied the 10, so the 4 stands alone as an amount: 25 - 4 = 21.
        form.edit("4");
        QCOMPARE(form.finalText(), QString("21.000 KWD"));
        QCOMPARE(form.unitText(), QString("KWD"));
        QCOMPARE(form.unitIcon(), QString("money"));
    }

    void lateDiscountReplyDoesNotOverwriteTyping_data() {
        QTest::addColumn<bool>("typeFirst");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<QStringList>("fieldResets");
        // Typing wins here: the form keeps its 5 percent and the field is not told to change. In
        // the next row the form takes over type and value and asks the field once to show "3.000".
        QTest::newRow("typed before the reply") << true << "percentage" << 5.0 << QStringList{};
        QTest::newRow("untouched form takes it") << false << "amount" << 3.0 << QStringList{"3.000"};
    }
    void lateDiscountReplyDoesNotOverwriteTyping() {
        QFETCH(bool, typeFirst);
        QFETCH(QString, type);
        QFETCH(double, value);
        QFETCH(QStringList, fieldResets);
        cartWorth(12.5);
        engine().setCurrentOrderId("5012");
        // Keeps the call open until settle(), which leaves room to type between the request and
        // its reply.
        repository().hold("getDiscount");
        DiscountFormState form(&engine());
        QSignalSpy resets(&form, &DiscountFormState::fieldTextReset);
        form.refresh();
        // The request must be out before anything is typed or settled, otherwise there would be no
        // held call to answer.
        QTRY_COMPARE(repository().heldCalls("getDiscount").size(), 1);
        if (typeFirst)
            QCOMPARE(form.edit("5"), QString("5"));
        repository().settle(
            repository().heldCalls("getDiscount").first(),
            std::optional<Json>(Json{{"status", 200}, {"discount_type", "amount"}, {"discount", "3"}}));
        // Loading ends when the reply has been worked through, so the checks below do not run too
        // early.
        QTRY_VERIFY(!engine().isLoading());
        // The engine takes the reply in both rows. Only the form's own type and value are
        // protected by typing.
        QCOMPARE(engine().discountType(), QString("amount"));
        QCOMPARE(form.type(), type);
        QCOMPARE(form.value(), value);
        QStringList heard;
        for (const auto &reset : resets)
            heard.append(reset.at(0).toString());
        QCOMPARE(heard, fieldResets);
    }

    void failedDiscountRefreshLeavesAnEmptyPercentage() {
        cartWorth(12.5);
        engine().setCurrentOrderId("5012");
        engine().setDiscountType("amount");
        engine().setDiscountValue(2);
        // An empty optional stands for a call that brought no reply.
        repository().answerAtOnce("getDiscount", std::optional<Json>());
        DiscountFormState form(&engine());
        QSignalSpy resets(&form, &DiscountFormState::fieldTextReset);
        QCOMPARE(form.startText(), QString("2.000"));
        form.refresh();
        // The form does not keep the 2.000 it started with: one reset empties the field, and type
        // and value go back to what a cart without a discount starts from.
        QTRY_COMPARE(resets.count(), 1);
        QCOMPARE(resets.first().at(0).toString(), QString());
        QCOMPARE(form.type(), QString("percentage"));
        QCOMPARE(form.value(), 0.0);
    }

private:
    // The checkout calls read the order id from the session store.
    void storeOrderId(const QString &orderId) {
        // Storing is asynchronous, so it is awaited; a checkout call made right afterwards could
        // otherwise read an older id. The engine gets the same id so that both agree.
        testing_support::awaitTask(SharedPref::setCurrentOrderId(orderId));
        engine().setCurrentOrderId(orderId);
    }
};

// Supplies main() with an application object and its event loop, which the QTRY waits need. The
// .moc include has to follow because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestCheckoutFormRules)
#include "test_checkout_form_rules.moc"
