/*
 * Drives an OrderController through checkout against a scripted back office and compares the exact
 * request bodies, the order of the request paths, the notices shown and the cart left behind.
 * Before each test in TestCheckout, init() builds the connectivity source, the office, the
 * registered doubles, the controller and a virtual clock, and cleanup() takes them down with the
 * controller first. A test scripts its replies, acts, and then runs the returned task to its end
 * with awaitTask; where a reply is held back it keeps the task until the office lets go. Work that
 * the controller starts by itself is polled with the QTRY macros. TestCheckoutOfflineFailure sets
 * up its own surroundings for a repository that cannot write, and main() runs both classes.
 */
#include "cart_engine_fixture.h"
#include "core/database/database_helper.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/connectivity_service.h"
#include "core/services/order_history_refresher.h"
#include "core/services/table_cart_access.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/history/utils/invoice_receipt_builder.h"
#include "features/order/repository/order_repository_impl.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/units.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_back_office.h"
#include "support/memory_token_vault.h"
#include "support/recording_order_history.h"
#include "support/recording_receipt_printer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>

using namespace std::chrono_literals;
using testing_support::awaitTask;
using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;

namespace {

// These paths serve both to script a reply and to look up what was sent, so a controller that
// calls another path fails the lookup. The receipt path ends in 5013, the order number that the
// scripted placing replies give back, not the 5012 of the open cart.
const QString orderByPath = QStringLiteral("/pos/api/mobile/order_by");
const QString staffPath = QStringLiteral("/pos/api/mobile/applystaffdetails");
const QString deliveryPath = QStringLiteral("/pos/api/mobile/applydelivery");
const QString discountPath = QStringLiteral("/pos/api/mobile/apply-discount");
const QString removeSplitPath = QStringLiteral("/pos/api/mobile/removemethod");
const QString splitPath = QStringLiteral("/pos/api/mobile/applypaymethod");
const QString updatePath = QStringLiteral("/pos/api/mobile/updatecartqty");
const QString placePath = QStringLiteral("/pos/api/mobile/paidamountbtn");
const QString loadCartPath = QStringLiteral("/pos/api/mobile/loadcart");
const QString receiptPath = QStringLiteral("/pos/api/mobile/order-receipt-pdf/5013");

// The type defaults to "pos", which matters to onlineOrderTypes(): there the type of a listed
// source decides, whatever the source is called.
OrderSourceModel source(qint64 id, const QString &name, const QString &type = QStringLiteral("pos")) {
    OrderSourceModel made;
    made.id = id;
    made.name = name;
    made.is_active = QStringLiteral("yes");
    made.sources_type = type;
    return made;
}

// Holds at most one handed-over table, set directly by the test. The controller clears it through
// the interface, so an empty handedOver after a submission shows that the hand-over was used up.
class RecordingTableCart final : public QObject, public TableCartAccess {
    Q_OBJECT
public:
    std::optional<RestaurantTableRef> handedOver;
    QStringList released;
    std::optional<RestaurantTableRef> handedOverTable() const override { return handedOver; }
    void clearHandedOverTable() override { handedOver.reset(); }
    bool cartOrderChanged(const QString &) override { return false; }
    std::optional<RestaurantTableRef> openedTable() const override { return std::nullopt; }
    // Each release is recorded as "order/table", for example "5012/7", so one string comparison
    // checks both arguments and the list length checks how often it was called.
    QCoro::Task<void> releaseTableForOrder(QString orderId, QString tableNumber) override {
        released.append(orderId + QLatin1Char('/') + tableNumber);
        co_return;
    }
};

// A repository whose offline order rows cannot be written.
class FailingOfflineRepository final : public FakeOrderRepository {
    Q_OBJECT
public:
    QCoro::Task<void> saveOfflineOrder(SqlRow, std::optional<QString>) override {
        throw std::runtime_error("disk I/O error");
        // Never reached, but its presence makes the function a coroutine: the exception is carried
        // in the task and comes out where the caller awaits it, not at the call itself.
        co_return;
    }
};

// Text in a PDF is usually compressed or encoded, so the bytes cannot be searched directly; the
// external pdftotext tool extracts it and must be on the path. A failure ends the whole run
// through qFatal, because QVERIFY returns without a value and cannot be used in a function that
// returns a string.
QString pdfText(const QByteArray &pdf) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("receipt.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        qFatal("cannot write %s", qPrintable(path));
    // Closing flushes QFile's buffer; without it the other process could read a file that is cut
    // short.
    file.close();
    QProcess process;
    // The dash sends the extracted text to standard output, where it is read after the process has
    // finished.
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("pdftotext failed: %s", process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Gives exactly `size` bytes, counting `offset` leading spaces, with only the markers of a PDF and
// no real content. For size 400 and offset 3: 3 spaces and the 9-byte header make 12, padding
// fills up to 394, and the 6-byte ending brings it to 400. The final left() cuts only when the
// size is too small for offset, header and ending together.
QByteArray pdfOfSize(int size, int offset = 0) {
    QByteArray bytes(offset, ' ');
    bytes += "%PDF-1.4\n";
    // Stops 6 bytes short because the line break and the end marker take exactly that many.
    while (bytes.size() < size - 6)
        bytes += 'x';
    bytes += "\n%%EOF";
    return bytes.left(size);
}

} // namespace

// Checkout against the fake back office: what each step sends, in which order and shape, and what
// the cart shows afterwards.
class TestCheckout : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeConnectivitySource> m_source;
    std::unique_ptr<FakeBackOffice> m_office;
    // Receipt requests wait on this clock, so a test can stop 1 ms before the delay ends and then
    // cross it without waiting in real time.
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<OrderController> m_engine;
    // This pointer and m_history do not own their objects, which are created in init() and handed
    // to the registry. They are replaced for each test and must not be deleted here.
    RecordingReceiptPrinter *m_printer = nullptr;
    RecordingOrderHistory *m_history = nullptr;

    OrderController &engine() { return *m_engine; }

    // Needs the connectivity service to be registered already, because it asks the service and not
    // the source. Waiting for the service's answer makes sure that the new state has been taken in
    // before the test goes on.
    void setOnline(bool online) {
        m_source->answer(ConnectivityResult{online ? ConnectionKind::ethernet : ConnectionKind::none});
        QCOMPARE(awaitTask(ConnectivityService::isConnected()), online);
    }

    // One line worth `price` already on the back-office cart of order 5012.
    void openOrder(double price = 12.5) {
        // The line is put straight into the cart model, with no add request, so the office has
        // seen nothing when the test starts and checks such as "no requests" stay meaningful.
        m_engine->cartItems()->append(lineOf(product(1, price), 1, 901));
        // Works the total out from the line just added; the amounts in later bodies, such as 12.5
        // in a parked draft, rest on it.
        m_engine->_recalcTotalsLocally();
        // The order id lives in two places, the controller and the stored preference, and both are
        // set so that they agree. An accepted order is later checked to have cleared both.
        m_engine->setCurrentOrderId(QStringLiteral("5012"));
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("5012")));
    }

    // Gives an empty array as long as nothing has reached the path, so QTRY_COMPARE can call it
    // repeatedly until the request arrives. A request that has an empty body looks the same as no
    // request.
    QByteArray body(const QString &path) {
        const auto request = m_office->lastRequest(path);
        return request ? request->body : QByteArray();
    }

    // Keeps the order of arrival across all paths, which is what lets tests check that one call
    // went before another.
    QStringList paths() {
        QStringList seen;
        for (const auto &request : m_office->requests())
            seen.append(request.path);
        return seen;
    }

    // Null when no notice has been shown, so tests that expect silence check the list itself. The
    // result points to an element of the list and is read at once, not kept across steps that may
    // show another notice.
    const kit::Notice *lastNotice() {
        const auto &shown = kit::Notices::instance().shown();
        return shown.empty() ? nullptr : &shown.back();
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // The order matters: the shared state is emptied first, the doubles are registered next, and
    // the controller is built once they are in place.
    void init() {
        testing_support::resetKit();
        // Preferences outlast a controller. Without this, a branch id of "2" or a switched-off
        // auto-print left by one test would change the bodies and receipts of the next; the parked
        // draft, for one, expects an empty branch_id.
        AppStorage::preferences().clearExcept();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        kit::Notices::instance().overlayAttached();
        m_source = std::make_unique<FakeConnectivitySource>();
        // The source is made current before the service is created, and setOnline() follows both
        // because it needs an answer from the service.
        ConnectivitySource::setCurrent(m_source.get());
        kit::Registry::instance().put(new ConnectivityService, true);
        setOnline(true);
        m_office = testing_support::startFakeBackOffice();
        // Default replies for calls that checkout makes along the way in many tests. A test that
        // needs another answer scripts the same path again, as the held staff reply does.
        m_office->script("POST", orderByPath, Reply::json({{"status", 200}}));
        m_office->script("POST", staffPath, Reply::json({{"status", 200}}));
        m_office->script("POST", removeSplitPath, Reply::json({{"status", 200}}));
        // The database helper is shared by the whole process, and the offline tests expect exactly
        // one kept row, so rows from earlier tests have to go.
        awaitTask(DatabaseHelper::instance().clearOfflineOrders());
        m_printer = new RecordingReceiptPrinter;
        kit::Registry::instance().put<ReceiptPrinter>(m_printer, true);
        m_history = kit::Registry::instance().put(new RecordingOrderHistory, true);
        // The recorder is registered under its own type and then offered as the interface, so the
        // controller's refresh calls end up in m_history->calls. The receipt builder just below is
        // set up in the same way.
        kit::Registry::instance().implement<OrderHistoryRefresher, RecordingOrderHistory>();
        kit::Registry::instance().put(new InvoiceReceiptBuilder, true);
        kit::Registry::instance().implement<LocalReceiptBuilder, InvoiceReceiptBuilder>();
        // This is the real repository on the shared database, so requests go out over the network
        // layer to the fake office, and offline orders are written as actual rows.
        m_engine = std::make_unique<OrderController>(
            std::make_unique<OrderRepositoryImpl>(DatabaseHelper::instance()));
        m_clock = std::make_unique<VirtualClock>();
    }

    void cleanup() {
        // The controller goes first, while the clock, the office and the connectivity source it
        // may still use exist.
        m_engine.reset();
        m_clock.reset();
        m_office.reset();
        kit::Notices::instance().overlayDetached();
        testing_support::resetKit();
        // The current source is a plain pointer to m_source, so it is taken back before the object
        // behind it is destroyed.
        ConnectivitySource::setCurrent(nullptr);
        m_source.reset();
    }

    void theOnlySourceIsChosenAndAPlainOneIsSent_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("plain") << "Website" << QByteArray(R"({"order_id":"5012","order_by":3})");
        // An empty expected body means that no request may be sent at all, and the test branches
        // on it.
        QTest::newRow("dine-in") << "Dine In" << QByteArray();
    }

    // With a single source, opening checkout picks it without a press. A plain source is sent at
    // once under its own id, 3, while a dine-in one is chosen but not sent, because the staff name
    // and table are still to come and go in a request of their own.
    void theOnlySourceIsChosenAndAPlainOneIsSent() {
        QFETCH(QString, name);
        QFETCH(QByteArray, sent);
        openOrder();
        engine().setOrderSources({source(3, name)});
        engine().showCheckout();
        QCOMPARE(engine().orderType(), name);
        QCOMPARE(engine().selectedOrderSource()->id, qint64(3));
        QCOMPARE(engine().rightPanel(), OrderController::RightPanelView::checkout);
        if (sent.isEmpty()) {
            // Gives a request that was wrongly started a turn of the event loop before the list is
            // checked to be empty.
            QCoreApplication::processEvents();
            QVERIFY(m_office->requests().isEmpty());
        } else {
            // Polled, because showCheckout() is not awaited and the request goes out on its own
            // afterwards.
            QTRY_COMPARE(body(orderByPath), sent);
        }
    }

    // The two rows sit on either side of the boundary: 600 still counts as a phone, 601 does not.
    void checkoutTakesThePhoneRouteUpToTheSameWidthAsTheOrderScreen_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("phone");
        QTest::newRow("600") << qreal(600) << true;
        QTest::newRow("601") << qreal(601) << false;
    }

    // A phone changes the route and leaves the right panel on the cart; a wide window keeps the
    // dashboard route and switches the panel. Both results are checked each way, so that a layout
    // cannot do both at once.
    void checkoutTakesThePhoneRouteUpToTheSameWidthAsTheOrderScreen() {
        QFETCH(qreal, width);
        QFETCH(bool, phone);
        auto &navigator = kit::Navigator::instance();
        const QUrl page(QStringLiteral("qrc:/none.qml"));
        // The three routes share one page address, since the test compares route names only.
        navigator.setRoutes({{AppRoutes::dashboard, page, {}},
                             {AppRoutes::mobileCheckout, page, {}},
                             {AppRoutes::mobileCart, page, {}}});
        navigator.replaceAll(AppRoutes::dashboard);
        kit::Units::instance().setWindowSize(width, 900);
        QCOMPARE(OrderController::isPhoneWidth(width), phone);
        engine().showCheckout();
        QCOMPARE(navigator.currentRoute(), phone ? AppRoutes::mobileCheckout : AppRoutes::dashboard);
        QCOMPARE(engine().rightPanel(),
                 phone ? OrderController::RightPanelView::cart : OrderController::RightPanelView::checkout);
        engine().showCart();
        QCOMPARE(navigator.currentRoute(), phone ? AppRoutes::mobileCart : AppRoutes::dashboard);
        // Units is shared by the process, so a wide window is put back for the tests that follow.
        kit::Units::instance().setWindowSize(1280, 800);
    }

    void dineInSendsStaffAndOnlyAGivenTable_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("table 12")
            << "12"
            << QByteArray(R"({"order_id":"5012","order_by":6,"staff_name":"Ali","table_number":"12"})");
        // With no table the key is left out altogether; it is not sent as an empty string.
        QTest::newRow("no table") << ""
                                  << QByteArray(R"({"order_id":"5012","order_by":6,"staff_name":"Ali"})");
    }

    // No source list is set, so order_by is the dine-in code 6. The awaited task also covers the
    // cart reload, which is why both paths can be compared right after it, in order.
    void dineInSendsStaffAndOnlyAGivenTable() {
        QFETCH(QString, table);
        QFETCH(QByteArray, sent);
        openOrder();
        engine().setStaffName(QStringLiteral("Ali"));
        engine().setTableNumber(table);
        awaitTask(engine().submitDineInDetails());
        QCOMPARE(body(staffPath), sent);
        QCOMPARE(paths(), (QStringList{staffPath, loadCartPath}));
    }

    // A source picked before the cart has an order id cannot be sent, since the body needs the id.
    // The choice is remembered and goes out when the id arrives, without a second call to
    // updateOrderSource().
    void withoutAnOrderTheSourceWaitsForItsId() {
        engine().cartItems()->append(lineOf(product(1, 4), 1, -1));
        engine().setOrderType(QStringLiteral("Website"));
        awaitTask(engine().updateOrderSource(source(3, QStringLiteral("Website"))));
        QVERIFY(m_office->requests(orderByPath).isEmpty());
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("5020")));
        engine().setCurrentOrderId(QStringLiteral("5020"));
        QTRY_COMPARE(body(orderByPath), QByteArray(R"({"order_id":"5020","order_by":3})"));
        // The waiting choice is used up when it is sent; a second request here would mean that it
        // was still pending.
        QCOMPARE(m_office->requests(orderByPath).size(), 1);
    }

    // No charge is typed, so the text "0.00" goes out in its place, and with no source list the
    // order_by code is 8. The total of 12.5 also appears in the reply, which matches the cart.
    void deliveryChargeIsSentAsTypedOrAsZero() {
        m_office->script("POST", deliveryPath,
                         Reply::json({{"status", 200}, {"delivery_amount", "0.00"}, {"total", 12.5}}));
        openOrder();
        engine().setOrderType(QStringLiteral("Delivery"));
        engine().setDeliveryAddress(QStringLiteral("Block 4"));
        awaitTask(engine().submitDeliveryDetails());
        QCOMPARE(
            body(deliveryPath),
            QByteArray(
                R"({"order_id":"5012","order_by":8,"delivery_address":"Block 4","delivery_amount":"0.00"})"));
        QCOMPARE(engine().totalAmount(), 12.5);
    }

    void offlineDeliveryChargeReadsAsANumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("charge");
        QTest::newRow("text") << "abc" << 0.0;
        QTest::newRow("number") << "1.5" << 1.5;
    }

    // Offline there is no reply to take the total from, so it is worked out locally as 10 - 2 +
    // charge. The text "abc" counts as 0 and leaves 8; "1.5" gives 9.5.
    void offlineDeliveryChargeReadsAsANumber() {
        QFETCH(QString, typed);
        QFETCH(double, charge);
        openOrder(10);
        engine().setOrderType(QStringLiteral("Delivery"));
        engine().setDiscountAmount(2);
        setOnline(false);
        engine().setDeliveryAmount(typed);
        awaitTask(engine().submitDeliveryDetails());
        QCOMPARE(engine().deliveryCharge(), charge);
        QCOMPARE(engine().totalAmount(), 8 + charge);
        QVERIFY(m_office->requests().isEmpty());
    }

    void negativeAmountsAreRefused_data() {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline") << false;
    }

    // The refusal comes before anything is sent or stored, so it must be the same with and without
    // a network. A charge of -5 leaves the delivery charge at 0, and a split part of -5 makes
    // submitSplitPayment() return false.
    void negativeAmountsAreRefused() {
        QFETCH(bool, online);
        openOrder();
        setOnline(online);
        engine().setOrderType(QStringLiteral("Delivery"));
        engine().setDeliveryAmount(QStringLiteral("-5"));
        awaitTask(engine().submitDeliveryDetails());
        QCOMPARE(engine().deliveryCharge(), 0.0);
        QCOMPARE(lastNotice()->title, QStringLiteral("Error"));
        // The earlier refusal has already left a notice, so the count is taken here to prove that
        // the split adds exactly one of its own.
        const auto notices = kit::Notices::instance().shown().size();
        QVERIFY(!awaitTask(engine().submitSplitPayment({{QStringLiteral("Cash"), -5}})));
        QCOMPARE(kit::Notices::instance().shown().size(), notices + 1);
        QVERIFY(m_office->requests().isEmpty());
    }

    // The split was made for a total of 12.5 and no longer fits once the discount brings it to
    // 2.5, so it is removed first, at the office as well as locally. The path list fixes that
    // order.
    void anOnlineDiscountEndsTheSplitAndSendsItsValueAsDecimalText() {
        m_office->script("POST", discountPath,
                         Reply::json({{"status", 200}, {"discount", 10}, {"total", 2.5}}));
        openOrder();
        engine().setSelectedPaymentMethod(QStringLiteral("Split Payment"));
        engine().setSplitPayments({{QStringLiteral("Cash"), 12.5}});
        engine().setDiscountType(QStringLiteral("amount"));
        engine().setDiscountValue(10);
        awaitTask(engine().applyOrderDiscount());
        QCOMPARE(paths(), (QStringList{removeSplitPath, discountPath}));
        // The number 10 goes out as the text "10.0": a whole value keeps one decimal and is
        // quoted.
        QCOMPARE(body(discountPath),
                 QByteArray(R"({"order_id":"5012","discount_type":"amount","discount":"10.0"})"));
        QVERIFY(engine().splitPayments().isEmpty());
        QCOMPARE(engine().discountAmount(), 10.0);
        QCOMPARE(engine().totalAmount(), 2.5);
    }

    // Follows one discount through both stages. Offline, 10% of 25 gives 2.5 off and a total of
    // 22.5, marked as unconfirmed; back online, the office refuses it, so the discount is undone
    // and the total returns to 25.
    void anOfflineDiscountAppliesLocallyAndIsConfirmedLater() {
        openOrder(25);
        setOnline(false);
        engine().setDiscountType(QStringLiteral("percentage"));
        engine().setDiscountValue(10);
        awaitTask(engine().applyOrderDiscount());
        QCOMPARE(engine().discountAmount(), 2.5);
        QCOMPARE(engine().totalAmount(), 22.5);
        QCOMPARE(lastNotice()->title, QStringLiteral("Discount Applied"));
        QVERIFY(engine().hasUnconfirmedDiscount());
        QVERIFY(m_office->requests().isEmpty());

        // Scripted before the network comes back, because the return alone starts the request. The
        // refusal is carried in the status field of the JSON body.
        m_office->script("POST", discountPath,
                         Reply::json({{"status", 422}, {"message", "Discounts are closed"}}));
        // The network's return sends it.
        setOnline(true);
        QTRY_COMPARE(body(discountPath),
                     QByteArray(R"({"order_id":"5012","discount_type":"percentage","discount":"10.0"})"));
        // The body is recorded when the request arrives, before its reply has been handled, so the
        // undoing has to be waited for separately. The checks after it rely on that wait.
        QTRY_COMPARE(engine().discountAmount(), 0.0);
        QCOMPARE(engine().totalAmount(), 25.0);
        QCOMPARE(lastNotice()->message, QStringLiteral("Discounts are closed"));
        QVERIFY(!engine().hasUnconfirmedDiscount());
    }

    // A value of 0 ends quietly: it is not an error, so there is no notice, and there is nothing
    // to ask the office for.
    void aZeroDiscountDoesNothing() {
        openOrder();
        engine().setDiscountType(QStringLiteral("amount"));
        engine().setDiscountValue(0);
        awaitTask(engine().applyOrderDiscount());
        QVERIFY(m_office->requests().isEmpty());
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    void aFailedDiscountRemovalIsShownAndTheCartReloaded() {
        m_office->script("POST", QStringLiteral("/pos/api/mobile/remove-discount"), Reply::status(500));
        openOrder(25);
        engine().setDiscountType(QStringLiteral("amount"));
        engine().setDiscountValue(5);
        // Puts an applied discount in place directly, so that there is something to remove. It
        // ends at 0 even though the removal call fails, and the cashier sees an error.
        engine().setDiscountAmount(5);
        awaitTask(engine().removeOrderDiscount());
        QCOMPARE(lastNotice()->title, QStringLiteral("Error"));
        QCOMPARE(engine().discountAmount(), 0.0);
    }

    // Each method becomes a key in lower case with a plain number, while the total is text with
    // three decimals. The parts 5 + 7.5 make up the 12.5 exactly, so nothing remains to be paid.
    void aSplitSendsEachMethodAsANumber() {
        m_office->script("POST", splitPath, Reply::json({{"status", 200}}));
        openOrder(12.5);
        PayModeModel split;
        split.name = QStringLiteral("Split Payment");
        engine().setPayModes({split});
        QVERIFY(awaitTask(
            engine().submitSplitPayment({{QStringLiteral("Cash"), 5}, {QStringLiteral("Card"), 7.5}})));
        QCOMPARE(body(splitPath), QByteArray(R"({"order_id":"5012","amount":"12.500","cash":5,"card":7.5})"));
        QCOMPARE(engine().selectedPaymentMethod(), QStringLiteral("Split Payment"));
        QCOMPARE(engine().totalSplitAmount(), 12.5);
        QCOMPARE(engine().remainingSplitAmount(), 0.0);
    }

    // The back office takes the split on the cart the screen shows: a quantity edit still on its way
    // goes first, and the split only after its answer.
    void aSplitWaitsForTheCartCallsOnTheirWay() {
        m_office->script("POST", updatePath, Reply::json({{"status", 200}}).held());
        m_office->script("POST", splitPath, Reply::json({{"status", 200}}));
        openOrder(12.5);
        // Raises the quantity from 1 to 2 and the total from 12.5 to 25, while the office holds
        // back its reply. The split of 20 + 5 below fits only this new total.
        engine().incrementQuantity(engine().cartItems()->at(0));
        // The task is kept and not awaited, because it cannot finish before releaseAll().
        auto split = engine().submitSplitPayment({{QStringLiteral("Cash"), 20}, {QStringLiteral("Card"), 5}});
        // Waits until the quantity edit has reached the office, so that the missing split request
        // on the next line shows real waiting and not just a slow start.
        QTRY_COMPARE(m_office->heldCount(), 1);
        QVERIFY(m_office->requests(splitPath).isEmpty());
        m_office->releaseAll();
        QVERIFY(awaitTask(std::move(split)));
        QVERIFY(paths().indexOf(updatePath) < paths().indexOf(splitPath));
        // The amount of 25.000 shows that the total was read with the edit in it; a split on the
        // old cart would carry 12.500.
        QCOMPARE(body(splitPath), QByteArray(R"({"order_id":"5012","amount":"25.000","cash":20,"card":5})"));
    }

    // Unlike a discount, a split on its own is not kept for later: it fails at once and nothing is
    // sent.
    void anOfflineSplitIsRefused() {
        openOrder();
        setOnline(false);
        QVERIFY(!awaitTask(engine().submitSplitPayment({{QStringLiteral("Cash"), 5}})));
        QCOMPARE(lastNotice()->message, QStringLiteral("no_internet_connection"));
        QVERIFY(m_office->requests().isEmpty());
    }

    // The change is collected minus total, 8 - 10 = -2, and stays negative while the cash is
    // short. The remainder of a split stops at zero instead: 10 - 12 would be -2 but reads as 0.
    void cashChangeAndRemainderFollowTheTotal() {
        openOrder(10);
        engine().setCollectedAmount(8);
        QCOMPARE(engine().cashAmountRefund(), -2.0);
        engine().setSplitPayments({{QStringLiteral("Cash"), 12}});
        QCOMPARE(engine().remainingSplitAmount(), 0.0);
    }

    // The screens bind to the controller's properties: a checkout value changed anywhere is announced
    // there, once, and reads back as written.
    void everyCheckoutValueIsAnnouncedOnTheController_data() {
        // The names are looked up at run time, as a screen would do it, so a renamed property
        // fails here and not in the compiler. Each value must differ from the one in a new
        // controller, or no change would be announced.
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("payment method")
            << QByteArray("selectedPaymentMethod") << QVariant(QStringLiteral("Card"));
        QTest::newRow("staff") << QByteArray("staffName") << QVariant(QStringLiteral("Ali"));
        QTest::newRow("table") << QByteArray("tableNumber") << QVariant(QStringLiteral("7"));
        QTest::newRow("take-away staff")
            << QByteArray("takeAwayStaffName") << QVariant(QStringLiteral("Sara"));
        QTest::newRow("address") << QByteArray("deliveryAddress") << QVariant(QStringLiteral("Block 4"));
        // The typed charge is kept as text, so its trailing zeros must survive; as a number it
        // would read back as 1.5.
        QTest::newRow("typed charge") << QByteArray("deliveryAmount") << QVariant(QStringLiteral("1.500"));
        QTest::newRow("discount type") << QByteArray("discountType") << QVariant(QStringLiteral("amount"));
        QTest::newRow("discount value") << QByteArray("discountValue") << QVariant(2.5);
        QTest::newRow("cash handed over") << QByteArray("collectedAmount") << QVariant(20.0);
        QTest::newRow("staff option") << QByteArray("isStaffOptionEnabled") << QVariant(true);
        QTest::newRow("table option") << QByteArray("isTableOptionEnabled") << QVariant(true);
    }

    void everyCheckoutValueIsAnnouncedOnTheController() {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        const QMetaObject &meta = OrderController::staticMetaObject;
        const QMetaProperty written = meta.property(meta.indexOfProperty(property.constData()));
        // An unknown name gives an invalid property, and one without a notify signal would leave
        // bindings stale; both are ruled out before the spy is attached.
        QVERIFY(written.isValid() && written.hasNotifySignal());
        QSignalSpy announced(&engine(), written.notifySignal());
        QVERIFY(written.write(&engine(), value));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(written.read(&engine()), value);
        // Writing the same value again must stay silent, or a binding that writes back what it
        // read could set off further rounds of updates.
        QVERIFY(written.write(&engine(), value));
        QCOMPARE(announced.size(), 1);
    }

    // Each setter has to announce its own list once and must not set off the signals of the
    // others. The spies are attached before the first change and counted only at the end, so an
    // extra signal from a later setter would show too.
    void checkoutListsAndTheSplitAreAnnouncedOnTheController() {
        QSignalSpy sources(&engine(), &OrderController::orderSourcesChanged);
        QSignalSpy selected(&engine(), &OrderController::selectedOrderSourceChanged);
        QSignalSpy modes(&engine(), &OrderController::payModesChanged);
        QSignalSpy staff(&engine(), &OrderController::staffListChanged);
        QSignalSpy tables(&engine(), &OrderController::tableListChanged);
        QSignalSpy split(&engine(), &OrderController::splitPaymentsChanged);
        QSignalSpy amounts(&engine(), &OrderController::paymentAmountsChanged);
        engine().setOrderSources({source(3, QStringLiteral("Website"))});
        engine().setSelectedOrderSource(source(3, QStringLiteral("Website")));
        PayModeModel cash;
        cash.name = QStringLiteral("Cash");
        engine().setPayModes({cash});
        StaffModel ali;
        ali.id = 1;
        engine().setStaffList({ali});
        TableModel table;
        table.id = 2;
        engine().setTableList({table});
        engine().setSplitPayments({{QStringLiteral("Cash"), 4}});
        for (const QSignalSpy *spy : {&sources, &selected, &modes, &staff, &tables, &split})
            QCOMPARE(spy->size(), 1);
        // The payment amounts are derived from the split, so this signal comes along with it and
        // stays at one over the whole sequence.
        QCOMPARE(amounts.size(), 1);
        QCOMPARE(engine().orderSources().size(), 1);
        QCOMPARE(engine().selectedOrderSource()->id, qint64(3));
        QCOMPARE(engine().payModes().first().name, QStringLiteral("Cash"));
        QCOMPARE(engine().staffList().first().id, qint64(1));
        QCOMPARE(engine().tableList().first().id, qint64(2));
        QCOMPARE(engine().totalSplitAmount(), 4.0);
    }

    // Surrounding spaces are dropped first. A bare number gets the word "Table" in front; a name
    // that already has the word, in either letter case or in Arabic, is left as it is, and a blank
    // name stays empty and does not become a lone "Table".
    void formatTableName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("number") << " 5 "
                                << "Table 5";
        QTest::newRow("already named") << "table 9"
                                       << "table 9";
        QTest::newRow("capitalised") << " Table 3 "
                                     << "Table 3";
        QTest::newRow("arabic") << "طاولة 4"
                                << "طاولة 4";
        QTest::newRow("blank") << "   "
                               << "";
    }

    void formatTableName() {
        QFETCH(QString, name);
        QFETCH(QString, formatted);
        QCOMPARE(engine().formatTableName(name), formatted);
    }

    void onlineOrderTypes_data() {
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QString>("sourcesType");
        QTest::addColumn<bool>("online");
        QTest::newRow("pos source named talabat") << "Talabat"
                                                  << "pos" << false;
        QTest::newRow("online source") << "Jahez"
                                       << "online" << true;
        QTest::newRow("unlisted talabat") << "talabat express"
                                          << "" << true;
        QTest::newRow("unlisted plain") << "Website"
                                        << "" << false;
    }

    // A listed source is judged by its type alone, so a "pos" source is not online even when its
    // name suggests it. The name is searched only when no listed source decides, and then without
    // regard to what follows the word.
    void onlineOrderTypes() {
        QFETCH(QString, orderType);
        QFETCH(QString, sourcesType);
        QFETCH(bool, online);
        // An empty type in the row means that the source is not in the list at all, which leads
        // the controller to judge by name.
        if (!sourcesType.isEmpty())
            engine().setOrderSources({source(11, orderType, sourcesType)});
        engine().setOrderType(orderType);
        QCOMPARE(engine().isOnlineOrderType(), online);
    }

    // A matching source gives its own id, here 9. Without a match the code falls back to 6 for a
    // dine-in order with a table and to 4 otherwise. A draft sends 4 even though its source is in
    // the list.
    void submissionSendsItsOrderByCode_data() {
        QTest::addColumn<QList<OrderSourceModel>>("sources");
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("draft");
        QTest::addColumn<QString>("code");
        const QList<OrderSourceModel> store{source(3, QStringLiteral("Website")),
                                            source(9, QStringLiteral("Take Away"))};
        QTest::newRow("matching source") << store << "Take Away"
                                         << "" << false << "9";
        QTest::newRow("no matching source") << store << "Phone"
                                            << "" << false << "4";
        QTest::newRow("table without source") << store << "Dine In"
                                              << "5" << false << "6";
        QTest::newRow("store without sources") << QList<OrderSourceModel>{} << "Website"
                                               << "" << false << "4";
        QTest::newRow("draft") << store << "Take Away"
                               << "" << true << "4";
    }

    // The office answers with a refusal on purpose: the request can still be read, the cart keeps
    // its line, and no receipt follows to disturb the test.
    void submissionSendsItsOrderByCode() {
        QFETCH(QList<OrderSourceModel>, sources);
        QFETCH(QString, orderType);
        QFETCH(QString, table);
        QFETCH(bool, draft);
        QFETCH(QString, code);
        m_office->script("POST", placePath, Reply::json({{"status", 422}, {"message", "Closed"}}));
        openOrder();
        engine().setOrderSources(sources);
        engine().setOrderType(orderType);
        engine().setTableNumber(table);
        engine().setSelectedPaymentMethod(QStringLiteral("KNET"));
        awaitTask(engine().submitOrder(draft, draft));
        const auto sent = m_office->lastRequest(placePath)->json();
        // Here the code is text, "9", whereas the source and staff requests send it as a number.
        QCOMPARE((*sent)["order_by"], Json(code.toStdString()));
        QCOMPARE(lastNotice()->message, QStringLiteral("Closed"));
        QCOMPARE(engine().cartItems()->size(), 1);
    }

    // The rows show which check speaks first. The delivery row lacks both an address and a payment
    // method, and the address message wins. The last row passes the type and method checks and
    // fails only because 5 is less than the 12.5 due.
    void validationsRefuseInOrderAndSendNothing_data() {
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("collected");
        QTest::addColumn<QString>("message");
        QTest::newRow("no type") << ""
                                 << "cash" << 20.0 << "please_select_order_type";
        QTest::newRow("delivery without address") << "Delivery"
                                                  << "" << 0.0 << "address_and_delivery_charge_mandatory";
        QTest::newRow("no method") << "Website"
                                   << "" << 0.0 << "please_select_payment_method";
        QTest::newRow("short cash") << "Website"
                                    << "Cash" << 5.0 << "collected_amount_error";
    }

    void validationsRefuseInOrderAndSendNothing() {
        QFETCH(QString, orderType);
        QFETCH(QString, method);
        QFETCH(double, collected);
        QFETCH(QString, message);
        openOrder();
        engine().setOrderType(orderType);
        engine().setSelectedPaymentMethod(method);
        engine().setCollectedAmount(collected);
        awaitTask(engine().submitOrder(false));
        QCOMPARE(lastNotice()->message, kit::Translator::instance().text(message));
        QVERIFY(m_office->requests().isEmpty());
    }

    // What the draft leaves open is filled in when it is sent: the method becomes "cash", the
    // order_by code "4", and the paid amount the full total of 12.5. The office's status is given
    // as the text "200" here and has to count as success just like the number.
    void aParkedDraftNeedsNoTypeNorMethodAndPrintsNothing() {
        m_office->script("POST", placePath, Reply::json({{"status", "200"}, {"order_id", 5013}}));
        openOrder();
        awaitTask(engine().submitOrder(true, true));
        QCOMPARE(
            body(placePath),
            QByteArray(
                R"({"order_id":"5012","PaymentMethod":"cash","order_by":"4","amount_tobe_pay_x":12.5,"paidamount":12.5,"isDraft":1,"branch_id":""})"));
        QVERIFY(engine().cartItems()->isEmpty());
        // Goes well past the 300 ms after which a placed order asks for its receipt, so the empty
        // list means that none was planned.
        m_clock->advance(1000ms);
        QVERIFY(m_office->requests(receiptPath).isEmpty());
        QVERIFY(m_printer->printed().isEmpty());
    }

    // The first row is a usable PDF behind 3 stray bytes. The other two have proper markers and
    // fail on one point each: the second is too short at 49 bytes, and the third starts its PDF
    // only after 101 bytes.
    void anAcceptedOrderClearsTheCartAndPrintsItsReceipt_data() {
        QTest::addColumn<QByteArray>("receipt");
        QTest::addColumn<bool>("serverReceiptPrinted");
        QTest::newRow("server PDF") << pdfOfSize(400, 3) << true;
        QTest::newRow("49 bytes") << pdfOfSize(49) << false;
        QTest::newRow("PDF start after byte 100") << pdfOfSize(400, 101) << false;
    }

    // Follows a sale from the press to the printer. Clearing the cart, both copies of the order id
    // and the order type happens within the awaited submission, and so does refreshing the drafts
    // and then the history; the receipt comes later, on the clock.
    void anAcceptedOrderClearsTheCartAndPrintsItsReceipt() {
        QFETCH(QByteArray, receipt);
        QFETCH(bool, serverReceiptPrinted);
        m_office->script("POST", placePath, Reply::json({{"status", "200"}, {"order_id", 5013}}));
        m_office->script("GET", receiptPath, Reply::text(receipt, "application/pdf"));
        openOrder();
        engine().setOrderType(QStringLiteral("Website"));
        engine().setSelectedPaymentMethod(QStringLiteral("Cash"));
        engine().setCollectedAmount(20);
        awaitTask(engine().submitOrder(false));
        QVERIFY(engine().cartItems()->isEmpty());
        QCOMPARE(engine().currentOrderId(), QString());
        QCOMPARE(awaitTask(SharedPref::getCurrentOrderId()), QString());
        QCOMPARE(engine().orderType(), QString());
        QCOMPARE(m_history->calls, (QStringList{"drafts 1", "history 1"}));

        // 299 ms must not be enough and 1 ms more must be, which pins the delay at 300 ms.
        m_clock->advance(299ms);
        QVERIFY(m_office->requests(receiptPath).isEmpty());
        m_clock->advance(1ms);
        // The clock only starts the request; its way to the office takes real time, so it is
        // polled.
        QTRY_COMPARE(m_office->requests(receiptPath).size(), 1);
        QCOMPARE(m_office->lastRequest(receiptPath)->query.queryItemValue("neworder"), QStringLiteral("1"));
        QTRY_COMPARE(m_printer->printed().size(), 1);
        QCOMPARE(m_printer->printed().first().first, QStringLiteral("5013"));
        const QByteArray printed = m_printer->printed().first().second;
        QVERIFY(printed.startsWith("%PDF-"));
        if (serverReceiptPrinted) {
            // Cut to the PDF itself.
            QCOMPARE(printed, receipt.mid(3));
        } else {
            // The local receipt, from the snapshot taken before the cart was emptied.
            const QString text = pdfText(printed);
            // The product comes from the sale and the number 5013 from the office's reply, while
            // the cart had 5012. Finding both shows that the snapshot was joined with the new
            // number.
            QVERIFY2(text.contains(QStringLiteral("Product 1")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("5013")), qPrintable(text));
        }
        QTRY_VERIFY(!engine().isAutoPrinting());
    }

    // The switch is stored before the order is submitted. The order is placed as usual; only the
    // receipt request is left out.
    void autoPrintSwitchedOffAsksForNoReceipt() {
        awaitTask(SharedPref::setSharedPreferenceBool(QStringLiteral("IsAutoPrintInvoiceEnabled"), false));
        m_office->script("POST", placePath, Reply::json({{"status", 200}, {"order_id", 5013}}));
        openOrder();
        engine().setOrderType(QStringLiteral("Website"));
        engine().setSelectedPaymentMethod(QStringLiteral("KNET"));
        awaitTask(engine().submitOrder(false));
        m_clock->advance(300ms);
        // The clock has already passed the delay, but a wrongly sent request would need real time
        // to arrive, so a short real wait comes before the check.
        QTest::qWait(50);
        QVERIFY(m_office->requests(receiptPath).isEmpty());
    }

    // Printing is held so that the first receipt is still in the printer when the second is ready.
    // The second has to queue behind it and must not overtake it or be dropped.
    void receiptsOfBackToBackOrdersPrintInOrder() {
        m_printer->setHoldPrints(true);
        m_office->script("GET", receiptPath, Reply::text(pdfOfSize(400), "application/pdf"));
        m_office->script("GET", QStringLiteral("/pos/api/mobile/order-receipt-pdf/5014"),
                         Reply::text(pdfOfSize(500), "application/pdf"));
        for (const int placed : {5013, 5014}) {
            m_office->enqueue("POST", placePath, Reply::json({{"status", 200}, {"order_id", placed}}));
            openOrder();
            engine().setOrderType(QStringLiteral("Website"));
            engine().setSelectedPaymentMethod(QStringLiteral("KNET"));
            awaitTask(engine().submitOrder(false));
            m_clock->advance(300ms);
            // One in both rounds: in the second, the receipt for 5014 is waiting behind the held
            // one and has not reached the printer.
            QTRY_COMPARE(m_printer->printed().size(), 1);
        }
        // Lets the first print finish, which starts the second; the release further down ends that
        // one, and only then may the controller stop reporting that it is printing.
        m_printer->release();
        QTRY_COMPARE(m_printer->printed().size(), 2);
        QCOMPARE(m_printer->printed().at(0).first, QStringLiteral("5013"));
        QCOMPARE(m_printer->printed().at(1).first, QStringLiteral("5014"));
        m_printer->release();
        QTRY_VERIFY(!engine().isAutoPrinting());
    }

    // Submit pressed while the take-away details are still on their way: the order is placed after them.
    void anOrderIsPlacedOnlyAfterTheDetailsOnTheirWay() {
        m_office->script("POST", staffPath, Reply::json({{"status", 200}}).held());
        m_office->script("POST", placePath, Reply::json({{"status", 200}, {"order_id", 5013}}));
        openOrder();
        engine().setOrderType(QStringLiteral("Website"));
        engine().setSelectedPaymentMethod(QStringLiteral("KNET"));
        engine().setTakeAwayStaffName(QStringLiteral("sara"));
        // Both tasks are started one after the other without awaiting. Awaiting the details here
        // would never end, since their reply is held until releaseAll().
        auto details = engine().submitTakeAwayDetails();
        auto order = engine().submitOrder(false);
        QTRY_COMPARE(m_office->heldCount(), 1);
        // The order waits for the details' answer, not for time: held, nothing is placed.
        QVERIFY(!QTest::qWaitFor([&] { return !m_office->requests(placePath).isEmpty(); }, 500));
        m_office->releaseAll();
        awaitTask(std::move(details));
        awaitTask(std::move(order));
        QCOMPARE(m_office->requests(placePath).size(), 1);
        QVERIFY(paths().indexOf(staffPath) < paths().indexOf(placePath));
    }

    void aSecondPressWhileSubmittingIsIgnored() {
        m_office->script("POST", placePath, Reply::json({{"status", 200}, {"order_id", 5013}}).held());
        openOrder();
        engine().setOrderType(QStringLiteral("Website"));
        engine().setSelectedPaymentMethod(QStringLiteral("KNET"));
        auto first = engine().submitOrder(false);
        // The flag is already set when the call returns, before any reply, and that is what the
        // second press runs into.
        QVERIFY(engine().isSubmitting());
        // This await ends while the first order's reply is still held, so the second press returns
        // at once and does not queue up behind the first.
        awaitTask(engine().submitOrder(false));
        QTRY_COMPARE(m_office->heldCount(), 1);
        m_office->releaseAll();
        awaitTask(std::move(first));
        QCOMPARE(m_office->requests(placePath).size(), 1);
        QVERIFY(engine().cartItems()->isEmpty());
    }

    void aHandedOverTableIsADineInOrderAndIsFreedOnceItIsPlaced_data() {
        QTest::addColumn<bool>("draft");
        QTest::newRow("placed") << false;
        QTest::newRow("parked") << true;
    }

    // The hand-over fills in table, staff name and order type when checkout opens, and sends them
    // by itself. Placing the order frees the table; parking it does not, yet the hand-over is used
    // up either way.
    void aHandedOverTableIsADineInOrderAndIsFreedOnceItIsPlaced() {
        QFETCH(bool, draft);
        // Registered after the controller was built in init(), so this works only because the
        // table access is looked up when it is needed.
        auto *tables = kit::Registry::instance().put(new RecordingTableCart, true);
        kit::Registry::instance().implement<TableCartAccess, RecordingTableCart>();
        tables->handedOver =
            RestaurantTableRef{QStringLiteral("7"), QStringLiteral("5012"), QStringLiteral("Sara")};
        m_office->script("POST", placePath, Reply::json({{"status", 200}, {"order_id", 5013}}));
        openOrder();
        // The dine-in source is neither first nor named exactly "Dine In", so it has to be
        // recognised by its name and not by position or an exact match.
        engine().setOrderSources(
            {source(3, QStringLiteral("Website")), source(2, QStringLiteral("Dine-in hall"))});
        QVERIFY(engine().isTableOrder());
        engine().showCheckout();
        QCOMPARE(engine().tableNumber(), QStringLiteral("7"));
        QCOMPARE(engine().staffName(), QStringLiteral("Sara"));
        QCOMPARE(engine().orderType(), QStringLiteral("Dine-in hall"));
        QTRY_COMPARE(
            body(staffPath),
            QByteArray(R"({"order_id":"5012","order_by":6,"staff_name":"Sara","table_number":"7"})"));
        engine().setSelectedPaymentMethod(QStringLiteral("KNET"));
        awaitTask(engine().submitOrder(draft, draft));
        // The staff request above carries the fixed code 6, but the placed order carries the id of
        // the matched source, "2"; a draft again sends "4".
        QCOMPARE((*m_office->lastRequest(placePath)->json())["order_by"], Json(draft ? "4" : "2"));
        QTRY_VERIFY(!engine().isSubmitting());
        QCOMPARE(tables->released, draft ? QStringList() : QStringList{QStringLiteral("5012/7")});
        QVERIFY(!tables->handedOver);
        QVERIFY(!engine().isTableOrder());
    }

    void cancellingAsksFirstAndDeletesTheOrder_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    // The task pauses after asking and goes on only with the answer, so it is kept while the test
    // replies. With "no" the order is not deleted and the cart keeps its line.
    void cancellingAsksFirstAndDeletesTheOrder() {
        QFETCH(bool, confirmed);
        m_office->script("POST", QStringLiteral("/pos/api/mobile/deleteorder"),
                         Reply::json({{"status", 200}}));
        openOrder();
        QSignalSpy asked(&engine(), &OrderController::cancelConfirmationRequested);
        auto cancelling = engine().cancelCheckoutAndOrder();
        QTRY_COMPARE(asked.size(), 1);
        QVERIFY(m_office->requests().isEmpty());
        engine().answerCancelConfirmation(confirmed);
        awaitTask(std::move(cancelling));
        QCOMPARE(m_office->requests(QStringLiteral("/pos/api/mobile/deleteorder")).size(), confirmed ? 1 : 0);
        QCOMPARE(engine().cartItems()->isEmpty(), confirmed);
        if (confirmed)
            QCOMPARE(lastNotice()->title, QStringLiteral("Cancelled"));
    }

    // Without an order id the office has nothing to delete, so there is no question and no
    // request.
    void cancellingWithoutAnOrderEmptiesTheCartAtOnce() {
        engine().cartItems()->append(lineOf(product(1, 4), 1, -1));
        QSignalSpy asked(&engine(), &OrderController::cancelConfirmationRequested);
        awaitTask(engine().cancelCheckoutAndOrder());
        QVERIFY(engine().cartItems()->isEmpty());
        QCOMPARE(asked.size(), 0);
    }

    // An order taken offline must hold everything needed to send it later, because the cart is
    // emptied straight away. The total is 12.5 + 2 x 3 = 18.5, which the split of 10 + 8.5 covers.
    void anOfflineSubmissionIsCapturedWhole() {
        openOrder();
        engine().cartItems()->append(lineOf(product(2, 3), 2, 902)
                                         .copyWith({.selectedAddonIds = QStringList{"3", "5"},
                                                    .selectedAddonQtys = QStringList{"1", "2"},
                                                    .variationId = 44,
                                                    .variationSku = QStringLiteral("TS-RED-M")}));
        engine()._recalcTotalsLocally();
        engine().setOrderSources({source(6, QStringLiteral("Dine In"))});
        engine().setOrderType(QStringLiteral("Dine In"));
        engine().setStaffName(QStringLiteral("Ali"));
        engine().setTableNumber(QStringLiteral("12"));
        engine().setSelectedPaymentMethod(QStringLiteral("Split Payment"));
        engine().setSplitPayments({{QStringLiteral("Cash"), 10}, {QStringLiteral("Card"), 8.5}});
        engine().setCollectedAmount(100);
        awaitTask(SharedPref::setActiveBranchId(QStringLiteral("2")));
        setOnline(false);
        awaitTask(engine().submitOrder(false));

        QVERIFY(m_office->requests().isEmpty());
        QVERIFY(engine().cartItems()->isEmpty());
        QCOMPARE(engine().currentOrderId(), QString());
        QCOMPARE(lastNotice()->title, QStringLiteral("Saved Offline"));
        QCOMPARE(lastNotice()->durationMs, 4000);
        QCOMPARE(lastNotice()->background, QColor(0xFF, 0x6B, 0x00));
        const SqlRows rows = awaitTask(DatabaseHelper::instance().getPendingOfflineOrders());
        QCOMPARE(rows.size(), std::size_t(1));
        const SqlRow &row = rows.front();
        QCOMPARE(row["action_type"], Json("place_order"));
        QCOMPARE(row["payment_method"], Json("split payment"));
        QCOMPARE(row["order_by"], Json("6"));
        QCOMPARE(row["branch_id"], Json("2"));
        // The cart lines are stored as JSON text inside a single column, so they are parsed before
        // the fields can be compared; the order details below are stored the same way.
        const Json lines = Json::parse(row["cart_snapshot"].get<std::string>());
        // A line without add-ons is stored with null, not with an empty string.
        QCOMPARE(lines[0]["addon_ids"], Json());
        // Add-on ids and quantities are two joined lists matched by position: one of add-on 3 and
        // two of add-on 5.
        QCOMPARE(lines[1]["addon_ids"], Json("3,5"));
        QCOMPARE(lines[1]["addon_qtys"], Json("1,2"));
        QCOMPARE(lines[1]["variation_id"], Json(44));
        QCOMPARE(lines[1]["variation_sku"], Json("TS-RED-M"));
        const Json details = Json::parse(row["order_source_payload"].get<std::string>());
        // The staff and table details that would have been sent before the order are kept with it,
        // along with the split. The id "5012" ties the row to the cart the office already has.
        QCOMPARE(details, (Json{{"type", "staff"},
                                {"order_by", 6},
                                {"staff_name", "Ali"},
                                {"table_number", "12"},
                                {"split_payments", Json::array({{{"method", "Cash"}, {"amount", 10}},
                                                                {{"method", "Card"}, {"amount", 8.5}}})},
                                {"online_order_id", "5012"}}));
    }

    // The payment reached the back office and no definite answer came back: the sale is kept at once
    // as an order that may be paid, naming the order, and the cashier is not asked to submit again.
    void aPaymentWithoutADefiniteAnswerIsKeptAsMaybePaid_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("connection closed after the payment")
            << int(FakeOrderBackOffice::Fault::closedAfterWork);
        QTest::newRow("502 after the payment") << int(FakeOrderBackOffice::Fault::serverErrorAfter);
    }

    // The fault comes after the office has taken the payment, so the shop counts one payment while
    // the controller gets no usable answer. Placing it again could charge twice, so exactly one
    // placing request is expected and the order is kept with its doubt recorded.
    void aPaymentWithoutADefiniteAnswerIsKeptAsMaybePaid() {
        QFETCH(int, fault);
        FakeOrderBackOffice shop(*m_office);
        ApiClient::Options add;
        // The null order id makes the office open a new cart, numbered 5000. The payment needs a
        // cart that really exists there, so the usual openOrder() with its 5012 would not do.
        add.body = Json{{"product_id", 1}, {"quantity", 1}, {"order_id", nullptr}};
        QVERIFY(
            awaitTask(ApiClient::request(APIType::post, m_office->url("/pos/api/mobile/add-to-cart"), add))
                .isSuccess());
        engine().cartItems()->append(lineOf(product(1, 12.5), 1, 1));
        engine()._recalcTotalsLocally();
        engine().setCurrentOrderId(QStringLiteral("5000"));
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("5000")));
        // From the payment on the office answers nothing, so the device's own try at once of the order
        // it kept cannot settle it before it is read here.
        std::atomic<bool> paymentSent = false;
        // The path is checked first, so a placing request gets the row's fault even after the flag
        // is set; other requests work normally before the payment and fail afterwards.
        shop.setFaultPlan([&](const FakeBackOffice::Request &request) {
            if (request.path == placePath) {
                paymentSent = true;
                return FakeOrderBackOffice::Fault(fault);
            }
            return paymentSent ? FakeOrderBackOffice::Fault::serverErrorBefore
                               : FakeOrderBackOffice::Fault::none;
        });
        engine().setOrderType(QStringLiteral("Website"));
        engine().setSelectedPaymentMethod(QStringLiteral("KNET"));
        awaitTask(engine().submitOrder(false));
        QVERIFY(engine().cartItems()->isEmpty());
        QCOMPARE(shop.carts().at(5000).payments, 1);
        QCOMPARE(m_office->requests(placePath).size(), 1);
        // Whether or not that try holds it yet, the order is still kept.
        const SqlRows kept = awaitTask(DatabaseHelper::instance().getUnsentOfflineOrders());
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(kept.front()["order_id"], Json("5000"));
        // This mark tells an order that may have been paid from one that was simply taken offline.
        QCOMPARE(kept.front()["may_be_paid"], Json(1));
        QCOMPARE(lastNotice()->message,
                 kit::Translator::instance().text(QStringLiteral("order_kept_unanswered")));
    }

    // A cancel that the back office turns down still gives the cashier an empty cart, with its words.
    void aCancelTheBackOfficeRefusesStillEmptiesTheCart() {
        // The refusal is given both in the body and as the HTTP status, so the office's message
        // has to be read from a failed response.
        m_office->script("POST", QStringLiteral("/pos/api/mobile/deleteorder"),
                         Reply::json({{"status", 422}, {"message", "Order already placed"}}, 422));
        openOrder();
        QSignalSpy asked(&engine(), &OrderController::cancelConfirmationRequested);
        auto cancelling = engine().cancelCheckoutAndOrder();
        QTRY_COMPARE(asked.size(), 1);
        engine().answerCancelConfirmation(true);
        awaitTask(std::move(cancelling));
        QVERIFY(engine().cartItems()->isEmpty());
        QCOMPARE(engine().currentOrderId(), QString());
        QCOMPARE(lastNotice()->message, QStringLiteral("Order already placed"));
    }
};

// The offline row that cannot be written loses nothing.
class TestCheckoutOfflineFailure : public QObject {
    Q_OBJECT
private slots:
    // This class has no init(), so the test sets up translations, notices and connectivity itself.
    // Offline, the submission goes to the repository, whose write throws; the controller turns
    // that into an error notice, and the awaited task ends normally.
    void aFailingInsertClearsNothing() {
        testing_support::resetKit();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        kit::Notices::instance().overlayAttached();
        FakeConnectivitySource connectivity;
        ConnectivitySource::setCurrent(&connectivity);
        kit::Registry::instance().put(new ConnectivityService, true);
        connectivity.answer(ConnectivityResult{ConnectionKind::none});
        // Makes sure that the offline state is known before submitting; otherwise the order could
        // take the online way and never reach the failing write.
        QVERIFY(!awaitTask(ConnectivityService::isConnected()));
        OrderController engine(std::make_unique<FailingOfflineRepository>());
        engine.cartItems()->append(lineOf(product(1, 4), 1, 901));
        engine._recalcTotalsLocally();
        engine.setCurrentOrderId(QStringLiteral("5012"));
        engine.setOrderType(QStringLiteral("Website"));
        engine.setSelectedPaymentMethod(QStringLiteral("KNET"));
        awaitTask(engine.submitOrder(false));
        // The line, the order id and the order type are all still there, so the cart may be
        // cleared only after the row is written, and the cashier can submit again.
        QCOMPARE(engine.cartItems()->size(), 1);
        QCOMPARE(engine.currentOrderId(), QStringLiteral("5012"));
        QCOMPARE(engine.orderType(), QStringLiteral("Website"));
        QCOMPARE(kit::Notices::instance().shown().back().title, QStringLiteral("Error"));
        kit::Notices::instance().overlayDetached();
        testing_support::resetKit();
        // The source is a local variable, so the pointer to it is dropped before the function ends
        // and destroys it.
        ConnectivitySource::setCurrent(nullptr);
    }
};

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    TestCheckout checkout;
    TestCheckoutOfflineFailure failure;
    // The single bar evaluates both sides, so the second class runs even when the first has
    // failures; a double bar would skip it. Each call gives 0 when its tests pass, so the result
    // is 0 only if both do.
    return QTest::qExec(&checkout, argc, argv) | QTest::qExec(&failure, argc, argv);
}

#include "test_checkout.moc"
