/*
 * Drives the variation picker through the application window, using a fake repository and a fake
 * connectivity source, and checks what it shows and what reaches the cart. One controller and one
 * window are opened at the start and shared by the tests, so per-test setup puts the cart,
 * products, plan and layout back to a known state. A test typically adjusts a copy of the fixture
 * shirt, opens the picker, acts through clicks or the picker's state object, then compares label
 * texts, item properties or cart contents. The window form must be set before opening, because it
 * decides which of the two screens appears.
 */
#include "features/home/controller/home_controller.h"
#include "features/order/controller/order_controller.h"
#include "features/order/widgets/product_form_dialogs.h"
#include "features/order/widgets/product_forms.h"
#include "features/order/widgets/variation_picker_state.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/units.h"
#include "order_screen_fixture.h"
#include "support/app_screen.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_repository.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using testing_support::QuickScreen;

namespace {

constexpr qint64 colourId = 1;
constexpr qint64 sizeId = 2;
// These sizes select the layout: the tests expect the tablet dialog at the first and the mobile
// sheet at the second. The sheet-height checks further down repeat the 690 as a literal, so change
// both together.
const QSize wide(1280, 800);
const QSize phone(360, 690);

// For colours the label holds the hex code that paints the swatch, while for sizes it just repeats
// the name.
struct Value {
    qint64 id;
    QString name;
    QString label;
};

// Order matters as well as ids: shirt() picks values by index, and tests take the second colour
// card or swatch as red. Inserting a colour before red would break both.
const QList<Value> colours{{10, "Black", "#000000"}, {11, "Red", "#FF0000"}, {12, "White", "#FFFFFF"}};
const QList<Value> sizes{
    {21, "S", "S"}, {22, "M", "M"}, {23, "L", "L"}, {24, "XL", "XL"}, {25, "XXL", "XXL"}};

// Stock status follows from the stock, so a fixture cannot contradict itself: 4 gives in_stock, 0
// gives out_of_stock. Stock is tracked here ("yes"); tests that want untracked stock change a
// copy.
GarmentVariationModel variation(qint64 id, const Value &colour, const Value &size, qint64 stock) {
    GarmentVariationModel made;
    made.variationId = id;
    made.sku = QStringLiteral("TS-%1").arg(id);
    made.price = 8;
    made.quantity = stock;
    made.stockStatus = stock > 0 ? QStringLiteral("in_stock") : QStringLiteral("out_of_stock");
    made.productQtyType = QStringLiteral("yes");
    made.attributes = {VariationAttributeModel{colourId, "Color", colour.id, colour.name},
                       VariationAttributeModel{sizeId, "Size", size.id, size.name}};
    return made;
}

AttributeModel attribute(qint64 id, const QString &name, const QList<Value> &values) {
    AttributeModel made{id, name, 0, 1, {}};
    for (const Value &value : values)
        made.values.append(AttributeValueModel{value.id, value.name, value.label, 0, 1});
    return made;
}

// The tests rely on 0 having a meaning of its own in both bounds: a minimum of 0 still starts at
// one unit when ticked, and a maximum of 0 sets no cap.
AddonModel addon(qint64 id, const QString &title, double price, qint64 min, qint64 max) {
    AddonModel made;
    made.id = id;
    made.title = title;
    made.title_ar = title + QStringLiteral(" ع");
    made.price = price;
    made.min = min;
    made.max = max;
    return made;
}

// Red in every size with the stocks 1, 2, 3, 4 and 0, red XL on offer; black only out of stock; white L.
ProductModel shirt() {
    ProductModel made = order_screen_fixture::product(60, "Linen Shirt", 8);
    made.title_ar = QStringLiteral("قميص كتان");
    made.sku_no = QStringLiteral("LIN-60");
    made.product_item_type = QStringLiteral("variation");
    made.description = QStringLiteral("  Breathable linen, relaxed fit  ");
    made.description_ar = QStringLiteral("كتان");
    made.brand = BrandModel{3, "Northwind", "نورثويند"};
    made.attributes = {attribute(colourId, "Color", colours), attribute(sizeId, "Size", sizes)};
    // Position is part of the contract: lineOf() takes an index into this list, and index 3 (604,
    // red XL) receives the offer below. Ids 601 to 605 run through the red sizes in order, which
    // the expected selections and codes depend on.
    made.variations = {variation(601, colours[1], sizes[0], 1), variation(602, colours[1], sizes[1], 2),
                       variation(603, colours[1], sizes[2], 3), variation(604, colours[1], sizes[3], 4),
                       variation(605, colours[1], sizes[4], 0), variation(606, colours[0], sizes[0], 0),
                       variation(607, colours[2], sizes[2], 6)};
    made.variations[3].offerPrice = 6.5;
    // The two add-ons cover both kinds of limits: 71 is bounded from 2 to 3, while 72 has neither
    // a minimum nor a maximum.
    made.addons = {addon(71, "Gift wrap", 0.5, 2, 3), addon(72, "Name tag", 0.25, 0, 0)};
    return made;
}

// A cart line of one unit of the shirt's variation at `index`.
ProductModel lineOf(const ProductModel &shirt, int index, qint64 cartItemId) {
    // The line starts as a full copy of the product, then gets its variation both as an object and
    // as an id; keep the two in step. The index must exist, since at() does not tolerate one out
    // of range.
    ProductModel line = shirt;
    line.cartQuantity = 1;
    line.cartItemId = cartItemId;
    line.selectedVariation = shirt.variations.at(index);
    line.variationId = shirt.variations.at(index).variationId;
    return line;
}

} // namespace

// The variation picker's two screens on the program's window, opened the way the cart engine opens
// them, over an order controller with no back office.
class TestVariationPickerScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    // Members are destroyed in reverse order, so the screen goes before the connectivity source
    // and the log capture goes last.
    FakeConnectivitySource m_network;
    testing_support::AppScreen m_screen;
    // Set by initTestCase() and never deleted by this class; every test uses this same controller.
    OrderController *m_order = nullptr;

    // Opens the picker and waits until the screen for the current layout is shown, then lets it
    // settle so that texts and positions can be read. Passing a line opens it for editing that
    // cart line. Returns null if the screen does not appear before the wait runs out.
    QQuickItem *open(const ProductModel &product, const std::optional<ProductModel> &line = std::nullopt) {
        ProductForms::openVariationPicker(product, line);
        const QString name = kit::Units::instance().tablet() ? QStringLiteral("tabletGarmentVariationDialog")
                                                             : QStringLiteral("mobileGarmentVariationSheet");
        if (!QTest::qWaitFor([&] { return m_screen.shown(name); }))
            return nullptr;
        m_screen.settle();
        return m_screen.item(name);
    }

    // Gives tests the state object behind the screen, so they can select values directly and read
    // quantities without parsing labels. The result is null if the screen has no "form" property
    // of this type.
    static VariationPickerState *pickerOf(QQuickItem *screen) {
        return screen->property("form").value<VariationPickerState *>();
    }

    // Searches the visible cards with the given object name for one whose "name" property matches
    // exactly, and returns null when there is none.
    QQuickItem *cardNamed(QQuickItem *screen, const QString &cards, const QString &name) {
        for (QQuickItem *card : m_screen.visibleItems(cards, screen))
            if (card->property("name").toString() == name)
                return card;
        return nullptr;
    }

    // Picks red XL, the variation on offer.
    void pickRedOffer(QQuickItem *screen) {
        // Colour first, then size, which ends on variation 604. A failed check in this helper
        // marks the test as failed but returns only from the helper, so the calling test carries
        // on.
        VariationPickerState *picker = pickerOf(screen);
        picker->selectAttribute(colourId, 11);
        picker->selectAttribute(sizeId, 24);
        QVERIFY(m_screen.settle());
    }

    // Scrolls the picker's content until `item` is in view.
    bool reveal(QQuickItem *screen, QQuickItem *item) {
        QQuickItem *scroll = m_screen.item("variationScroll", screen);
        auto *content = scroll->property("contentItem").value<QQuickItem *>();
        // Mapping to the content item gives a position that does not depend on how far the view is
        // already scrolled.
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        // The lower limit of 0 covers content shorter than the view, where the difference is
        // negative and qBound would get a maximum below its minimum.
        const qreal last = qMax(0.0, scroll->property("contentHeight").toReal() - scroll->height());
        // Aims to put the item's top edge at the middle of the view, within the scroll range. With
        // a view of 600, content of 1000 and an item at 800, the target 500 is cut to 400.
        scroll->setProperty("contentY", qBound(0.0, top - scroll->height() / 2, last));
        return m_screen.settle();
    }

    QString confirmText(QQuickItem *screen) { return m_screen.textOf("variationConfirmText", screen); }

private slots:
    void initTestCase() {
        // Capturing starts before the screen is loaded, so that warnings raised while loading are
        // also there for noQmlWarnings().
        m_log = std::make_unique<testing_support::LogCapture>();
        m_order = order_screen_fixture::openOrderScreen(m_screen, m_network,
                                                        std::make_unique<FakeOrderRepository>());
        QVERIFY(m_order);
        // The program's forms, as the order route's binding gives them.
        m_order->setProductDialogs(std::make_unique<ProductFormDialogs>());
    }

    // Qt Test runs this before each test function and again before each data row, so changes made
    // by one row do not leak into the next.
    void init() {
        kit::Dialogs::instance().reset();
        kit::Notices::instance().reset();
        m_network.sendEvent({ConnectionKind::wifi});
        m_order->setIsLoading(false);
        m_order->setCategories({CategoryModel{1, "Shirts", "قمصان"}});
        m_order->products()->setItems({shirt()});
        m_order->cartItems()->setItems({});
        // Wherever this class replaces the cart items it commits the change right after; keep the
        // pair together when adding a test.
        m_order->_commitLocalCartChange();
        // The plan belongs to a shared controller, and theEngineOpensTheFormOfTheLayout() switches
        // it to garments, so it has to be put back here.
        kit::Registry::instance().find<HomeController>()->setPlanCategory(QStringLiteral("restaurant"));
        QVERIFY(m_screen.setForm(wide, QStringLiteral("en_US")));
    }

    void cleanupTestCase() {
        kit::Dialogs::instance().reset();
        m_screen.close();
        // Clears the global current source while m_network still exists, so no pointer to it can
        // be left there once this object is destroyed.
        ConnectivitySource::setCurrent(nullptr);
    }

    // The rows cover the branches of the price display. 8 against 6.5 is 18.75 % off, shown as
    // -19%. With a stored price of 0 there is nothing to take a percentage of, so the formatted
    // price is struck but no badge appears. An offer above the price is ignored. 1000 against 996
    // is 0.4 %, which rounds to 0, so the badge stays hidden although the old price is struck.
    void thePriceRowShowsTheOfferAndItsDiscount_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("offer");
        QTest::addColumn<std::optional<QString>>("formattedPrice");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("struck");
        QTest::addColumn<QString>("badge");
        QTest::newRow("8 against 6.5") << 8.0 << 6.5 << std::optional<QString>() << "6.500 KWD"
                                       << "8.000 KWD"
                                       << "-19%";
        QTest::newRow("a stored price of 0") << 0.0 << 6.5 << std::optional<QString>("8.000") << "6.500 KWD"
                                             << "8.000 KWD"
                                             << "";
        QTest::newRow("an offer above the price") << 5.0 << 6.0 << std::optional<QString>() << "5.000 KWD"
                                                  << ""
                                                  << "";
        QTest::newRow("1000 against 996") << 1000.0 << 996.0 << std::optional<QString>() << "996.000 KWD"
                                          << "1000.000 KWD"
                                          << "";
    }
    void thePriceRowShowsTheOfferAndItsDiscount() {
        QFETCH(double, price);
        QFETCH(double, offer);
        QFETCH(std::optional<QString>, formattedPrice);
        QFETCH(QString, main);
        QFETCH(QString, struck);
        QFETCH(QString, badge);
        ProductModel made = shirt();
        // All variations get the same prices, so the result does not depend on which one the
        // picker starts with.
        for (GarmentVariationModel &each : made.variations) {
            each.price = price;
            each.offerPrice = offer;
            each.formattedPrice = formattedPrice;
            // The formatted offer is filled only together with the formatted price, with three
            // decimals, so 6.5 becomes "6.500". The other rows leave both unset and test the
            // numeric prices.
            if (formattedPrice)
                each.formattedOfferPrice = QString::number(offer, 'f', 3);
        }
        QQuickItem *dialog = open(made);
        QVERIFY(dialog);
        QCOMPARE(m_screen.textOf("variationMainPrice", dialog), main);
        QQuickItem *struckLabel = m_screen.item("variationStruckPrice", dialog);
        // A hidden label may still hold text, so it counts as empty; the badge below is treated
        // the same way through its parent's visibility.
        QCOMPARE(struckLabel->isVisible() ? m_screen.textOf("variationStruckPrice", dialog) : QString(),
                 struck);
        QQuickItem *badgeLabel = m_screen.item("variationDiscountBadge", dialog);
        QCOMPARE(badgeLabel->parentItem()->isVisible() ? m_screen.textOf("variationDiscountBadge", dialog)
                                                       : QString(),
                 badge);
    }

    void theConfirmButtonCarriesItsWordAndTheTotal_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("expected");
        // Both totals come from the offer price: the quantity starts at 1, two taps make it 3, and
        // 3 × 6.5 is 19.5. Variation 604 has a stock of 4, so the limit is not reached.
        QTest::newRow("wide") << wide << "ADD TO CART • 19.500 KWD";
        QTest::newRow("phone") << phone << "• ADD TO CART   19.500 KWD";
    }
    void theConfirmButtonCarriesItsWordAndTheTotal() {
        QFETCH(QSize, size);
        QFETCH(QString, expected);
        QVERIFY(m_screen.setForm(size, QStringLiteral("en_US")));
        QQuickItem *screen = open(shirt());
        QVERIFY(screen);
        pickRedOffer(screen);
        QVERIFY(reveal(screen, m_screen.item("variationQuantityPlus", screen)));
        for (int tap = 0; tap < 2; ++tap)
            QVERIFY(m_screen.click(m_screen.item("variationQuantityPlus", screen)));
        QTRY_COMPARE(confirmText(screen), expected);
    }

    void anEditOrALineOfTheVariationUpdatesAndNothingAvailableIsRefused() {
        const ProductModel made = shirt();
        const ProductModel line = lineOf(made, 1, 90);
        QQuickItem *edit = open(made, line);
        QVERIFY(edit);
        // Only the wording is checked here, so a change in the fixture's prices does not affect
        // it.
        QVERIFY(confirmText(edit).startsWith("UPDATE CART • "));
        kit::Dialogs::instance().reset();

        // Second way to reach the update wording: the picker is opened without a line, but the
        // cart already holds variation 602.
        m_order->cartItems()->setItems({line});
        m_order->_commitLocalCartChange();
        QQuickItem *again = open(made);
        QVERIFY(again);
        QVERIFY(confirmText(again).startsWith("UPDATE CART • "));
        kit::Dialogs::instance().reset();
        m_order->cartItems()->setItems({});
        m_order->_commitLocalCartChange();

        QQuickItem *dialog = open(made);
        // Black exists only as variation 606 in size S, with a stock of 0, so this choice ends on
        // something that cannot be bought.
        pickerOf(dialog)->selectAttribute(colourId, 10);
        QVERIFY(m_screen.settle());
        QCOMPARE(confirmText(dialog), QString("OUT OF STOCK"));
        QCOMPARE(m_screen.textOf("variationCodeLine", dialog), QString("ID: TS-606 • Out of Stock"));
        QVERIFY(reveal(dialog, m_screen.item("variationConfirm", dialog)));
        QVERIFY(m_screen.shoot("variation-picker-disabled-wide-en"));
        // The click itself must be delivered; the refusal shows in the dialog staying open and the
        // cart staying empty.
        QVERIFY(m_screen.click(m_screen.item("variationConfirm", dialog)));
        QVERIFY(m_screen.shown("tabletGarmentVariationDialog"));
        QCOMPARE(m_order->cartItems()->size(), 0);
    }

    void phoneValueCardsShowTheirStockAndOutOfStockTakesNoTap() {
        QVERIFY(m_screen.setForm(phone, QStringLiteral("en_US")));
        QQuickItem *sheet = open(shirt());
        QVERIFY(sheet);
        VariationPickerState *picker = pickerOf(sheet);
        // Taps the second card, red, instead of using the state object. Picking just the colour
        // already leads to a complete variation, 601 in size S.
        QVERIFY(m_screen.click(m_screen.visibleItems("colourCard", sheet).at(1)));
        QTRY_COMPARE(picker->selectedVariation()->variationId, 601);
        // Pins the boundary of the low-stock wording: 1 to 3 units count as low, 4 is plain stock
        // and 0 is out of stock.
        const QList<QPair<QString, QString>> expected{{"S", "LOW STOCK (1)"},
                                                      {"M", "LOW STOCK (2)"},
                                                      {"L", "LOW STOCK (3)"},
                                                      {"XL", "4 IN STOCK"},
                                                      {"XXL", "OUT OF STOCK"}};
        for (const auto &[name, line] : expected) {
            QQuickItem *card = cardNamed(sheet, "sizeCard", name);
            QVERIFY2(card, qPrintable(name));
            QCOMPARE(m_screen.textOf("valueCardStatus", card), line);
        }
        QVERIFY(m_screen.click(cardNamed(sheet, "sizeCard", "XXL")));
        QCOMPARE(picker->selectedVariation()->variationId, 601);
        // A colour with nothing in stock can still be picked.
        const QList<QQuickItem *> colourCards = m_screen.visibleItems("colourCard", sheet);
        QCOMPARE(colourCards.size(), 3);
        QCOMPARE(m_screen.textOf("colourCardStatus", colourCards.at(0)), QString("OUT OF STOCK"));
        QVERIFY(m_screen.click(colourCards.at(0)));
        // Black keeps the size S chosen before, which gives 606. The sheet's code line shows the
        // product's own SKU, whereas the wide dialog shows the variation's.
        QTRY_COMPARE(picker->selectedVariation()->variationId, 606);
        QCOMPARE(m_screen.textOf("variationCodeLine", sheet), QString("COLLECTION 2024 • SKU: LIN-60"));
    }

    void untrackedStockShowsOnEveryPhoneCardAndNoneOnWideSwatches() {
        ProductModel untracked = shirt();
        // Tracking is switched off on the product only, while its variations still say "yes". XXL
        // has a stock of 0 and yet must show 999, so the product's setting wins.
        untracked.product_qty_type = QStringLiteral("no");
        QVERIFY(m_screen.setForm(phone, QStringLiteral("en_US")));
        QQuickItem *sheet = open(untracked);
        QVERIFY(sheet);
        QCOMPARE(m_screen.textOf("valueCardStatus", cardNamed(sheet, "sizeCard", "XXL")),
                 QString("999 IN STOCK"));
        kit::Dialogs::instance().reset();
        QVERIFY(m_screen.setForm(wide, QStringLiteral("en_US")));
        QQuickItem *dialog = open(shirt());
        const QList<QQuickItem *> swatches = m_screen.visibleItems("colourSwatchCard", dialog);
        QCOMPARE(swatches.size(), 3);
        for (QQuickItem *swatch : swatches)
            for (const QString &text : m_screen.visibleTexts(swatch))
                QVERIFY2(!text.contains("STOCK"), qPrintable(text));
    }

    void swatchesOutlineLightColoursAndCheckInAColourThatShows_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("outlined");
        QTest::addColumn<QColor>("check");
        // White and yellow are light enough to need an outline and a dark check mark; dark blue
        // gets no outline and a white one.
        QTest::newRow("white") << "#FFFFFF" << true << QColor("#111827");
        QTest::newRow("yellow") << "#FFFF00" << true << QColor("#111827");
        QTest::newRow("dark blue") << "#1E3A8A" << false << QColor(Qt::white);
        // A label that is a colour word is not used as a colour: the swatch falls back to an
        // opaque grey, checked at the end of the test.
        QTest::newRow("a colour word") << "navy" << false << QColor(Qt::white);
    }
    void swatchesOutlineLightColoursAndCheckInAColourThatShows() {
        QFETCH(QString, label);
        QFETCH(bool, outlined);
        QFETCH(QColor, check);
        ProductModel made = shirt();
        // Only the label of red changes. Its id stays 11, so pickRedOffer() still selects it and
        // it is still the second swatch.
        made.attributes[0].values[1].label = label;
        QQuickItem *dialog = open(made);
        QVERIFY(dialog);
        pickRedOffer(dialog);
        QQuickItem *selected = m_screen.visibleItems("colourSwatchCard", dialog).at(1);
        QQuickItem *mark = m_screen.item("swatchCheck", selected);
        QVERIFY(mark && mark->isVisible());
        QQuickItem *swatch = mark->parentItem();
        QCOMPARE(swatch->property("border").value<QObject *>()->property("width").toInt() > 0, outlined);
        QCOMPARE(mark->property("color").value<QColor>(), check);
        if (label == "navy")
            QCOMPARE(swatch->property("color").value<QColor>(), QColor(0xFF9E9E9E));
    }

    void addonSteppersFollowMinimumAndMaximum() {
        QQuickItem *dialog = open(shirt());
        QVERIFY(dialog);
        VariationPickerState *picker = pickerOf(dialog);
        // Every change rebuilds the rows, so each tap looks its control up again.
        auto tap = [&](const char *control, int row) {
            // The size check comes before at(), so a missing row makes the tap return false and
            // fails the caller's check instead of asserting inside the list.
            const QList<QQuickItem *> found = m_screen.visibleItems(QString::fromLatin1(control), dialog);
            return found.size() > row && m_screen.click(found.at(row));
        };
        QCOMPARE(m_screen.visibleItems("variationAddonTick", dialog).size(), 2);
        QVERIFY(tap("variationAddonTick", 0));
        // Ticking starts at the minimum where there is one, so add-on 71 goes to 2, and otherwise
        // at one unit, as 72 shows next.
        QTRY_COMPARE(picker->addonQuantity(71), 2);
        QVERIFY(tap("variationAddonTick", 1));
        QTRY_COMPARE(picker->addonQuantity(72), 1);
        QVERIFY(tap("variationAddonPlus", 0));
        QTRY_COMPARE(picker->addonQuantity(71), 3);
        // 71 is already at its maximum of 3, so this tap lands but changes nothing. Add-on 72 has
        // a maximum of 0 and climbs from 1 to 5 in four taps.
        QVERIFY(tap("variationAddonPlus", 0));
        QCOMPARE(picker->addonQuantity(71), 3);
        for (int times = 0; times < 4; ++times)
            QVERIFY(tap("variationAddonPlus", 1));
        QTRY_COMPARE(picker->addonQuantity(72), 5);
        for (int times = 0; times < 5; ++times)
            QVERIFY(tap("variationAddonMinus", 1));
        QTRY_COMPARE(picker->addonQuantity(72), 0);
        QVERIFY(!m_screen.visibleItems("variationAddonTick", dialog).at(1)->property("checked").toBool());
        // Below the minimum the minus still works, down to 0.
        QVERIFY(tap("variationAddonMinus", 0));
        QVERIFY(tap("variationAddonMinus", 0));
        // The three taps take 71 from 3 through 2 and 1 to 0, passing below its minimum of 2 on
        // the way.
        QVERIFY(tap("variationAddonMinus", 0));
        QTRY_COMPARE(picker->addonQuantity(71), 0);
    }

    void theQuantityStopsAtOneAndAtTheVariationsStock() {
        QQuickItem *dialog = open(shirt());
        QVERIFY(dialog);
        VariationPickerState *picker = pickerOf(dialog);
        picker->selectAttribute(colourId, 11);
        // Red in M is variation 602 with a stock of 2, the smallest stock that lets the quantity
        // rise once and then stop.
        picker->selectAttribute(sizeId, 22);
        QVERIFY(m_screen.settle());
        QCOMPARE(m_screen.textOf("variationQuantityLabel", dialog), QString("QUANTITY (2 available)"));
        QCOMPARE(m_screen.textOf("variationCodeLine", dialog), QString("ID: TS-602 • In Stock"));
        QQuickItem *minus = m_screen.item("variationQuantityMinus", dialog);
        QQuickItem *plus = m_screen.item("variationQuantityPlus", dialog);
        QVERIFY(reveal(dialog, plus));
        QVERIFY(m_screen.click(minus));
        QCOMPARE(picker->quantity(), 1);
        QVERIFY(m_screen.click(plus));
        QVERIFY(m_screen.click(plus));
        // Of the two taps the first raises the quantity from 1 to 2 and the second is held at the
        // stock. The plus is then dimmed, while the minus is back at full opacity.
        QTRY_COMPARE(picker->quantity(), 2);
        QCOMPARE(plus->property("opacity").toReal(), 0.35);
        QCOMPARE(minus->property("opacity").toReal(), 1.0);

        ProductModel untracked = shirt();
        // Here the variations are untracked, unlike the phone card test, which changes the
        // product. The label then drops its available count.
        for (GarmentVariationModel &each : untracked.variations)
            each.productQtyType = QStringLiteral("no");
        kit::Dialogs::instance().reset();
        QQuickItem *again = open(untracked);
        QCOMPARE(m_screen.textOf("variationQuantityLabel", again), QString("QUANTITY"));
    }

    void theEngineOpensTheFormOfTheLayout() {
        // Under this plan the picker also opens for a product without variations, which the second
        // half of the test uses.
        kit::Registry::instance().find<HomeController>()->setPlanCategory(QStringLiteral("garments"));
        ProductModel plain = order_screen_fixture::product(61, "Canvas Tote", 3);
        m_order->products()->setItems({shirt(), plain});
        m_order->handleProductAction(shirt());
        QTRY_VERIFY(m_screen.shown("tabletGarmentVariationDialog"));
        QVERIFY(m_screen.settle());
        // A click near the window's corner falls outside the dialog and must close it without
        // adding anything.
        QTest::mouseClick(m_screen.window(), Qt::LeftButton, {}, QPoint(8, 8));
        QTRY_VERIFY(!m_screen.shown("tabletGarmentVariationDialog"));
        QCOMPARE(m_order->cartItems()->size(), 0);

        QVERIFY(m_screen.setForm(phone, QStringLiteral("en_US")));
        m_order->handleProductAction(plain);
        QTRY_VERIFY(m_screen.shown("mobileGarmentVariationSheet"));
        QQuickItem *sheet = m_screen.item("mobileGarmentVariationSheet");
        // The sheet opens at 88 % of the 690 window height, about 607.
        QCOMPARE(qRound(sheet->height()), qRound(690 * 0.88));
        QQuickItem *handle = m_screen.item("variationSheetHandle", sheet);
        const QPoint grip = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(m_screen.window(), Qt::LeftButton, {}, grip);
        // Dragging up by 300 would ask for about 907, so the height stops at 95 %. The later drag
        // down by 500 would leave about 155 and stops at half, 345.
        QTest::mouseMove(m_screen.window(), grip - QPoint(0, 300));
        QTest::mouseRelease(m_screen.window(), Qt::LeftButton, {}, grip - QPoint(0, 300));
        QTRY_COMPARE(qRound(sheet->height()), qRound(690 * 0.95));
        // The handle has moved with the sheet, so its position is worked out again before the
        // second drag.
        const QPoint raised =
            handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(m_screen.window(), Qt::LeftButton, {}, raised);
        QTest::mouseMove(m_screen.window(), raised + QPoint(0, 500));
        QTest::mouseRelease(m_screen.window(), Qt::LeftButton, {}, raised + QPoint(0, 500));
        QTRY_COMPARE(qRound(sheet->height()), qRound(690 * 0.5));
        // A plain product is represented in the picker by a variation with id 0. That placeholder
        // must not reach the cart, so the line added has no selected variation.
        QCOMPARE(pickerOf(sheet)->selectedVariation()->variationId, 0);
        QVERIFY(m_screen.click(m_screen.item("variationConfirm", sheet)));
        QTRY_VERIFY(!m_screen.shown("mobileGarmentVariationSheet"));
        QTRY_COMPARE(m_order->cartItems()->size(), 1);
        QCOMPARE(m_order->cartItems()->at(0).id, 61);
        QVERIFY(!m_order->cartItems()->at(0).selectedVariation);
    }

    void screenshots_data() { QuickScreen::addFormsAndLanguages(); }
    void screenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QVERIFY(m_screen.setForm(size, language));
        const ProductModel made = shirt();
        ProductModel line = lineOf(made, 3, 91);
        // Ids and quantities are parallel lists matched by position: two of add-on 71 and one of
        // 72.
        line.selectedAddonIds = QStringList{"71", "72"};
        line.selectedAddonQtys = QStringList{"2", "1"};
        // The line carries only the chosen ids, so the add-on definitions have to come from the
        // product passed beside it.
        line.addons.clear();
        line.specialRequest = QStringLiteral("Fold, no pins, pos");
        QQuickItem *screen = open(made, line);
        QVERIFY(screen);
        QVERIFY(m_screen.settle());
        QVERIFY(m_screen.shoot(QStringLiteral("variation-picker-") + QTest::currentDataTag()));
    }

    // Keep this as the last slot: Qt Test runs slots in the order they are declared, so it then
    // sees the warnings of all the tests before it. Run alone, it covers only the setup.
    void noQmlWarnings() {
        const QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

// Defines main(), which creates the application and runs the slots. The moc include after it is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestVariationPickerScreens)
#include "test_variation_picker_screens.moc"
