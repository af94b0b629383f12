/*
 * Opens the take-away, dine-in, delivery, split payment and discount forms in a real window, works
 * them by click and key, and checks three things: what the form answered, what the order
 * controller holds, and which calls reached the fake repository. One window, controller and
 * repository live from initTestCase to cleanupTestCase, so init puts the shared state back before
 * each test, and a test that touches state init leaves alone restores it itself. Two kinds of time
 * are in play: the QTRY macros wait in real time, while the controller's timers follow a virtual
 * clock that moves when a helper advances it. A check on a delayed repository call therefore goes
 * through eventually().
 */
#include "core/json_fields/json_fields.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/controller/order_controller.h"
#include "features/order/models/staff_tables_response.h"
#include "features/order/widgets/checkout_forms.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "order_screen_fixture.h"
#include "support/app_screen.h"
#include "support/await_task.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_repository.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QQuickItem>
#include <QtTest>

#include <functional>
#include <optional>

using order_screen_fixture::product;
using testing_support::awaitTask;
using testing_support::QuickScreen;
using Form = CheckoutForms::Form;

namespace {

// What the form answered once it went away; unset while it is open.
struct Answer {
    // True after a form's apply or confirm button; false after the cross, Escape, a click outside
    // or the delivery form's remove button.
    std::optional<bool> applied;
};

// A coroutine that open() starts and does not wait for: it pauses at openAndWait and writes the
// answer when the form ends. It takes the pointer by value, so the Answer stays alive even if the
// test that asked has returned while the form is still open.
QCoro::Task<void> hear(Form form, std::shared_ptr<Answer> answer) {
    answer->applied = co_await CheckoutForms::openAndWait(form);
}

// The id keeps its default, so modes made here are told apart by name. Cash has an Arabic name of
// its own; the others repeat the name given.
PayModeModel payMode(const QString &name) {
    PayModeModel made;
    made.name = name;
    made.name_ar = name == "Cash" ? QStringLiteral("نقدي") : name;
    made.is_active = QStringLiteral("yes");
    return made;
}

} // namespace

// The checkout forms on the real root window under the offscreen platform, over an order controller
// whose repository notes every call.
class TestCheckoutForms : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    // Handed to ConnectivitySource by address, which is why cleanupTestCase clears that pointer
    // before this member goes away.
    FakeConnectivitySource m_network;
    testing_support::AppScreen m_screen;
    // Null until initTestCase has run. The fixture registers the controller, and this class does
    // not delete it.
    OrderController *m_order = nullptr;
    // A borrowed view: ownership moves into the controller, so this is valid as long as the
    // controller lives.
    FakeOrderRepository *m_repository = nullptr;
    // Empty until the first clock() call, which initTestCase makes once the start-up load has
    // ended in real time.
    std::unique_ptr<VirtualClock> m_clock;

    // A failed QVERIFY returns from this helper alone: the test is marked as failed, but the
    // caller goes on with its next line.
    void setForm(const QSize &size, const QString &language) { QVERIFY(m_screen.setForm(size, language)); }

    // A cart whose subtotal is `total`, as one line.
    void cartOf(double total) {
        // One piece at price `total`, so cartOf(12.5) gives a subtotal of 12.5. setItems replaces
        // the lines: after the cartOf(10) in init, the subtotal is 12.5 and not 22.5. The commit
        // comes last, when the new line is in place.
        ProductModel line = product(1, QStringLiteral("Platter"), total);
        line.cartQuantity = 1;
        line.cartItemId = 101;
        m_order->cartItems()->setItems({line});
        m_order->_commitLocalCartChange();
    }

    // Starts the form and returns once the item `name` is shown, so a test can look up its fields
    // straight away. A caller with no interest in the answer may drop the pointer, as hear() holds
    // its own copy.
    std::shared_ptr<Answer> open(Form form, const QString &name) {
        auto answer = std::make_shared<Answer>();
        hear(form, answer);
        // QTRY_VERIFY leaves by a bare return, which a function with a result cannot contain. The
        // lambda takes that return, and the answer is handed back even when the form did not show.
        [&] { QTRY_VERIFY(m_screen.shown(name)); }();
        return answer;
    }

    // Pass `within` where a name occurs more than once: each row of the split form has its own
    // splitAmountField, so a lookup has to start from the row.
    QQuickItem *item(const QString &name, QQuickItem *within = nullptr) {
        return m_screen.item(name, within);
    }

    QString textOf(const QString &name, QQuickItem *within = nullptr) {
        return m_screen.textOf(name, within);
    }

    // Keys at a person's pace: a fast burst is a keyboard-wedge scanner's, which the scanner takes.
    // The pace is kept on one clock that only moves forward.
    void typeSlowly(const QString &text) {
        // Each character is sent on its own with 120 ms after it.
        for (const QChar c : text) {
            m_screen.type(QString(c));
            clock().advance(std::chrono::milliseconds(120));
        }
        // A longer gap closes the text and sets it apart from the next key. "Omar" takes 4 x 120 +
        // 400 = 880 ms of clock time and next to no real time.
        clock().advance(std::chrono::milliseconds(400));
    }

    // For single keys and shortcuts. The 400 ms afterwards keep Ctrl+A, Backspace and the typing
    // that follows from looking like one burst.
    void pressSlowly(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(m_screen.window(), Qt::Key(key), modifiers);
        clock().advance(std::chrono::milliseconds(400));
    }

    // Lets the order controller's timers run on the test's clock until `done` holds.
    bool eventually(const std::function<bool()> &done) {
        // At most 200 steps of 50 ms, which is 10 seconds on the virtual clock.
        for (int step = 0; step < 200; ++step) {
            // Asked before the first step, so a condition that already holds costs no clock time.
            if (done())
                return true;
            clock().advance(std::chrono::milliseconds(50));
            // Delivers what is queued before the condition is asked again.
            QCoreApplication::processEvents();
        }
        // The loop's last advance comes after its last check, so the result of that step is still
        // to be looked at.
        return done();
    }

    VirtualClock &clock() {
        // Built on first use and then kept from test to test, so time carries on from where the
        // last test left it.
        if (!m_clock)
            m_clock = std::make_unique<VirtualClock>();
        return *m_clock;
    }

    // Replaces the field's text by typing, as a user would.
    void typeInto(const QString &name, const QString &text, QQuickItem *within = nullptr) {
        // Click, select, erase, type. The text that ends up in the field is what the form's own
        // limits make of it, so callers compare afterwards: typing "20" as an amount on a 12.5
        // cart ends as "12.500".
        QQuickItem *field = item(name, within);
        // Stops here when the field is missing, before the null pointer is clicked.
        QVERIFY(field);
        QVERIFY(m_screen.click(field));
        // Keys go to the item that has the focus, so typing has to wait until the click has moved
        // it.
        QTRY_VERIFY(field->hasActiveFocus());
        // Without selecting and erasing, the new text would join the old one, "5" after "100"
        // giving "1005".
        pressSlowly(Qt::Key_A, Qt::ControlModifier);
        pressSlowly(Qt::Key_Backspace);
        typeSlowly(text);
    }

    // Opens a form, stores its picture under `picture` and removes the form again, ignoring its
    // answer.
    void shoot(Form form, const QString &name, const QString &picture) {
        open(form, name);
        QVERIFY(m_screen.settle());
        QVERIFY(m_screen.shoot(picture));
        kit::Dialogs::instance().reset();
        // The next call may open the same form, as the two dine-in pictures do. If the old one
        // were still shown, open() would return too early.
        QTRY_VERIFY(!m_screen.shown(name));
    }

    // The store's staff and tables, with its two options as the back office sends them.
    void storeReply(const QString &staffOption, const QString &tableOption) {
        // Two staff, Ali and Sara, and two tables, T1 free and T2 occupied. Going through fromJson
        // means the option texts are read the way a real reply is, which the option test depends
        // on.
        const auto reply = StaffTablesResponse::fromJson(json_fields::Json{
            {"pos_staff_option", staffOption.toStdString()},
            {"pos_table_option", tableOption.toStdString()},
            {"staff",
             json_fields::Json::array({{{"id", 1}, {"username", "Ali"}}, {{"id", 2}, {"username", "Sara"}}})},
            {"tables",
             json_fields::Json::array(
                 {{{"restaurant_tables_id", 1}, {"table_number", "T1"}, {"table_type", "free"}},
                  {{"restaurant_tables_id", 2}, {"table_number", "T2"}, {"table_type", "occupied"}}})},
        });
        // The reply has to be scripted before the load that consumes it is started.
        m_repository->answerAtOnce("fetchStaffTables", std::optional<StaffTablesResponse>(reply));
        awaitTask(m_order->loadStaffTables());
    }

    // An order the back office knows; the engine's own start-up and reloads that find no cart forget it.
    void keepOrder() {
        // The id goes into the stored preference and into the controller, so the two agree.
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("5012")));
        m_order->setCurrentOrderId(QStringLiteral("5012"));
    }

    // Counts from the start of the run, not of the test, because the repository is shared. Tests
    // therefore compare with a count taken beforehand, or rely on being the first to make that
    // call.
    int callsNamed(const QString &name) const { return int(m_repository->callsNamed(name).size()); }

private slots:
    void initTestCase() {
        // Capturing begins before the window opens, so that warnings from start-up reach
        // noQmlWarnings too.
        m_log = std::make_unique<testing_support::LogCapture>();
        auto repository = std::make_unique<FakeOrderRepository>();
        // Taken before the move; afterwards the unique_ptr is empty.
        m_repository = repository.get();
        m_order = order_screen_fixture::openOrderScreen(m_screen, m_network, std::move(repository));
        // When this fails, Qt Test skips the tests, so none of them runs on a null controller.
        QVERIFY(m_order);
        QTRY_VERIFY(!m_order->isLoading());
        // The reload after each checkout call answers at once, with no cart.
        m_repository->hold(QStringLiteral("loadCart"), false);
        // This first call also creates the virtual clock, after the waits above that need real
        // time.
        clock().advance(std::chrono::milliseconds(1000));
    }

    void init() {
        // Open forms go first, so that clearing the controller's values below does not play into a
        // form left over from the last test.
        kit::Dialogs::instance().reset();
        kit::Notices::instance().reset();
        m_network.sendEvent({ConnectionKind::wifi});
        m_order->setIsLoading(false);
        m_order->setStaffName(QString());
        m_order->setTableNumber(QString());
        m_order->setTakeAwayStaffName(QString());
        m_order->setDeliveryAddress(QString());
        m_order->setDeliveryAmount(QString());
        // Ten is the total that the split tests and the split picture divide.
        cartOf(10);
        setForm({1280, 800}, QStringLiteral("en_US"));
        keepOrder();
    }

    void cleanupTestCase() {
        kit::Dialogs::instance().reset();
        // The clock goes before the window closes, and the connectivity pointer is cleared last
        // because m_network is a member of this object.
        m_clock.reset();
        m_screen.close();
        ConnectivitySource::setCurrent(nullptr);
    }

    // One width on each side of 600, below which the form comes up as a sheet.
    void takeAwayNameIsTypedAndAppliedWithTrue_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 800);
        QTest::newRow("phone") << QSize(360, 690);
    }
    void takeAwayNameIsTypedAndAppliedWithTrue() {
        QFETCH(QSize, size);
        setForm(size, QStringLiteral("en_US"));
        // The dine-in staff and the store's staff list play no part here.
        m_order->setStaffName(QStringLiteral("Waiter Ali"));
        // Would turn the dine-in staff field into a list; the take-away form has to keep its text
        // field regardless.
        m_order->setIsStaffOptionEnabled(true);
        m_order->setTakeAwayStaffName(QStringLiteral("Sara"));
        auto answer = open(Form::TakeAway, "takeAwayDetailsForm");
        QQuickItem *form = item("takeAwayDetailsForm");
        QCOMPARE(form->property("sheet").toBool(), size.width() < 600);
        QCOMPARE(textOf("formTitle", form), QString("Staff Details : Take Away"));
        QCOMPARE(textOf("takeAwayStaffField", form), QString("Sara"));

        typeInto("takeAwayStaffField", "Omar", form);
        // The name reaches the controller while it is typed, before Apply is clicked.
        QTRY_COMPARE(m_order->takeAwayStaffName(), QString("Omar"));
        QCOMPARE(m_order->staffName(), QString("Waiter Ali"));

        // Taken after the typing and before the click, so the difference comes from Apply.
        const int before = callsNamed("applyStaffDetails");
        // Sets the id once more right before the click, in case a reload has dropped it since
        // init.
        keepOrder();
        QVERIFY(m_screen.click(item("takeAwayApplyButton", form)));

        // The answer comes without the clock being moved, whereas the repository call further down
        // waits for the controller's timers and needs eventually().
        QTRY_VERIFY(answer->applied.has_value());
        QCOMPARE(*answer->applied, true);
        QTRY_VERIFY(!m_screen.shown("takeAwayDetailsForm"));
        QVERIFY(eventually([&] { return callsNamed("applyStaffDetails") == before + 1; }));
        const auto &call = m_repository->call(m_repository->callsNamed("applyStaffDetails").last());
        // Each form sends its own order type: 7 from take-away, 6 from dine-in and 8 from
        // delivery.
        QCOMPARE(call.args.value("orderBy").toLongLong(), 7);
        QCOMPARE(call.args.value("staffName").toString(), QString("Omar"));

        // Applied, the name is what the next opening shows.
        open(Form::TakeAway, "takeAwayDetailsForm");
        QCOMPARE(textOf("takeAwayStaffField"), QString("Omar"));
        // init does not reset this option.
        m_order->setIsStaffOptionEnabled(false);
    }

    void takeAwayClosedAnyOtherWayIsACancelAndKeepsTheName_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("cross") << "cross";
        QTest::newRow("escape") << "escape";
        QTest::newRow("outside") << "outside";
    }
    // Cancelling means an answer of false and no repository call. It does not undo the typing,
    // because the name was already in the controller by then.
    void takeAwayClosedAnyOtherWayIsACancelAndKeepsTheName() {
        QFETCH(QString, how);
        auto answer = open(Form::TakeAway, "takeAwayDetailsForm");
        QQuickItem *form = item("takeAwayDetailsForm");
        typeInto("takeAwayStaffField", "Noor", form);
        QTRY_COMPARE(m_order->takeAwayStaffName(), QString("Noor"));
        const int before = callsNamed("applyStaffDetails");
        // The third way clicks at (5, 5), in the corner of the window and outside the form.
        if (how == "cross")
            QVERIFY(m_screen.click(item("formCloseButton", form)));
        else if (how == "escape")
            m_screen.key(Qt::Key_Escape);
        else
            QTest::mouseClick(m_screen.window(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(answer->applied.has_value());
        QCOMPARE(*answer->applied, false);
        QTRY_VERIFY(!m_screen.shown("takeAwayDetailsForm"));
        QCOMPARE(callsNamed("applyStaffDetails"), before);

        // The next opening shows what was typed.
        open(Form::TakeAway, "takeAwayDetailsForm");
        QCOMPARE(textOf("takeAwayStaffField"), QString("Noor"));
    }

    // Among the values tried, "1" alone gives a list. "0", an empty text and "yes" leave the field
    // for typing.
    void dineInControlsFollowTheStoresOptions_data() {
        QTest::addColumn<QString>("staffOption");
        QTest::addColumn<QString>("tableOption");
        QTest::newRow("both lists") << "1"
                                    << "1";
        QTest::newRow("staff list only") << "1"
                                         << "0";
        QTest::newRow("table list only") << ""
                                         << "1";
        QTest::newRow("both typed") << "0"
                                    << "yes";
    }
    void dineInControlsFollowTheStoresOptions() {
        QFETCH(QString, staffOption);
        QFETCH(QString, tableOption);
        // Both options start off, so a list that appears later can come from the reply alone.
        m_order->setIsStaffOptionEnabled(false);
        m_order->setIsTableOptionEnabled(false);
        m_order->setStaffName(QStringLiteral("Sara"));
        // T9 is on purpose not among the tables of storeReply, which has T1 and T2.
        m_order->setTableNumber(QStringLiteral("T9"));
        open(Form::DineIn, "dineInDetailsForm");
        QQuickItem *form = item("dineInDetailsForm");
        QVERIFY(item("dineInStaffField", form) && item("dineInTableField", form));
        QCOMPARE(textOf("dineInStaffField", form), QString("Sara"));

        // The store's reply arrives while the form is open.
        storeReply(staffOption, tableOption);
        // The expectation follows the same rule as the data rows: a list for "1" and typing for
        // the rest.
        const bool staffList = staffOption == "1";
        const bool tableList = tableOption == "1";
        QTRY_COMPARE(m_screen.shown("dineInStaffDropdown"), staffList);
        QTRY_COMPARE(m_screen.shown("dineInTableDropdown"), tableList);
        // For staff and for table, either the list or the text field shows, not both.
        QCOMPARE(m_screen.shown("dineInStaffField"), !staffList);
        QCOMPARE(m_screen.shown("dineInTableField"), !tableList);
        // Sara is in the store's list, so the name held before the reply is found and shown in the
        // dropdown.
        if (staffList)
            QCOMPARE(item("dineInStaffDropdown", form)->property("displayText").toString(), QString("Sara"));
        // No table carries T9: the hint shows and the held number stays.
        if (tableList)
            QCOMPARE(item("dineInTableDropdown", form)->property("displayText").toString(),
                     QString("Select table"));
        QCOMPARE(m_order->tableNumber(), QString("T9"));
    }

    void dineInTableChipsAndChoice() {
        storeReply("1", "1");
        // Starts with no table, so T2 further down can come from the click alone.
        m_order->setTableNumber(QString());
        auto answer = open(Form::DineIn, "dineInDetailsForm");
        QQuickItem *dropdown = item("dineInTableDropdown");
        QVERIFY(m_screen.click(dropdown));
        // The list opens over several frames; its chips are read once both entries are there.
        QTRY_COMPARE(m_screen.visibleItems("tableItem").size(), 2);
        const auto chips = m_screen.visibleItems("tableChip");
        QCOMPARE(chips.size(), 2);
        // Entries keep the order of the reply, so index 0 is T1 with the green chip for free and
        // index 1 is T2 with the red chip for occupied.
        QCOMPARE(chips.at(0)->property("color").value<QColor>(), QColor("#DCFCE7"));
        QCOMPARE(chips.at(1)->property("color").value<QColor>(), QColor("#FEE2E2"));
        QCOMPARE(textOf("tableChipLabel", chips.at(1)), QString("occupied"));
        QVERIFY(m_screen.shoot("dinein-tables-open"));
        // A table that is not free can be chosen.
        QVERIFY(m_screen.click(m_screen.visibleItems("tableItem").at(1)));
        QTRY_COMPARE(m_order->tableNumber(), QString("T2"));
        // The closed dropdown shows the bare table number, without the table's type.
        QTRY_COMPARE(dropdown->property("displayText").toString(), QString("T2"));

        const int before = callsNamed("applyStaffDetails");
        QVERIFY(m_screen.click(item("dineInApplyButton")));
        QTRY_VERIFY(answer->applied.has_value());
        QCOMPARE(*answer->applied, true);
        QVERIFY(eventually([&] { return callsNamed("applyStaffDetails") == before + 1; }));
        const auto &call = m_repository->call(m_repository->callsNamed("applyStaffDetails").last());
        QCOMPARE(call.args.value("orderBy").toLongLong(), 6);
        QCOMPARE(call.args.value("tableNumber").toString(), QString("T2"));
        // The table alone is enough to apply: the staff name goes out empty.
        QCOMPARE(call.args.value("staffName").toString(), QString());
    }

    void dineInTypedValuesAreFreeTextAndStayAfterTheCross() {
        // Earlier tests may have left the lists on; this turns both controls back into text
        // fields.
        storeReply("0", "0");
        auto answer = open(Form::DineIn, "dineInDetailsForm");
        // "12A" matches no table of the store and is kept as typed.
        typeInto("dineInTableField", "12A");
        QTRY_COMPARE(m_order->tableNumber(), QString("12A"));
        typeInto("dineInStaffField", "Omar");
        QTRY_COMPARE(m_order->staffName(), QString("Omar"));
        // A value changed elsewhere shows up in the field.
        m_order->setStaffName(QStringLiteral("Huda"));
        QTRY_COMPARE(textOf("dineInStaffField"), QString("Huda"));
        // Closes after the values have reached the controller, so the cross answers false and
        // leaves them there.
        QVERIFY(m_screen.click(item("formCloseButton", item("dineInDetailsForm"))));
        QTRY_VERIFY(answer->applied.has_value());
        QCOMPARE(*answer->applied, false);
        open(Form::DineIn, "dineInDetailsForm");
        // The reopened form reads from the controller, hence Huda and not the Omar that was typed
        // earlier.
        QCOMPARE(textOf("dineInTableField"), QString("12A"));
        QCOMPARE(textOf("dineInStaffField"), QString("Huda"));
    }

    // The confirm button is labelled by width: "Apply" in the wide window, "Submit" on the phone.
    void deliveryConfirmNeedsBothTextsAndRemoveAnswersNothing_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("confirmLabel");
        QTest::newRow("wide") << QSize(1280, 800) << "Apply";
        QTest::newRow("phone") << QSize(360, 690) << "Submit";
    }
    void deliveryConfirmNeedsBothTextsAndRemoveAnswersNothing() {
        QFETCH(QSize, size);
        QFETCH(QString, confirmLabel);
        setForm(size, QStringLiteral("en_US"));
        auto answer = open(Form::Delivery, "deliveryDetailsForm");
        QQuickItem *form = item("deliveryDetailsForm");
        QQuickItem *confirm = item("deliveryConfirmButton", form);
        QCOMPARE(textOf("buttonLabel", confirm), confirmLabel);
        // init has emptied both address and charge.
        QVERIFY(!confirm->isEnabled());
        // A single blank counts as text, so the rule is "not empty" without trimming. The button
        // still stays off, as the charge is missing.
        typeInto("deliveryAddressField", " ", form);
        QTRY_COMPARE(m_order->deliveryAddress(), QString(" "));
        QVERIFY(!confirm->isEnabled());
        typeInto("deliveryChargeField", "5", form);
        QTRY_VERIFY(confirm->isEnabled());
        // Takes the "5" away again; an empty charge turns the button off although the address is
        // still there.
        pressSlowly(Qt::Key_Backspace);
        QTRY_VERIFY(!confirm->isEnabled());
        // Typed straight into the field, which still has the focus. "x" is no number, yet the
        // button comes on, because the form checks that there is text and not what it says.
        typeSlowly("x");
        QTRY_COMPARE(m_order->deliveryAmount(), QString("x"));
        QTRY_VERIFY(confirm->isEnabled());

        // Remove clears both values and answers false, the same answer as a cancel.
        QVERIFY(m_screen.click(item("deliveryRemoveButton", form)));
        QTRY_VERIFY(answer->applied.has_value());
        QCOMPARE(*answer->applied, false);
        QCOMPARE(m_order->deliveryAddress(), QString());
        QCOMPARE(m_order->deliveryAmount(), QString());
        // Zero over the whole run. This holds because Qt Test runs slots in the order they are
        // declared and the test that applies a delivery comes next.
        QCOMPARE(callsNamed("applyDeliveryDetails"), 0);
    }

    void deliveryConfirmAppliesWithTrue() {
        // With the address already held, the charge is the one thing missing before the button
        // comes on.
        m_order->setDeliveryAddress(QStringLiteral("Salmiya, Block 4"));
        auto answer = open(Form::Delivery, "deliveryDetailsForm");
        QCOMPARE(textOf("deliveryAddressField"), QString("Salmiya, Block 4"));
        typeInto("deliveryChargeField", "1.5");
        QTRY_VERIFY(item("deliveryConfirmButton")->isEnabled());
        QVERIFY(m_screen.click(item("deliveryConfirmButton")));
        QTRY_VERIFY(answer->applied.has_value());
        QCOMPARE(*answer->applied, true);
        // The first such call of the run, so the count is exactly one.
        QVERIFY(eventually([&] { return callsNamed("applyDeliveryDetails") == 1; }));
        const auto &call = m_repository->call(m_repository->callsNamed("applyDeliveryDetails").last());
        QCOMPARE(call.args.value("orderBy").toLongLong(), 8);
        // Sent as it was typed, not padded to "1.500".
        QCOMPARE(call.args.value("deliveryAmount").toString(), QString("1.5"));
    }

    void splitBalancesOverTheOtherMethods() {
        // With no payment methods yet, the form shows its spinner in place of rows.
        m_order->setPayModes({});
        m_order->setSplitPayments({});
        open(Form::SplitPayment, "splitPaymentForm");
        QQuickItem *form = item("splitPaymentForm");
        QVERIFY(m_screen.shown("splitMethodsSpinner"));
        m_order->setPayModes({payMode("Cash"), payMode("Split Pay"), payMode("Card")});
        // Three methods give two rows: Split Pay is the split itself and gets no share.
        QTRY_COMPARE(m_screen.visibleItems("splitPaymentRow", form).size(), 2);
        QVERIFY(!m_screen.shown("splitMethodsSpinner"));
        QCOMPARE(textOf("splitTotalText", form), QString("Total Amount : 10.000 KWD"));
        QCOMPARE(textOf("splitRemainingText", form), QString("Remaining : 10.000 KWD"));
        QQuickItem *apply = item("splitApplyButton", form);
        QVERIFY(!apply->isEnabled());

        const auto rows = m_screen.visibleItems("splitPaymentRow", form);
        // The total is 10. Six in the first row leaves 4, so the 5 typed into the second is cut
        // down to "4.000" and nothing remains.
        typeInto("splitAmountField", "6", rows.at(0));
        typeInto("splitAmountField", "5", rows.at(1));
        QTRY_COMPARE(textOf("splitAmountField", rows.at(1)), QString("4.000"));
        // "4.000" has five characters, so the cursor stands at the end of the rewritten text.
        QCOMPARE(item("splitAmountField", rows.at(1))->property("cursorPosition").toInt(), 5);
        QCOMPARE(textOf("splitRemainingText", form), QString("Remaining : 0.000 KWD"));
        QTRY_VERIFY(apply->isEnabled());

        // Refused: the form stays open with its amounts.
        QVERIFY(m_screen.click(apply));
        // No reply is scripted for this call yet, and the controller takes that as a refusal.
        QVERIFY(eventually([&] { return callsNamed("applySplitPayment") == 1; }));
        // The refused call has to be over before the form is examined and Apply is clicked again.
        QTRY_VERIFY(!m_order->isLoading());
        QVERIFY(m_screen.shown("splitPaymentForm"));
        QCOMPARE(textOf("splitAmountField", rows.at(1)), QString("4.000"));

        // With a status of 200 the same click is accepted and the form closes.
        m_repository->answerAtOnce("applySplitPayment", std::optional<OrderRepository::Json>(
                                                            OrderRepository::Json{{"status", 200}}));
        QVERIFY(m_screen.click(apply));
        QVERIFY(eventually([&] { return !m_screen.shown("splitPaymentForm"); }));
        QCOMPARE(m_order->splitPayments().size(), 2);
        // The controller keeps the reduced amount, not the 5 that was typed.
        QCOMPARE(m_order->splitPayments().at(1).second, 4.0);

        // Reopened, the applied amounts show again.
        open(Form::SplitPayment, "splitPaymentForm");
        const auto again = m_screen.visibleItems("splitPaymentRow", item("splitPaymentForm"));
        // The "6" that was typed comes back from the controller's number and so carries three
        // decimals.
        QCOMPARE(textOf("splitAmountField", again.at(0)), QString("6.000"));
        QCOMPARE(textOf("splitAmountField", again.at(1)), QString("4.000"));
        // The repository outlives this test, so its scripted success is taken back.
        m_repository->answerAtOnce("applySplitPayment", std::optional<OrderRepository::Json>());
        m_order->setSplitPayments({});
    }

    void discountFieldAndTypeSwitch() {
        cartOf(12.5);
        m_order->setDiscountType(QString());
        m_order->setDiscountValue(0);
        open(Form::Discount, "discountForm");
        QQuickItem *form = item("discountForm");
        QCOMPARE(textOf("formTitle", form), QString("Discount Selection"));
        QQuickItem *apply = item("discountApplyButton", form);
        // With a discount of 0 there is nothing to apply.
        QVERIFY(!apply->isEnabled());
        // The form starts on percentage, where 150 is cut to 100. The whole 12.5 is then taken off
        // and the final price reads 0.000.
        typeInto("discountValueField", "150", form);
        QTRY_COMPARE(textOf("discountValueField", form), QString("100"));
        QTRY_VERIFY(apply->isEnabled());
        QCOMPARE(textOf("previewAmount", item("previewFinal", form)), QString("0.000 KWD"));

        // Switching the type empties the field, so a 100 meant as percent is not carried over as
        // 100 KWD.
        QVERIFY(m_screen.click(item("amountTypeButton", form)));
        QTRY_COMPARE(textOf("discountValueField", form), QString());
        QVERIFY(!apply->isEnabled());
        QCOMPARE(textOf("discountUnit", form), QString("KWD"));
        // An amount is limited by the subtotal: 20 becomes 12.500.
        typeInto("discountValueField", "20", form);
        QTRY_COMPARE(textOf("discountValueField", form), QString("12.500"));
        // The fourth decimal is dropped, so 1.2345 ends as 1.234 and not as 1.235.
        typeInto("discountValueField", "1.2345", form);
        QTRY_COMPARE(textOf("discountValueField", form), QString("1.234"));
        QCOMPARE(textOf("previewAmount", item("previewDiscount", form)), QString("- 1.234 KWD"));

        // Cancel leaves the controller's discount as it was.
        QVERIFY(m_screen.click(item("discountCancelButton", form)));
        QTRY_VERIFY(!m_screen.shown("discountForm"));
        // Unlike the staff and delivery forms, this one keeps its changes to itself until Apply.
        QCOMPARE(m_order->discountType(), QString());
        QCOMPARE(callsNamed("applyDiscount"), 0);
    }

    void discountLateReplyKeepsTypingAndApplyHandsOver() {
        cartOf(12.5);
        // Set before the form opens, because opening is what sends the question. The call then
        // stays unanswered until settle().
        m_repository->hold("getDiscount");
        open(Form::Discount, "discountForm");
        // The call must have arrived before its first held entry is used below.
        QVERIFY(eventually([&] { return m_repository->heldCalls("getDiscount").size() == 1; }));
        typeInto("discountValueField", "5");
        QTRY_COMPARE(textOf("discountValueField"), QString("5"));
        // The late reply says "amount 2" while the user has already typed 5 percent.
        m_repository->settle(m_repository->heldCalls("getDiscount").first(),
                             std::optional<OrderRepository::Json>(OrderRepository::Json{
                                 {"status", 200}, {"discount_type", "amount"}, {"discount", "2"}}));
        // Loading has ended, so the reply has been dealt with and the check on the field means
        // something.
        QTRY_VERIFY(!m_order->isLoading());
        QCOMPARE(textOf("discountValueField"), QString("5"));
        m_repository->hold("getDiscount", false);

        // Five percent of 12.5 is 0.625, which leaves 11.875.
        m_repository->answerAtOnce("applyDiscount",
                                   std::optional<OrderRepository::Json>(OrderRepository::Json{
                                       {"status", 200}, {"discount", "0.625"}, {"total", "11.875"}}));
        QTRY_VERIFY(item("discountApplyButton")->isEnabled());
        QVERIFY(m_screen.click(item("discountApplyButton")));
        QVERIFY(eventually([&] { return !m_screen.shown("discountForm"); }));
        // Also shows that the late reply's "amount" did not slip in behind the typed value.
        QCOMPARE(m_order->discountType(), QString("percentage"));
        QCOMPARE(m_order->discountValue(), 5.0);
        const auto &call = m_repository->call(m_repository->callsNamed("applyDiscount").last());
        // The number 5 is sent as the text "5.0".
        QCOMPARE(call.args.value("discount").toString(), QString("5.0"));
        // init does not touch the discount, so the reply and the controller's values are put back
        // here.
        m_repository->answerAtOnce("applyDiscount", std::optional<OrderRepository::Json>());
        m_order->setDiscountType(QString());
        m_order->setDiscountValue(0);
        m_order->setDiscountAmount(0);
    }

    void discountUntouchedFormTakesTheReply() {
        cartOf(12.5);
        // Scripted before opening, so the reply finds a field nobody has typed in. The form then
        // takes over both parts, "amount" as type and "2" shown as "2.000".
        m_repository->answerAtOnce("getDiscount",
                                   std::optional<OrderRepository::Json>(OrderRepository::Json{
                                       {"status", 200}, {"discount_type", "amount"}, {"discount", "2"}}));
        open(Form::Discount, "discountForm");
        QTRY_COMPARE(textOf("discountValueField"), QString("2.000"));
        QVERIFY(item("amountTypeButton")->property("selected").toBool());
        m_repository->answerAtOnce("getDiscount", std::optional<OrderRepository::Json>());
        m_order->setDiscountType(QString());
        m_order->setDiscountValue(0);
    }

    // A window narrowed under the open split form keeps its total and its remainder apart, in
    // either language.
    void splitAmountsStayApartInANarrowWindow_data() {
        // Arabic is here because the row is then laid out from right to left.
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en_US");
        QTest::newRow("ar") << QStringLiteral("ar_SA");
    }
    void splitAmountsStayApartInANarrowWindow() {
        QFETCH(QString, language);
        setForm({1280, 800}, language);
        m_order->setPayModes({payMode("Cash"), payMode("Split Pay"), payMode("Card")});
        m_order->setSplitPayments({});
        open(Form::SplitPayment, "splitPaymentForm");
        // Narrowed while the form is open, so the existing labels have to move.
        setForm({360, 690}, language);
        // Gives a label's box in scene coordinates, which makes boxes of different parents
        // comparable. A missing label gives an empty box.
        const auto area = [&](const char *name) {
            QQuickItem *label = item(QLatin1String(name), item("splitPaymentForm"));
            return label ? label->mapRectToScene(QRectF(0, 0, label->width(), label->height())) : QRectF();
        };
        // Has to come first: an empty rectangle intersects nothing, so a missing label would pass
        // the next check.
        QVERIFY(!area("splitTotalText").isEmpty() && !area("splitRemainingText").isEmpty());
        QVERIFY(!area("splitTotalText").intersects(area("splitRemainingText")));
        setForm({1280, 800}, QStringLiteral("en_US"));
    }

    void screenshots_data() { QuickScreen::addFormsAndLanguages(); }
    void screenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        // The row's name becomes part of each picture's name, so the rows do not overwrite one
        // another.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        setForm(size, language);

        m_order->setTakeAwayStaffName(QStringLiteral("Sara"));
        shoot(Form::TakeAway, "takeAwayDetailsForm", "takeaway-form-" + tag);

        // Dine-in is pictured twice, first with lists and then, after the second reply, with text
        // fields.
        storeReply("1", "1");
        m_order->setStaffName(QStringLiteral("Ali"));
        m_order->setTableNumber(QStringLiteral("T1"));
        shoot(Form::DineIn, "dineInDetailsForm", "dinein-form-" + tag);
        storeReply("0", "0");
        m_order->setStaffName(QString());
        shoot(Form::DineIn, "dineInDetailsForm", "dinein-form-typed-" + tag);

        m_order->setDeliveryAddress(QStringLiteral("Salmiya, Block 4, Street 12"));
        shoot(Form::Delivery, "deliveryDetailsForm", "delivery-form-" + tag);

        // Three rows, since Split Pay gets none. With 6 and 2.5 of the 10 given out, 1.5 remains
        // for Visa.
        m_order->setPayModes({payMode("Cash"), payMode("KNET"), payMode("Split Pay"), payMode("Visa")});
        m_order->setSplitPayments({{"Cash", 6}, {"KNET", 2.5}});
        shoot(Form::SplitPayment, "splitPaymentForm", "split-form-" + tag);
        m_order->setSplitPayments({});

        cartOf(12.5);
        m_order->setDiscountType(QStringLiteral("percentage"));
        // Ten percent of 12.5, a discount of 1.25.
        m_order->setDiscountValue(10);
        shoot(Form::Discount, "discountForm", "discount-form-" + tag);
        m_order->setDiscountType(QString());
        m_order->setDiscountValue(0);
    }

    // Declared last and so run last: the log then covers the tests before it.
    void noQmlWarnings() {
        const QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

// The class with Q_OBJECT lives in this source file, so the moc output is included below it;
// without that, its meta-object would be missing when linking.
QTEST_MAIN(TestCheckoutForms)
#include "test_checkout_forms.moc"
