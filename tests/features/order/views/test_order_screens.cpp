/*
 * Plays a cashier's taps, keys and resizes on an order screen that is opened once, then checks the
 * items on show, the controller's cart, the notices and the route stack. Qt Test calls init()
 * before each test function and each data row, and init() puts the scripted catalogue, an empty
 * cart, the wide form and English back, because the window, the controller and the kit singletons
 * live on from test to test. A test changes the models or clicks an item, lets bindings and
 * animations catch up through the QTRY macros, and looks items up by object name. State that
 * init() does not restore, such as the discount or the chosen category, is put back by the test
 * that changed it. The check for QML warnings comes last, so that it reads the log of the whole
 * run.
 */
#include "core/platform/connectivity/connectivity_source.h"
#include "core/services/connectivity_service.h"
#include "core/utils/app_routes.h"
#include "features/home/controller/home_controller.h"
#include "features/order/controller/order_controller.h"
#include "features/order/widgets/addon_form_state.h"
#include "features/order/widgets/order_screens.h"
#include "features/order/widgets/product_forms.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"
#include "kit/units.h"
#include "order_screen_fixture.h"
#include "support/app_screen.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_repository.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QFont>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using testing_support::QuickScreen;

namespace {

// Stock is optional text, not a number, and is "100" unless a test needs a limit, so that ordinary
// adds do not run into it. Both titles are required because a card shows the one for the current
// language.
ProductModel product(qint64 id, const QString &title, const QString &titleAr, double price,
                     std::optional<QString> stock = QStringLiteral("100")) {
    ProductModel made;
    made.id = id;
    made.title = title;
    made.title_ar = titleAr;
    made.price = price;
    made.quantity = std::move(stock);
    made.product_qty_type = QStringLiteral("yes");
    made.category_id = 1;
    return made;
}

// One title serves both languages. A max of 0 sets no limit: the sheet test takes an add-on built
// with the default up to three, while one with a max of 2 stops at two.
AddonModel addon(qint64 id, const QString &title, double price, qint64 max = 0) {
    AddonModel made;
    made.id = id;
    made.title = title;
    made.title_ar = title;
    made.price = price;
    made.max = max;
    return made;
}

CategoryModel category(qint64 id, const QString &name, const QString &nameAr) {
    CategoryModel made;
    made.id = id;
    made.name = name;
    made.name_ar = nameAr;
    return made;
}

} // namespace

// The order screens on the real root window under the offscreen platform, over an order controller
// with scripted catalogue and cart data and no back office.
class TestOrderScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    // Declared ahead of m_screen, and so destroyed after it: members go in reverse order, which
    // keeps the source and the log capture alive for as long as the screen.
    FakeConnectivitySource m_network;
    testing_support::AppScreen m_screen;
    OrderController *m_order = nullptr;
    // Not owned here. The pointer is taken before the repository is moved into the screen, and is
    // used to hold and answer single calls.
    FakeOrderRepository *m_repository = nullptr;

    // Tests pick products by position, and ids are the position plus one, so a new product belongs
    // at the end. Position 0 has add-ons, 1 is on offer, 2 is hot, 3 has a stock of 2, 4 has none,
    // and 5 to 7 are plain. The list is built afresh on each call, so a test may change its copy
    // freely.
    QList<ProductModel> catalogue() const {
        QList<ProductModel> products;
        ProductModel latte = product(1, "Caramel Latte", "لاتيه بالكراميل", 1.25);
        latte.description = QStringLiteral("Espresso, milk and caramel");
        latte.description_ar = QStringLiteral("إسبريسو وحليب وكراميل");
        latte.addon_available = true;
        // The extra shot may be taken twice at most; oat milk keeps the default max of 0.
        latte.addons = {addon(31, "Extra shot", 0.5, 2), addon(32, "Oat milk", 0.25)};
        products.append(latte);
        ProductModel croissant = product(2, "Butter Croissant", "كرواسون بالزبدة", 0.9);
        croissant.is_offer = QStringLiteral("yes");
        croissant.offer_price = 0.75;
        products.append(croissant);
        ProductModel wrap = product(3, "Chicken Wrap", "راب دجاج", 2.5);
        wrap.product_type = QStringLiteral("hot");
        products.append(wrap);
        products.append(product(4, "Mango Juice", "عصير مانجو", 1.5, QStringLiteral("2")));
        products.append(product(5, "Club Sandwich", "كلوب ساندويتش", 2.75, QStringLiteral("0")));
        products.append(product(6, "Iced Tea", "شاي مثلج", 0.8));
        products.append(product(7, "Brownie", "براوني", 1.1));
        products.append(product(8, "Water", "ماء", 0.25));
        return products;
    }

    // The strip of best sellers gets the first four products, which are in the main list too. A
    // test that needs such a product listed just once empties the strip first.
    void loadCatalogue() {
        m_order->setCategories({category(1, "Drinks", "مشروبات"), category(2, "Bakery", "مخبوزات"),
                                category(3, "Sandwiches", "سندويشات")});
        m_order->products()->setItems(catalogue());
        m_order->mostSellingProducts()->setItems(catalogue().mid(0, 4));
        // Comes after both lists are replaced, because products fresh from catalogue() have no
        // cart quantity set.
        m_order->_restoreCartQuantities();
    }

    // A cart of several lines: one with add-ons and a note, one on offer, one plain.
    void fillCart() {
        // The result is three lines holding 1 + 2 + 1 = 4 units, so a count of lines and a count
        // of units can be told apart. The latte comes first and the plain wrap last, and tests
        // rely on that order.
        const QList<ProductModel> products = catalogue();
        ProductModel withAddons = products.at(0);
        withAddons.cartQuantity = 1;
        withAddons.cartItemId = 101;
        // The two lists run in parallel: the quantity at an index belongs to the add-on id at the
        // same index, here two of add-on 31.
        withAddons.selectedAddonIds = QStringList{"31"};
        withAddons.selectedAddonQtys = QStringList{"2"};
        // The text after the comma is there to be dropped: the cart line is expected to show this
        // request as "Note: no sugar".
        withAddons.specialRequest = QStringLiteral("no sugar, pos");
        m_order->cartItems()->setItems({withAddons});
        // The line was written straight into the model, without addToCart(), so the change has to
        // be committed by hand before the next lines are added.
        m_order->_commitLocalCartChange();
        m_order->addToCart(products.at(1), 2);
        m_order->addToCart(products.at(2));
    }

    // Also goes round the controller's own cart calls, and therefore needs the same commit as
    // fillCart().
    void emptyCart() {
        m_order->cartItems()->setItems({});
        m_order->_commitLocalCartChange();
    }

    // Returns void because QVERIFY leaves with a bare return. It leaves this helper only: a failed
    // resize is recorded, and the calling test runs on.
    void setForm(const QSize &size, const QString &language) { QVERIFY(m_screen.setForm(size, language)); }

    // Looks only inside the named view, among its visible cards. The title compared is the one on
    // show, so an Arabic form needs the Arabic title. The result is null until the card has been
    // built, which is why callers wait for it with QTRY_VERIFY before they use it.
    QQuickItem *cardOf(const QString &title, const QString &view) {
        for (auto *card : m_screen.visibleItems(QStringLiteral("productCard"), m_screen.item(view))) {
            if (card->property("title").toString() == title)
                return card;
        }
        return nullptr;
    }

    QQuickItem *child(QQuickItem *within, const QString &name) { return m_screen.item(name, within); }

    QString textOf(const QString &name, QQuickItem *within = nullptr) {
        return m_screen.textOf(name, within);
    }

private slots:
    // The log capture starts before the screen opens, so warnings raised while the QML loads are
    // caught as well. Should the last check fail, Qt Test runs none of the test functions, and
    // they can use m_order without testing it.
    void initTestCase() {
        m_log = std::make_unique<testing_support::LogCapture>();
        // The engine's start-up load writes the catalogue lists; the scripted data goes in after it.
        auto repository = std::make_unique<FakeOrderRepository>();
        m_repository = repository.get();
        m_order = order_screen_fixture::openOrderScreen(m_screen, m_network, std::move(repository));
        QVERIFY(m_order);
    }

    // Also clears up after a test that stopped at a failed check and so did not reach its own last
    // lines.
    void init() {
        kit::Dialogs::instance().reset();
        kit::Notices::instance().reset();
        // Goes back to a stack with only the dashboard when a test has left another page on top.
        if (kit::Navigator::instance().currentRoute() != AppRoutes::dashboard)
            kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
        m_network.sendEvent({ConnectionKind::wifi});
        m_order->setIsLoading(false);
        m_order->setHasError(false);
        m_order->setCurrentOrderId(QString());
        loadCatalogue();
        emptyCart();
        // Sets the language as well as the size. The account menu test, for one, ends in Arabic,
        // and the English texts expected by later tests depend on this call.
        setForm({1280, 800}, QStringLiteral("en_US"));
    }

    // The window closes before the source is withdrawn. Clearing the current source leaves no
    // static pointer behind when this object, and m_network with it, is destroyed.
    void cleanupTestCase() {
        kit::Dialogs::instance().reset();
        m_screen.close();
        ConnectivitySource::setCurrent(nullptr);
    }

    // The wide form needs a width above 600, so 601 and 600 are the two sides of the limit.
    // Crossing it both ways must leave the cart as it was.
    void formFollowsTheWidthAndKeepsTheCart() {
        fillCart();
        const int count = m_order->cartCount();
        setForm({601, 800}, QStringLiteral("en_US"));
        QTRY_VERIFY(m_screen.shown("tabletOrderView"));
        QVERIFY(!m_screen.shown("phoneOrderLayout"));
        setForm({600, 800}, QStringLiteral("en_US"));
        QTRY_VERIFY(m_screen.shown("phoneOrderLayout"));
        QVERIFY(!m_screen.shown("tabletOrderView"));
        QCOMPARE(m_order->cartCount(), count);
        // The bar counts units, 4 for the filled cart, while the wide panel further down shows one
        // item for each of the 3 lines.
        QCOMPARE(textOf("orderBarCount"), QString::number(count));
        setForm({1280, 800}, QStringLiteral("en_US"));
        QTRY_VERIFY(m_screen.shown("tabletOrderView"));
        QCOMPARE(m_screen.visibleItems("cartLine").size(), 3);
    }

    // The forms follow different rules. The wide card shows its badge for an offer or a hot
    // product whatever the offer price; the phone card needs an offer price above 0 and names the
    // kind.
    void badges_data() {
        QTest::addColumn<QString>("isOffer");
        QTest::addColumn<double>("offerPrice");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("phoneText");
        QTest::addColumn<QString>("phoneColour");
        QTest::addColumn<bool>("wideBadge");
        QTest::newRow("offer") << "yes" << 0.5 << ""
                               << "OFFER"
                               << "#d32f2f" << true;
        // An offer price of 0 separates the forms: the wide card still has its badge, the phone
        // card has none.
        QTest::newRow("offer at 0") << "yes" << 0.0 << ""
                                    << ""
                                    << "" << true;
        QTest::newRow("hot") << "no" << 0.0 << "hot"
                             << "HOT"
                             << "#ff6b00" << true;
        // A product that is both gets a single badge on the phone, and the offer wins.
        QTest::newRow("offer and hot") << "yes" << 0.5 << "hot"
                                       << "OFFER"
                                       << "#d32f2f" << true;
        // The flags are matched by exact case: "YES" here and "Hot" in the next row count as
        // nothing in either form.
        QTest::newRow("YES") << "YES" << 0.5 << ""
                             << ""
                             << "" << false;
        QTest::newRow("Hot") << "no" << 0.0 << "Hot"
                             << ""
                             << "" << false;
    }

    // Runs one product through both forms. The wide form comes first because init() has already
    // set it, and the badge is looked up again after the resize, since the phone layout has cards
    // of its own.
    void badges() {
        QFETCH(QString, isOffer);
        QFETCH(double, offerPrice);
        QFETCH(QString, type);
        QFETCH(QString, phoneText);
        QFETCH(QString, phoneColour);
        QFETCH(bool, wideBadge);
        ProductModel made = product(40, "Badge Test", "اختبار", 2);
        made.is_offer = isOffer;
        made.offer_price = offerPrice;
        // An empty column leaves the type unset instead of storing an empty text.
        if (!type.isEmpty())
            made.product_type = type;
        m_order->mostSellingProducts()->setItems({});
        m_order->products()->setItems({made});

        QTRY_VERIFY(cardOf("Badge Test", "tabletOrderView"));
        QQuickItem *badge = child(cardOf("Badge Test", "tabletOrderView"), "productBadge");
        QCOMPARE(badge->isVisible(), wideBadge);
        if (wideBadge) {
            // The wide badge has one look: a product that is merely hot also gets this colour and
            // the word "OFFER". Comparing QColor values makes the letter case of the hex text
            // irrelevant.
            QCOMPARE(badge->property("color").value<QColor>(), QColor("#FF6B00"));
            QCOMPARE(textOf("productBadgeText", cardOf("Badge Test", "tabletOrderView")), QString("OFFER"));
        }

        setForm({360, 690}, QStringLiteral("en_US"));
        QTRY_VERIFY(cardOf("Badge Test", "phoneOrderLayout"));
        badge = child(cardOf("Badge Test", "phoneOrderLayout"), "productBadge");
        QCOMPARE(badge->isVisible(), !phoneText.isEmpty());
        if (!phoneText.isEmpty()) {
            QCOMPARE(textOf("productBadgeText", cardOf("Badge Test", "phoneOrderLayout")), phoneText);
            QCOMPARE(badge->property("color").value<QColor>(), QColor(phoneColour));
        }
    }

    // Both the title and the add button are tapped, as each is a way to add. The clicks themselves
    // have to succeed, so a signal count of 0 means that the card refused them and not that they
    // missed.
    void outOfStockCardIsVeiledAndIgnoresTaps() {
        m_order->mostSellingProducts()->setItems({});
        QTRY_VERIFY(cardOf("Club Sandwich", "tabletOrderView"));
        QQuickItem *card = cardOf("Club Sandwich", "tabletOrderView");
        QVERIFY(child(card, "outOfStockVeil")->isVisible());
        QCOMPARE(card->opacity(), 0.6);
        // The signal is named by text because it is declared in QML: a QQuickItem pointer offers
        // no C++ member to connect to.
        QSignalSpy adds(card, SIGNAL(add()));
        QVERIFY(m_screen.click(child(card, "productTitle")));
        QVERIFY(m_screen.click(child(card, "add_btn")));
        QCOMPARE(adds.count(), 0);

        // An in-stock card hands the same taps on.
        QQuickItem *inStock = cardOf("Iced Tea", "tabletOrderView");
        // The control case: the same click on a card with stock is counted once and puts one unit
        // in the cart, which shows that the spy and the click work.
        QSignalSpy inStockAdds(inStock, SIGNAL(add()));
        QVERIFY(m_screen.click(child(inStock, "add_btn")));
        QCOMPARE(inStockAdds.count(), 1);
        QTRY_COMPARE(m_order->cartCount(), 1);

        // A line of it already in the cart: the stepper shows and its minus still works.
        ProductModel line = catalogue().at(4);
        // A line can remain after its product has sold out. Setting the model replaces the unit
        // added above, so one tap on minus takes the cart from 1 to 0.
        line.cartQuantity = 1;
        line.cartItemId = 55;
        m_order->cartItems()->setItems({line});
        m_order->_commitLocalCartChange();
        QTRY_VERIFY(child(cardOf("Club Sandwich", "tabletOrderView"), "stepper")->isVisible());
        QVERIFY(m_screen.click(child(cardOf("Club Sandwich", "tabletOrderView"), "stepperMinus")));
        QTRY_COMPARE(m_order->cartCount(), 0);
    }

    // The back office sent no price the till sells at: the card is veiled as unavailable, and a tap
    // says why and adds nothing.
    void aCardWithoutAUsablePriceSaysSoOnATap_data() { QuickScreen::addFormsAndLanguages(); }
    void aCardWithoutAUsablePriceSaysSoOnATap() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        setForm(size, language);
        const QString view =
            size.width() > 600 ? QStringLiteral("tabletOrderView") : QStringLiteral("phoneOrderLayout");
        ProductModel unpriced = catalogue().at(0);
        // An id outside the catalogue, and one title for both languages, let cardOf() find the
        // card by the same text in every row.
        unpriced.id = 901;
        unpriced.title = unpriced.title_ar = QStringLiteral("No Price");
        unpriced.price = std::numeric_limits<double>::quiet_NaN();
        // With plenty in stock, the veil can only come from the missing price.
        unpriced.quantity = QStringLiteral("50");
        m_order->mostSellingProducts()->setItems({});
        m_order->products()->setItems({unpriced, catalogue().at(1)});
        QTRY_VERIFY(cardOf("No Price", view));
        QQuickItem *card = cardOf("No Price", view);
        QVERIFY(child(card, "outOfStockVeil")->isVisible());
        QCOMPARE(card->opacity(), 0.6);
        QVERIFY(m_screen.shoot(QStringLiteral("order-price-missing-") +
                               QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(m_screen.click(child(card, "productTitle")));
        QTRY_VERIFY(!kit::Notices::instance().shown().empty());
        // The expected text is read through the translator, so the same check serves English and
        // Arabic.
        QCOMPARE(kit::Notices::instance().shown().back().title,
                 kit::Translator::instance().text(QStringLiteral("price_missing")));
        // The add button is a second way in and must refuse as the title did, which makes two
        // notices with the cart still empty.
        QVERIFY(m_screen.click(child(card, "add_btn")));
        QTRY_COMPARE(kit::Notices::instance().shown().size(), size_t(2));
        QCOMPARE(m_order->cartCount(), 0);
        QVERIFY(m_order->cartItems()->items().isEmpty());
    }

    // The third character is the threshold: "ab" leaves the query empty, "abc" becomes the query
    // as typed, and an emptied field gives an empty query.
    void phoneSearchStartsFromTheThirdCharacter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("searched");
        QTest::newRow("two characters") << "ab"
                                        << "";
        QTest::newRow("three characters") << "abc"
                                          << "abc";
        QTest::newRow("emptied") << ""
                                 << "";
    }

    void phoneSearchStartsFromTheThirdCharacter() {
        QFETCH(QString, typed);
        QFETCH(QString, searched);
        // The searches themselves never run: their debounce waits on a clock that does not move.
        VirtualClock clock;
        // Made directly, without a QML engine to own it, and therefore deleted at the end of the
        // test.
        OrderScreens *screens = OrderScreens::create(nullptr, nullptr);
        m_order->searchProducts(QString());
        screens->phoneSearchChanged(typed);
        QCOMPARE(m_order->searchQuery(), searched);
        // Leaves the controller, which outlives this test, with an empty query.
        m_order->searchProducts(QString());
        delete screens;
    }

    // The category is found by id and not by its label, so the lookup does not depend on the
    // language.
    void aCategoryTapFiltersTheGrid() {
        QTRY_VERIFY(m_screen.shown("tabletOrderView"));
        QQuickItem *drinks = nullptr;
        for (auto *card : m_screen.visibleItems(QStringLiteral("tabletCategoryCard"))) {
            if (card->property("categoryId").toInt() == 1)
                drinks = card;
        }
        QVERIFY(drinks);
        // Earlier tests may have scrolled the strip out of the window; the tap itself is the card's signal.
        QVERIFY(QMetaObject::invokeMethod(drinks, "tapped"));
        QTRY_COMPARE(m_order->selectedCategoryId(), 1);
        // init() does not touch the chosen category, so the filter is taken off here. No category
        // in the fixture has the id 0.
        m_order->selectCategory(0);
    }

    // The juice has a stock of 2. At 1 in the cart plus is active, at 2 it is not and a tap on it
    // sends nothing, and after a minus brings the cart back to 1 it is active again.
    void plusStopsAtTheStockLimit() {
        // The juice is among the four best sellers, so without this it would be in both lists.
        m_order->mostSellingProducts()->setItems({});
        const ProductModel juice = catalogue().at(3);
        m_order->addToCart(juice);
        QTRY_VERIFY(child(cardOf("Mango Juice", "tabletOrderView"), "stepper")->isVisible());
        QQuickItem *plus = child(cardOf("Mango Juice", "tabletOrderView"), "stepperPlus");
        QVERIFY(plus->property("active").toBool());
        m_order->addToCart(juice);
        QTRY_COMPARE(m_order->cartCount(), 2);
        QQuickItem *card = cardOf("Mango Juice", "tabletOrderView");
        plus = child(card, "stepperPlus");
        QTRY_VERIFY(!plus->property("active").toBool());
        // Watches the card's own signal. An unchanged cart alone would not show whether the
        // stepper or the controller had turned the tap down.
        QSignalSpy increments(card, SIGNAL(increment()));
        QVERIFY(m_screen.click(plus));
        QCOMPARE(increments.count(), 0);
        QVERIFY(m_screen.click(child(card, "stepperMinus")));
        QTRY_COMPARE(m_order->cartCount(), 1);
        QTRY_VERIFY(
            child(cardOf("Mango Juice", "tabletOrderView"), "stepperPlus")->property("active").toBool());
    }

    // The swap belongs to the step from 0 to 1; from 1 to 2 only the number changes. The card
    // pointer is kept throughout, so the test also depends on the card being updated in place and
    // not rebuilt.
    void addButtonBecomesTheStepperOnlyBetween0And1() {
        QTRY_VERIFY(cardOf("Iced Tea", "tabletOrderView"));
        QQuickItem *card = cardOf("Iced Tea", "tabletOrderView");
        QVERIFY(child(card, "add_btn")->isVisible());
        QVERIFY(!child(card, "stepper")->isVisible());
        const ProductModel tea = catalogue().at(5);
        m_order->addToCart(tea);
        QTRY_VERIFY(!child(card, "add_btn")->isVisible());
        QVERIFY(child(card, "stepper")->isVisible());
        QCOMPARE(textOf("stepperQuantity", card), QString("1"));
        m_order->addToCart(tea);
        QTRY_COMPARE(textOf("stepperQuantity", card), QString("2"));
        QVERIFY(!child(card, "add_btn")->isVisible());
        // The button must have faded out completely, and not just be hidden while partly drawn.
        QCOMPARE(child(card, "add_btn")->opacity(), 0.0);
    }

    // A card's price keeps its size once the stepper shows, in both forms and both languages.
    void thePriceKeepsItsSizeBesideTheStepper_data() { QuickScreen::addFormsAndLanguages(); }

    // Takes whichever card is first in the form, puts its product in the cart, then compares the
    // drawn width of the price with the width its font measures.
    void thePriceKeepsItsSizeBesideTheStepper() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        setForm(size, language);
        const QString view = size.width() > 600 ? "tabletOrderView" : "phoneOrderLayout";
        QTRY_VERIFY(!m_screen.visibleItems("productCard", m_screen.item(view)).isEmpty());
        QQuickItem *card = m_screen.visibleItems("productCard", m_screen.item(view)).first();
        const QString title = card->property("title").toString();
        // The card gives only the title on show, so both languages are searched to find the
        // product behind it.
        for (const ProductModel &product : catalogue())
            if (product.title == title || product.title_ar == title) {
                m_order->addToCart(product);
                break;
            }
        QTRY_VERIFY(child(card, "stepper")->isVisible());
        // A fixed wait for the change from button to stepper, since widths measured halfway
        // through it would mean nothing.
        QTest::qWait(350);
        QVERIFY(m_screen.settle());
        QQuickItem *price = child(card, "productPrice");
        // Drawn at its own size, the text is as wide as its font measures it.
        const qreal full = QFontMetricsF(price->property("font").value<QFont>())
                               .horizontalAdvance(price->property("text").toString());
        const qreal drawn = price->property("contentWidth").toReal();
        // The margin of 7 percent allows for rounding between the two measurements: a price
        // measured at 50 must be drawn at 46.5 or wider. A price scaled down to make room for the
        // stepper falls below that.
        QVERIFY2(drawn >= full * 0.93, qPrintable(QStringLiteral("%1 of %2").arg(drawn).arg(full)));
        QVERIFY(!QuickScreen::sceneBox(price).intersects(QuickScreen::sceneBox(child(card, "stepper"))));
        QVERIFY(m_screen.shoot(QStringLiteral("product-card-stepper-") +
                               QString::fromLatin1(QTest::currentDataTag())));
    }

    // The empty cart is checked first, with the hint on show and the footer hidden, then a filled
    // cart with an order number, where the two have changed places. The panel is looked up once
    // and stays the same item.
    void cartHeaderAndFooter() {
        QQuickItem *panel = m_screen.item("cartPanel");
        // init() has set the order id to an empty text, which the title shows as "New".
        QCOMPARE(textOf("orderTitle", panel), QString("Order #New"));
        QVERIFY(m_screen.item("cartEmptyHint", panel)->isVisible());
        QCOMPARE(textOf("cartEmptyHint", panel),
                 QString("Click on any item to add it to your cart and create an order for new customer."));
        QVERIFY(!m_screen.item("cartFooter", panel)->isVisible());
        QVERIFY(m_screen.shoot("order-empty-cart-wide-en"));

        fillCart();
        m_order->setCurrentOrderId(QStringLiteral("5012"));
        QTRY_COMPARE(textOf("orderTitle", panel), QString("Order #5012"));
        QTRY_VERIFY(m_screen.item("cartFooter", panel)->isVisible());
        QVERIFY(!m_screen.item("cartEmptyHint", panel)->isVisible());
        const QStringList texts = m_screen.visibleTexts(m_screen.item("cartFooter", panel));
        // Each text has to match one visible item in full. The zero discount is among them: the
        // wide footer shows that row even at 0, unlike the phone's cart page.
        for (const char *expected :
             {"Subtotal", "Discount", "Total", "0.000 KWD", "Save As Draft", "Place Order"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), qPrintable(texts.join(" | ")));
        QCOMPARE(textOf("summaryAmount", m_screen.item("discountRow", panel)), QString("0.000 KWD"));
        // The total is compared with the controller's own formatted amount, so a change of fixture
        // prices does not break this line.
        QCOMPARE(textOf("summaryAmount", m_screen.item("totalRow", panel)),
                 m_order->formatMoney(m_order->totalAmount()));
    }

    // Follows typed quantities through the cart version, which must go up once for an accepted
    // change and stay put for a refused or repeated one.
    void quantityField() {
        m_order->addToCart(catalogue().at(5), 3);
        QTRY_VERIFY(m_screen.item("quantityField"));
        QQuickItem *field = m_screen.item("quantityField");
        // Read after the add, so that only the edits below count.
        const int before = m_order->cartSync().cartVersion();

        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        // The field is emptied first; otherwise the keys would join the 3 already in it. "007"
        // also shows that leading zeros are dropped, giving 7.
        field->setProperty("text", QString());
        m_screen.type("007");
        m_screen.key(Qt::Key_Return);
        QTRY_COMPARE(m_order->cartItems()->at(0).cartQuantity, 7);
        QCOMPARE(m_order->cartSync().cartVersion(), before + 1);
        QVERIFY(!field->hasActiveFocus());
        // The blur that follows Enter asks nothing more.
        field->forceActiveFocus();
        m_screen.item("cartPanel")->forceActiveFocus();
        // Nothing is expected to happen here, so there is no condition to wait for; a short pause
        // gives a stray request time to show itself.
        QTest::qWait(20);
        QCOMPARE(m_order->cartSync().cartVersion(), before + 1);

        field->forceActiveFocus();
        field->setProperty("text", QString());
        // Zero is no way to remove a line: the field goes back to 7 and the version does not move.
        m_screen.type("0");
        m_screen.key(Qt::Key_Return);
        QTRY_COMPARE(field->property("text").toString(), QString("7"));
        QCOMPARE(m_order->cartSync().cartVersion(), before + 1);

        // Over the stock limit of 10: the notice, and the old quantity back in the field.
        ProductModel limited = catalogue().at(6);
        limited.quantity = QStringLiteral("10");
        // The listed product gets the same limit as the line, so the stock is 10 wherever it is
        // looked up.
        m_order->products()->replaceAt(6, limited);
        m_order->addToCart(limited, 4);
        QTRY_COMPARE(m_screen.visibleItems("quantityField").size(), 2);
        // Lines keep the order in which they were added, so the field at position 1 belongs to the
        // new line and position 0 is still the tea.
        QQuickItem *second = m_screen.visibleItems("quantityField").at(1);
        second->forceActiveFocus();
        second->setProperty("text", QString());
        m_screen.type("50");
        m_screen.key(Qt::Key_Return);
        QTRY_VERIFY(kit::Notices::instance().visible());
        QCOMPARE(kit::Notices::instance().title(), QString("Out of Stock"));
        // The field and the cart are checked apart: the field could show 4 again while the cart
        // had taken the 50, or the other way round.
        QTRY_COMPARE(second->property("text").toString(), QString("4"));
        QCOMPARE(m_order->cartItems()->at(1).cartQuantity, 4);
    }

    // Compares the first line, which has add-ons, with the third, which has none. Hidden parts are
    // still found by name, so their visibility can be asked.
    void cartLineShowsAddonsAndNote() {
        fillCart();
        QTRY_COMPARE(m_screen.visibleItems("cartLine").size(), 3);
        QQuickItem *first = m_screen.visibleItems("cartLine").at(0);
        QCOMPARE(textOf("addonRowName", first), QString("Extra shot"));
        // Quantity times the price of one, 2 × 0.500, and not the product of 1.000.
        QCOMPARE(textOf("addonRowAmount", first), QString("2×0.500"));
        QCOMPARE(textOf("cartLineNote", first), QString("Note: no sugar"));
        QVERIFY(m_screen.item("editAction", first)->isVisible());
        QQuickItem *plain = m_screen.visibleItems("cartLine").at(2);
        // Without add-ons there is nothing to edit, so the plain line offers only Remove.
        QVERIFY(!m_screen.item("editAction", plain)->isVisible());
        QVERIFY(!m_screen.item("cartLineNote", plain)->isVisible());
        QVERIFY(m_screen.item("removeAction", plain)->isVisible());
    }

    // An add-on line stays inside the line's text column, clear of the stepper and Remove, in both
    // forms and both languages.
    void anAddonStaysInItsColumn_data() { QuickScreen::addFormsAndLanguages(); }

    // Measures boxes in scene coordinates, so that items with different parents can be compared.
    void anAddonStaysInItsColumn() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        setForm(size, language);
        fillCart();
        const bool phone = size.width() < 600;
        // The phone's main view has no cart lines of its own; they are on a separate page that has
        // to be opened first.
        if (phone) {
            kit::Navigator::instance().push(AppRoutes::mobileCart);
            QTRY_VERIFY(m_screen.shown("mobileCartView"));
        }
        QTRY_VERIFY(!m_screen.visibleItems("cartLine").isEmpty());
        QVERIFY(m_screen.settle());
        QQuickItem *line = m_screen.visibleItems("cartLine").at(0);
        const QRectF column = QuickScreen::sceneBox(m_screen.item("cartLineDetails", line));
        for (const char *name : {"addonRowName", "addonRowAmount"}) {
            const QRectF text = QuickScreen::sceneBox(m_screen.item(QLatin1String(name), line));
            // An empty text has a box of no width, which would pass each of the checks below
            // without proving anything.
            QVERIFY2(text.width() > 0, name);
            // Half a pixel of slack on either side covers fractional positions in the layout.
            QVERIFY2(text.left() >= column.left() - 0.5 && text.right() <= column.right() + 0.5, name);
            QVERIFY2(!text.intersects(QuickScreen::sceneBox(m_screen.item("removeAction", line))), name);
            QVERIFY2(!text.intersects(QuickScreen::sceneBox(m_screen.item("cartLineStepper", line))), name);
        }
        // A Latin name or price in the Arabic form starts at the line's leading edge, as the Arabic
        // title does, not at the far side of its column.
        const int leading = language.startsWith(QLatin1String("ar")) ? Qt::AlignRight : Qt::AlignLeft;
        // The effective alignment is read because, in a mirrored layout, it can differ from the
        // alignment that was set.
        for (const char *name : {"cartLineTitle", "cartLinePrice", "addonRowName"})
            QCOMPARE(
                m_screen.item(QLatin1String(name), line)->property("effectiveHorizontalAlignment").toInt(),
                leading);
        QVERIFY(m_screen.shoot(QStringLiteral("cart-line-addons-") +
                               QString::fromLatin1(QTest::currentDataTag())));
        // The page was pushed for the phone only, so it is popped for the phone only.
        if (phone)
            QVERIFY(kit::Navigator::instance().pop());
    }

    // Walks the phone's whole path: the bar appears with the first item and opens the cart page,
    // an emptied cart keeps that page open, and placing the order leads to checkout.
    void floatingOrderBarOpensThePhoneCart() {
        setForm({360, 690}, QStringLiteral("en_US"));
        QTRY_VERIFY(m_screen.shown("phoneOrderLayout"));
        QVERIFY(!m_screen.shown("floatingOrderBar"));
        m_order->addToCart(catalogue().at(5));
        QTRY_VERIFY(m_screen.shown("floatingOrderBar"));
        QCOMPARE(textOf("orderBarCount"), QString("1"));
        QCOMPARE(textOf("orderBarTotal"), QString("0.800 KWD"));
        QVERIFY(m_screen.click(m_screen.item("floatingOrderBar")));
        QTRY_COMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::mobileCart);
        QTRY_VERIFY(m_screen.shown("mobileCartView"));
        QTRY_COMPARE(m_screen.visibleItems("cartLine").size(), 1);
        // Removing the last line leaves the page open with the empty state.
        QVERIFY(m_screen.click(m_screen.item("removeAction", m_screen.item("mobileCartView"))));
        QTRY_VERIFY(m_screen.item("cartEmptyHint", m_screen.item("mobileCartView"))->isVisible());
        QCOMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::mobileCart);
        m_order->addToCart(catalogue().at(5));
        QTRY_VERIFY(m_screen.shown("mobilePlaceOrderButton"));
        QVERIFY(m_screen.click(m_screen.item("mobilePlaceOrderButton")));
        // The cart page closes and checkout opens directly over the dashboard.
        QTRY_COMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::mobileCheckout);
        // The cart page must be gone from the stack and not merely covered, so that going back
        // from checkout lands on the dashboard.
        QCOMPARE(kit::Navigator::instance().stack(),
                 QStringList({AppRoutes::dashboard, AppRoutes::mobileCheckout}));
        QVERIFY(kit::Navigator::instance().pop());
        QTRY_COMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::dashboard);
    }

    // The cart page is pushed while the window is still wide, as its rows do not depend on the
    // form.
    void phoneCartShowsDiscountOnlyAboveZero() {
        fillCart();
        kit::Navigator::instance().push(AppRoutes::mobileCart);
        QTRY_VERIFY(m_screen.shown("mobileCartView"));
        QVERIFY(!m_screen.item("mobileDiscountRow")->isVisible());
        QVERIFY(!m_screen.item("mobileDeliveryRow")->isVisible());
        m_order->setDiscountAmount(1.5);
        QTRY_VERIFY(m_screen.item("mobileDiscountRow")->isVisible());
        // The discount is written as a deduction, with a minus sign and three decimals: 1.5
        // becomes "-1.500 KWD".
        QCOMPARE(textOf("summaryAmount", m_screen.item("mobileDiscountRow")), QString("-1.500 KWD"));
        // init() does not reset the discount, so it would lower the totals of later tests if it
        // stayed.
        m_order->setDiscountAmount(0);
    }

    // Checks the sheet's running total, the limit on an add-on, the order of the ids sent, and the
    // cart line made from them.
    void addonSheetTotalsAndSendsTheChoice() {
        setForm({360, 690}, QStringLiteral("en_US"));
        ProductModel made = catalogue().at(0);
        // Replaces the catalogue's add-ons so that both cost 0.5, while the max of 2 stays on the
        // first.
        made.addons = {addon(31, "Extra shot", 0.5, 2), addon(32, "Oat milk", 0.5)};
        ProductForms::openAddonEditor(made, std::nullopt);
        QTRY_VERIFY(m_screen.shown("mobileAddonSheet"));
        QQuickItem *sheet = m_screen.item("mobileAddonSheet");
        auto *form = sheet->property("form").value<AddonFormState *>();
        QVERIFY(form);
        // The form goes with its sheet once the choice is made: the choice is read as it is sent.
        std::optional<AddonFormState::Choice> choice;
        connect(form, &AddonFormState::choiceSubmitted, this,
                [&choice, form] { choice = form->submitted(); });

        // The item quantity starts at 1, so one click makes it 2.
        QVERIFY(
            m_screen.click(m_screen.item("formStepperPlus", m_screen.item("itemQuantityStepper", sheet))));
        const auto rows = m_screen.visibleItems("addonChoiceRow", sheet);
        QCOMPARE(rows.size(), 2);
        // The second add-on first: three of it.
        for (int i = 0; i < 3; ++i)
            QVERIFY(m_screen.click(m_screen.item("formStepperPlus", rows.at(1))));
        QTRY_COMPARE(form->addonQuantity(32), 3);
        // Two lattes at 1.25 make 2.50, and three oat milks at 0.5 make 1.50, together 4.000. The
        // add-ons are counted once for the line and not once for each latte, which would have
        // given 5.500.
        QCOMPARE(textOf("addonSubmitTotal", sheet), QString("4.000 KWD"));
        QVERIFY(m_screen.shoot("addon-sheet-phone-en"));

        // The first add-on's max of 2 stops its stepper.
        QVERIFY(m_screen.click(m_screen.item("addonTick", rows.at(0))));
        for (int i = 0; i < 3; ++i)
            QVERIFY(m_screen.click(m_screen.item("formStepperPlus", rows.at(0))));
        QTRY_COMPARE(form->addonQuantity(31), 2);

        QVERIFY(m_screen.click(m_screen.item("addonSubmitButton", sheet)));
        QTRY_VERIFY(choice.has_value());
        // The ids come in the order they were chosen, 32 before 31, although the sheet lists 31
        // first. The quantities follow the same order.
        QCOMPARE(choice->addonIds, QString("32,31"));
        QCOMPARE(choice->addonQtys, QString("3,2"));
        QCOMPARE(choice->quantity, 2);
        // Waits for the sheet to go before the cart is read. From here on the form is not to be
        // used.
        QTRY_VERIFY(!m_screen.shown("mobileAddonSheet"));
        // The choice is a cart line at once.
        QCOMPARE(m_order->cartItems()->size(), 1);
        const ProductModel &line = m_order->cartItems()->at(0);
        QCOMPARE(line.cartQuantity, 2);
        QCOMPARE(line.selectedAddonIds, std::optional<QStringList>(QStringList{"32", "31"}));
        QCOMPARE(line.selectedAddonQtys, std::optional<QStringList>(QStringList{"3", "2"}));
    }

    void theEditorChangesTheLineItOpenedFor() {
        fillCart();
        // A copy and not a reference, because the edit replaces what the model holds and the old
        // id is needed afterwards.
        const ProductModel line = m_order->cartItems()->at(0);
        ProductForms::openAddonEditor(catalogue().at(0), line);
        QTRY_VERIFY(m_screen.shown("tabletAddonDialog"));
        QQuickItem *dialog = m_screen.item("tabletAddonDialog");
        const auto rows = m_screen.visibleItems("addonChoiceRow", dialog);
        // Ticks the add-on the line does not have yet. It joins with a quantity of 1 behind the
        // existing one, so the lists become 31, 32 and 2, 1.
        QVERIFY(m_screen.click(m_screen.item("addonTick", rows.at(1))));
        QVERIFY(m_screen.click(m_screen.item("addonSubmitButton", dialog)));
        QTRY_VERIFY(!m_screen.shown("tabletAddonDialog"));
        // Still three lines, and the same line id below: the edit changed the line in place and
        // did not add another.
        QCOMPARE(m_order->cartItems()->size(), 3);
        const ProductModel &edited = m_order->cartItems()->at(0);
        QCOMPARE(edited.cartItemId, line.cartItemId);
        QCOMPARE(edited.selectedAddonIds, std::optional<QStringList>(QStringList{"31", "32"}));
        QCOMPARE(edited.selectedAddonQtys, std::optional<QStringList>(QStringList{"2", "1"}));
    }

    // "Repeat Last" adds one of the product's last line as it was chosen, within the stock.
    void repeatLastAddsOneOfTheLastLine_data() {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<int>("quantityAfter");
        QTest::addColumn<bool>("refused");
        QTest::newRow("in stock") << "100" << 2 << false;
        // The one unit in stock is already in the cart, so another must be refused.
        QTest::newRow("at the stock limit") << "1" << 1 << true;
    }

    // Both rows expect a single line. A repeat raises the quantity of the matching line from 1 to
    // 2, or leaves it at 1 with a notice.
    void repeatLastAddsOneOfTheLastLine() {
        QFETCH(QString, stock);
        QFETCH(int, quantityAfter);
        QFETCH(bool, refused);
        ProductModel latte = catalogue().at(0);
        latte.quantity = stock;
        m_order->products()->setItems({latte});
        // Copied from the product after its stock was set, so the line and the listed product
        // agree on the limit.
        ProductModel line = latte;
        line.cartQuantity = 1;
        line.cartItemId = 101;
        line.selectedAddonIds = QStringList{"31"};
        line.selectedAddonQtys = QStringList{"2"};
        m_order->cartItems()->setItems({line});
        m_order->_commitLocalCartChange();

        ProductForms::openRepeatChoice(latte);
        QTRY_VERIFY(m_screen.shown("tabletRepeatAddonDialog"));
        QVERIFY(m_screen.click(m_screen.item("repeatLastButton")));
        QTRY_VERIFY(!m_screen.shown("tabletRepeatAddonDialog"));
        QCOMPARE(m_order->cartItems()->size(), 1);
        QCOMPARE(m_order->cartItems()->at(0).cartQuantity, quantityAfter);
        // The add-ons stay as they were chosen; only the quantity of the line may change.
        QCOMPARE(m_order->cartItems()->at(0).selectedAddonIds, line.selectedAddonIds);
        QCOMPARE(kit::Notices::instance().visible(), refused);
        if (refused)
            QCOMPARE(kit::Notices::instance().title(), QString("Out of Stock"));
    }

    // No add-on is ticked when the dialog opens for a new line, so the button shows the bare price
    // of the latte, 1.250. Closing the dialog must leave the cart empty.
    void addonDialogInTheWideForm() {
        ProductModel made = catalogue().at(0);
        ProductForms::openAddonEditor(made, std::nullopt);
        QTRY_VERIFY(m_screen.shown("tabletAddonDialog"));
        QQuickItem *dialog = m_screen.item("tabletAddonDialog");
        QCOMPARE(textOf("addonSubmitLabel", dialog), QString("ADD TO CART • 1.250 KWD"));
        QVERIFY(m_screen.click(m_screen.item("addonFooterClose", dialog)));
        QTRY_VERIFY(!m_screen.shown("tabletAddonDialog"));
        QCOMPARE(m_order->cartCount(), 0);
    }

    // The wide dialog is tall enough for its add-ons and the whole note box above its buttons.
    void theWideAddonDialogShowsItsWholeNote_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("wide-en") << QStringLiteral("en_US");
        QTest::newRow("wide-ar") << QStringLiteral("ar_SA");
    }
    void theWideAddonDialogShowsItsWholeNote() {
        QFETCH(QString, language);
        setForm({1280, 800}, language);
        ProductForms::openAddonEditor(catalogue().at(0), std::nullopt);
        QTRY_VERIFY(m_screen.shown("tabletAddonDialog"));
        // The boxes are measured only when the opening movement is over.
        QVERIFY(m_screen.settle());
        QQuickItem *dialog = m_screen.item("tabletAddonDialog");
        const QRectF note = QuickScreen::sceneBox(m_screen.item("addonNoteField", dialog));
        const QRectF body = QuickScreen::sceneBox(m_screen.item("addonDialogBody", dialog));
        // The note must lie wholly inside the body. A note that had to be scrolled to would stick
        // out of it, and the message then gives both ranges.
        QVERIFY2(body.contains(note), qPrintable(QStringLiteral("note %1..%2, body %3..%4")
                                                     .arg(note.top())
                                                     .arg(note.bottom())
                                                     .arg(body.top())
                                                     .arg(body.bottom())));
        for (const char *button : {"addonFooterClose", "addonSubmitButton"})
            QVERIFY2(!note.intersects(QuickScreen::sceneBox(m_screen.item(QLatin1String(button), dialog))),
                     button);
        QVERIFY(m_screen.shoot("addon-dialog-" + QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(m_screen.click(m_screen.item("addonFooterClose", dialog)));
        QTRY_VERIFY(!m_screen.shown("tabletAddonDialog"));
    }

    // The choice dialog gives way to the editor, and the two are not open together. Closing the
    // editor without submitting adds nothing.
    void repeatChoiceOpensTheEditorForANewLine() {
        ProductForms::openRepeatChoice(catalogue().at(0));
        QTRY_VERIFY(m_screen.shown("tabletRepeatAddonDialog"));
        QCOMPARE(textOf("repeatTitle"), QString("Caramel Latte"));
        QVERIFY(m_screen.click(m_screen.item("illChooseButton")));
        QTRY_VERIFY(m_screen.shown("tabletAddonDialog"));
        QVERIFY(!m_screen.shown("tabletRepeatAddonDialog"));
        auto *form = m_screen.item("tabletAddonDialog")->property("form").value<AddonFormState *>();
        // No cart line was passed in, so the form must be in its adding mode. In edit mode it
        // would change a line instead of making one.
        QVERIFY(form && !form->isEdit());
        QVERIFY(m_screen.click(m_screen.item("addonCloseButton", m_screen.item("tabletAddonDialog"))));
        QTRY_VERIFY(!m_screen.shown("tabletAddonDialog"));
        QCOMPARE(m_order->cartCount(), 0);
    }

    // Enter in the top bar's search: a product carrying the code is added, any other text searches.
    void topBarEnterAddsTheProductWithTheCodeOrSearches_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("linesAfter");
        QTest::addColumn<QString>("searchAfter");
        QTest::newRow("a product's barcode") << "6291000000017" << 1 << "";
        // "mango" is part of a product's title, yet it only searches: Enter adds a product for its
        // code, not for its name.
        QTest::newRow("no product's code") << "mango" << 0 << "mango";
    }

    // The barcode goes on position 3, the product with id 4, and that is the id expected in the
    // cart.
    void topBarEnterAddsTheProductWithTheCodeOrSearches() {
        QFETCH(QString, typed);
        QFETCH(int, linesAfter);
        QFETCH(QString, searchAfter);
        // The search emptied at the end reloads the grid after its pause: on this clock that
        // happens within this test, not in the middle of a later one's gesture.
        VirtualClock clock;
        QList<ProductModel> products = catalogue();
        products[3].barcode_item = QStringLiteral("6291000000017");
        m_order->products()->setItems(products);
        QQuickItem *field = m_screen.item("topBarSearchField");
        QVERIFY(m_screen.click(field));
        // Set, not typed: keys as fast as a test types them read as a hardware scanner's.
        field->setProperty("text", typed);
        m_screen.key(Qt::Key_Return);
        QTRY_COMPARE(m_order->cartItems()->size(), linesAfter);
        if (linesAfter > 0)
            QCOMPARE(m_order->cartItems()->at(0).id, 4);
        QTRY_COMPARE(m_order->searchQuery(), searchAfter);
        m_order->setSearchQuery(QString());
        // Moves the clock on by exactly the debounce, which starts the pending search. The wait
        // after it keeps the reload inside this test.
        clock.advance(OrderController::searchDebounce);
        QTRY_VERIFY(!m_order->isLoading());
    }

    // The entry names the language it would switch to, in that language's own script, so its text
    // changes with each switch. The menu is opened a second time to read it.
    void theAccountMenuSwitchesTheLanguage() {
        QVERIFY(m_screen.click(m_screen.item("accountMenuFace")));
        QTRY_VERIFY(m_screen.shown("languageEntry"));
        QCOMPARE(m_screen.item("languageEntry")->property("text").toString(), QString("العربية"));
        QVERIFY(m_screen.click(m_screen.item("languageEntry")));
        QTRY_COMPARE(kit::Translator::instance().languageCode(), QString("ar"));
        QVERIFY(m_screen.click(m_screen.item("accountMenuFace")));
        QTRY_VERIFY(m_screen.shown("languageEntry"));
        QCOMPARE(m_screen.item("languageEntry")->property("text").toString(), QString("English"));
        // Closes the menu, for which init() has no step of its own. The language stays Arabic
        // until the next init().
        m_screen.key(Qt::Key_Escape);
    }

    // The account menu in the program's popup style, opening away from the screen's edge and mirrored
    // in Arabic. A phone held sideways is wide enough for the top bar, so it has the menu too.
    void accountMenuScreenshots_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("wide-en") << QSize(1280, 800) << QStringLiteral("en_US");
        QTest::newRow("wide-ar") << QSize(1280, 800) << QStringLiteral("ar_SA");
        QTest::newRow("phone-en") << QSize(690, 360) << QStringLiteral("en_US");
        QTest::newRow("phone-ar") << QSize(690, 360) << QStringLiteral("ar_SA");
    }

    // Compares boxes in scene coordinates so that one set of checks serves both sizes and both
    // directions.
    void accountMenuScreenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const bool arabic = language == QLatin1String("ar_SA");
        setForm(size, language);
        // Form and unit scale are decided separately: 690 by 360 is wide enough for the top bar,
        // yet it is not a tablet because of its height.
        QCOMPARE(kit::Units::instance().tablet(), size.height() >= 600);
        QQuickItem *face = m_screen.item("accountMenuFace");
        QVERIFY(m_screen.click(face));
        QTRY_VERIFY(m_screen.shown("logoutEntry"));
        QVERIFY(m_screen.settle());

        const QRectF faceBox = face->mapRectToScene(face->boundingRect());
        QQuickItem *first = m_screen.item("languageEntry");
        QQuickItem *last = m_screen.item("logoutEntry");
        // The menu's extent is taken from its first and last entries, so its own padding is not
        // part of the box.
        const QRectF menuBox =
            first->mapRectToScene(first->boundingRect()).united(last->mapRectToScene(last->boundingRect()));
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).contains(menuBox));
        QVERIFY(menuBox.top() > faceBox.bottom() - 1);
        // The entries' edge on the face's side lines up with the face, inside the menu's padding.
        const qreal gap = arabic ? menuBox.left() - faceBox.left() : faceBox.right() - menuBox.right();
        QVERIFY2(gap >= 0 && gap < 12, qPrintable(QString::number(gap)));
        for (QQuickItem *entry : m_screen.visibleItems("accountEntryText")) {
            QQuickItem *row = entry->parentItem();
            const QQuickItem *icon = row->childItems().first();
            // The icon is the first child of its row in either language. Mirroring changes only
            // its position, to the right of the text in Arabic.
            QCOMPARE(icon->x() > entry->x(), arabic);
        }
        QCOMPARE(m_screen.textOf("accountEntryText", first),
                 arabic ? QString("English") : QString("العربية"));

        // A hovered entry is tinted, as in the other menus.
        QQuickItem *settings = m_screen.item("settingsEntry");
        // Moves the pointer without a click, so the entry is tinted but not triggered.
        QTest::mouseMove(m_screen.window(),
                         settings->mapToScene(settings->boundingRect().center()).toPoint());
        QTRY_VERIFY(settings->property("highlighted").toBool());
        QVERIFY(m_screen.shoot("account-menu-" + QString::fromLatin1(QTest::currentDataTag())));
        m_screen.key(Qt::Key_Escape);
        QTRY_VERIFY(!m_screen.shown("logoutEntry"));
    }

    // A list with rows still to come: the grid asks for them as it is scrolled to its end, batch by
    // batch, and shows them in their order.
    void theGridGetsItsRowsAsItScrolls_data() {
        QTest::addColumn<QSize>("form");
        QTest::addColumn<QString>("gridName");
        QTest::newRow("wide") << QSize(1280, 800) << "productGrid";
        QTest::newRow("phone") << QSize(360, 690) << "phoneProductGrid";
    }

    // Gives the list one batch of rows and two batches of ids still to come, then scrolls to the
    // end. With a batch of N, ids 1 to N are rows at once and N + 1 to 3N must be fetched, which
    // takes exactly two requests.
    void theGridGetsItsRowsAsItScrolls() {
        QFETCH(QSize, form);
        QFETCH(QString, gridName);
        setForm(form, QStringLiteral("en_US"));
        m_order->mostSellingProducts()->setItems({});
        ProductListModel &list = *m_order->products();
        QList<QList<qint64>> asked;
        // Stands in for the controller's fetcher and notes each request. It refers to a local
        // list, so it must not stay installed after this test.
        list.setRowsFetcher([&asked, &list](QList<qint64> ids) {
            asked.append(ids);
            QList<ProductModel> rows;
            for (const qint64 id : std::as_const(ids))
                rows.append(product(id, QStringLiteral("Item %1").arg(id), QStringLiteral("صنف"), 1));
            // Answered later, as the local table answers.
            QTimer::singleShot(0, &list, [&list, ids, rows] { list.appendFetched(ids, rows); });
        });
        QList<ProductModel> first;
        QList<qint64> toCome;
        for (qint64 id = 1; id <= 3 * ProductListModel::rowsPerFetch; ++id) {
            if (id <= ProductListModel::rowsPerFetch)
                first.append(product(id, QStringLiteral("Item %1").arg(id), QStringLiteral("صنف"), 1));
            else
                toCome.append(id);
        }
        // The ids to come follow the loaded rows, so the list knows its full order before it has
        // all of its rows.
        list.setItems(first, toCome);
        QQuickItem *grid = m_screen.item(gridName);
        QVERIFY(grid);
        // As after the cashier's own scrolling: the wide grid no longer holds its top.
        grid->setProperty("keepAtTop", false);
        // The first screens are built, with at most one batch asked for ahead; the rest waits until
        // the grid nears its end.
        QTest::qWait(200);
        QVERIFY(asked.size() <= 1);
        QVERIFY(!list.idsToCome().isEmpty());
        // Each poll scrolls again, because the end moves down with every batch that arrives. The
        // limit is raised to 10 seconds for the repeated rounds.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     QMetaObject::invokeMethod(grid, "positionViewAtEnd");
                                     return list.idsToCome().isEmpty();
                                 }()),
                                 10000);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(list.size(), 3 * int(ProductListModel::rowsPerFetch));
        // Row n must hold id n + 1, so a batch that was repeated, lost or put in the wrong place
        // shows up here.
        for (int row = 0; row < list.size(); ++row)
            QCOMPARE(list.at(row).id, qint64(row + 1));
        // A grid builds items only near its visible part, so the last card exists only once the
        // view is at the end, and the scroll is repeated until it does.
        QTRY_VERIFY(([&] {
            QMetaObject::invokeMethod(grid, "positionViewAtEnd");
            return cardOf(QStringLiteral("Item %1").arg(3 * ProductListModel::rowsPerFetch), gridName) !=
                   nullptr;
        }()));
        // The controller reads the rows again from here on.
        list.setRowsFetcher([order = m_order](QList<qint64> ids) {
            kit::spawn(order->catalogue().fetchProductRows(std::move(ids)),
                       QStringLiteral("Error reading the next products:"));
        });
    }

    // Either grid pulled down past its top and let go: the catalogue loads again, once, and the
    // spinner stays until that load has ended.
    void pullingTheGridDownReloads_data() { QuickScreen::addFormsAndLanguages(); }
    // Holds one repository call back to keep the reload running while the spinner is checked, then
    // answers it and expects the spinner to go.
    void pullingTheGridDownReloads() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        setForm(size, language);
        QQuickItem *grid = m_screen.item(size.width() > 600 ? "productGrid" : "phoneProductGrid");
        QVERIFY(grid);
        QVERIFY(!m_screen.shown("pullRefreshIndicator"));
        QSignalSpy loaded(m_order, &OrderController::initialLoadFinished);
        // Starts inside the grid, 40 pixels below its top, at the middle of its width.
        const QPoint start = grid->mapToScene(QPointF(grid->width() / 2, 40)).toPoint();
        QTest::mousePress(m_screen.window(), Qt::LeftButton, {}, start);
        // Twenty moves of 15 pixels pull the grid down by 300 in small steps, as a finger would,
        // so that the grid takes them for a drag.
        for (int step = 1; step <= 20; ++step) {
            QTest::mouseMove(m_screen.window(), start + QPoint(0, step * 15), 16);
        }
        QTRY_VERIFY(m_screen.shown("pullRefreshIndicator"));
        // Set before the button is let go, because letting go starts the load. Exactly one held
        // call means exactly one reload.
        m_repository->hold(QStringLiteral("fetchStaffTables"));
        QTest::mouseRelease(m_screen.window(), Qt::LeftButton, {}, start + QPoint(0, 300), 16);
        QTRY_COMPARE(m_repository->heldCalls(QStringLiteral("fetchStaffTables")).size(), 1);
        // The grid is back at its top; the gesture lasts as long as the load.
        QTRY_COMPARE(grid->property("verticalOvershoot").toReal(), 0.0);
        QVERIFY(m_screen.shown("pullRefreshIndicator"));
        QVERIFY(m_screen.shoot("order-pull-refresh-" + QString::fromLatin1(QTest::currentDataTag())));
        // The hold is lifted first and the waiting call answered after it, so that later calls are
        // not caught. An empty answer is enough to end the load.
        m_repository->hold(QStringLiteral("fetchStaffTables"), false);
        m_repository->settle(m_repository->heldCalls(QStringLiteral("fetchStaffTables")).front(),
                             std::optional<StaffTablesResponse>());
        QTRY_COMPARE(loaded.count(), 1);
        QTRY_VERIFY(!m_screen.shown("pullRefreshIndicator"));
        loadCatalogue();
    }

    // A card keeps its picture once its product is in the cart: the stepper takes the add button's
    // place beside the price, in each form and language.
    void aCardKeepsItsPictureOnceInTheCart_data() { QuickScreen::addFormsAndLanguages(); }
    // Compares the height of the picture before and after the product goes into the cart, on the
    // card as it is shown in the current language.
    void aCardKeepsItsPictureOnceInTheCart() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const QString view = size.width() > 600 ? "tabletOrderView" : "phoneOrderLayout";
        const QString title =
            language.startsWith(QLatin1String("ar")) ? "كرواسون بالزبدة" : "Butter Croissant";
        setForm(size, language);
        m_order->mostSellingProducts()->setItems({});
        QTRY_VERIFY(cardOf(title, view));
        const qreal before = child(cardOf(title, view), "productPicture")->height();
        QVERIFY(before > 0);
        // Twelve units give the stepper two digits, so it is tried at more than its narrowest.
        m_order->addToCart(catalogue().at(1), 12);
        // Once the add button has turned into the stepper.
        QTRY_COMPARE(child(cardOf(title, view), "stepper")->opacity(), 1.0);
        QQuickItem *card = cardOf(title, view);
        // The place that holds the stepper changes its width as well. The sizes are final only
        // when it matches the stepper.
        QTRY_COMPARE(child(card, "stepper")->parentItem()->width(), child(card, "stepper")->width());
        QCOMPARE(child(card, "productPicture")->height(), before);
        const QRectF price = QuickScreen::sceneBox(child(card, "productPrice"));
        const QRectF stepper = QuickScreen::sceneBox(child(card, "stepper"));
        // The two ranges overlap vertically, so price and stepper share a row; the next check adds
        // that their boxes do not touch, so they stand side by side. A stepper moved to a row of
        // its own would pass that check alone.
        QVERIFY(stepper.top() < price.bottom() && price.top() < stepper.bottom());
        QVERIFY(!price.intersects(stepper));
        QVERIFY(m_screen.shoot("order-card-in-cart-" + QString::fromLatin1(QTest::currentDataTag())));
    }

    // The phone's category names are read whole under their circles, in either language.
    void categoryNamesAreWhole_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("phone-en") << QStringLiteral("en_US");
        QTest::newRow("phone-ar") << QStringLiteral("ar_SA");
    }
    // Uses longer names than the usual catalogue. The categories set here last until the next
    // init() loads the usual three.
    void categoryNamesAreWhole() {
        QFETCH(QString, language);
        setForm({360, 690}, language);
        m_order->setCategories({category(1, "Hot Drinks", "مشروبات ساخنة"),
                                category(2, "Cold Drinks", "مشروبات باردة"),
                                category(3, "Sandwiches", "سندويشات"), category(4, "Desserts", "حلويات")});
        QTRY_VERIFY(m_screen.visibleItems("categoryLabel").size() >= 4);
        QVERIFY(m_screen.settle());
        for (QQuickItem *label : m_screen.visibleItems("categoryLabel")) {
            // Labels not wholly inside the window are passed over; only those a cashier can see in
            // full are judged.
            if (!QRectF(0, 0, 360, 690).contains(QuickScreen::sceneBox(label)))
                continue;
            QVERIFY2(!label->property("truncated").toBool(), qPrintable(label->property("text").toString()));
        }
        QVERIFY(m_screen.shoot("order-categories-" + QString::fromLatin1(QTest::currentDataTag())));
    }

    // A bottom notice over a cart, as restoring a draft leaves one: it stands clear of "Save As Draft"
    // and "Place Order" on the wide screen and of the phone's order bar.
    void aBottomNoticeKeepsClearOfTheCartButtons_data() { QuickScreen::addFormsAndLanguages(); }
    void aBottomNoticeKeepsClearOfTheCartButtons() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        setForm(size, language);
        fillCart();
        kit::Notice restored;
        restored.title = kit::Translator::instance().text(QStringLiteral("success"));
        restored.message = kit::Translator::instance().text(QStringLiteral("draft_restored_success"));
        restored.background = QColor(0x43, 0xA0, 0x47);
        restored.position = kit::Notice::Position::Bottom;
        // Ten minutes, far longer than the test takes, so the notice cannot run out while it is
        // being measured.
        restored.durationMs = 600000;
        kit::Notices::instance().show(restored);
        QTRY_VERIFY(m_screen.shown("noticeBar"));
        QVERIFY(m_screen.settle());
        const QRectF notice = QuickScreen::sceneBox(m_screen.item("noticeBar"));
        // The forms have different things to keep clear: two buttons in the wide cart panel, one
        // bar on the phone.
        const QStringList buttons = size.width() > 600 ? QStringList{"parkOrderButton", "placeOrderButton"}
                                                       : QStringList{"floatingOrderBar"};
        for (const QString &name : buttons) {
            QQuickItem *button = m_screen.item(name);
            QVERIFY2(button && button->isVisible(), qPrintable(name));
            // A box that overlaps a button would also cover part of what the cashier has to tap.
            QVERIFY2(!notice.intersects(QuickScreen::sceneBox(button)), qPrintable(name));
        }
        QVERIFY(m_screen.shoot("order-notice-" + QString::fromLatin1(QTest::currentDataTag())));
        kit::Notices::instance().reset();
    }

    void screenshots_data() { QuickScreen::addFormsAndLanguages(); }

    // Takes the main states of the order screen one after another in each form and language. Every
    // state is undone before the next, since each picture starts from what the last one left.
    void screenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const bool wide = size.width() > 600;
        setForm(size, language);
        loadCatalogue();
        fillCart();
        // The strip holds the first four products of the catalogue.
        QTRY_COMPARE(m_screen.item("mostSellingStrip")->property("count").toInt(), 4);
        // The add buttons of the cards in the cart have turned into steppers.
        QTest::qWait(350);
        QVERIFY(m_screen.shoot(wide ? "order-" + tag : "order-catalogue-" + tag));
        if (language == "ar_SA")
            QVERIFY(m_screen.item(wide ? "tabletOrderView" : "orderView")->property("mirrored").toBool());

        if (!wide) {
            kit::Navigator::instance().push(AppRoutes::mobileCart);
            QTRY_VERIFY(m_screen.shown("mobileCartView"));
            QVERIFY(m_screen.shoot("mobile-cart-" + tag));
            kit::Navigator::instance().pop();
            // The page must have left before the next dialog opens, or the picture would show
            // both.
            QTRY_VERIFY(!m_screen.shown("mobileCartView"));
        }

        ProductForms::openAddonEditor(catalogue().at(0), m_order->cartItems()->at(0));
        QTRY_VERIFY(m_screen.shown(wide ? "tabletAddonDialog" : "mobileAddonSheet"));
        QVERIFY(m_screen.shoot((wide ? "addon-dialog-" : "addon-sheet-") + tag));
        // Closes the dialog without pressing a button in it, so the cart stays as it was for the
        // pictures that follow.
        kit::Dialogs::instance().reset();
        QTRY_VERIFY(!m_screen.shown(wide ? "tabletAddonDialog" : "mobileAddonSheet"));

        ProductForms::openRepeatChoice(catalogue().at(0));
        QTRY_VERIFY(m_screen.shown(wide ? "tabletRepeatAddonDialog" : "mobileRepeatAddonSheet"));
        QVERIFY(m_screen.shoot("repeat-choice-" + tag));
        kit::Dialogs::instance().reset();
        QTRY_VERIFY(!m_screen.shown(wide ? "tabletRepeatAddonDialog" : "mobileRepeatAddonSheet"));

        m_network.sendEvent({ConnectionKind::none});
        if (wide) {
            QTRY_VERIFY(m_screen.shown("offlineBanner"));
            QVERIFY(m_screen.shoot("order-offline-" + tag));
        }
        // The connection returns before the remaining states, so that the banner does not appear
        // in their pictures.
        m_network.sendEvent({ConnectionKind::wifi});

        emptyCart();
        QVERIFY(m_screen.shoot("order-empty-cart-" + tag));

        // The list is emptied because the loading, error and empty states are wanted without
        // products behind them.
        m_order->products()->setItems({});
        m_order->setIsLoading(true);
        QVERIFY(m_screen.shoot("order-loading-" + tag));
        m_order->setIsLoading(false);
        m_order->setHasError(true);
        m_order->setErrorMessage(kit::Translator::instance().text("failed_to_load_data"));
        QVERIFY(m_screen.shoot("order-error-" + tag));
        // The forms report a failed load differently: the phone has an error state of its own,
        // while the wide form shows its text for no items.
        if (!wide)
            QVERIFY(m_screen.shown("errorState"));
        else
            QVERIFY(m_screen.shown("noItemsFound"));
        m_order->setHasError(false);
    }

    // Has to stay the last slot. Qt Test runs slots in the order they are declared, so the log
    // here holds the warnings of the start-up and of every test before it; a test placed below
    // would not be covered.
    void noQmlWarnings() {
        const QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

// The class is defined in a source file and not in a header, so the code generated for its
// Q_OBJECT macro is included below, where the class is already known.
QTEST_MAIN(TestOrderScreens)
#include "test_order_screens.moc"
