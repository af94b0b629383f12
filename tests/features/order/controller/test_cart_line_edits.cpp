/*
 * Drives the order controller's cart edits in memory and checks what they leave behind: the cart
 * rows, the signals of the list model, the totals and the cart version. Apart from the binding
 * test, each test builds its own CartEngineFixture and fills the cart through the engine or
 * directly with setItems(); where signals matter, ModelSignals is attached after that setup. The
 * edits are also followed to the product cards, the notices and the log. The later tests call the
 * engine's helpers for add-ons, catalogue lookup and variants directly. Temporary line keys count
 * down from -1, while positive keys belong to back office rows.
 */
#include "cart_engine_fixture.h"
#include "core/services/connectivity_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/bindings/order_binding.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/test_network.h"

#include <QtTest>

namespace {

// What a list model announced: the rows changed, inserted and removed, and resets.
struct ModelSignals {
    QSignalSpy changed;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy reset;

    // The spies hear nothing sent before this point, so the place where a test creates the object
    // decides which edits it sees. eachEditChangesOnlyItsRow() does so after fillCart(), because
    // the setItems() in there is setup and not an edit.
    explicit ModelSignals(ProductListModel &model)
        : changed(&model, &QAbstractItemModel::dataChanged)
        , inserted(&model, &QAbstractItemModel::rowsInserted)
        , removed(&model, &QAbstractItemModel::rowsRemoved)
        , reset(&model, &QAbstractItemModel::modelReset) {}

    // The distinct rows announced as changed.
    QSet<int> changedRows() const {
        // dataChanged carries the top left and the bottom right index, both included: a signal for
        // rows 1 to 2 adds 1 and 2. The set hides repeats, so two edits of row 1 still give {1};
        // changed.count() tells how often a signal came.
        QSet<int> rows;
        for (const QList<QVariant> &call : changed) {
            const int first = call.at(0).toModelIndex().row();
            const int last = call.at(1).toModelIndex().row();
            for (int row = first; row <= last; ++row)
                rows.insert(row);
        }
        return rows;
    }
    // Reads argument 1 of rowsRemoved, the first row of the removed range, and so gives one entry
    // per signal in the order sent. Rows 1 to 2 removed by a single signal would show as 1 alone.
    QList<int> removedRows() const {
        QList<int> rows;
        for (const QList<QVariant> &call : removed)
            rows.append(call.at(1).toInt());
        return rows;
    }
    // Forgets what was heard so far but keeps the spies connected, so that one test can check
    // several steps apart from each other.
    void clear() {
        changed.clear();
        inserted.clear();
        removed.clear();
        reset.clear();
    }
};

// Three lines of three products, the middle one from the back office (row 55).
void fillCart(CartEngineFixture &fixture) {
    fixture.cart().setItems(
        {lineOf(product(1, 1), 1, -1), lineOf(product(2, 2), 4, 55), lineOf(product(3, 3), 2, -2)});
    // The temporary keys the lines hold are handed out.
    fixture.engine().cartSync().allocateTempId();
    // The second call uses up -2, so the next new line gets -3 and cannot share a key with a line
    // placed by hand above.
    fixture.engine().cartSync().allocateTempId();
    // setItems() goes past the engine's edit methods, so the totals are brought up to date here: 1
    // + 8 + 6 = 15. The one subtotalChanged a test then expects comes from its own edit.
    fixture.engine()._recalcTotalsLocally();
}

} // namespace

// The results are checked right after the calls; no test in this class moves the virtual clock, so
// debounced sending plays no part in them.
class TestCartLineEdits : public QObject {
    Q_OBJECT

    std::unique_ptr<TestNetwork> m_network;

private slots:
    // Qt Test runs this before each test and again before each data row. The fixture is a local of
    // the test body, so it is gone before cleanup() takes the network away.
    void init() { m_network = std::make_unique<TestNetwork>(); }
    void cleanup() { m_network.reset(); }

    // dependencies() registers only a way to make the controller. The hasInstance() check has to
    // come before find(), since the lookup is what creates the instance. The registry is shared by
    // the whole process, hence the reset on both sides.
    void theBindingCreatesTheControllerAtItsFirstLookup() {
        testing_support::resetKit();
        OrderBinding::dependencies();
        auto &registry = kit::Registry::instance();
        QVERIFY(registry.isRegistered<OrderController>());
        QVERIFY(!registry.hasInstance<OrderController>());
        OrderController *engine = registry.find<OrderController>();
        QVERIFY(engine);
        QCOMPARE(engine->rightPanel(), OrderController::RightPanelView::cart);
        QVERIFY(engine->hasMore());
        // A fresh engine hands out -1 first. This call uses that key up, which matters to nobody
        // here because the engine is dropped by the reset below.
        QCOMPARE(engine->cartSync().allocateTempId(), -1);
        QCOMPARE(engine->cartSync().cartVersion(), 0);
        QCOMPARE(engine->cartItems()->size(), 0);
        QCOMPARE(engine->currentOrderId(), QString());
        testing_support::resetKit();
    }

    void addingMakesNewLinesWithTemporaryKeys() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        ModelSignals cart(fixture.cart());
        engine.addToCart(product(1, 1.25), 2);
        engine.addToCart(product(2, 3));
        QCOMPARE(fixture.cart().size(), 2);
        QCOMPARE(fixture.line(0).cartItemId, std::optional<qint64>(-1));
        QCOMPARE(fixture.line(1).cartItemId, std::optional<qint64>(-2));
        QCOMPARE(fixture.line(0).cartQuantity, 2);
        QCOMPARE(cart.inserted.count(), 2);
        QCOMPARE(cart.reset.count(), 0);
        // 2 × 1.25 + 1 × 3 = 5.5, and the count of 3 adds up quantities, not lines. The version
        // rises by one per accepted edit, here two adds.
        QCOMPARE(engine.subtotal(), 5.5);
        QCOMPARE(engine.cartCount(), 3);
        QCOMPARE(engine.cartSync().cartVersion(), 2);
        // Adding the same product again raises its line.
        engine.addToCart(product(1, 1.25));
        QCOMPARE(fixture.cart().size(), 2);
        QCOMPARE(fixture.line(0).cartQuantity, 3);
    }

    // Keys are not reused after their lines are gone: -1 and -2 were handed out and removed, so
    // the third product gets -3. A reused key could tie a new line to an operation still recorded
    // for the old one.
    void temporaryKeysAreNeverHandedOutTwice() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        engine.addToCart(product(1, 1));
        engine.addToCart(product(2, 1));
        // The later row goes first, so that row 0 is still the first product when the next line
        // reads it.
        engine.removeCartItemFully(fixture.line(1));
        engine.removeCartItemFully(fixture.line(0));
        QCOMPARE(fixture.cart().size(), 0);
        engine.addToCart(product(3, 1));
        QCOMPARE(fixture.line(0).cartItemId, std::optional<qint64>(-3));
        QCOMPARE(engine._ensureLineKeyAt(0), -3);
        // A line may arrive without a key. _ensureLineKeyAt() then allocates one and stores it in
        // the line, so the second call returns -4 again instead of going on to -5.
        fixture.cart().setItems({lineOf(product(4, 1), 1, std::nullopt)});
        QCOMPARE(engine._ensureLineKeyAt(0), -4);
        QCOMPARE(engine._ensureLineKeyAt(0), -4);
    }

    // Each row names the edit, the cart row it hits and the result. Starting from 15.000, the
    // increment gives 1 + 5 × 2 + 6 = 17, the update gives 1 + 8 + 7 × 3 = 30, and a removed line
    // takes its whole amount away. For removed lines the quantity column stays unused.
    void eachEditChangesOnlyItsRow_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<bool>("lineRemoved");
        QTest::addColumn<double>("subtotal");

        // The cart holds 1 × 1.000, 4 × 2.000 and 2 × 3.000.
        QTest::newRow("increment") << "increment" << 1 << 5 << false << 17.0;
        QTest::newRow("decrement") << "decrement" << 1 << 3 << false << 13.0;
        QTest::newRow("decrement to 0 removes the line") << "decrement" << 0 << 0 << true << 14.0;
        QTest::newRow("update") << "update" << 2 << 7 << false << 30.0;
        QTest::newRow("remove fully") << "remove" << 1 << 0 << true << 7.0;
    }

    void eachEditChangesOnlyItsRow() {
        QFETCH(QString, edit);
        QFETCH(int, row);
        QFETCH(int, quantity);
        QFETCH(bool, lineRemoved);
        QFETCH(double, subtotal);
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        fillCart(fixture);
        // line() returns a reference into the model; this takes a copy, which keeps the state
        // before the edit.
        const ProductModel line = fixture.line(row);
        ModelSignals cart(fixture.cart());
        QSignalSpy subtotalChanged(&engine, &OrderController::subtotalChanged);

        if (edit == QLatin1String("increment"))
            engine.incrementQuantity(line);
        else if (edit == QLatin1String("decrement"))
            engine.decrementQuantity(line);
        else if (edit == QLatin1String("update"))
            engine.updateCartItemQuantity(line, quantity);
        else
            engine.removeCartItemFully(line);

        // A reset would make a view rebuild all its rows, so an edit may announce only a change or
        // a removal of its own row.
        QCOMPARE(cart.reset.count(), 0);
        QCOMPARE(cart.inserted.count(), 0);
        if (lineRemoved) {
            QCOMPARE(cart.removedRows(), QList<int>{row});
            QCOMPARE(fixture.cart().size(), 2);
        } else {
            QCOMPARE(cart.removed.count(), 0);
            QCOMPARE(cart.changedRows(), QSet<int>{row});
            QCOMPARE(fixture.line(row).cartQuantity, quantity);
        }
        QCOMPARE(engine.subtotal(), subtotal);
        // One edit means one announcement of the subtotal and one step of the version, also when
        // the line disappears.
        QCOMPARE(subtotalChanged.count(), 1);
        QCOMPARE(engine.cartSync().cartVersion(), 1);
    }

    // The same product can have a card in both product lists, and both have to show the quantity
    // in the cart. The edits start from a card here, not from a cart line.
    void theCardsFollowTheCart() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        engine.products()->setItems({product(1, 1), product(2, 2), product(3, 3)});
        engine.mostSellingProducts()->setItems({product(2, 2)});
        ModelSignals cards(*engine.products());

        // The first call finds no line and adds one with key -1. The card is read anew for the
        // second call, which raises that same line to 2.
        engine.incrementQuantity(engine.products()->at(1));
        engine.incrementQuantity(engine.products()->at(1));
        QCOMPARE(engine.products()->at(1).cartQuantity, 2);
        QCOMPARE(engine.products()->at(1).cartItemId, std::optional<qint64>(-1));
        QCOMPARE(engine.mostSellingProducts()->at(0).cartQuantity, 2);
        QCOMPARE(engine.products()->at(0).cartQuantity, 0);
        QCOMPARE(cards.changedRows(), QSet<int>{1});
        QCOMPARE(cards.reset.count(), 0);

        // A second line of the product with a note: the card sums both and carries the later key.
        engine._addToCartLocally(engine.products()->at(1), {}, {}, 3, QStringLiteral("extra hot"));
        // The note makes this a separate line, so the card shows 2 + 3 = 5.
        QCOMPARE(fixture.cart().size(), 2);
        QCOMPARE(engine.products()->at(1).cartQuantity, 5);
        QCOMPARE(engine.products()->at(1).cartItemId, fixture.line(1).cartItemId);
        QCOMPARE(engine.products()->at(1).specialRequest,
                 std::optional<QString>(QStringLiteral("extra hot")));

        cards.clear();
        // The noted line goes as a whole, then two decrements take the plain one from 2 over 1 to
        // 0, which removes it. The cards have to come back to 0 with it.
        engine.removeCartItemFully(fixture.line(1));
        engine.decrementQuantity(fixture.line(0));
        engine.decrementQuantity(fixture.line(0));
        QCOMPARE(fixture.cart().size(), 0);
        QCOMPARE(engine.products()->at(1).cartQuantity, 0);
        QCOMPARE(engine.mostSellingProducts()->at(0).cartQuantity, 0);
        QCOMPARE(cards.changedRows(), QSet<int>{1});
    }

    void aRefusalChangesNothingAndShowsItsNoticeOnce() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        const ProductModel latte = product(7, 1.5, QStringLiteral("5"), QStringLiteral("Latte"));
        engine.addToCart(latte, 3);
        const int version = engine.cartSync().cartVersion();
        ModelSignals cart(fixture.cart());

        // The stock check counts what the cart already holds: 3 + 3 = 6 is more than 5, so the
        // whole add is refused and not cut down to the 2 that would still fit.
        engine.addToCart(latte, 3);

        QCOMPARE(fixture.line(0).cartQuantity, 3);
        QCOMPARE(engine.cartSync().cartVersion(), version);
        QCOMPARE(cart.changed.count() + cart.inserted.count(), 0);
        const auto &shown = kit::Notices::instance().shown();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown.at(0).title, QStringLiteral("Out of Stock"));
        QCOMPARE(shown.at(0).message, QStringLiteral("Latte - only 5 available"));
        QCOMPARE(shown.at(0).background, QColor(0xD3, 0x2F, 0x2F));
        QCOMPARE(shown.at(0).textColor, QColor(Qt::white));
        QCOMPARE(shown.at(0).position, kit::Notice::Position::Bottom);
        QCOMPARE(shown.at(0).durationMs, 2000);

        // 3 + 2 = 5 reaches the limit exactly, which is allowed and shows no further notice.
        engine.addToCart(latte, 2);
        QCOMPARE(fixture.line(0).cartQuantity, 5);
        QCOMPARE(shown.size(), size_t(1));
    }

    void anUpdatePastTheLimitShowsTheLineAgain() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        engine.addToCart(product(7, 1.5, QStringLiteral("5"), QStringLiteral("Latte")), 2);
        const int version = engine.cartSync().cartVersion();
        ModelSignals cart(fixture.cart());

        // 9 is more than 5, so the quantity stays 2 and the version stands still. The row is
        // announced as changed all the same, so that a view showing the typed 9 reads the 2 again.
        engine.updateCartItemQuantity(fixture.line(0), 9);
        QCOMPARE(fixture.line(0).cartQuantity, 2);
        QCOMPARE(cart.changedRows(), QSet<int>{0});
        QCOMPARE(engine.cartSync().cartVersion(), version);
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));

        cart.clear();
        // A quantity of 0 is ignored by this method: the line is neither removed nor announced.
        // Removing goes through decrementQuantity() or removeCartItemFully().
        engine.updateCartItemQuantity(fixture.line(0), 0);
        QCOMPARE(fixture.line(0).cartQuantity, 2);
        QCOMPARE(cart.changed.count(), 0);
        QCOMPARE(engine.cartSync().cartVersion(), version);
    }

    // Unlike a refused add, an increment at the limit shows no notice. The fixture has attached an
    // overlay, so the empty list really means that none was raised.
    void anIncrementAtTheLimitOnlyLogs() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        engine.addToCart(product(7, 1.5, QStringLiteral("2"), QStringLiteral("Latte")), 2);
        const int version = engine.cartSync().cartVersion();
        testing_support::LogCapture log;
        engine.incrementQuantity(fixture.line(0));
        QVERIFY(log.contains(QStringLiteral("Cannot increment cart quantity beyond 2")));
        QCOMPARE(fixture.line(0).cartQuantity, 2);
        QCOMPARE(engine.cartSync().cartVersion(), version);
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    void aNoticeWithoutAScreenGoesToTheLog() {
        CartEngineFixture fixture;
        kit::Notices::instance().overlayDetached();
        testing_support::LogCapture log;
        fixture.engine().addToCart(product(7, 1.5, QStringLiteral("1"), QStringLiteral("Latte")), 2);
        QVERIFY(log.contains(QStringLiteral("Snackbar [Out of Stock]: Latte - only 1 available")));
        QVERIFY(log.contains(QStringLiteral("Cannot add 2")));
        QVERIFY(kit::Notices::instance().shown().empty());
        // The fixture's destructor detaches the overlay once more, so it is attached again here to
        // keep both calls paired.
        kit::Notices::instance().overlayAttached();
    }

    // The version stays at the 1 from the first add, so an edit that finds no line leaves no trace
    // there either.
    void editsOfAMissingLineDoNothing() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        engine.addToCart(product(1, 1));
        engine.decrementQuantity(product(9, 1));
        engine.updateCartItemQuantity(product(9, 1), 3);
        engine.removeCartItemFully(product(9, 1));
        QCOMPARE(fixture.cart().size(), 1);
        QCOMPARE(engine.cartSync().cartVersion(), 1);
        // An increment of a product not in the cart adds it.
        engine.incrementQuantity(product(9, 1));
        QCOMPARE(fixture.cart().size(), 2);
    }

    // With only the noted line in the cart, a plain add raises that line from 1 to 2. Once a line
    // without note or add-ons exists, that one is raised, even though it stands in a later row.
    void aPlainAddRaisesTheSimpleLineFirst() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        ProductModel noted = lineOf(product(1, 1), 1, 31);
        noted.specialRequest = QStringLiteral("no ice");
        fixture.cart().setItems({noted});
        engine.addToCart(product(1, 1));
        QCOMPARE(fixture.cart().size(), 1);
        QCOMPARE(fixture.line(0).cartQuantity, 2);

        fixture.cart().setItems({noted, lineOf(product(1, 1), 1, 32)});
        engine.addToCart(product(1, 1));
        QCOMPARE(fixture.line(0).cartQuantity, 1);
        QCOMPARE(fixture.line(1).cartQuantity, 2);
    }

    // The add-ons of a catalogue product are what it offers, not what was chosen. Copying them
    // into the line would charge 5.5 instead of 4.
    void aNewLineCarriesNoAddonsOfItsOwn() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        ProductModel burger = product(5, 4);
        burger.addons = {addon(3, 0.5), addon(7, 1)};
        burger.addon_available = true;
        engine.products()->setItems({burger});

        engine.addToCart(burger);
        QVERIFY(fixture.line(0).addons.isEmpty());
        QVERIFY(!fixture.line(0).selectedAddonIds);
        QCOMPARE(engine.subtotal(), 4.0);

        // Offline with chosen add-ons: only those, each with its quantity.
        engine._addToCartLocally(burger, QStringLiteral("3, 7"), QStringLiteral("2"));
        // The chosen add-ons make this a second line. Only one quantity is given for two ids:
        // add-on 3 takes the 2 and add-on 7 falls back to 1, so the subtotal is 4 + 4 + 1 + 1 =
        // 10.
        QCOMPARE(fixture.cart().size(), 2);
        QCOMPARE(fixture.line(1).addons.size(), 2);
        QCOMPARE(fixture.line(1).addons.at(0).qty, 2);
        QCOMPARE(engine.subtotal(), 4.0 + 4.0 + 0.5 * 2 + 1.0);
    }

    // Ids and quantities are paired by position. "3" takes 2; " 7" is trimmed and its blank
    // quantity counts as 1; "9" is dropped for its quantity 0; "4" is dropped because the product
    // has no such add-on. Title and price come from the catalogue.
    void chosenAddonsResolveAgainstTheCatalogue() {
        CartEngineFixture fixture;
        ProductModel burger = product(5, 4);
        burger.addons = {addon(3, 0.5), addon(7, 1), addon(9, 2)};
        const QList<AddonModel> resolved = fixture.engine()._buildResolvedAddons(
            burger, QStringList{"3", " 7", "9", "4"}, QStringList{"2", " ", "0"});
        QCOMPARE(resolved.size(), 2);
        QCOMPARE(resolved.at(0).id, 3);
        QCOMPARE(resolved.at(0).qty, 2);
        QCOMPARE(resolved.at(1).id, 7);
        QCOMPARE(resolved.at(1).qty, 1);
        QCOMPARE(resolved.at(1).price, 1.0);
        // Quantities without ids choose nothing.
        QVERIFY(fixture.engine()._buildResolvedAddons(burger, {}, QStringList{"1"}).isEmpty());
    }

    // The two copies of product 6 differ in title and stock text only, so the stock text is what
    // makes one the richer. The title tells which copy was returned.
    void theRichestCatalogueCopyIsUsed() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        const ProductModel given = product(0, 1, std::nullopt, QStringLiteral("Given"));
        QCOMPARE(engine.findCatalogProduct(0, given).title, QStringLiteral("Given"));

        ProductModel plain = product(6, 1, std::nullopt, QStringLiteral("Grid"));
        ProductModel rich = product(6, 1, QStringLiteral("9"), QStringLiteral("Strip"));
        engine.products()->setItems({plain});
        engine.mostSellingProducts()->setItems({rich});
        QCOMPARE(engine.findCatalogProduct(6, given).title, QStringLiteral("Strip"));
        QCOMPARE(engine.catalogCache.value(6).title, QStringLiteral("Strip"));
        // Once the strip is gone the cached rich copy still wins over the plain grid card.
        engine.mostSellingProducts()->setItems({});
        QCOMPARE(engine.findCatalogProduct(6, given).title, QStringLiteral("Strip"));
        engine.catalogCache.clear();
        QCOMPARE(engine.findCatalogProduct(6, given).title, QStringLiteral("Grid"));
        // A product found neither in the lists nor in the cache comes back as the given one.
        QCOMPARE(engine.findCatalogProduct(99, given).title, QStringLiteral("Given"));
    }

    // Quantities belong to their ids: in the reordered row 7 still goes with 1 and 3 with 2, so it
    // matches. The text "null" counts as no note and therefore differs from "no ice".
    void sameVariantComparesNoteAndAddons_data() {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("expected");

        // The line: add-ons 3 × 2 and 7 × 1, note "no ice".
        QTest::newRow("same") << QStringList{"3", "7"} << QStringList{"2", "1"} << "no ice" << true;
        QTest::newRow("other order, blanks")
            << QStringList{" 7", "3 "} << QStringList{"1", " 2"} << " no ice " << true;
        QTest::newRow("other quantity")
            << QStringList{"3", "7"} << QStringList{"1", "1"} << "no ice" << false;
        QTest::newRow("fewer add-ons") << QStringList{"3"} << QStringList{"2"} << "no ice" << false;
        QTest::newRow("other note") << QStringList{"3", "7"} << QStringList{"2", "1"} << "ice" << false;
        QTest::newRow("no note") << QStringList{"3", "7"} << QStringList{"2", "1"} << "null" << false;
    }

    void sameVariantComparesNoteAndAddons() {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, quantities);
        QFETCH(QString, note);
        QFETCH(bool, expected);
        CartEngineFixture fixture;
        ProductModel line = lineOf(product(5, 4), 1, 20);
        line.selectedAddonIds = QStringList{"3", "7"};
        line.selectedAddonQtys = QStringList{"2", "1"};
        line.specialRequest = QStringLiteral("no ice");
        QCOMPARE(fixture.engine()._isSameVariant(ids, quantities, line, 5, note), expected);
        // With another product id the answer is false for every row, also where add-ons and note
        // agree.
        QVERIFY(!fixture.engine()._isSameVariant(ids, quantities, line, 6, note));
    }

    // The other direction of the same rule: here the line holds the text "null", and it has to
    // match an empty note.
    void aNullNoteIsNoNote() {
        CartEngineFixture fixture;
        ProductModel line = lineOf(product(5, 4), 1, 20);
        line.specialRequest = QStringLiteral("null");
        QVERIFY(fixture.engine()._isSameVariant({}, {}, line, 5, QString()));
    }

    // The first check comes before setOnline() is called in this test and covers the default; the
    // later ones follow the state that was set.
    void theNetworkCountsAsUpWithoutTheService() {
        CartEngineFixture fixture;
        QVERIFY(fixture.engine()._isNetworkAvailable());
        m_network->setOnline(false);
        QVERIFY(!fixture.engine()._isNetworkAvailable());
        m_network->setOnline(true);
        QVERIFY(fixture.engine()._isNetworkAvailable());
    }

    void offlineAddsFindTheirLineByAddonsAndNote() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        m_network->setOnline(false);
        const ProductModel latte = product(7, 1.5, QStringLiteral("5"), QStringLiteral("Latte"));
        engine.addToCart(latte);
        engine.addToCart(latte);
        QCOMPARE(fixture.cart().size(), 1);
        QCOMPARE(fixture.line(0).cartQuantity, 2);

        testing_support::LogCapture log;
        // 2 + 4 = 6 is over the stock of 5, so the limit holds offline too, with its own log
        // prefix and the same single notice.
        engine.addToCart(latte, 4);
        QVERIFY(log.contains(QStringLiteral("[Offline] Cannot add 4")));
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
        QCOMPARE(fixture.line(0).cartQuantity, 2);
    }

    void currentOrderIdComesFromTheSession() {
        CartEngineFixture fixture;
        fixture.engine().setCurrentOrderId(QStringLiteral("kept"));
        // The id set on the engine is not what this reads: the answer comes from the stored
        // session, which is empty until the next line writes to it.
        QCOMPARE(testing_support::awaitTask(fixture.engine()._readCurrentOrderId()), QString());
        // Waiting for the write to finish makes sure the read after it finds the new id.
        testing_support::awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("ORD-77")));
        QCOMPARE(testing_support::awaitTask(fixture.engine()._readCurrentOrderId()),
                 QStringLiteral("ORD-77"));
    }
};

// Runs the tests with a core application, without a display. The .moc include has to follow
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestCartLineEdits)
#include "test_cart_line_edits.moc"
