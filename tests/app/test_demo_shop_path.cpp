#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/database/db_platform_service.h"
#include "core/services/scanned_barcode_handler.h"
#include "core/services/table_cart_access.h"
#include "core/widgets/app_utils.h"
#include "features/home/controller/home_controller.h"
#include "features/inventory/controller/image_choice.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/order/controller/order_controller.h"
#include "features/report/controller/report_controller.h"
#include "features/tables/controller/table_controller.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/app_screen.h"
#include "support/await_task.h"
#include "support/demo_shop.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/test_pictures.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

using testing_support::QuickScreen;
using Json = FakeBackOffice::Json;

namespace {

QString mobile(const char *endpoint) {
    return QStringLiteral("/pos/api/mobile/") + QLatin1String(endpoint);
}

// The open-file dialog answered with one picture file, as a user choosing it would.
class ChosenPicture final : public ImageFilePicker {
public:
    explicit ChosenPicture(QString path)
        : m_path(std::move(path)) {}
    QCoro::Task<std::optional<PickedFile>> pickImage() override {
        co_return PickedFile{m_path, std::nullopt, QStringLiteral("png")};
    }

private:
    QString m_path;
};

} // namespace

// The real program against the demo shop, as `bash scripts/run.sh` starts them: signed in through the
// screens, each flow a newcomer tries is taken through the real screens under the offscreen platform,
// and what the screens show afterwards is what the session did.
class TestDemoShopPath : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    std::unique_ptr<FakeBackOffice> m_office;
    std::unique_ptr<DemoShop> m_shop;
    FakeConnectivitySource m_network;
    testing_support::AppScreen m_screen;
    // The picture files chosen in the forms, kept as long as the program may show them.
    QTemporaryDir m_files;

    OrderController *order() {
        auto &registry = kit::Registry::instance();
        return registry.isRegistered<OrderController>() ? registry.find<OrderController>() : nullptr;
    }
    HomeController *home() { return kit::Registry::instance().find<HomeController>(); }

    QQuickItem *item(const QString &name, QQuickItem *within = nullptr) {
        return m_screen.item(name, within);
    }

    // A tap on a control still switched off (a form reading the back office, say) reaches nothing:
    // the cashier waits for it, and so does the tour.
    void click(QQuickItem *target) {
        QVERIFY(target);
        QTRY_VERIFY_WITH_TIMEOUT(target->isEnabled(), 10000);
        QVERIFY(m_screen.click(target));
    }

    void typeIn(QQuickItem *field, const QString &text) { QVERIFY(m_screen.typeInto(field, text)); }

    // The product's card scrolled into the window, as a cashier scrolls to it.
    QQuickItem *productCard(const QString &title) {
        if (QQuickItem *shown = m_screen.productCard(title))
            return shown;
        for (QQuickItem *card : m_screen.visibleItems(QStringLiteral("productCard"), item("productGrid")))
            if (card->property("title").toString() == title) {
                bringIntoView(card);
                break;
            }
        return m_screen.productCard(title);
    }

    // Taps the card's add button once the card stands in the window: the grid still moves while the
    // most-selling row arrives above it. A tap not made is tried again (with qWaitFor, which stops at the
    // first made; QTRY_VERIFY would tap once more to check), so nothing is tapped twice.
    bool tapAdd(const QString &title) {
        QQuickItem *card = productCard(title);
        return card && m_screen.click(m_screen.item(QStringLiteral("add_btn"), card));
    }

    QStringList cardTitles() {
        QStringList titles;
        for (auto *card : m_screen.visibleItems(QStringLiteral("productCard"), item("productGrid")))
            titles << card->property("title").toString();
        return titles;
    }

    QQuickItem *tile(const QString &kind, const char *property, const QString &value) {
        for (auto *found : m_screen.visibleItems(kind, item("checkoutPanel")))
            if (found->property(property).toString() == value)
                return found;
        return nullptr;
    }

    // The item scrolled into its list or form, so a tap reaches it as a finger would.
    void bringIntoView(QQuickItem *entry) { QVERIFY(m_screen.scrollIntoView(entry)); }

    // The shown item of that class holding that text, such as one of an open list's rows.
    QQuickItem *shownWithText(const char *className, const QString &text) {
        for (QQuickItem *each : QuickScreen::descendants(m_screen.window()->contentItem()))
            if (each->inherits(className) && each->isVisible() && each->property("text").toString() == text)
                return each;
        return nullptr;
    }

    QString amountOf(const QString &name, QQuickItem *within = nullptr) {
        QQuickItem *row = item(name, within);
        if (!row)
            return {};
        for (const char *property : {"amount", "value"})
            if (const QVariant amount = row->property(property); amount.isValid())
                return amount.toString();
        return m_screen.textOf(name, within);
    }

    void openTab(int tab) {
        home()->changeTabIndex(tab);
        QTRY_COMPARE(home()->tabIndex(), tab);
        QVERIFY(m_screen.settle());
    }

    // A product with add-ons through its form, every add-on ticked.
    void addWithEveryAddon(const QString &title) {
        QVERIFY(QTest::qWaitFor([&] { return tapAdd(title); }));
        QTRY_VERIFY(m_screen.shown("tabletAddonDialog"));
        QQuickItem *form = item("tabletAddonDialog");
        const auto extras = m_screen.visibleItems("addonChoiceRow", form);
        QVERIFY(extras.size() >= 2);
        for (QQuickItem *extra : extras)
            click(item("addonTick", extra));
        click(item("addonSubmitButton", form));
        QTRY_VERIFY(!m_screen.shown("tabletAddonDialog"));
    }

    void addPlain(const QString &title) {
        const int lines = order()->cartItems()->rowCount();
        QVERIFY(QTest::qWaitFor([&] { return tapAdd(title); }));
        QTRY_COMPARE(order()->cartItems()->rowCount(), lines + 1);
    }

    // Every cart edit has reached the back office: its cart holds what the screen shows.
    void awaitCartSynced() {
        QTRY_VERIFY_WITH_TIMEOUT(!order()->currentOrderId().isEmpty(), 10000);
        const qint64 id = order()->currentOrderId().toLongLong();
        QTRY_VERIFY_WITH_TIMEOUT(m_shop->orders().carts().contains(id) &&
                                     m_shop->orders().carts().at(id).lines.size() ==
                                         std::size_t(order()->cartItems()->rowCount()),
                                 10000);
    }

    void openCheckout() {
        click(item("placeOrderButton"));
        QTRY_VERIFY(m_screen.shown("checkoutPanel"));
    }

    void chooseTakeAway(const QString &staff) {
        QTRY_VERIFY(tile("sourceTile", "sourceName", "Take Away"));
        click(tile("sourceTile", "sourceName", "Take Away"));
        QTRY_VERIFY(m_screen.shown("takeAwayDetailsForm"));
        typeIn(item("takeAwayStaffField"), staff);
        click(item("takeAwayApplyButton"));
        QTRY_COMPARE_WITH_TIMEOUT(kit::Dialogs::instance().openCount(), 0, 15000);
    }

    // Cash for the whole amount, then Submit; the order is placed and the cart empties.
    qint64 payCashAndSubmit() {
        const std::size_t placedBefore = m_shop->orders().placedOrders().size();
        [&] {
            QTRY_VERIFY(tile("paymentTile", "methodName", "Cash"));
            click(tile("paymentTile", "methodName", "Cash"));
            QTRY_VERIFY(item("cashField", item("checkoutPanel")));
            typeIn(item("cashField", item("checkoutPanel")), QStringLiteral("50"));
            submit();
        }();
        if (QTest::currentTestFailed())
            return 0;
        [&] { QTRY_COMPARE(m_shop->orders().placedOrders().size(), placedBefore + 1); }();
        return m_shop->orders().placedOrders().empty() ? 0 : m_shop->orders().placedOrders().back();
    }

    void submit() {
        QQuickItem *button = item("submitButton", item("checkoutPanel"));
        QVERIFY(button);
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
        click(button);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("cartPanel"), 15000);
        QTRY_COMPARE(order()->cartCount(), 0);
    }

    // A juice parked as a draft at the back office, the cart empty again; its order, 0 when that failed.
    qint64 parkAJuice() {
        addPlain(QStringLiteral("Fresh Orange Juice"));
        awaitCartSynced();
        const qint64 draft = order()->currentOrderId().toLongLong();
        [&] {
            QVERIFY(m_shop->orders().carts().contains(draft));
            // The notice of a sale before stands over the cart's buttons until it goes.
            QTRY_VERIFY_WITH_TIMEOUT(!kit::Notices::instance().visible(), 20000);
            click(item("parkOrderButton"));
            QTRY_VERIFY_WITH_TIMEOUT(order()->cartCount() == 0, 15000);
            QTRY_COMPARE(m_shop->orders().carts().at(draft).isDraft, std::optional<int>(1));
            QVERIFY(!m_shop->orders().carts().at(draft).placed);
        }();
        return QTest::currentTestFailed() ? 0 : draft;
    }

    // The screen as it stands, shot in both forms and both languages; wide English again afterwards.
    void shootEveryForm(const QString &name) {
        const QList<std::tuple<QSize, QString, QString>> forms{
            {{1280, 800}, QStringLiteral("en_US"), QStringLiteral("wide-en")},
            {{1280, 800}, QStringLiteral("ar_SA"), QStringLiteral("wide-ar")},
            {{360, 690}, QStringLiteral("en_US"), QStringLiteral("phone-en")},
            {{360, 690}, QStringLiteral("ar_SA"), QStringLiteral("phone-ar")}};
        for (const auto &[size, language, tag] : forms) {
            QVERIFY(m_screen.setForm(size, language));
            QTest::qWait(500);
            QVERIFY(m_screen.shoot(name + QLatin1Char('-') + tag));
        }
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
        QTest::qWait(300);
    }

    // A picture file the open-file dialog hands over.
    QString pictureFile(const QString &name, const QColor &colour) {
        const QString path = m_files.filePath(name);
        const QByteArray png = testing_support::pngBytes({64, 48}, colour);
        QFile written(path);
        if (!written.open(QIODevice::WriteOnly) || written.write(png) != png.size())
            return {};
        return path;
    }

    // The cropper that follows a chosen picture, skipped.
    void skipCropping() {
        QTRY_VERIFY(!m_screen.visibleItems(QStringLiteral("skipButton")).isEmpty());
        QQuickItem *skip = m_screen.visibleItems(QStringLiteral("skipButton")).front();
        QTRY_VERIFY(skip->isEnabled());
        click(skip);
    }

    // The report's lines as its cards show them: group, then line name, to (quantity, amount).
    std::map<QString, std::map<QString, std::pair<QString, QString>>> reportShown() {
        std::map<QString, std::map<QString, std::pair<QString, QString>>> groups;
        for (QQuickItem *card :
             m_screen.visibleItems(QStringLiteral("reportGroupCard"), item("tabletReportView")))
            for (QQuickItem *line : m_screen.visibleItems(QStringLiteral("lineRow"), card))
                groups[m_screen.textOf(QStringLiteral("groupName"), card)]
                      [line->property("name").toString()] = {line->property("quantity").toString(),
                                                             line->property("amount").toString()};
        return groups;
    }

    // The tables tab's card of the table with that number.
    QQuickItem *tableCard(const QString &number) {
        for (QQuickItem *card : m_screen.visibleItems(QStringLiteral("tableCard")))
            if (card->property("label").toString().section(QLatin1Char(' '), -1) == number)
                return card;
        return nullptr;
    }

    // The table's bill opened from its card on the tables tab.
    void openBill(const QString &number) {
        openTab(11);
        QTRY_VERIFY_WITH_TIMEOUT(tableCard(number), 10000);
        bringIntoView(tableCard(number));
        click(item("tableCardViewBill", tableCard(number)));
        QTRY_VERIFY(m_screen.shown("tableCartSheet"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen.shown("sheetLoading"), 10000);
    }

    QStringList sheetLines() {
        QStringList names;
        for (QQuickItem *name :
             m_screen.visibleItems(QStringLiteral("sheetLineName"), item("tableCartSheet")))
            names << name->property("text").toString();
        return names;
    }

    TableCartAccess *tableCart() {
        return kit::Registry::instance().existingImplementation<TableCartAccess>();
    }

    // The chip in the cart's header naming the table, empty when the chip is hidden.
    QString cartChip(const QString &cart) {
        QQuickItem *chip = item("cartTableChip", item(cart));
        return chip && chip->isVisible() ? m_screen.textOf(QStringLiteral("cartTableChipText"), chip)
                                         : QString();
    }

    // The completed list's row of that order, once the list shows it.
    QQuickItem *historyRow(qint64 orderId) {
        for (QQuickItem *row : m_screen.visibleItems(QStringLiteral("historyRow")))
            if (m_screen.textOf(QStringLiteral("orderIdCell"), row) == QStringLiteral("#%1").arg(orderId))
                return row;
        return nullptr;
    }

private slots:
    void initTestCase() {
        m_log = std::make_unique<testing_support::LogCapture>();
        m_office = testing_support::startFakeBackOffice();
        m_shop = std::make_unique<DemoShop>(*m_office);
        QVERIFY(m_shop->open(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store")));
        // The addresses scripts/start.sh gives the program.
        qputenv("VALDRIN_WEBSITE_URL", m_office->baseUrl().toUtf8());
        qputenv("VALDRIN_MYMEMORY_URL", (m_office->baseUrl() + "/mymemory").toUtf8());
        qputenv("VALDRIN_LIBRETRANSLATE_URL", m_office->baseUrl().toUtf8());
        ConnectivitySource::setCurrent(&m_network);
        m_network.sendEvent({ConnectionKind::wifi});

        DbPlatformService::initialize();
        QVERIFY(m_screen.startProgram());
        QVERIFY(m_screen.resize({1280, 800}));
        QVERIFY(m_screen.signInTo(QStringLiteral("demo-cafe")));
        // The signed-in window in the wide form the flows are shot in.
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
        QTRY_VERIFY(order());
        QTRY_VERIFY_WITH_TIMEOUT(!order()->orderSources().isEmpty() && !order()->payModes().isEmpty(), 15000);
    }

    // Each flow starts on the order screen with nothing open, also after one that failed.
    void cleanup() {
        if (QTest::currentTestFailed())
            m_screen.shoot(QStringLiteral("demo-failed-") + QTest::currentTestFunction());
        // A flow that failed while shooting another form leaves it.
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
        if (m_screen.shown("tabletOrderDetailsView"))
            QVERIFY(m_screen.click(item("closeButton", item("tabletOrderDetailsView"))));
        QTRY_VERIFY(!m_screen.shown("tabletOrderDetailsView"));
        kit::Dialogs::instance().reset();
        openTab(0);
        QTRY_VERIFY(m_screen.shown("tabletOrderView"));
        if (m_screen.shown("checkoutPanel"))
            click(item("checkoutBack"));
        order()->clearCart();
        QTRY_COMPARE(order()->cartItems()->rowCount(), 0);
        // The closing dialogs' fading veils take no more taps.
        QTest::qWait(400);
        QVERIFY(m_screen.settle());
    }

    void cleanupTestCase() {
        kit::Dialogs::instance().reset();
        m_screen.close();
        ConnectivitySource::setCurrent(nullptr);
    }

    // An add-on line of quantity 2 counts its add-ons once: 2 x 1.750 + 0.250 + 0.300. The cart, the
    // checkout before and after the take-away details, and the placed order's details show that one
    // total, and the sale is listed at once under the completed orders.
    void aSaleWithAnAddonLineOfTwoShowsOneTotal() {
        addWithEveryAddon(QStringLiteral("Iced Latte"));
        QTRY_COMPARE(order()->cartItems()->rowCount(), 1);
        QTRY_VERIFY(m_screen.shown("cartLine") && item("cartLinePlus", item("cartLine")));
        QVERIFY(m_screen.settle());
        click(item("cartLinePlus", item("cartLine")));
        // One more of a line with add-ons may ask whether to repeat them.
        QTRY_VERIFY(m_screen.shown("repeatLastButton") || order()->cartItems()->at(0).cartQuantity == 2);
        if (m_screen.shown("repeatLastButton"))
            click(item("repeatLastButton"));
        QTRY_COMPARE(order()->cartItems()->at(0).cartQuantity, 2);
        awaitCartSynced();
        const QString total = amountOf(QStringLiteral("totalRow"), item("cartPanel"));
        QVERIFY2(total.contains(QStringLiteral("4.050")), qPrintable(total));
        QVERIFY(m_screen.shoot(QStringLiteral("demo-cart-addon-line-wide-en")));

        openCheckout();
        QTRY_COMPARE(m_screen.textOf(QStringLiteral("amountToPay"), item("checkoutPanel")), total);
        chooseTakeAway(QStringLiteral("Sara"));
        // The details reload the cart from the back office, which counts it as the client does.
        QTRY_VERIFY(!m_office->requests(mobile("applystaffdetails")).isEmpty());
        QTest::qWait(300);
        QCOMPARE(m_screen.textOf(QStringLiteral("amountToPay"), item("checkoutPanel")), total);
        QVERIFY(m_screen.shoot(QStringLiteral("demo-checkout-addon-line-wide-en")));
        const qint64 placed = payCashAndSubmit();
        QVERIFY(placed > 0);
        QCOMPARE(m_shop->orders().carts().at(placed).amountToBePaid, 4.05);

        openTab(1);
        QTRY_VERIFY_WITH_TIMEOUT(historyRow(placed), 10000);
        QVERIFY(m_screen.shoot(QStringLiteral("demo-history-new-sale-wide-en")));
        click(item("viewButton", historyRow(placed)));
        QTRY_VERIFY(m_screen.shown("tabletOrderDetailsView"));
        QTRY_COMPARE(m_screen.textOf(QStringLiteral("detailsOrderId")).contains(QString::number(placed)),
                     true);
        QTRY_VERIFY(amountOf(QStringLiteral("totalRow"), item("tabletOrderDetailsView")).contains("4.050"));
        QVERIFY(m_screen.shoot(QStringLiteral("demo-order-details-wide-en")));
        shootEveryForm(QStringLiteral("demo-order-details"));
        // Narrowed to a phone's width, each line's amounts stay inside their card, in either direction.
        for (const QString &language : {QStringLiteral("en_US"), QStringLiteral("ar_SA")}) {
            QVERIFY(m_screen.setForm({360, 690}, language));
            for (QQuickItem *card : m_screen.visibleItems(QStringLiteral("orderItemCard"))) {
                const QRectF inside = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
                for (const QString &part : {QStringLiteral("amountText"), QStringLiteral("amountCurrency")})
                    for (QQuickItem *text : m_screen.visibleItems(part, card)) {
                        const QRectF drawn = text->mapRectToScene(
                            QRectF(0, 0, text->property("implicitWidth").toReal(), text->height()));
                        QVERIFY2(inside.contains(drawn),
                                 qPrintable(language + QLatin1Char(' ') + text->property("text").toString()));
                    }
            }
        }
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
    }

    // Typed into the top bar, the search is the back office's.
    void aSearchFindsLatte() {
        QQuickItem *field = item("topBarSearchField");
        QVERIFY(field);
        click(field);
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        // The last key on the program's own clock, so the search pause it starts runs out.
        m_screen.typeAtPersonsPace(QStringLiteral("latt"));
        m_screen.type(QStringLiteral("e"));
        QTRY_COMPARE(order()->searchQuery(), QStringLiteral("latte"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_office->requests(mobile("fetch-products")).isEmpty() &&
                                     m_office->lastRequest(mobile("fetch-products"))
                                             ->query.queryItemValue(QStringLiteral("search")) == "latte",
                                 10000);
        QTRY_COMPARE_WITH_TIMEOUT(cardTitles(), QStringList{QStringLiteral("Iced Latte")}, 10000);
        shootEveryForm(QStringLiteral("demo-search-latte"));
        order()->setSearchQuery(QString());
        order()->searchProducts(QString());
        QTRY_VERIFY_WITH_TIMEOUT(cardTitles().size() > 1, 10000);
    }

    // The back office keeps the discount and the delivery charge: the cart read after each Apply
    // still carries them, and so does the placed order.
    void aDiscountAndADeliveryChargeStayAfterApply() {
        addPlain(QStringLiteral("Fresh Orange Juice"));
        awaitCartSynced();
        openCheckout();
        QTRY_VERIFY(tile("sourceTile", "sourceName", "Delivery"));
        click(tile("sourceTile", "sourceName", "Delivery"));
        QTRY_VERIFY(m_screen.shown("deliveryDetailsForm"));
        typeIn(item("deliveryAddressField"), QStringLiteral("Block 4, Street 12"));
        typeIn(item("deliveryChargeField"), QStringLiteral("0.500"));
        click(item("deliveryConfirmButton"));
        QTRY_COMPARE_WITH_TIMEOUT(kit::Dialogs::instance().openCount(), 0, 15000);
        QTRY_COMPARE(order()->deliveryCharge(), 0.5);

        click(item("discountButton", item("checkoutPanel")));
        QTRY_VERIFY(m_screen.shown("discountForm"));
        click(item("amountTypeButton"));
        typeIn(item("discountValueField"), QStringLiteral("0.250"));
        click(item("discountApplyButton"));
        QTRY_COMPARE_WITH_TIMEOUT(kit::Dialogs::instance().openCount(), 0, 15000);
        QTRY_COMPARE(order()->discountAmount(), 0.25);
        // The next read of the cart is the back office's word on both.
        const int loadsBefore = int(m_office->requests(mobile("loadcart")).size());
        QTRY_VERIFY_WITH_TIMEOUT(int(m_office->requests(mobile("loadcart")).size()) > loadsBefore ||
                                     !m_office->requests(mobile("get-discount")).isEmpty(),
                                 5000);
        QTest::qWait(500);
        QCOMPARE(order()->discountAmount(), 0.25);
        QCOMPARE(order()->deliveryCharge(), 0.5);
        QTRY_VERIFY(m_screen.shown("checkoutDiscountRow"));
        QTRY_VERIFY(m_screen.shown("checkoutDeliveryRow"));
        // 1.250 - 0.250 + 0.500
        QTRY_VERIFY2(m_screen.textOf(QStringLiteral("amountToPay"), item("checkoutPanel")).contains("1.500"),
                     qPrintable(m_screen.textOf(QStringLiteral("amountToPay"), item("checkoutPanel"))));
        shootEveryForm(QStringLiteral("demo-checkout-discount-delivery"));
        QTRY_VERIFY(m_screen.shown("checkoutPanel"));
        const qint64 placed = payCashAndSubmit();
        QVERIFY(placed > 0);
        const auto &cart = m_shop->orders().carts().at(placed);
        QVERIFY(cart.discount && cart.deliveryAmount);
        QCOMPARE(cart.discount->toDouble(), 0.25);
        QCOMPARE(cart.deliveryAmount->toDouble(), 0.5);
        QCOMPARE(cart.amountToBePaid, 1.5);
    }

    // The demo's Split Pay divides the total between Cash and Card.
    void aSplitCashAndCardIsPlaced() {
        addPlain(QStringLiteral("Fresh Orange Juice"));
        awaitCartSynced();
        openCheckout();
        chooseTakeAway(QStringLiteral("Omar"));
        QTRY_VERIFY(tile("paymentTile", "methodName", "Split Pay"));
        click(tile("paymentTile", "methodName", "Split Pay"));
        QTRY_VERIFY(m_screen.shown("splitPaymentForm"));
        QQuickItem *cash = nullptr;
        QQuickItem *card = nullptr;
        for (QQuickItem *row : m_screen.visibleItems(QStringLiteral("splitPaymentRow"))) {
            const QString name = m_screen.textOf(QStringLiteral("splitMethodName"), row);
            if (name == QStringLiteral("Cash"))
                cash = item("splitAmountField", row);
            if (name == QStringLiteral("Card"))
                card = item("splitAmountField", row);
        }
        QVERIFY(cash && card);
        // Of 1.250
        typeIn(cash, QStringLiteral("1"));
        typeIn(card, QStringLiteral("0.25"));
        shootEveryForm(QStringLiteral("demo-split-cash-card"));
        QTRY_VERIFY(m_screen.shown("splitPaymentForm"));
        click(item("splitApplyButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_office->requests(mobile("applypaymethod")).isEmpty(), 10000);
        QTRY_COMPARE(kit::Dialogs::instance().openCount(), 0);
        const std::size_t placedBefore = m_shop->orders().placedOrders().size();
        submit();
        QTRY_COMPARE(m_shop->orders().placedOrders().size(), placedBefore + 1);
        const auto &cart = m_shop->orders().carts().at(m_shop->orders().placedOrders().back());
        QCOMPARE(cart.splits.size(), std::size_t(1));
        QCOMPARE(cart.splits.front().value("cash", Json()).get<double>(), 1.0);
        QCOMPARE(cart.splits.front().value("card", Json()).get<double>(), 0.25);
    }

    // The sales report is the session's: its total counts the fixture's eight orders and the three
    // sales made above.
    void theSalesReportCountsTheSessionsSales() {
        openTab(2);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("reportGroupCard"), 10000);
        QStringList texts;
        QTRY_VERIFY_WITH_TIMEOUT((texts = m_screen.visibleTexts(item("tabletReportView"))).contains("Split"),
                                 10000);
        const int total = int(texts.indexOf(QStringLiteral("Total")));
        QVERIFY2(total >= 0 && total + 1 < texts.size(), qPrintable(texts.join('|')));
        QCOMPARE(texts.at(total + 1), QStringLiteral("11"));
        shootEveryForm(QStringLiteral("demo-sales-report"));
        openTab(0);
    }

    // A take-away sale paid in cash is listed under Take Away in the history, and the report counts it
    // once, under Cash, its Sales Summary and Order Sources coming to one total.
    void aTakeAwaySaleIsListedAsSuchAndCountedOnceUnderItsPayMode() {
        openTab(2);
        auto *report = kit::Registry::instance().find<ReportController>();
        QVERIFY(report);
        QTRY_VERIFY_WITH_TIMEOUT(reportShown().contains(QStringLiteral("Sales Summary")), 10000);
        const auto before = reportShown();
        const qint64 cashBefore =
            before.at(QStringLiteral("Sales Summary")).at(QStringLiteral("Cash")).first.toLongLong();
        openTab(0);
        QTRY_VERIFY(m_screen.shown("tabletOrderView"));
        // The report's fading veil takes no more taps.
        QTest::qWait(400);
        QVERIFY(m_screen.settle());

        addPlain(QStringLiteral("Fresh Orange Juice"));
        awaitCartSynced();
        openCheckout();
        chooseTakeAway(QStringLiteral("Lina"));
        const qint64 placed = payCashAndSubmit();
        QVERIFY(placed > 0);

        openTab(1);
        QTRY_VERIFY_WITH_TIMEOUT(historyRow(placed), 10000);
        QCOMPARE(m_screen.textOf(QStringLiteral("orderByCell"), historyRow(placed)),
                 QStringLiteral("Take Away"));
        shootEveryForm(QStringLiteral("demo-history-take-away"));

        openTab(2);
        report->fetchReports();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const auto shown = reportShown();
                return shown.contains(QStringLiteral("Sales Summary")) &&
                       shown.at(QStringLiteral("Sales Summary")).contains(QStringLiteral("Cash")) &&
                       shown.at(QStringLiteral("Sales Summary"))
                               .at(QStringLiteral("Cash"))
                               .first.toLongLong() == cashBefore + 1;
            }(),
            10000);
        const auto after = reportShown();
        const auto &summary = after.at(QStringLiteral("Sales Summary"));
        for (const auto &[name, line] : summary)
            if (name != QStringLiteral("Cash") && before.at(QStringLiteral("Sales Summary")).contains(name) &&
                name != QStringLiteral("Total"))
                QCOMPARE(line, before.at(QStringLiteral("Sales Summary")).at(name));
        QCOMPARE(after.at(QStringLiteral("Order Sources")).at(QStringLiteral("Total")),
                 summary.at(QStringLiteral("Total")));
        shootEveryForm(QStringLiteral("demo-report-take-away"));
        openTab(0);
    }

    // The dining room: tables in every state; the customer's QR order on table 2 is accepted for the
    // first of the staff, and the table shows its bill open from then on.
    void theTablesShowTheirStatesAndAQrOrderIsAccepted() {
        openTab(11);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.visibleItems(QStringLiteral("tableCard")).size() == 6, 10000);
        QSet<int> flags;
        QQuickItem *waiting = nullptr;
        for (QQuickItem *card : m_screen.visibleItems(QStringLiteral("tableCard"))) {
            flags << card->property("flag").toInt();
            if (card->property("orderId").toString() == QStringLiteral("7101"))
                waiting = card;
        }
        QCOMPARE(flags, (QSet<int>{0, 1, 2, 3, 4}));
        QVERIFY(waiting);
        QCOMPARE(waiting->property("flag").toInt(), 2);
        QVERIFY(m_screen.shoot(QStringLiteral("demo-tables-wide-en")));
        click(item("tableCardAccept", waiting));
        QTRY_VERIFY(m_screen.shown("acceptOrderDialog"));
        QTRY_VERIFY_WITH_TIMEOUT(item("acceptButton")->isEnabled(), 10000);
        QVERIFY(m_screen.shoot(QStringLiteral("demo-tables-accept-wide-en")));
        click(item("acceptButton"));
        QTRY_VERIFY(!m_screen.shown("acceptOrderDialog"));
        QCOMPARE(m_shop->tables().tables().at(1).flag, 3);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QQuickItem *card : m_screen.visibleItems(QStringLiteral("tableCard")))
                    if (card->property("orderId").toString() == QStringLiteral("7101"))
                        return card->property("flag").toInt() == 3;
                return false;
            }(),
            15000);
        shootEveryForm(QStringLiteral("demo-tables-accepted"));
        // On a phone's narrow cards the waiter and the order still stand above the actions.
        QVERIFY(m_screen.setForm({360, 690}, QStringLiteral("en_US")));
        QTRY_VERIFY(!m_screen.visibleItems(QStringLiteral("tableCard")).isEmpty());
        for (QQuickItem *card : m_screen.visibleItems(QStringLiteral("tableCard"))) {
            const qreal actionsTop = item("tableCardActions", card)->mapToScene(QPointF()).y();
            for (QQuickItem *chip : item("tableCardChips", card)->childItems())
                if (chip->isVisible())
                    QVERIFY2(chip->mapToScene(QPointF(0, chip->height())).y() <= actionsTop,
                             qPrintable(card->property("label").toString()));
        }
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
        openTab(0);
    }

    // The QR "Scan & Book" page from the tables overview: the code of the free table 6 finds it, and
    // booking assigns it to the signed-in user, books it at the back office and prefills the order.
    void theQrPageBooksAFreeTable() {
        openTab(11);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.visibleItems(QStringLiteral("tableCard")).size() == 6, 10000);
        click(item("tableQrButton"));
        QTRY_VERIFY(m_screen.shown("qrTableBookView"));
        typeIn(item("qrCodeField"), QStringLiteral(" TBL6 "));
        click(item("qrCheck"));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("qrBook"), 10000);
        QVERIFY(!m_office->requests(mobile("check-table-by-qr/TBL6")).isEmpty());
        QCOMPARE(item("qrCodeField")->property("text").toString(), QStringLiteral("TBL6"));
        QCOMPARE(m_screen.textOf(QStringLiteral("qrTableName")), QStringLiteral("6"));
        QCOMPARE(m_screen.textOf(QStringLiteral("qrStateTitle")), QStringLiteral("Table is Available"));
        shootEveryForm(QStringLiteral("demo-qr-table-available"));
        QTRY_VERIFY(m_screen.shown("qrBook"));
        click(item("qrBook"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen.shown("qrTableBookView"), 10000);
        QCOMPARE(m_shop->tables().tables().at(5).flag, 1);
        QCOMPARE(m_shop->tables().tables().at(5).staffName, QStringLiteral("cashier"));
        QCOMPARE(order()->tableNumber(), QStringLiteral("6"));
        QCOMPARE(order()->staffName(), QStringLiteral("cashier"));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QQuickItem *card : m_screen.visibleItems(QStringLiteral("tableCard")))
                    if (card->property("label").toString().endsWith(QLatin1Char('6')))
                        return card->property("flag").toInt() == 1;
                return false;
            }(),
            15000);
        shootEveryForm(QStringLiteral("demo-qr-table-booked"));
        openTab(0);
    }

    // Add Items on a table's bill: the search finds the catalogue's latte, its add-on is ticked, and
    // the bill lists it after its two lines, at the back office as on the sheet.
    void anItemAddedToATableFromItsSheetsSearch() {
        openBill(QStringLiteral("3"));
        QTRY_COMPARE(sheetLines(), (QStringList{QStringLiteral("Iced Latte"), QStringLiteral("Date Cake")}));
        click(item("sheetAddItems"));
        QTRY_VERIFY(m_screen.shown("addTableItemDialog"));
        typeIn(item("addItemSearchField"), QStringLiteral("latte"));
        QTRY_COMPARE(item("addItemSearchField")->property("text").toString(), QStringLiteral("latte"));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.visibleItems(QStringLiteral("addItemHit")).size() == 1, 10000);
        QTRY_COMPARE(m_office->lastRequest(mobile("search-items"))
                         ->query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded),
                     QStringLiteral("latte"));
        shootEveryForm(QStringLiteral("demo-table-item-search"));
        QTRY_VERIFY(m_screen.shown("addTableItemDialog"));
        click(m_screen.visibleItems(QStringLiteral("addItemHit")).front());
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("addItemOption")).size(), 2);
        // Oat milk
        click(m_screen.visibleItems(QStringLiteral("addItemOption")).front());
        QTRY_VERIFY(m_screen.textOf(QStringLiteral("addItemTotal")).contains(QStringLiteral("2.000")));
        shootEveryForm(QStringLiteral("demo-table-item-addon"));
        QTRY_VERIFY(m_screen.shown("addTableItemDialog"));
        click(item("addItemSubmit"));
        QTRY_COMPARE_WITH_TIMEOUT(kit::Dialogs::instance().openCount(), 0, 10000);

        const auto &bill = m_shop->orders().carts().at(7102).lines;
        QCOMPARE(bill.size(), std::size_t(3));
        QCOMPARE(bill.back().productId, qint64(103));
        QCOMPARE(bill.back().addonIds, QStringLiteral("11"));
        openBill(QStringLiteral("3"));
        QTRY_COMPARE(sheetLines(), (QStringList{QStringLiteral("Iced Latte"), QStringLiteral("Date Cake"),
                                                QStringLiteral("Iced Latte")}));
        // 1.750 + 2 x 1.000 + 1.750 + 0.250
        QTRY_VERIFY2(amountOf(QStringLiteral("sheetAmount_total")).contains(QStringLiteral("5.750")),
                     qPrintable(amountOf(QStringLiteral("sheetAmount_total"))));
        shootEveryForm(QStringLiteral("demo-table-item-added"));
        QTRY_VERIFY(m_screen.shown("tableCartSheet"));
        click(item("sheetClose"));
        QTRY_VERIFY(!m_screen.shown("tableCartSheet"));
    }

    // View Bill, then Checkout: the table's three teas are in the cart and at the checkout, ready to
    // pay; paid once, the order is completed and the table free.
    void aTablesBillOpenedAndPaidFromItsSheet() {
        QVERIFY(m_office->requests(mobile("orderaction/7103")).isEmpty());
        openBill(QStringLiteral("5"));
        QTRY_COMPARE(sheetLines(), QStringList{QStringLiteral("Black Tea")});
        QCOMPARE(m_screen.textOf(QStringLiteral("sheetLineQuantity")), QStringLiteral("3x"));
        QTRY_VERIFY(amountOf(QStringLiteral("sheetAmount_total")).contains(QStringLiteral("1.500")));
        shootEveryForm(QStringLiteral("demo-table-bill"));
        QTRY_VERIFY(m_screen.shown("tableCartSheet"));
        click(item("sheetCheckout"));
        QTRY_COMPARE_WITH_TIMEOUT(home()->tabIndex(), 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("checkoutPanel"), 10000);
        QCOMPARE(order()->currentOrderId(), QStringLiteral("7103"));
        QTRY_COMPARE(order()->cartItems()->rowCount(), 1);
        QCOMPARE(order()->cartItems()->at(0).title, QStringLiteral("Black Tea"));
        QCOMPARE(order()->cartItems()->at(0).cartQuantity, 3);
        QQuickItem *panel = item("checkoutPanel");
        QTRY_VERIFY2(m_screen.textOf(QStringLiteral("amountToPay"), panel).contains(QStringLiteral("1.500")),
                     qPrintable(m_screen.textOf(QStringLiteral("amountToPay"), panel)));
        QCOMPARE(amountOf(QStringLiteral("totalQuantityRow"), panel), QStringLiteral("3"));
        QVERIFY(m_screen.shown("tableOrderSection"));
        QVERIFY(!m_screen.shown("sourceGrid"));
        // The phone's checkout of a table's bill is shot in the flow that follows.
        QVERIFY(m_screen.shoot(QStringLiteral("demo-table-bill-checkout-wide-en")));
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("ar_SA")));
        QTest::qWait(300);
        QVERIFY(m_screen.shoot(QStringLiteral("demo-table-bill-checkout-wide-ar")));
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
        QTRY_VERIFY(m_screen.shown("checkoutPanel"));

        QCOMPARE(payCashAndSubmit(), qint64(7103));
        QTRY_COMPARE_WITH_TIMEOUT(m_shop->tables().tables().at(4).flag, qint64(0), 10000);
        QCOMPARE(m_office->requests(mobile("orderaction/7103")).size(), 1);
        openTab(11);
        QTRY_VERIFY_WITH_TIMEOUT(tableCard(QStringLiteral("5")) &&
                                     tableCard(QStringLiteral("5"))->property("flag").toInt() == 0,
                                 15000);
        QVERIFY(tableCard(QStringLiteral("5"))->property("orderId").toString().isEmpty());
        QCOMPARE(m_office->requests(mobile("orderaction/7103")).size(), 1);
        shootEveryForm(QStringLiteral("demo-table-bill-paid"));
        openTab(0);
    }

    // A table's checkout, on the phone, left unpaid: the cart is the table's order and says so in its
    // header, in both carts. A walk-in draft restored in its place is offered every order source and
    // is paid, and the table keeps its bill.
    void aWalkInAfterATablesCheckoutLeavesTheTablesBill() {
        const qint64 walkIn = parkAJuice();
        QVERIFY(walkIn > 0);

        QVERIFY(m_screen.setForm({360, 690}, QStringLiteral("en_US")));
        openBill(QStringLiteral("3"));
        QTRY_COMPARE(sheetLines().size(), 3);
        click(item("sheetCheckout"));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("mobileCheckoutView"), 10000);
        QCOMPARE(order()->currentOrderId(), QStringLiteral("7102"));
        QTRY_COMPARE(order()->cartItems()->rowCount(), 3);
        QTRY_VERIFY(m_screen.textOf(QStringLiteral("amountToPay"), item("checkoutPanel")).contains("5.750"));
        QVERIFY(m_screen.shown("tableOrderSection"));
        QVERIFY(!m_screen.shown("sourceGrid"));
        QTest::qWait(300);
        QVERIFY(m_screen.shoot(QStringLiteral("demo-table-bill-checkout-phone-en")));
        QVERIFY(m_screen.setForm({360, 690}, QStringLiteral("ar_SA")));
        QTest::qWait(300);
        QVERIFY(m_screen.shoot(QStringLiteral("demo-table-bill-checkout-phone-ar")));
        QVERIFY(m_screen.setForm({360, 690}, QStringLiteral("en_US")));
        // Back from the checkout is the phone's cart, and back from there the order screen.
        click(item("checkoutBack"));
        QTRY_VERIFY(m_screen.shown("mobileCartView"));
        click(item("cartBackButton"));
        QTRY_VERIFY(!m_screen.shown("mobileCartView"));
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
        openTab(0);
        QTRY_VERIFY(m_screen.shown("cartPanel"));
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("cartLine"), item("cartPanel")).size(), 3);
        QVERIFY(tableCart()->handedOverTable());

        const auto tableLabel = [] {
            return kit::Translator::instance().text(QStringLiteral("table_number")) + QStringLiteral(" 3");
        };
        for (const QString &language : {QStringLiteral("en_US"), QStringLiteral("ar_SA")}) {
            const QString tag = language.left(2);
            QVERIFY(m_screen.setForm({1280, 800}, language));
            QTRY_COMPARE(cartChip(QStringLiteral("cartPanel")), tableLabel());
            QTest::qWait(300);
            QVERIFY(m_screen.shoot(QStringLiteral("demo-table-cart-chip-wide-") + tag));
            QVERIFY(m_screen.setForm({360, 690}, language));
            QTRY_VERIFY_WITH_TIMEOUT(!kit::Notices::instance().visible(), 20000);
            QTRY_VERIFY(m_screen.shown("floatingOrderBar"));
            click(item("floatingOrderBar"));
            QTRY_VERIFY(m_screen.shown("mobileCartView"));
            QTRY_COMPARE(cartChip(QStringLiteral("mobileCartView")), tableLabel());
            // The chip stands beside the order number, inside the bar, clear of the centred title.
            const auto area = [](QQuickItem *part) {
                return part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
            };
            const QRectF heading = area(item("mobileCartTitle"));
            const QRectF title = area(item("mobileOrderTitle"));
            const QRectF chip = area(item("cartTableChip", item("mobileCartView")));
            QVERIFY(!title.intersects(chip));
            QVERIFY(!heading.intersects(title) && !heading.intersects(chip));
            QVERIFY(QRectF(0, 0, 360, 690).contains(chip));
            QTest::qWait(300);
            QVERIFY(m_screen.shoot(QStringLiteral("demo-table-cart-chip-phone-") + tag));
            click(item("cartBackButton"));
            QTRY_VERIFY(!m_screen.shown("mobileCartView"));
        }
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));

        openTab(5);
        QTRY_VERIFY_WITH_TIMEOUT(historyRow(walkIn), 10000);
        click(item("restoreButton", historyRow(walkIn)));
        QTRY_VERIFY(m_screen.shown("restorePrompt"));
        click(item("restoreButton", item("restorePrompt")));
        QTRY_COMPARE_WITH_TIMEOUT(home()->tabIndex(), 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(order()->currentOrderId(), QString::number(walkIn), 10000);
        QTRY_COMPARE(order()->cartItems()->rowCount(), 1);
        QVERIFY(!tableCart()->handedOverTable());
        QCOMPARE(order()->tableNumber(), QString());
        QTRY_COMPARE(cartChip(QStringLiteral("cartPanel")), QString());

        openCheckout();
        QTRY_VERIFY(m_screen.shown("sourceGrid"));
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("sourceTile"), item("checkoutPanel")).size(),
                     order()->orderSources().size());
        shootEveryForm(QStringLiteral("demo-walk-in-after-table-checkout"));
        QTRY_VERIFY(m_screen.shown("checkoutPanel"));
        chooseTakeAway(QStringLiteral("Lina"));
        QCOMPARE(payCashAndSubmit(), walkIn);
        QTest::qWait(500);
        QVERIFY(m_office->requests(mobile("orderaction/7102")).isEmpty());
        const DemoTables::Table &table = m_shop->tables().tables().at(2);
        QCOMPARE(table.flag, qint64(3));
        QCOMPARE(table.orderId, QStringLiteral("7102"));
        QVERIFY(!m_shop->orders().carts().at(7102).placed);
    }

    // The back office no longer has the table's order when Checkout is pressed: the cashier is told
    // so, in either language and form, and nothing is handed over: no checkout, no table waiting to
    // be freed, the cart as it was.
    void aTablesBillTheBackOfficeLostIsNotHandedOver() {
        const QList<std::tuple<QSize, QString, QString>> forms{
            {{1280, 800}, QStringLiteral("en_US"), QStringLiteral("wide-en")},
            {{1280, 800}, QStringLiteral("ar_SA"), QStringLiteral("wide-ar")},
            {{360, 690}, QStringLiteral("en_US"), QStringLiteral("phone-en")},
            {{360, 690}, QStringLiteral("ar_SA"), QStringLiteral("phone-ar")}};
        bool first = true;
        for (const auto &[size, language, tag] : forms) {
            QVERIFY(m_screen.setForm(size, language));
            QTRY_VERIFY_WITH_TIMEOUT(!kit::Notices::instance().visible(), 20000);
            kit::Notices::instance().reset();
            openBill(QStringLiteral("3"));
            if (first) {
                // Read by the sheet, then gone from the back office.
                QTRY_COMPARE(sheetLines().size(), 3);
                m_shop->orders().deleteCart(7102);
                first = false;
            }
            const int reads = int(m_office->requests(mobile("loadcart")).size());
            click(item("sheetCheckout"));
            const QString told = kit::Translator::instance().text(
                QStringLiteral("table_order_unknown"), {{QStringLiteral("order"), QStringLiteral("7102")}});
            QTRY_VERIFY_WITH_TIMEOUT(kit::Notices::instance().message() == told, 10000);
            QVERIFY(int(m_office->requests(mobile("loadcart")).size()) > reads);
            QVERIFY(!told.contains(QStringLiteral("@order")));
            QCOMPARE(home()->tabIndex(), 11);
            QVERIFY(!m_screen.shown("checkoutPanel"));
            QVERIFY(!m_screen.shown("mobileCheckoutView"));
            QVERIFY(!tableCart()->handedOverTable());
            QCOMPARE(order()->currentOrderId(), QString());
            QCOMPARE(order()->tableNumber(), QString());
            QCOMPARE(order()->cartItems()->rowCount(), 0);
            QTest::qWait(300);
            QVERIFY(m_screen.shoot(QStringLiteral("demo-table-bill-unknown-") + tag));
        }
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
        openTab(0);
    }

    // A category saved through the inventory form joins the category list.
    void aSavedCategoryIsListed() {
        const QString picture = pictureFile(QStringLiteral("desserts.png"), QColor("#DB2777"));
        QVERIFY(!picture.isEmpty());
        auto *inventory = kit::Registry::instance().find<InventoryController>();
        QVERIFY(inventory);
        inventory->setImageFilePicker(std::make_unique<ChosenPicture>(picture));

        openTab(9);
        QTRY_VERIFY(m_screen.shown("addEditCategoryView"));
        typeIn(item("categoryNameField"), QStringLiteral("Desserts"));
        click(item("categoryTranslate"));
        QTRY_COMPARE(m_screen.item(QStringLiteral("categoryNameArField"))->property("text").toString(),
                     QStringLiteral("حلويات"));
        click(item("categoryDropZone"));
        skipCropping();
        QTRY_VERIFY(m_screen.shown("categoryPreview"));
        bringIntoView(item("saveCategoryButton"));
        click(item("saveCategoryButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_office->requests(mobile("category/save")).isEmpty(), 10000);
        const auto listed = [&] {
            return std::any_of(m_shop->categories().begin(), m_shop->categories().end(),
                               [](const Json &c) { return c.value("name", Json()) == Json("Desserts"); });
        };
        QTRY_VERIFY(listed());
        openTab(8);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QQuickItem *card : m_screen.visibleItems(QStringLiteral("categoryCard")))
                    if (card->property("name").toString() == QStringLiteral("Desserts"))
                        return card->property("nameAr").toString() == QStringLiteral("حلويات");
                return false;
            }(),
            10000);
        shootEveryForm(QStringLiteral("demo-category-added"));
        openTab(0);
    }

    // A cart parked as a draft is listed among the drafts; restored, its lines come back into the
    // cart from the back office, and paid, it is listed among the completed orders.
    void aDraftIsRestoredIntoTheCart() {
        const qint64 draft = parkAJuice();
        QVERIFY(draft > 0);

        openTab(5);
        QTRY_VERIFY_WITH_TIMEOUT(historyRow(draft), 10000);
        shootEveryForm(QStringLiteral("demo-drafts"));
        QTRY_VERIFY(historyRow(draft));
        click(item("restoreButton", historyRow(draft)));
        QTRY_VERIFY(m_screen.shown("restorePrompt"));
        QVERIFY(m_screen.shoot(QStringLiteral("demo-draft-restore-prompt-wide-en")));
        click(item("restoreButton", item("restorePrompt")));
        QTRY_COMPARE_WITH_TIMEOUT(home()->tabIndex(), 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(order()->cartItems()->rowCount(), 1, 10000);
        QCOMPARE(order()->currentOrderId(), QString::number(draft));
        QCOMPARE(order()->cartItems()->at(0).title, QStringLiteral("Fresh Orange Juice"));
        QTRY_VERIFY(m_screen.shown("cartLine"));
        shootEveryForm(QStringLiteral("demo-draft-restored"));

        openCheckout();
        chooseTakeAway(QStringLiteral("Lina"));
        QCOMPARE(payCashAndSubmit(), draft);
        openTab(1);
        QTRY_VERIFY_WITH_TIMEOUT(historyRow(draft), 10000);
    }

    // A product saved through the inventory form with a picture joins the product list, its picture
    // served by the demo shop.
    void aNewProductWithAPictureAppearsInTheProductList() {
        const QString picture = m_files.filePath(QStringLiteral("mint-tea.png"));
        const QByteArray png = testing_support::pngBytes({64, 48}, QColor("#059669"));
        QFile written(picture);
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(png) == png.size());
        written.close();
        auto *inventory = kit::Registry::instance().find<InventoryController>();
        QVERIFY(inventory);
        inventory->setImageFilePicker(std::make_unique<ChosenPicture>(picture));

        openTab(7);
        QTRY_VERIFY(!m_screen.visibleItems(QStringLiteral("addEditProductView")).isEmpty());
        typeIn(m_screen.visibleItems(QStringLiteral("productNameField")).value(0),
               QStringLiteral("Mint Tea"));
        typeIn(m_screen.visibleItems(QStringLiteral("productPriceField")).value(0), QStringLiteral("0.900"));
        QList<QQuickItem *> links = m_screen.visibleItems(QStringLiteral("translateLink"));
        QVERIFY(!links.isEmpty());
        std::sort(links.begin(), links.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        click(links.front());
        QTRY_COMPARE(inventory->titleArController()->text(), QStringLiteral("شاي بالنعناع"));
        typeIn(m_screen.visibleItems(QStringLiteral("productDescriptionField")).value(0),
               QStringLiteral("Mint leaves steeped in green tea"));
        click(links.at(1));
        QTRY_COMPARE(inventory->descriptionArController()->text(),
                     QStringLiteral("أوراق النعناع منقوعة في الشاي الأخضر"));
        bringIntoView(m_screen.visibleItems(QStringLiteral("productCategoryChoice")).value(0));
        click(m_screen.visibleItems(QStringLiteral("productCategoryChoice")).value(0));
        QTRY_VERIFY(shownWithText("QQuickItemDelegate", QStringLiteral("Hot Drinks")));
        click(shownWithText("QQuickItemDelegate", QStringLiteral("Hot Drinks")));
        QTRY_COMPARE(inventory->selectedCategoryId(), std::optional<qint64>(1));
        bringIntoView(m_screen.visibleItems(QStringLiteral("choosePicture")).value(0));
        click(m_screen.visibleItems(QStringLiteral("choosePicture")).value(0));
        QTRY_VERIFY(!m_screen.visibleItems(QStringLiteral("skipButton")).isEmpty());
        QQuickItem *skip = m_screen.visibleItems(QStringLiteral("skipButton")).front();
        QTRY_VERIFY(skip->isEnabled());
        click(skip);
        QTRY_COMPARE(inventory->productImagePath(), std::optional<QString>(picture));
        click(m_screen.visibleItems(QStringLiteral("saveProductButton")).value(0));
        QTRY_COMPARE_WITH_TIMEOUT(home()->tabIndex(), 6, 10000);
        QTRY_VERIFY(m_screen.shown("productListingView"));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.visibleTexts(item("productListingView")).contains("Mint Tea"),
                                 10000);
        // The saved picture is the shop's from then on.
        const auto saved =
            std::find_if(m_shop->catalogue().begin(), m_shop->catalogue().end(),
                         [](const Json &p) { return p.value("title", Json()) == Json("Mint Tea"); });
        QVERIFY(saved != m_shop->catalogue().end());
        const QString path = QLatin1Char('/') + QString::fromStdString(saved->value("image", std::string()));
        QVERIFY(path.startsWith(QStringLiteral("/uploads/products/")));
        QTRY_VERIFY_WITH_TIMEOUT(!m_office->requests(path).isEmpty(), 10000);
        shootEveryForm(QStringLiteral("demo-product-added"));
        openTab(0);
    }

    // A sale through the phone's own screens, in both languages: the card's add button, the cart page,
    // the checkout page with a take-away name and cash, and Submit, which places the order and goes
    // back to the dashboard.
    void aSaleThroughThePhoneScreens_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("phone-en") << QStringLiteral("en_US");
        QTest::newRow("phone-ar") << QStringLiteral("ar_SA");
    }

    void aSaleThroughThePhoneScreens() {
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(m_screen.setForm({360, 690}, language));
        const auto juice = std::find_if(m_shop->catalogue().begin(), m_shop->catalogue().end(),
                                        [](const Json &p) { return p.value("id", 0) == 104; });
        QVERIFY(juice != m_shop->catalogue().end());
        const QStringList titles{QString::fromStdString(juice->value("title", std::string())),
                                 QString::fromStdString(juice->value("title_ar", std::string()))};
        QQuickItem *card = nullptr;
        QTRY_VERIFY(card = [&]() -> QQuickItem * {
            for (QQuickItem *each :
                 m_screen.visibleItems(QStringLiteral("productCard"), item("phoneProductGrid")))
                if (titles.contains(each->property("title").toString()))
                    return each;
            return nullptr;
        }());
        bringIntoView(card);
        click(item("add_btn", card));
        QTRY_COMPARE(order()->cartItems()->rowCount(), 1);
        awaitCartSynced();
        // The notices of the order before stand over the order bar until they go.
        QTRY_VERIFY_WITH_TIMEOUT(!kit::Notices::instance().visible(), 20000);
        click(item("floatingOrderBar"));
        QTRY_VERIFY(m_screen.shown("mobileCartView"));
        QTest::qWait(300);
        QVERIFY(m_screen.shoot(QStringLiteral("demo-phone-cart-") + tag));
        click(item("mobilePlaceOrderButton"));
        QTRY_VERIFY(m_screen.shown("mobileCheckoutView"));
        chooseTakeAway(QStringLiteral("Huda"));
        QTRY_VERIFY(tile("paymentTile", "methodName", "Cash"));
        QQuickItem *cash = tile("paymentTile", "methodName", "Cash");
        bringIntoView(cash);
        click(cash);
        QTRY_VERIFY(item("cashField", item("checkoutPanel")));
        bringIntoView(item("cashField", item("checkoutPanel")));
        typeIn(item("cashField", item("checkoutPanel")), QStringLiteral("5"));
        QTest::qWait(300);
        QVERIFY(m_screen.shoot(QStringLiteral("demo-phone-checkout-") + tag));
        const std::size_t placedBefore = m_shop->orders().placedOrders().size();
        QQuickItem *button = item("submitButton", item("checkoutPanel"));
        QVERIFY(button);
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
        bringIntoView(button);
        click(button);
        QTRY_COMPARE_WITH_TIMEOUT(m_shop->orders().placedOrders().size(), placedBefore + 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(kit::Navigator::instance().currentRoute(), QStringLiteral("/dashboard"),
                                  15000);
        QTRY_COMPARE(order()->cartCount(), 0);
        const auto &placed = m_shop->orders().carts().at(m_shop->orders().placedOrders().back());
        QCOMPARE(placed.staffName, std::optional<QString>(QStringLiteral("Huda")));
        QCOMPARE(placed.amountToBePaid, 1.25);
        QTest::qWait(300);
        QVERIFY(m_screen.shoot(QStringLiteral("demo-phone-sale-placed-") + tag));
    }

    // What a newcomer sees first, in both forms and languages: the catalogue, the completed list with
    // the session's sales, and the report.
    void screenshots_data() { QuickScreen::addFormsAndLanguages(); }

    void screenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(m_screen.setForm(size, language));
        for (int tab : {0, 1, 2}) {
            openTab(tab);
            QTest::qWait(800);
            QVERIFY(m_screen.shoot(QStringLiteral("demo-tab%1-").arg(tab) + tag));
        }
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
        openTab(0);
    }

    // The tables tab open for a minute of the program's clock, its sheet and a dialog opened and
    // closed meanwhile: the tables are asked for once on showing and then once per interval, at most
    // 13 times; on another tab, not at all.
    void theTablesPollOncePerIntervalWhileShown() {
        const auto tableRequests = [this] {
            int count = 0;
            for (const auto &request : m_office->requests())
                if (request.path.startsWith(mobile("viewtable")) ||
                    request.path.startsWith(mobile("ajax/tables")))
                    ++count;
            return count;
        };
        auto *tables = kit::Registry::instance().find<TableController>();
        QVERIFY(tables);
        QVERIFY(!tables->isPollTimerRunning());
        {
            VirtualClock clock;
            // A minute of the clock in steps, each request answered before the next step.
            const auto pass = [&](std::chrono::seconds span) {
                for (auto step = std::chrono::seconds(0); step < span; step += std::chrono::seconds(1)) {
                    clock.advance(std::chrono::seconds(1));
                    QTRY_VERIFY(!tables->isPolling() && !tables->isLoading());
                }
            };
            m_office->clearRequests();
            openTab(11);
            QTRY_VERIFY_WITH_TIMEOUT(tableCard(QStringLiteral("2")), 10000);
            QVERIFY(tables->isPollTimerRunning());
            pass(std::chrono::seconds(12));
            openBill(QStringLiteral("2"));
            pass(std::chrono::seconds(12));
            click(item("sheetClose"));
            QTRY_VERIFY(!m_screen.shown("tableCartSheet"));
            pass(std::chrono::seconds(12));
            QQuickItem *card = tableCard(QStringLiteral("1"));
            QVERIFY(card);
            click(item("tableCardAddItems", card));
            QTRY_VERIFY(m_screen.shown("addTableItemDialog"));
            pass(std::chrono::seconds(12));
            kit::Dialogs::instance().reset();
            QTRY_VERIFY(!m_screen.shown("addTableItemDialog"));
            pass(std::chrono::seconds(12));
            const int asked = tableRequests();
            QVERIFY2(asked >= 10 && asked <= 13, qPrintable(QString::number(asked)));

            openTab(0);
            QTRY_VERIFY(!tables->isPollTimerRunning());
            m_office->clearRequests();
            pass(std::chrono::seconds(30));
            QCOMPARE(tableRequests(), 0);
        }
    }

    // The account's second store sells garments: switched to it, a product tap opens the variation
    // picker, and the chosen colour and size go into the cart as that variation, at the back office
    // too. Last, for the session stays in the boutique.
    void theBoutiquesVariationPickerAddsAVariation() {
        AppUtils::showSwitchStoreDialog();
        QTRY_VERIFY(m_screen.shown("switchStoreDialog"));
        click(item("dialogConfirm"));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("storeCard_demo-boutique"), 10000);
        QVERIFY(m_screen.shoot(QStringLiteral("demo-store-list-wide-en")));
        click(item("storeCard_demo-boutique"));
        QTRY_COMPARE_WITH_TIMEOUT(kit::Navigator::instance().currentRoute(), QStringLiteral("/dashboard"),
                                  15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown("tabletOrderView"), 15000);
        QTRY_VERIFY(order());
        QTRY_VERIFY_WITH_TIMEOUT(productCard(QStringLiteral("Linen Shirt")), 15000);
        QVERIFY(m_office->lastRequest(mobile("fetch-products"))->header("x-tenant") ==
                DemoShop::boutiqueSlug);
        QTRY_COMPARE(home()->posName(), QStringLiteral("Demo Boutique"));

        QVERIFY(QTest::qWaitFor([&] { return tapAdd(QStringLiteral("Linen Shirt")); }));
        QTRY_VERIFY(m_screen.shown("tabletGarmentVariationDialog"));
        QQuickItem *picker = item("tabletGarmentVariationDialog");
        // The swatches name their colour in capitals; the size cards by their name.
        const auto card = [&](const QString &kind, const QString &name) -> QQuickItem * {
            for (QQuickItem *each : m_screen.visibleItems(kind, picker))
                if (each->property("name").toString() == name || m_screen.visibleTexts(each).contains(name))
                    return each;
            return nullptr;
        };
        // White, the first colour, is chosen first; its XL is sold out and cannot be chosen.
        QTRY_VERIFY(card(QStringLiteral("sizeCard"), QStringLiteral("XL")));
        QCOMPARE(card(QStringLiteral("sizeCard"), QStringLiteral("XL"))->property("outOfStock").toBool(),
                 true);
        QVERIFY(card(QStringLiteral("colourSwatchCard"), QStringLiteral("NAVY")));
        click(card(QStringLiteral("colourSwatchCard"), QStringLiteral("NAVY")));
        QTRY_COMPARE(card(QStringLiteral("sizeCard"), QStringLiteral("XL"))->property("outOfStock").toBool(),
                     false);
        click(card(QStringLiteral("sizeCard"), QStringLiteral("M")));
        QTRY_VERIFY2(m_screen.textOf(QStringLiteral("variationCodeLine"), picker).contains("LIN-701-6"),
                     qPrintable(m_screen.textOf(QStringLiteral("variationCodeLine"), picker)));
        QVERIFY(m_screen.shoot(QStringLiteral("demo-variation-picker-wide-en")));
        kit::Translator::instance().setLanguage(QStringLiteral("ar_SA"));
        QVERIFY(m_screen.shoot(QStringLiteral("demo-variation-picker-wide-ar")));
        kit::Translator::instance().setLanguage(QStringLiteral("en_US"));
        QVERIFY(m_screen.settle());
        click(item("variationConfirm", picker));
        QTRY_VERIFY(!m_screen.shown("tabletGarmentVariationDialog"));
        QTRY_COMPARE(order()->cartItems()->rowCount(), 1);
        QCOMPARE(order()->cartItems()->at(0).id, 701);
        QCOMPARE(order()->cartItems()->at(0).variationId, std::optional<qint64>(70106));
        awaitCartSynced();
        const auto &line = m_shop->orders().carts().at(order()->currentOrderId().toLongLong()).lines.front();
        QCOMPARE(line.variationId, std::optional<qint64>(70106));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_screen.visibleTexts(item("cartPanel")).join('|').contains(QStringLiteral("Navy")), 10000);
        QTRY_VERIFY(
            amountOf(QStringLiteral("totalRow"), item("cartPanel")).contains(QStringLiteral("8.000")));
        // A variation's barcode, scanned, puts that variation in the cart: sage in size S.
        bool taken = false;
        for (ScannedBarcodeHandler *handler :
             kit::Registry::instance().findImplementations<ScannedBarcodeHandler>())
            if (!taken)
                taken = testing_support::awaitTask(
                    handler->processScannedBarcode(QStringLiteral("20070109"), false));
        QVERIFY(taken);
        QTRY_COMPARE_WITH_TIMEOUT(order()->cartItems()->rowCount(), 2, 10000);
        QCOMPARE(order()->cartItems()->at(1).variationId, std::optional<qint64>(70109));
        awaitCartSynced();
        QTRY_VERIFY_WITH_TIMEOUT(
            m_screen.visibleTexts(item("cartPanel")).join('|').contains(QStringLiteral("Sage")), 10000);
        shootEveryForm(QStringLiteral("demo-garment-in-cart"));

        // On a phone the picker is a sheet: confirmed, it adds the trousers' first colour in the first
        // size in stock; dismissed, it adds nothing.
        for (const QString &language : {QStringLiteral("en_US"), QStringLiteral("ar_SA")}) {
            QVERIFY(m_screen.setForm({360, 690}, language));
            QQuickItem *card = nullptr;
            QTRY_VERIFY(card = [&]() -> QQuickItem * {
                for (QQuickItem *each :
                     m_screen.visibleItems(QStringLiteral("productCard"), item("phoneProductGrid")))
                    if (each->property("title").toString() == QStringLiteral("Chino Trousers") ||
                        each->property("title").toString() == QStringLiteral("بنطال تشينو"))
                        return each;
                return nullptr;
            }());
            bringIntoView(card);
            click(item("add_btn", card));
            QTRY_VERIFY(m_screen.shown("mobileGarmentVariationSheet"));
            QQuickItem *sheet = item("mobileGarmentVariationSheet");
            QTest::qWait(500);
            QVERIFY(m_screen.shoot(QStringLiteral("demo-variation-sheet-phone-") + language.left(2)));
            if (language == QStringLiteral("en_US")) {
                click(item("variationConfirm", sheet));
            } else {
                QTest::mouseClick(m_screen.window(), Qt::LeftButton, {}, QPoint(180, 10));
            }
            QTRY_VERIFY(!m_screen.shown("mobileGarmentVariationSheet"));
            QTRY_COMPARE(order()->cartItems()->rowCount(), 3);
        }
        QCOMPARE(order()->cartItems()->at(2).variationId, std::optional<qint64>(70301));
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
    }

    void noQmlWarnings() {
        const QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

QTEST_MAIN(TestDemoShopPath)
#include "test_demo_shop_path.moc"
