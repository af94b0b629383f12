/*
 * Walks the checkout from the cart through the choice of source and payment to the point where
 * Submit comes on, in the wide window's panel and on the phone's page. A test brings in state by
 * clicking tiles or by setting it on the order controller, then reads back the tiles, labels,
 * buttons and the controller's own values. When a tile opens a details form, the test ends that
 * form with finish() or close() and checks whether the choice stands or goes back. Window and
 * controller are shared by the whole run, so init rebuilds the cart, the sources and the payment
 * methods each time. Slots run in the order they are declared, with the check of the collected
 * warnings last.
 */
#include "core/platform/connectivity/connectivity_source.h"
#include "core/services/connectivity_service.h"
#include "core/utils/app_routes.h"
#include "features/order/controller/order_controller.h"
#include "features/order/widgets/checkout_forms.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "order_screen_fixture.h"
#include "support/app_screen.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_repository.h"
#include "support/test_support.h"

#include <QFile>
#include <QQuickItem>
#include <QtTest>

using order_screen_fixture::product;
using testing_support::QuickScreen;
using Form = CheckoutForms::Form;

namespace {

// The type defaults to "pos". "online" makes a source that is listed first and needs no payment.
OrderSourceModel source(qint64 id, const QString &name, const QString &nameAr,
                        const QString &type = QStringLiteral("pos")) {
    OrderSourceModel made;
    made.id = id;
    made.name = name;
    made.name_ar = nameAr;
    made.is_active = QStringLiteral("yes");
    made.sources_type = type;
    return made;
}

// Unlike the sources, a payment method is found by its name in these tests: the controller holds
// "Cash" or "Split Pay", not an id.
PayModeModel payMode(qint64 id, const QString &name, const QString &nameAr) {
    PayModeModel made;
    made.id = id;
    made.name = name;
    made.name_ar = nameAr;
    made.is_active = QStringLiteral("yes");
    return made;
}

// Tapping one of these first three opens a details form.
const OrderSourceModel dineIn = source(6, "Dine In", "محلي");
const OrderSourceModel takeAway = source(7, "Take Away", "سفري");
const OrderSourceModel delivery = source(8, "Delivery", "توصيل");
// The one online source here.
const OrderSourceModel talabat = source(21, "Talabat", "طلبات", "online");
// Opens no form when tapped, which makes it the plain choice for the payment tests.
const OrderSourceModel counter = source(30, "Counter", "الكاونتر");

} // namespace

// The checkout panel in both forms and the phone checkout page on the real root window, over an order
// controller with a scripted cart and no back office. The details forms are answered through the
// dialog service, as the forms themselves would.
class TestCheckoutScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    // Handed to ConnectivitySource by address, so cleanupTestCase clears that pointer before this
    // object goes.
    FakeConnectivitySource m_network;
    testing_support::AppScreen m_screen;
    // Null until initTestCase has run; registered by the fixture and not deleted here.
    OrderController *m_order = nullptr;

    // A cart of the given total in one line.
    void cartOf(double total) {
        // Emptied first, because addToCart adds to the lines already there. A total of 0 leaves
        // the cart empty, so a test that wants a free order has to add its own line at price 0.
        m_order->cartItems()->setItems({});
        m_order->_commitLocalCartChange();
        if (total > 0)
            m_order->addToCart(product(1, "Family Meal", total));
    }

    void setForm(const QSize &size, const QString &language) { QVERIFY(m_screen.setForm(size, language)); }

    // Asks the controller rather than clicking, so it serves the wide panel and the phone's page
    // alike. It returns once the panel is shown and the window has come to rest.
    void openCheckout() {
        m_order->showCheckout();
        QTRY_VERIFY(m_screen.shown("checkoutPanel"));
        QVERIFY(m_screen.settle());
    }

    // Looked up at each call and not kept, as leaving the checkout or changing the window's form
    // can replace the item.
    QQuickItem *panel() { return m_screen.item("checkoutPanel"); }

    QList<QQuickItem *> tiles(const QString &name) { return m_screen.visibleItems(name, panel()); }

    // Compares a property of the tile and not its label, so "Cash" finds the same tile when the
    // window is in Arabic.
    QQuickItem *tileNamed(const QString &kind, const QString &property, const QString &value) {
        for (auto *tile : tiles(kind)) {
            if (tile->property(qPrintable(property)).toString() == value)
                return tile;
        }
        // Null while no such tile is visible. Tests that set the source through the controller
        // wait for the tile before they click it.
        return nullptr;
    }

    QQuickItem *sourceTile(const QString &name) { return tileNamed("sourceTile", "sourceName", name); }
    QQuickItem *paymentTile(const QString &name) { return tileNamed("paymentTile", "methodName", name); }

    // Searches the panel unless told otherwise.
    QString textOf(const QString &name, QQuickItem *within = nullptr) {
        return m_screen.textOf(name, within ? within : panel());
    }

    bool submitEnabled() { return m_screen.item("submitButton", panel())->isEnabled(); }

    // The id of the one form open, when it shows that page.
    int openForm(Form form) {
        const auto &open = kit::Dialogs::instance().open();
        // No form, more than one form, or a different page gives -1, so a test for `> 0` also
        // proves that nothing else is open.
        if (open.size() != 1 || open.front().page != CheckoutForms::page(form))
            return -1;
        return open.front().id;
    }

    // Sets on the controller what a tap would choose, without the tap. Choosing delivery this way
    // opens no details form.
    void chooseSource(const OrderSourceModel &chosen) {
        m_order->setOrderType(chosen.name);
        m_order->setSelectedOrderSource(chosen);
    }

    void typeCash(const QString &text) {
        QQuickItem *field = m_screen.item("cashField", panel());
        QVERIFY(field);
        // Focus is set directly, and the keys wait until the field really has it.
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        // The old text is removed first, so the typed text replaces it.
        field->setProperty("text", QString());
        m_screen.typeAtPersonsPace(text);
        // Waits for the whole text, including "12a": the field itself accepts letters.
        QTRY_COMPARE(field->property("text").toString(), text);
    }

private slots:
    void initTestCase() {
        // Starts before the window opens, so warnings from start-up are caught as well.
        m_log = std::make_unique<testing_support::LogCapture>();
        m_order = order_screen_fixture::openOrderScreen(m_screen, m_network,
                                                        std::make_unique<FakeOrderRepository>());
        // If this fails, Qt Test skips the tests and none of them meets a null controller.
        QVERIFY(m_order);
    }

    void init() {
        kit::Dialogs::instance().reset();
        kit::Notices::instance().reset();
        setForm({1280, 800}, QStringLiteral("en_US"));
        // Needed after tests that ended on the phone's checkout page; on the dashboard already,
        // the page is left alone.
        if (kit::Navigator::instance().currentRoute() != AppRoutes::dashboard)
            kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
        // Back to the cart, so that openCheckout has something to open.
        m_order->setRightPanel(OrderController::RightPanelView::cart);
        m_network.sendEvent({ConnectionKind::wifi});
        m_order->setIsLoading(false);
        // Without an id the headers show "#New".
        m_order->setCurrentOrderId(QString());
        m_order->setTableNumber(QString());
        m_order->setStaffName(QString());
        m_order->setDiscountAmount(0);
        m_order->setSplitPayments({});
        // Talabat stands fourth here, which gives the sorting test something to move.
        m_order->setOrderSources({dineIn, takeAway, delivery, talabat, counter});
        m_order->setPayModes({payMode(1, "Cash", "نقدي"), payMode(2, "Card", "بطاقة"),
                              payMode(3, "Split Pay", "تقسيم الدفع")});
        // Ten is the total that the cash and split rows are worked out on.
        cartOf(10);
        // The last test may have used the phone's size, so this waits until the wide view has
        // taken over.
        QTRY_VERIFY(m_screen.shown("tabletOrderView"));
    }

    void cleanupTestCase() {
        // Forms go before their window, and the connectivity pointer last, before m_network is
        // destroyed.
        kit::Dialogs::instance().reset();
        m_screen.close();
        ConnectivitySource::setCurrent(nullptr);
    }

    void placeOrderOpensThePanelAndBackReturnsToTheCart() {
        QTRY_VERIFY(m_screen.shown("placeOrderButton"));
        QVERIFY(m_screen.click(m_screen.item("placeOrderButton")));
        QTRY_VERIFY(m_screen.shown("checkoutPanel"));
        // The checkout takes the cart's place; the two do not stand side by side.
        QVERIFY(!m_screen.shown("cartPanel"));
        QVERIFY(panel()->property("wide").toBool());
        QCOMPARE(textOf("checkoutOrderNumber"), QString("Order Id #New"));
        // The wide header keeps the number it was built with.
        m_order->setCurrentOrderId(QStringLiteral("5012"));
        QVERIFY(m_screen.settle());
        // The phone's header behaves differently and follows the id, as the phone test shows.
        QCOMPARE(textOf("checkoutOrderNumber"), QString("Order Id #New"));
        QCOMPARE(textOf("amountToPay"), QString("10.000 KWD"));
        QVERIFY(m_screen.click(m_screen.item("checkoutBack", panel())));
        QTRY_VERIFY(m_screen.shown("cartPanel"));
        QVERIFY(!m_screen.shown("checkoutPanel"));
    }

    // Each row gives the typed cash and what should follow from it: the label and its colour, the
    // state and text of the change box, and whether Submit is on.
    void cashOnTen_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("labelColour");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<bool>("enabled");
        // An empty field is no payment of 0: the box stays empty instead of showing -10.000.
        QTest::newRow("nothing typed") << 10.0 << ""
                                       << "Balance Due"
                                       << "#111827"
                                       << "empty"
                                       << "" << false;
        // 9.5 - 10 = -0.5, shown with its sign and in red, and Submit stays off.
        QTest::newRow("9.5") << 10.0 << "9.5"
                             << "Balance Due"
                             << "#d32f2f"
                             << "due"
                             << "-0.500 KWD" << false;
        // 12 - 10 = 2 to hand back, and Submit comes on.
        QTest::newRow("12") << 10.0 << "12"
                            << "Amount To Be Refunded"
                            << "#111827"
                            << "refund"
                            << "2.000 KWD" << true;
        // "12a" counts as nothing typed; the leading 12 is not read out of it.
        QTest::newRow("not a number") << 10.0 << "12a"
                                      << "Balance Due"
                                      << "#111827"
                                      << "empty"
                                      << "" << false;
        // Nothing is owed, so Submit is on without any cash being typed.
        QTest::newRow("total of 0") << 0.0 << ""
                                    << "Amount To Be Refunded"
                                    << "#111827"
                                    << "empty"
                                    << "" << true;
    }

    void cashOnTen() {
        QFETCH(double, total);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        QFETCH(QString, labelColour);
        QFETCH(QString, box);
        QFETCH(QString, boxText);
        QFETCH(bool, enabled);
        // cartOf(0) leaves no line at all, so a free product is added to get an order whose total
        // is 0.
        if (total == 0) {
            cartOf(0);
            m_order->addToCart(product(2, "Free Water", 0));
        }
        openCheckout();
        QVERIFY(m_screen.click(sourceTile("Counter")));
        QTRY_VERIFY(m_screen.shown("paymentRegion"));
        // The cash fields stay hidden until Cash is the chosen method.
        QVERIFY(!m_screen.item("cashFields", panel())->isVisible());
        QVERIFY(m_screen.click(paymentTile("Cash")));
        QTRY_VERIFY(m_screen.item("cashField", panel()));
        QCOMPARE(m_order->selectedPaymentMethod(), QString("Cash"));
        typeCash(typed);
        // The first look at the result waits, as the text passes from the field to the label; the
        // checks after it read the same settled state.
        QTRY_COMPARE(textOf("changeLabel"), label);
        QCOMPARE(m_screen.item("changeLabel", panel())->property("color").value<QColor>(),
                 QColor(labelColour));
        // Whole, not cut with an ellipsis.
        QVERIFY(!m_screen.item("changeLabel", panel())->property("truncated").toBool());
        QCOMPARE(m_screen.item("changeBox", panel())->property("boxState").toString(), box);
        QCOMPARE(textOf("changeText"), boxText);
        if (box == "due")
            QCOMPARE(m_screen.item("changeText", panel())->property("color").value<QColor>(),
                     QColor("#D32F2F"));
        if (box == "refund")
            QCOMPARE(m_screen.item("changeText", panel())->property("color").value<QColor>(),
                     QColor("#2E7D32"));
        QCOMPARE(submitEnabled(), enabled);
    }

    void cashFieldStartsEmptyAgain() {
        openCheckout();
        chooseSource(counter);
        QTRY_VERIFY(paymentTile("Cash"));
        QVERIFY(m_screen.click(paymentTile("Cash")));
        QTRY_VERIFY(m_screen.item("cashField", panel()));
        typeCash("12");
        // The typed text has arrived in the controller as a number.
        QTRY_COMPARE(m_order->collectedAmount(), 12.0);
        QVERIFY(m_screen.click(paymentTile("Card")));
        QTRY_VERIFY(!m_screen.item("cashFields", panel())->isVisible());
        QVERIFY(paymentTile("Card")->property("selected").toBool());
        // Choosing Card hides the cash fields but leaves the collected amount alone.
        QCOMPARE(m_order->collectedAmount(), 12.0);
        QVERIFY(m_screen.click(paymentTile("Cash")));
        QTRY_VERIFY(m_screen.item("cashField", panel()));
        // Back on Cash, the field is empty while the controller still holds 12, so field and
        // amount do not mirror each other here.
        QCOMPARE(m_screen.item("cashField", panel())->property("text").toString(), QString());
        QCOMPARE(m_order->collectedAmount(), 12.0);
    }

    void onlineSourcesFirstAndSelectedByNameOrId() {
        openCheckout();
        QStringList names;
        for (auto *tile : tiles("sourceTile"))
            names.append(tile->property("sourceName").toString());
        // Talabat moves from fourth to first, and the others keep the order they were given in.
        QCOMPARE(names, QStringList({"Talabat", "Dine In", "Take Away", "Delivery", "Counter"}));
        // With several sources to choose from, none is chosen in advance.
        for (auto *tile : tiles("sourceTile"))
            QVERIFY(!tile->property("selected").toBool());

        // Marked by name alone, since no source object is set here.
        m_order->setOrderType(QStringLiteral("Take Away"));
        QTRY_VERIFY(sourceTile("Take Away")->property("selected").toBool());
        m_order->setOrderType(QString());
        // The reverse case: the order type is empty and "Renamed" fits no tile, so id 8 alone has
        // to find Delivery.
        m_order->setSelectedOrderSource(source(8, "Renamed", "x"));
        QTRY_VERIFY(sourceTile("Delivery")->property("selected").toBool());
        QVERIFY(!sourceTile("Take Away")->property("selected").toBool());
    }

    void anOnlineSourceNeedsNoPayment() {
        openCheckout();
        QVERIFY(m_screen.click(sourceTile("Talabat")));
        QTRY_COMPARE(m_order->orderType(), QString("Talabat"));
        // Payment and discount both disappear for an online source, and Submit comes on with no
        // method chosen.
        QVERIFY(!m_screen.item("paymentRegion", panel())->isVisible());
        QVERIFY(!m_screen.item("discountButton", panel())->isVisible());
        QTRY_VERIFY(submitEnabled());
    }

    void aTableOrderShowsItsTableAndNoTiles() {
        // Table and waiter are set before the checkout opens.
        m_order->setTableNumber(QStringLiteral("5"));
        m_order->setStaffName(QStringLiteral("Sara"));
        openCheckout();
        QTRY_VERIFY(m_screen.item("tableOrderSection", panel())->isVisible());
        // A table order has its source settled, so there is nothing to choose from.
        QVERIFY(tiles("sourceTile").isEmpty());
        QCOMPARE(textOf("tableOrderText"), QString("Table 5"));
        QCOMPARE(textOf("waiterText"), QString("Sara"));
        // Reads "Dine In" although no source was chosen; the table number is what brings up this
        // tile.
        QCOMPARE(textOf("tileLabel", m_screen.item("tableOrderTile", panel())), QString("Dine In"));
    }

    void dineInAfterADeliveryClearsItAndADismissalRestoresTheSource() {
        openCheckout();
        chooseSource(delivery);
        m_order->setDeliveryAddress(QStringLiteral("Block 4, Street 12"));
        m_order->setDeliveryAmount(QStringLiteral("1.000"));
        m_order->setDeliveryCharge(1);
        m_order->setSelectedPaymentMethod(QStringLiteral("Card"));
        // With address, charge and method in place, Submit is on. This is the state the end of the
        // test is measured against.
        QTRY_VERIFY(submitEnabled());
        QTRY_VERIFY(m_screen.item("checkoutDeliveryRow", panel())->isVisible());

        QVERIFY(m_screen.click(sourceTile("Dine In")));
        QTRY_VERIFY(openForm(Form::DineIn) > 0);
        // Cleared at once, before the form says anything.
        QCOMPARE(m_order->deliveryAddress(), QString());
        QCOMPARE(m_order->deliveryAmount(), QString());
        QCOMPARE(m_order->deliveryCharge(), 0.0);
        QCOMPARE(m_order->orderType(), QString("Dine In"));
        QCOMPARE(m_order->selectedOrderSource()->id, dineIn.id);

        // close() ends the form without a result, as a dismissal does.
        kit::Dialogs::instance().close(openForm(Form::DineIn));
        QTRY_COMPARE(m_order->orderType(), QString("Delivery"));
        QCOMPARE(m_order->selectedOrderSource()->id, delivery.id);
        // The source goes back to Delivery, but the address that was cleared does not come back.
        QCOMPARE(m_order->deliveryAddress(), QString());
        QTRY_VERIFY(sourceTile("Delivery")->property("selected").toBool());
        // A restored delivery without its details cannot be submitted, though it could be before
        // the tap.
        QVERIFY(!submitEnabled());
    }

    void aDetailsFormFinishedWithTrueKeepsTheChoice_data() {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<int>("form");
        QTest::newRow("take away") << "Take Away" << int(Form::TakeAway);
        QTest::newRow("delivery") << "Delivery" << int(Form::Delivery);
        QTest::newRow("dine in") << "Dine In" << int(Form::DineIn);
    }

    void aDetailsFormFinishedWithTrueKeepsTheChoice() {
        QFETCH(QString, tile);
        QFETCH(int, form);
        openCheckout();
        // Gives the panel an earlier choice that it would return to if the form were dismissed.
        chooseSource(counter);
        QVERIFY(m_screen.click(sourceTile(tile)));
        QTRY_VERIFY(openForm(Form(form)) > 0);
        // finish() with true is the accepted ending, in contrast to close().
        kit::Dialogs::instance().finish(openForm(Form(form)), true);
        QTRY_VERIFY(kit::Dialogs::instance().open().empty());
        // Lets a late return to Counter happen before the checks, so that it would be noticed.
        QVERIFY(m_screen.settle());
        QCOMPARE(m_order->orderType(), tile);
        QTRY_VERIFY(sourceTile(tile)->property("selected").toBool());
        QVERIFY(!sourceTile("Counter")->property("selected").toBool());
    }

    // On a total of 10, a split of 6 is dropped and one of 10 is kept. 9.9995 falls short by
    // 0.0005 and still counts as the whole.
    void aSplitLeftOpenClearsThePaymentChoice_data() {
        QTest::addColumn<double>("allocated");
        QTest::addColumn<bool>("kept");
        QTest::newRow("part of the total") << 6.0 << false;
        QTest::newRow("the whole total") << 10.0 << true;
        QTest::newRow("within the split form's tolerance") << 9.9995 << true;
    }

    void aSplitLeftOpenClearsThePaymentChoice() {
        QFETCH(double, allocated);
        QFETCH(bool, kept);
        openCheckout();
        chooseSource(counter);
        QTRY_VERIFY(paymentTile("Split Pay"));
        QVERIFY(m_screen.click(paymentTile("Split Pay")));
        QTRY_VERIFY(openForm(Form::SplitPayment) > 0);
        // Tapping Split Pay opens its form but does not select it yet.
        QCOMPARE(m_order->selectedPaymentMethod(), QString());
        // What an accepted split leaves behind.
        m_order->setSplitPayments({{QStringLiteral("Cash"), allocated}});
        m_order->setSelectedPaymentMethod(QStringLiteral("Split Pay"));
        // Closed without a result, so whether the choice stays depends on the amounts alone.
        kit::Dialogs::instance().close(openForm(Form::SplitPayment));
        QTRY_VERIFY(kit::Dialogs::instance().open().empty());
        QVERIFY(m_screen.settle());
        // An incomplete split loses the method and its amounts together, which also turns Submit
        // off and unmarks the tile.
        QCOMPARE(m_order->selectedPaymentMethod(), kept ? QString("Split Pay") : QString());
        QCOMPARE(m_order->splitPayments().empty(), !kept);
        QCOMPARE(submitEnabled(), kept);
        QCOMPARE(paymentTile("Split Pay")->property("selected").toBool(), kept);
    }

    void theDiscountButtonOpensTheDiscountForm() {
        openCheckout();
        chooseSource(counter);
        QTRY_VERIFY(m_screen.item("discountButton", panel())->isVisible());
        QVERIFY(m_screen.click(m_screen.item("discountButton", panel())));
        QTRY_VERIFY(openForm(Form::Discount) > 0);
        // In the wide window the form comes up as a dialog.
        QCOMPARE(kit::Dialogs::instance().open().front().kind, kit::Dialogs::Kind::Dialog);
    }

    void aSingleSourceIsChosenAfterTheFirstFrame() {
        // With one source on offer there is nothing to choose, so the panel takes it by itself.
        m_order->setOrderSources({counter});
        openCheckout();
        // Waits, because the choice is made after the panel has been drawn and not while it opens.
        QTRY_VERIFY(m_order->selectedOrderSource().has_value());
        QCOMPARE(m_order->selectedOrderSource()->id, counter.id);
        QTRY_VERIFY(m_screen.item("paymentRegion", panel())->isVisible());
    }

    void withoutPaymentMethodsTheButtonReloadsThem() {
        // Without methods the reload button shows, and Submit stays off because there is nothing
        // to pay with.
        m_order->setPayModes({});
        openCheckout();
        chooseSource(counter);
        QTRY_VERIFY(m_screen.item("loadPaymentMethods", panel())->isVisible());
        QVERIFY(!submitEnabled());
    }

    void phonePageFromTheCartAndItsBackRemovesTheFees() {
        setForm({360, 690}, QStringLiteral("en_US"));
        // Puts the cart on top of the dashboard, the way a phone user arrives.
        kit::Navigator::instance().push(AppRoutes::mobileCart);
        QTRY_VERIFY(m_screen.shown("mobilePlaceOrderButton"));
        QVERIFY(m_screen.click(m_screen.item("mobilePlaceOrderButton")));
        // Placing the order removes the cart page from the stack, so going back from the checkout
        // leads to the dashboard and not to the cart.
        QTRY_COMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::mobileCheckout);
        // The page stands directly on the dashboard.
        QCOMPARE(kit::Navigator::instance().stack(),
                 QStringList({AppRoutes::dashboard, AppRoutes::mobileCheckout}));
        QTRY_VERIFY(m_screen.shown("mobileCheckoutView"));
        QVERIFY(!panel()->property("wide").toBool());
        // The phone writes "ID" where the wide header writes "Id".
        QCOMPARE(textOf("checkoutOrderNumber"), QString("Order ID #New"));
        m_order->setCurrentOrderId(QStringLiteral("5012"));
        QTRY_COMPARE(textOf("checkoutOrderNumber"), QString("Order ID #5012"));

        chooseSource(delivery);
        m_order->setDeliveryAddress(QStringLiteral("Block 4"));
        m_order->setDeliveryAmount(QStringLiteral("1.000"));
        m_order->setDeliveryCharge(1);
        // Leaving the page is what clears the delivery. The order keeps neither the address nor
        // the charge.
        QVERIFY(kit::Navigator::instance().pop());
        QTRY_COMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::dashboard);
        QCOMPARE(m_order->deliveryAddress(), QString());
        QCOMPARE(m_order->deliveryCharge(), 0.0);
    }

    void cancelAsksBeforeTheServerOrderIsDeleted() {
        // The cast holds because initTestCase gave the controller a FakeOrderRepository.
        auto &repository = static_cast<FakeOrderRepository &>(m_order->orderRepository());
        // Offline, the back office out of reach, so the cart edits made here wait for nothing before
        // the question.
        order_screen_fixture::backOffice()->stopListening();
        // Comes after the back office has stopped, so a check made on this event finds nobody
        // answering.
        m_network.sendEvent({ConnectionKind::none});
        // The service learns of the change with a delay; the test goes on once it has noticed.
        QTRY_VERIFY(!ConnectivityService::to()->isOnline());
        m_order->setCurrentOrderId(QStringLiteral("5012"));
        openCheckout();
        QVERIFY(m_screen.click(m_screen.item("cancelButton", panel())));
        QTRY_VERIFY(m_screen.shown("cancelOrderDialog"));
        QVERIFY(m_screen.click(m_screen.item("cancelOrderNo")));
        QTRY_VERIFY(!m_screen.shown("cancelOrderDialog"));
        // "No" leaves everything as it was: no delete call and the checkout still open.
        QVERIFY(repository.callsNamed("deleteOrder").isEmpty());
        QVERIFY(m_screen.shown("checkoutPanel"));

        // Asked again, and this time confirmed.
        QVERIFY(m_screen.click(m_screen.item("cancelButton", panel())));
        QTRY_VERIFY(m_screen.shown("cancelOrderDialog"));
        QVERIFY(m_screen.click(m_screen.item("cancelOrderYes")));
        // One call in total, so the first question did not delete anything afterwards.
        QTRY_COMPARE(repository.callsNamed("deleteOrder").size(), 1);
        QCOMPARE(
            repository.call(repository.callsNamed("deleteOrder").first()).args.value("orderId").toString(),
            QString("5012"));
        // The back office is shared for as long as the application runs, so the following tests
        // need it to answer again.
        QVERIFY(order_screen_fixture::backOffice()->listenAgain());
    }

    // A delivery without its address refused at Submit: the notice stands clear of Cancel, Draft and
    // Submit, in the wide panel and on the phone's page.
    void theDeliveryNoticeKeepsClearOfTheFooter_data() { QuickScreen::addFormsAndLanguages(); }
    void theDeliveryNoticeKeepsClearOfTheFooter() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        setForm(size, language);
        openCheckout();
        chooseSource(delivery);
        // Submit is off while a delivery lacks its address, so a click would not get this far. The
        // controller is asked directly.
        m_order->startSubmitOrder(false);
        QTRY_VERIFY(m_screen.shown("noticeBar"));
        // Compared with the translator's text, which keeps the check valid in both languages.
        QCOMPARE(kit::Notices::instance().message(),
                 kit::Translator::instance().text(QStringLiteral("address_and_delivery_charge_mandatory")));
        // The boxes are measured after movement has ended, so the notice is judged where it comes
        // to rest.
        QVERIFY(m_screen.settle());
        // Boxes are taken in scene coordinates, as the notice and the buttons have different
        // parents.
        const QRectF notice = QuickScreen::sceneBox(m_screen.item("noticeBar"));
        for (const char *name : {"cancelButton", "draftButton", "submitButton"}) {
            QQuickItem *button = m_screen.item(QLatin1String(name), panel());
            // A missing or hidden button fails here under its own name instead of passing as "not
            // covered".
            QVERIFY2(button && button->isVisible(), name);
            QVERIFY2(!notice.intersects(QuickScreen::sceneBox(button)), name);
        }
        QVERIFY(m_screen.shoot("checkout-delivery-notice-" + QString::fromLatin1(QTest::currentDataTag())));
        kit::Notices::instance().reset();
    }

    void screenshots_data() { QuickScreen::addFormsAndLanguages(); }

    void screenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        setForm(size, language);
        // Two lines, 6.5 + 2 x 1.75 = 10.000, so the 12 typed below gives a refund of 2.000.
        m_order->cartItems()->setItems({});
        m_order->_commitLocalCartChange();
        m_order->addToCart(product(1, "Family Meal", 6.5));
        m_order->addToCart(product(2, "Lemon Mint", 1.75), 2);
        m_order->setCurrentOrderId(QStringLiteral("5012"));

        openCheckout();
        chooseSource(counter);
        QTRY_VERIFY(paymentTile("Cash"));
        QVERIFY(m_screen.click(paymentTile("Cash")));
        QTRY_VERIFY(m_screen.item("cashField", panel()));
        typeCash("12");
        // Waits for the change box, so the picture shows the refund and not the moment before.
        QTRY_COMPARE(m_screen.item("changeBox", panel())->property("boxState").toString(), QString("refund"));
        QVERIFY(m_screen.shoot("checkout-panel-cash-" + tag));

        chooseSource(talabat);
        // The payment part has to be gone before the second picture is taken.
        QTRY_VERIFY(!m_screen.item("paymentRegion", panel())->isVisible());
        QVERIFY(m_screen.shoot("checkout-panel-online-" + tag));

        // Back to the cart first, so that the checkout opens anew with the table in place.
        m_order->showCart();
        // On the phone the checkout is a page of its own and has to be taken off the stack as
        // well.
        if (size.width() <= 600)
            kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
        m_order->setTableNumber(QStringLiteral("12"));
        m_order->setStaffName(QStringLiteral("Sara"));
        openCheckout();
        QTRY_VERIFY(m_screen.item("tableOrderSection", panel())->isVisible());
        QVERIFY(m_screen.shoot("checkout-panel-table-" + tag));
    }

    void noQmlWarnings() {
        // Runs last, so the log holds what the tests above left in it.
        QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        // The details forms are drawn by their own module; until their pages exist, opening one names
        // the missing file and nothing else.
        for (Form form : {Form::DineIn, Form::TakeAway, Form::Delivery, Form::SplitPayment, Form::Discount}) {
            const QUrl page = CheckoutForms::page(form);
            // A colon before the path turns the page's qrc address into the name of a resource
            // file. If that file exists, warnings about the page stay in the list and count.
            if (QFile::exists(QLatin1Char(':') + page.path()))
                continue;
            // Both conditions must hold for a line to be dropped: it names this page and says the
            // file is missing. Other complaints about the page remain.
            warnings.removeIf([&](const QString &line) {
                return line.contains(page.toString()) && line.contains(QLatin1String("No such file"));
            });
        }
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

// Qt Test provides main() from here. The moc output follows because the class with Q_OBJECT is
// declared in this source file.
QTEST_MAIN(TestCheckoutScreens)
#include "test_checkout_screens.moc"
