#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/database/db_platform_service.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "features/home/controller/home_controller.h"
#include "features/home/models/event_model.h"
#include "features/order/controller/order_controller.h"
#include "features/order/widgets/checkout_forms.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/app_screen.h"
#include "support/await_task.h"
#include "support/demo_store_loopback.h"
#include "support/esc_pos_decoder.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_back_office.h"
#include "support/loopback_printer.h"
#include "support/test_support.h"

#include <QProcess>

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <algorithm>
#include <functional>

using testing_support::QuickScreen;
using Json = FakeBackOffice::Json;

namespace {

const QString addPath = QStringLiteral("/pos/api/mobile/add-to-cart");
const QString staffPath = QStringLiteral("/pos/api/mobile/applystaffdetails");
const QString placePath = QStringLiteral("/pos/api/mobile/paidamountbtn");
const QString receiptPrefix = QStringLiteral("/pos/api/mobile/order-receipt-pdf/");

} // namespace

// The whole order path in the real program: its own start-up, route table, root window and services
// under the offscreen platform, against the fake back office serving the demo store. A sale is taken
// through the screens once online and once while the network is down, then sent when it comes back.
class TestOrderPath : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    std::unique_ptr<FakeBackOffice> m_office;
    std::unique_ptr<FakeOrderBackOffice> m_orders;
    FakeConnectivitySource m_network;
    testing_support::AppScreen m_screen;
    // The receipt printer on the counter, from the phone's sales on.
    std::unique_ptr<LoopbackPrinter> m_printer;

    OrderController *order() {
        auto &registry = kit::Registry::instance();
        return registry.isRegistered<OrderController>() ? registry.find<OrderController>() : nullptr;
    }

    QQuickItem *item(const QString &name, QQuickItem *within = nullptr) {
        return m_screen.item(name, within);
    }

    void click(QQuickItem *target) {
        QVERIFY(target);
        QVERIFY(m_screen.click(target));
    }

    // Keys at a person's pace into the focused field: keys at test speed would pass for a barcode
    // scanner's burst.
    void typeIn(QQuickItem *field, const QString &text) { QVERIFY(m_screen.typeInto(field, text)); }

    QQuickItem *productCard(const QString &title) { return m_screen.productCard(title); }

    QQuickItem *tile(const QString &kind, const char *property, const QString &value) {
        for (auto *found : m_screen.visibleItems(kind, item("checkoutPanel")))
            if (found->property(property).toString() == value)
                return found;
        return nullptr;
    }

    // A juice through its card, and a cappuccino with its first add-on.
    void addTwoProducts() {
        QTRY_VERIFY(productCard("Fresh Orange Juice"));
        click(item("add_btn", productCard("Fresh Orange Juice")));
        QTRY_COMPARE(order()->cartCount(), 1);
        // The cappuccino's tap opens its add-on form; the first extra ticked, the form adds the line.
        QTRY_VERIFY(productCard("Cappuccino"));
        click(item("add_btn", productCard("Cappuccino")));
        QTRY_VERIFY(m_screen.shown("tabletAddonDialog"));
        QQuickItem *form = item("tabletAddonDialog");
        const auto extras = m_screen.visibleItems("addonChoiceRow", form);
        QVERIFY(!extras.isEmpty());
        click(item("addonTick", extras.first()));
        click(item("addonSubmitButton", form));
        QTRY_VERIFY(!m_screen.shown("tabletAddonDialog"));
        QTRY_COMPARE(order()->cartCount(), 2);
        QTRY_COMPARE(m_screen.visibleItems("cartLine").size(), 2);
    }

    // Checkout by take-away for a staff member ("sara" unless named), cash 10, Submit; `beforeSubmit`
    // runs just before the press.
    void checkOutTakeAwayCash(bool online, const QString &staff = QStringLiteral("sara"),
                              const std::function<void()> &beforeSubmit = {}) {
        click(item("placeOrderButton"));
        QTRY_VERIFY(m_screen.shown("checkoutPanel"));
        QTRY_VERIFY(tile("sourceTile", "sourceName", "Take Away"));
        click(tile("sourceTile", "sourceName", "Take Away"));
        QTRY_COMPARE(kit::Dialogs::instance().openCount(), 1);
        QCOMPARE(kit::Dialogs::instance().open().front().page,
                 CheckoutForms::page(CheckoutForms::Form::TakeAway));
        QTRY_VERIFY(m_screen.shown("takeAwayDetailsForm"));
        typeIn(item("takeAwayStaffField"), staff);
        click(item("takeAwayApplyButton"));
        QTRY_COMPARE(kit::Dialogs::instance().openCount(), 0);
        QCOMPARE(order()->orderType(), QString("Take Away"));

        QTRY_VERIFY(tile("paymentTile", "methodName", "Cash"));
        click(tile("paymentTile", "methodName", "Cash"));
        QTRY_VERIFY(item("cashField", item("checkoutPanel")));
        typeIn(item("cashField", item("checkoutPanel")), QStringLiteral("10"));
        // The details reach the back office before the order is paid for.
        if (online)
            QTRY_VERIFY_WITH_TIMEOUT(!m_office->requests(staffPath).isEmpty(), 10000);
        QQuickItem *submit = item("submitButton", item("checkoutPanel"));
        QTRY_VERIFY(submit->isEnabled());
        if (beforeSubmit)
            beforeSubmit();
        click(submit);
        // Submit decides within its bound, whatever the back office does.
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("cartPanel"),
                                 OrderController::submitWaitBound.count() + 5000);
        QTRY_COMPARE(order()->cartCount(), 0);
    }

    // The juice into the cart from the phone's grid, then its cart page and checkout page.
    void openPhoneCheckoutWithAJuice() {
        QTRY_VERIFY(m_screen.shown("phoneProductGrid"));
        QQuickItem *card = nullptr;
        QTRY_VERIFY(card = [&]() -> QQuickItem * {
            for (QQuickItem *each :
                 m_screen.visibleItems(QStringLiteral("productCard"), item("phoneProductGrid")))
                if (each->property("title").toString() == QStringLiteral("Fresh Orange Juice") ||
                    each->property("title").toString() == QStringLiteral("عصير برتقال طازج"))
                    return each;
            return nullptr;
        }());
        QVERIFY(m_screen.scrollIntoView(card));
        click(item("add_btn", card));
        QTRY_COMPARE(order()->cartCount(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!order()->currentOrderId().isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!kit::Notices::instance().visible(), 20000);
        click(item("floatingOrderBar"));
        QTRY_VERIFY(m_screen.shown("mobileCartView"));
        click(item("mobilePlaceOrderButton"));
        QTRY_VERIFY(m_screen.shown("mobileCheckoutView"));
    }

    // Take Away for `staff`, cash 10, all on the checkout shown, Submit brought into view; pressing it is
    // left to the caller.
    void chooseTakeAwayAndCash(const QString &staff) {
        QTRY_VERIFY(tile("sourceTile", "sourceName", "Take Away"));
        click(tile("sourceTile", "sourceName", "Take Away"));
        QTRY_VERIFY(m_screen.shown("takeAwayDetailsForm"));
        typeIn(item("takeAwayStaffField"), staff);
        click(item("takeAwayApplyButton"));
        QTRY_COMPARE(kit::Dialogs::instance().openCount(), 0);
        QTRY_VERIFY(tile("paymentTile", "methodName", "Cash"));
        QVERIFY(m_screen.scrollIntoView(tile("paymentTile", "methodName", "Cash")));
        click(tile("paymentTile", "methodName", "Cash"));
        QTRY_VERIFY(item("cashField", item("checkoutPanel")));
        QVERIFY(m_screen.scrollIntoView(item("cashField", item("checkoutPanel"))));
        typeIn(item("cashField", item("checkoutPanel")), QStringLiteral("10"));
        QQuickItem *submit = item("submitButton", item("checkoutPanel"));
        QVERIFY(submit);
        QTRY_VERIFY_WITH_TIMEOUT(submit->isEnabled(), 10000);
        QVERIFY(m_screen.scrollIntoView(submit));
    }

    QList<FakeBackOffice::Request> posts(const QStringList &paths) const {
        QList<FakeBackOffice::Request> found;
        for (const auto &request : m_office->requests())
            if (paths.contains(request.path))
                found.append(request);
        return found;
    }

    static QString sqlite(const QString &query) {
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"), {DbPlatformService::databasePath(), query});
        if (!tool.waitForFinished(10000))
            return QStringLiteral("sqlite3 did not finish");
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

private slots:
    void initTestCase() {
        m_log = std::make_unique<testing_support::LogCapture>();
        m_office = testing_support::startFakeBackOffice();
        QVERIFY(m_office->loadFixtures(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store")));
        QVERIFY(testing_support::serveDemoStoreFromLoopback(*m_office));
        m_orders = std::make_unique<FakeOrderBackOffice>(*m_office);
        QFile catalogue(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store/products_page1.json"));
        QVERIFY(catalogue.open(QIODevice::ReadOnly));
        m_orders->setCatalogue(Json::parse(catalogue.readAll().toStdString())["products"]);
        ConnectivitySource::setCurrent(&m_network);
        m_network.sendEvent({ConnectionKind::wifi});

        DbPlatformService::initialize();
        QVERIFY(m_screen.startProgram());
        QVERIFY(m_screen.resize({1280, 800}));

        // Signing in: the account, then the store.
        QVERIFY(m_screen.signInTo(QStringLiteral("demo-cafe")));
        QTRY_VERIFY(order());
        QTRY_VERIFY_WITH_TIMEOUT(!order()->orderSources().isEmpty() && !order()->payModes().isEmpty(), 15000);
    }

    void cleanupTestCase() {
        kit::Dialogs::instance().reset();
        m_screen.close();
        ConnectivitySource::setCurrent(nullptr);
    }

    // The wide order screen opens at the top of its catalogue, also once the first load has landed.
    void theCatalogueOpensAtTheTop() {
        QQuickItem *grid = item("productGrid");
        QVERIFY(grid);
        QTRY_VERIFY(productCard("Fresh Orange Juice"));
        QTRY_VERIFY(m_screen.shown("mostSellingSection"));
        QTest::qWait(100);
        QCOMPARE(grid->property("contentY").toReal() - grid->property("originY").toReal(), 0.0);
        QVERIFY(grid->property("atYBeginning").toBool());
        QVERIFY(m_screen.shown("categoryStrip"));
        QVERIFY(m_screen.shoot(QStringLiteral("order-after-sign-in-wide-en")));
    }

    void aSaleOnline() {
        m_office->clearRequests();
        addTwoProducts();
        checkOutTakeAwayCash(true);

        const auto sent = posts({addPath, staffPath, placePath});
        QStringList order;
        for (const auto &request : sent)
            order.append(request.path);
        QCOMPARE(order, QStringList({addPath, addPath, staffPath, placePath}));

        // Which of the two lines goes first depends on how long the add-on form took against the
        // juice's quantity pause, so each is found by its product.
        const Json first = *sent.at(0).json();
        const bool cappuccinoFirst = first.value("product_id", Json()) == Json(101);
        const Json cappuccino = cappuccinoFirst ? first : *sent.at(1).json();
        const Json juice = cappuccinoFirst ? *sent.at(1).json() : first;
        QCOMPARE(cappuccino.value("product_id", Json()), Json(101));
        QCOMPARE(cappuccino.value("addonids", Json()), Json("11"));
        QCOMPARE(cappuccino.value("addonqtys", Json()), Json("1"));
        QCOMPARE(juice.value("product_id", Json()), Json(104));
        QCOMPARE(juice.value("quantity", Json()), Json(1));
        QCOMPARE(juice.value("addonids", Json()), Json(""));

        QCOMPARE(m_orders->placedOrders().size(), std::size_t(1));
        const qint64 placed = m_orders->placedOrders().front();
        const Json orderId = Json(std::to_string(placed));
        // The first line opened the cart; the second is sent to it.
        QCOMPARE(sent.at(1).json()->value("order_id", Json()), orderId);

        const Json staff = *sent.at(2).json();
        QCOMPARE(staff.value("order_id", Json()), orderId);
        QCOMPARE(staff.value("order_by", Json()), Json(7));
        QCOMPARE(staff.value("staff_name", Json()), Json("sara"));

        const Json paid = *sent.at(3).json();
        QCOMPARE(paid.value("order_id", Json()), orderId);
        QCOMPARE(paid.value("PaymentMethod", Json()), Json("cash"));
        QCOMPARE(paid.value("order_by", Json()), Json("2"));
        // 1.250 for the juice, 1.500 and 0.250 for the cappuccino with oat milk.
        QCOMPARE(paid.value("amount_tobe_pay_x", Json()).get<double>(), 3.0);
        QCOMPARE(paid.value("paidamount", Json()).get<double>(), 3.0);
        QCOMPARE(paid.value("isDraft", Json()), Json(0));

        // The receipt is asked for after the order is placed.
        QTRY_VERIFY_WITH_TIMEOUT(!m_office->requests(receiptPrefix + QString::number(placed)).isEmpty(),
                                 10000);
        int placeAt = -1;
        int receiptAt = -1;
        const auto all = m_office->requests();
        for (int i = 0; i < all.size(); ++i) {
            if (all.at(i).path == placePath)
                placeAt = i;
            if (all.at(i).path == receiptPrefix + QString::number(placed))
                receiptAt = i;
        }
        QVERIFY(placeAt >= 0 && receiptAt > placeAt);
    }

    void aSaleOfflineIsPlacedOnceTheNetworkIsBack() {
        // The network is gone, and with it the back office.
        m_office->stopListening();
        m_office->clearRequests();
        m_network.sendEvent({ConnectionKind::none});
        QTRY_VERIFY(m_screen.shown("offlineBanner"));
        addTwoProducts();
        checkOutTakeAwayCash(false);

        // Only the add-on line tries the back office while offline; no details and no payment.
        QVERIFY(posts({staffPath, placePath}).isEmpty());
        QCOMPARE(sqlite("SELECT action_type || '|' || payment_method || '|' || status FROM offline_orders"),
                 QString("place_order|cash|pending"));
        QCOMPARE(m_orders->placedOrders().size(), std::size_t(1));

        QVERIFY(m_office->listenAgain());
        m_network.sendEvent({ConnectionKind::wifi});
        QTRY_COMPARE_WITH_TIMEOUT(m_orders->placedOrders().size(), std::size_t(2), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            sqlite("SELECT count(*) FROM offline_orders WHERE status = 'pending'") == "0", 10000);
        // Once the queue is through, the order was paid for exactly once.
        const qint64 replayed = m_orders->placedOrders().back();
        QCOMPARE(m_orders->paymentRequests().at(replayed), 1);
        QCOMPARE(m_orders->repeatPayments(), 0);
        QCOMPARE(posts({placePath}).size(), 1);
    }

    // The back office stops answering while the machine keeps its network: the sale is kept on the
    // device at Submit, and placed once the back office listens again.
    void aSaleWhileTheBackOfficeIsDownIsKeptAndSentWhenItAnswers() {
        QTRY_VERIFY(!m_screen.shown("offlineBanner"));
        m_office->stopListening();
        m_office->clearRequests();
        addTwoProducts();
        checkOutTakeAwayCash(false, QStringLiteral("Omar"));

        // Notices of the earlier sales still queued are let go, so that the picture shows this one.
        auto &notices = kit::Notices::instance();
        QTRY_VERIFY(notices.visible());
        for (int i = 0; i < 20 && notices.title() != QStringLiteral("Saved Offline"); ++i) {
            notices.dismiss();
            QTRY_VERIFY(notices.visible());
        }
        QCOMPARE(notices.title(), QStringLiteral("Saved Offline"));
        QTRY_VERIFY(m_screen.shown("noticeBar"));
        QVERIFY(m_screen.shoot(QStringLiteral("order-offline-notice-wide-en")));
        QCOMPARE(sqlite("SELECT action_type || '|' || payment_method || '|' || status FROM offline_orders"),
                 QString("place_order|cash|pending"));
        QVERIFY(sqlite("SELECT order_source_payload FROM offline_orders").contains("Omar"));
        QCOMPARE(sqlite("SELECT count(*) FROM cart_offline"), QString("0"));
        QVERIFY(m_office->requests().isEmpty());

        const std::size_t placedBefore = m_orders->placedOrders().size();
        QVERIFY(m_office->listenAgain());
        QTRY_COMPARE_WITH_TIMEOUT(m_orders->placedOrders().size(), placedBefore + 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(sqlite("SELECT count(*) FROM offline_orders") == "0", 10000);
        const qint64 replayed = m_orders->placedOrders().back();
        QCOMPARE(m_orders->carts().at(replayed).lines.size(), std::size_t(2));
        QCOMPARE(m_orders->carts().at(replayed).staffName, std::optional<QString>(QStringLiteral("Omar")));
        QCOMPARE(m_orders->paymentRequests().at(replayed), 1);
        QTRY_VERIFY(!m_screen.shown("offlineBanner"));
    }

    // The back office hangs at the moment of Submit (its process stopped, the network up): the sale is
    // kept within the bound as one that may be paid, the cart is empty for the next customer, and when
    // the back office carries out the stale payment on waking, nothing is paid a second time.
    void aSaleWhenTheBackOfficeHangsAtSubmitIsKeptAndPaidOnce() {
        QTRY_VERIFY(!m_screen.shown("offlineBanner"));
        m_office->clearRequests();
        addTwoProducts();
        QString liveOrder;
        checkOutTakeAwayCash(true, QStringLiteral("Huda"), [&] {
            // It stops once the checkout's own calls are answered, at the moment of Submit.
            for (qsizetype seen = -1; seen != m_office->requests().size();) {
                seen = m_office->requests().size();
                QTest::qWait(300);
            }
            liveOrder = order()->currentOrderId();
            m_office->pause();
        });
        QVERIFY(!liveOrder.isEmpty());
        QCOMPARE(order()->cartCount(), 0);
        auto &notices = kit::Notices::instance();
        const QString kept = kit::Translator::instance().text(QStringLiteral("order_kept_unanswered"));
        QTRY_VERIFY(notices.visible());
        for (int i = 0; i < 20 && notices.message() != kept; ++i) {
            notices.dismiss();
            QTRY_VERIFY(notices.visible());
        }
        QCOMPARE(notices.message(), kept);
        QTRY_VERIFY(m_screen.shown("noticeBar"));
        QVERIFY(m_screen.shoot(QStringLiteral("order-kept-unanswered-wide-en")));
        QCOMPARE(sqlite("SELECT order_id || '|' || may_be_paid || '|' || status FROM offline_orders"),
                 liveOrder + QStringLiteral("|1|pending"));

        const std::size_t placedBefore = m_orders->placedOrders().size();
        m_office->resume();
        QTRY_VERIFY_WITH_TIMEOUT(sqlite("SELECT count(*) FROM offline_orders") == "0", 30000);
        QCOMPARE(m_orders->placedOrders().size(), placedBefore + 1);
        QCOMPARE(m_orders->paymentRequests().at(liveOrder.toLongLong()), 1);
        QCOMPARE(m_orders->repeatPayments(), 0);
        const auto &shown = notices.shown();
        QVERIFY(std::any_of(shown.cbegin(), shown.cend(), [](const kit::Notice &notice) {
            return notice.message == QStringLiteral("1 offline order sent");
        }));
    }

    // Nothing of an order whose payment is on its way can be cancelled or parked: from the press of
    // Submit to its decision, Cancel and Draft are off with Submit, in both forms.
    void cancelAndDraftWaitForTheSubmitsDecision_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 800);
        QTest::newRow("phone") << QSize(360, 690);
    }

    void cancelAndDraftWaitForTheSubmitsDecision() {
        QFETCH(QSize, size);
        const bool phone = size.width() < 600;
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(m_screen.setForm(size, QStringLiteral("en_US")));
        m_office->clearRequests();
        if (phone) {
            openPhoneCheckoutWithAJuice();
        } else {
            // The session's sales put their most-selling row above the grid: the juice's row is
            // scrolled to.
            QTRY_VERIFY(!m_screen.visibleItems(QStringLiteral("productCard"), item("productGrid")).isEmpty());
            for (QQuickItem *card : m_screen.visibleItems(QStringLiteral("productCard"), item("productGrid")))
                if (card->property("title").toString() == QStringLiteral("Fresh Orange Juice")) {
                    QVERIFY(m_screen.scrollIntoView(card));
                    break;
                }
            addTwoProducts();
            click(item("placeOrderButton"));
            QTRY_VERIFY(m_screen.shown("checkoutPanel"));
        }
        chooseTakeAwayAndCash(QStringLiteral("Mona"));
        m_orders->setFaultPlan([](const FakeBackOffice::Request &request) {
            return request.path == placePath ? FakeOrderBackOffice::Fault::heldAnswer
                                             : FakeOrderBackOffice::Fault::none;
        });
        QQuickItem *panel = item("checkoutPanel");
        QQuickItem *cancel = item("cancelButton", panel);
        QQuickItem *draft = item("draftButton", panel);
        QQuickItem *submit = item("submitButton", panel);
        QVERIFY(cancel && draft && submit);
        QVERIFY(cancel->isEnabled() && draft->isEnabled());
        // The held payment is carried out at once; only its answer waits.
        const std::size_t placedBefore = m_orders->placedOrders().size();
        click(submit);
        QVERIFY(!cancel->isEnabled());
        QVERIFY(!draft->isEnabled());
        QVERIFY(!submit->isEnabled());
        QTRY_COMPARE(m_office->heldCount(), 1);
        QVERIFY(!cancel->isEnabled());
        QVERIFY(!draft->isEnabled());
        QVERIFY(m_screen.shoot(QStringLiteral("order-payment-in-flight-") + tag + QStringLiteral("-en")));
        QVERIFY(m_screen.setForm(size, QStringLiteral("ar_SA")));
        QTest::qWait(300);
        QVERIFY(m_screen.shoot(QStringLiteral("order-payment-in-flight-") + tag + QStringLiteral("-ar")));
        panel = item("checkoutPanel");
        cancel = item("cancelButton", panel);
        draft = item("draftButton", panel);
        QVERIFY(!cancel->isEnabled() && !draft->isEnabled());
        // A tap on either changes nothing while the payment is out.
        QVERIFY(m_screen.click(cancel));
        QVERIFY(m_screen.click(draft));
        QCOMPARE(kit::Dialogs::instance().openCount(), 0);
        m_orders->setFaultPlan({});
        m_office->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(m_orders->placedOrders().size(), placedBefore + 1, 15000);
        QTRY_COMPARE(order()->cartCount(), 0);
        QVERIFY(posts({QStringLiteral("/pos/api/mobile/deleteorder")}).isEmpty());
        QCOMPARE(posts({placePath}).size(), 1);
        if (phone)
            QTRY_COMPARE(kit::Navigator::instance().currentRoute(), QStringLiteral("/dashboard"));
        else
            QTRY_VERIFY(m_screen.shown("cartPanel"));
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
    }

    // A sale through the phone's screens prints its receipt on the counter's printer as the wide form
    // does, in either language: the back office's receipt asked for, the printer's bytes a page.
    void aPhoneSalePrintsItsReceipt_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en_US");
        QTest::newRow("ar") << QStringLiteral("ar_SA");
    }

    void aPhoneSalePrintsItsReceipt() {
        QFETCH(QString, language);
        if (!m_printer) {
            m_printer = std::make_unique<LoopbackPrinter>();
            QVERIFY(testing_support::awaitTask(ThermalPrinterManager::findOrCreate().connectNetworkPrinter(
                QStringLiteral("127.0.0.1"), QStringLiteral("Counter"), m_printer->port())));
            // The connection test opens and closes one empty connection.
            QTRY_COMPARE(m_printer->closedCount(), 1);
        }
        QVERIFY(m_screen.setForm({360, 690}, language));
        const int printedBefore = m_printer->closedCount();
        openPhoneCheckoutWithAJuice();
        chooseTakeAwayAndCash(QStringLiteral("Lina"));
        const std::size_t placedBefore = m_orders->placedOrders().size();
        click(item("submitButton", item("checkoutPanel")));
        QTRY_COMPARE_WITH_TIMEOUT(m_orders->placedOrders().size(), placedBefore + 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(kit::Navigator::instance().currentRoute(), QStringLiteral("/dashboard"),
                                  15000);
        const qint64 placed = m_orders->placedOrders().back();
        QTRY_VERIFY_WITH_TIMEOUT(!m_office->requests(receiptPrefix + QString::number(placed)).isEmpty(),
                                 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_printer->closedCount(), printedBefore + 1, 30000);
        const auto commands = EscPosDecoder::decode(m_printer->connections().last().bytes);
        QCOMPARE(EscPosDecoder::pages(commands).size(), 1);
        QVERIFY(m_screen.shoot(QStringLiteral("order-phone-sale-printed-phone-") + language.left(2)));
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
    }

    // The wide order screen reads the dashboard through core's DashboardStatus: its chips follow the
    // dashboard's branch and event, the event's name in the interface language, and the cart's drafts
    // link opens the dashboard's drafts tab.
    void theOrderScreenFollowsTheDashboard() {
        auto *home = kit::Registry::instance().find<HomeController>();
        QVERIFY(home);
        BranchModel shown;
        shown.id = home->activeBranchId().toLongLong();
        shown.storeName = home->activeBranchName();
        BranchModel north;
        north.id = 31;
        north.storeName = QStringLiteral("North Branch");
        EventModel fair;
        fair.id = QStringLiteral("9");
        fair.name = QStringLiteral("Winter Fair");
        fair.nameAr = QStringLiteral("معرض الشتاء");
        home->setEvents({fair});
        home->setActiveEventId(QStringLiteral("9"));
        testing_support::awaitTask(home->setActiveBranch(north));
        QTRY_COMPARE(m_screen.textOf("branchName"), QStringLiteral("North Branch"));
        QTRY_VERIFY(m_screen.shown("eventChip"));
        QVERIFY(m_screen.visibleTexts(item("eventChip")).contains(QStringLiteral("Winter Fair")));
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("ar_SA")));
        QTRY_VERIFY(m_screen.visibleTexts(item("eventChip")).contains(QStringLiteral("معرض الشتاء")));
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));

        click(item("draftOrdersLink"));
        QTRY_COMPARE(home->tabIndex(), 5);
        QTRY_VERIFY(m_screen.shown("tabletHistoryView"));
        QVERIFY(item("tabletHistoryView")->property("isDraft").toBool());
        home->changeTabIndex(0);
        home->setActiveEventId(QString());
        testing_support::awaitTask(home->setActiveBranch(shown));
        QTRY_VERIFY(m_screen.shown("tabletOrderView"));
        QTRY_VERIFY(!m_screen.shown("eventChip"));
    }

    void noQmlWarnings() {
        const QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

QTEST_MAIN(TestOrderPath)
#include "test_order_path.moc"
