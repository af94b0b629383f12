/*
 * Drives an OrderController through cart edits and checks which repository calls go out, with what
 * arguments, and what the cart shows afterwards. A typical test edits the cart, moves the
 * fixture's clock past the 300 ms debounce, finds the resulting call on the fake repository,
 * settles it with a chosen answer and then waits for the sync coroutines to react. A call has to
 * exist before it can be settled, so the clock moves first. QTRY checks let the event loop run
 * until a coroutine has resumed, and plain checks follow once a later step proves the earlier ones
 * are finished. The stored order id, the registry and the notices live outside the fixture, so
 * tests share them.
 */
#include "cart_engine_fixture.h"
#include "core/services/connectivity_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "support/await_task.h"
#include "support/recording_order_history.h"
#include "support/test_network.h"

#include <QtTest>

#include <chrono>

using namespace std::chrono_literals;
using Repo = FakeOrderRepository;

namespace {

// Builds a back office answer whose sums agree with its lines: two of a product at 1.5 and one at
// 3 give a subtotal of 6. The payable total equals the subtotal, so a test that wants a discount
// sets it on the result afterwards.
CartResponseModel serverCart(const QString &orderId, QList<ProductModel> lines) {
    CartResponseModel cart;
    cart.orderId = orderId;
    // The list is moved here, so the loop below has to read cart.cartItems; the parameter no
    // longer holds the lines.
    cart.cartItems = std::move(lines);
    for (const ProductModel &line : cart.cartItems)
        cart.subtotal += line.price * double(line.cartQuantity);
    cart.totalPayable = cart.subtotal;
    return cart;
}

// Runs the task on its own and tells when it has ended.
struct Watched {
    // The flag is shared with the running coroutine, so the coroutine can still write to it if a
    // failed check ends the test and destroys this object first.
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    explicit Watched(QCoro::Task<void> task) {
        // The lambda takes the task and the flag as parameters and captures nothing. Parameters
        // are kept in the coroutine frame, while captures would die with the temporary lambda
        // object at the end of this statement, before the coroutine has finished.
        kit::spawn([](QCoro::Task<void> running, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
            co_await std::move(running);
            *flag = true;
        }(std::move(task), done));
    }
    bool ended() const { return *done; }
};

} // namespace

class TestCartSyncWorker : public QObject {
    Q_OBJECT

    std::unique_ptr<TestNetwork> m_network;

    // Creates the service on first use and returns the same one later. The check matters because a
    // QTRY macro evaluates its expression repeatedly and would otherwise register a new service at
    // each poll.
    ConnectivityService *connectivity() {
        auto &registry = kit::Registry::instance();
        if (!registry.isRegistered<ConnectivityService>())
            registry.put(new ConnectivityService, true);
        return ConnectivityService::to();
    }
    // Blocks until the asynchronous write has finished, so code that runs next already reads the
    // new id from the preferences.
    static void storeOrderId(const QString &orderId) {
        testing_support::awaitTask(SharedPref::setCurrentOrderId(orderId));
    }
    static QString storedOrderId() { return testing_support::awaitTask(SharedPref::getCurrentOrderId()); }

    // An order 5012 on screen with server rows 41 (two of product 1) and 42 (one of product 2).
    static void openOrder(CartEngineFixture &fixture) {
        // The order id lives in two places, the preferences and the controller. Both are set here
        // so that a reader of either one sees order 5012.
        storeOrderId(QStringLiteral("5012"));
        fixture.engine().setCurrentOrderId(QStringLiteral("5012"));
        // The lines are put in directly instead of through addToCart, so opening the order queues
        // no edit and a test's call list starts with its own actions.
        fixture.cart().setItems({lineOf(product(1, 1.5), 2, 41), lineOf(product(2, 3), 1, 42)});
    }

    // Order 5012 is open and the add of one new line got no answer: the line is unsent.
    static void addUnanswered(CartEngineFixture &fixture, qint64 quantity = 1) {
        // Leaves one line with the temporary key -1, which is the key callers later hand to
        // settleUnsentLines. The order is known beforehand, so the missing answer concerns the
        // line alone and not the creation of an order.
        storeOrderId(QStringLiteral("5012"));
        fixture.engine().setCurrentOrderId(QStringLiteral("5012"));
        fixture.engine().addToCart(product(1, 1.5), quantity);
        // The add waits in its debounce until here. Without this step no addToCart call would
        // exist and taking the first index below would fail on an empty list.
        fixture.clock.advance(300ms);
        fixture.repository->settle(fixture.repository->callsNamed(QStringLiteral("addToCart")).first(),
                                   Repo::addUnreachable(QStringLiteral("5012")));
        QTRY_VERIFY(!fixture.engine().cartSync().isSending());
        QVERIFY(fixture.engine().cartSync().hasUnsentLines());
    }

private slots:
    // Qt Test runs this before each test function and each data row. The preferences outlast a
    // single test, so the id left by an earlier one is overwritten before the next fixture is
    // built.
    void init() {
        m_network = std::make_unique<TestNetwork>();
        storeOrderId(QString());
    }
    void cleanup() { m_network.reset(); }

    void threeQuickAddsSendOneAddThenAdoptTheOrderAndReload() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        const ProductModel latte = product(1, 1.5);
        engine.addToCart(latte);
        fixture.clock.advance(100ms);
        engine.addToCart(latte);
        fixture.clock.advance(100ms);
        engine.addToCart(latte);
        // The adds fall at 0, 100 and 200 ms and each restarts the pause, so it ends at 500 ms.
        // This step stops at 499 ms; a pause counted from the first add would already have sent
        // something at 300 ms.
        fixture.clock.advance(299ms);
        QVERIFY(repo.callsNamed(QStringLiteral("addToCart")).isEmpty());
        fixture.clock.advance(1ms);

        const QList<int> adds = repo.callsNamed(QStringLiteral("addToCart"));
        QCOMPARE(adds.size(), 1);
        const QVariantMap &args = repo.call(adds.first()).args;
        QCOMPARE(args.value("productId").toLongLong(), 1);
        // The three taps are merged into one absolute quantity of 3 rather than three calls of 1.
        QCOMPARE(args.value("quantity").toLongLong(), 3);
        // No order exists yet, so the add goes out without an id and the answer supplies it. The
        // list id is absent too, because there is no server row to replace.
        QVERIFY(args.value("orderId").isNull());
        QVERIFY(args.value("listId").isNull());
        QCOMPARE(args.value("isSync").toBool(), false);

        repo.settle(adds.first(), Repo::added(QStringLiteral("5012"), 88));
        // The reload comes after the answer has been taken in, so once it shows up the order id,
        // the line's row and the binding are settled and can be compared without retrying.
        QTRY_COMPARE(repo.callsNamed(QStringLiteral("loadCart")).size(), 1);
        QCOMPARE(engine.currentOrderId(), QStringLiteral("5012"));
        QCOMPARE(storedOrderId(), QStringLiteral("5012"));
        QCOMPARE(fixture.line(0).cartItemId, std::optional<qint64>(88));
        // The line was created under the temporary key -1. The binding keeps that key usable, so
        // an operation recorded under -1 can still be sent against row 88.
        QCOMPARE(engine.cartSync().queue().bindingOf(-1), std::optional<qint64>(88));
        const int load = repo.callsNamed(QStringLiteral("loadCart")).first();
        QCOMPARE(repo.call(load).args.value("orderId").toString(), QStringLiteral("5012"));
        QCOMPARE(repo.callsNamed(QStringLiteral("addToCart")).size(), 1);
    }

    // Sending a line reads the order id; the controller keeps it for the screen and the next calls.
    void theOrderIdStaysKnownWhileLinesGoOut() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        engine.addToCart(product(1, 1.5));
        fixture.clock.advance(300ms);
        repo.settle(repo.callsNamed(QStringLiteral("addToCart")).first(),
                    Repo::added(QStringLiteral("5012"), 88));
        // The test leaves this reload unsettled, so the second add below also shows that an open
        // reload does not hold back new lines.
        QTRY_COMPARE(repo.callsNamed(QStringLiteral("loadCart")).size(), 1);

        engine.addToCart(product(2, 2.0));
        fixture.clock.advance(300ms);
        const QList<int> adds = repo.callsNamed(QStringLiteral("addToCart"));
        QCOMPARE(adds.size(), 2);
        // The first add had to go without an order id; this one must carry the adopted id, or the
        // second product would not join order 5012.
        QCOMPARE(repo.call(adds.last()).args.value("orderId").toString(), QStringLiteral("5012"));
        QCOMPARE(engine.currentOrderId(), QStringLiteral("5012"));
    }

    void anAddRemovedWithinTheDebounceSendsNothing() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        engine.addToCart(product(1, 1.5));
        // Half of the 300 ms pause has passed, so the add has not left yet and the removal can
        // cancel it.
        fixture.clock.advance(150ms);
        engine.removeCartItemFully(fixture.line(0));
        fixture.clock.advance(2s);
        // The total count is checked, not just the adds: a removal call would name a row the
        // server never created, and a reload would have nothing to confirm.
        QCOMPARE(fixture.repository->callCount(), 0);
        QVERIFY(!engine._hasPendingCartSync());
    }

    void aRemovalDuringTheAddWaitsForTheRowAndUsesIt() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        engine.addToCart(product(1, 1.5));
        fixture.clock.advance(300ms);
        const int add = repo.callsNamed(QStringLiteral("addToCart")).first();
        // The add is in flight here, so the line has no server row yet. The line leaves the screen
        // at once, but its removal has to wait in the queue until the answer brings a row id.
        engine.removeCartItemFully(fixture.line(0));
        QVERIFY(fixture.cart().isEmpty());
        QVERIFY(repo.callsNamed(QStringLiteral("removeCartItem")).isEmpty());

        repo.settle(add, Repo::added(QStringLiteral("5012"), 88));
        // The clock is not moved before this check. The waiting removal goes out as soon as the
        // add's answer arrives.
        QTRY_COMPARE(repo.callsNamed(QStringLiteral("removeCartItem")).size(), 1);
        const QVariantMap &args = repo.call(repo.callsNamed(QStringLiteral("removeCartItem")).first()).args;
        QCOMPARE(args.value("cartItemId").toString(), QStringLiteral("88"));
        QCOMPARE(args.value("orderId").toString(), QStringLiteral("5012"));
        // A reload at this point could bring back the line the user has just removed, since the
        // removal is still unanswered. It is requested after the queue has run empty.
        QVERIFY(repo.callsNamed(QStringLiteral("loadCart")).isEmpty());

        repo.settle(repo.callsNamed(QStringLiteral("removeCartItem")).first(), Repo::done());
        QTRY_COMPARE(repo.callsNamed(QStringLiteral("loadCart")).size(), 1);
        QCOMPARE(repo.calls(), (QStringList{"addToCart", "removeCartItem", "loadCart"}));
    }

    void aRefusalShowsTheMessageDropsTheLinesOperationsAndForcesAReload() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        openOrder(fixture);
        engine.incrementQuantity(fixture.line(0));
        fixture.clock.advance(300ms);
        const int update = repo.callsNamed(QStringLiteral("updateCartQty")).first();
        // Behind it: another change of the same line, and one of the other line.
        engine.incrementQuantity(fixture.line(0));
        engine.removeCartItemFully(fixture.line(1));
        fixture.clock.advance(300ms);
        // The call in flight is not counted. The two entries are the second quantity change for
        // row 41 and the removal of row 42.
        QCOMPARE(engine.cartSync().queue().queued().size(), 2);

        repo.settle(update, Repo::refused(QStringLiteral("Sold out")));
        QTRY_COMPARE(repo.callsNamed(QStringLiteral("removeCartItem")).size(), 1);
        // The count stays at 1 because the queued second change of the refused line is dropped,
        // while the removal of the other line is still sent.
        QCOMPARE(repo.callsNamed(QStringLiteral("updateCartQty")).size(), 1);
        const auto &shown = kit::Notices::instance().shown();
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown.back().title, QStringLiteral("Error"));
        QCOMPARE(shown.back().message, QStringLiteral("Sold out"));

        // Edits made while the forced reload runs do not stop it from putting the server's cart back.
        repo.settle(repo.callsNamed(QStringLiteral("removeCartItem")).first(), Repo::done());
        QTRY_COMPARE(repo.callsNamed(QStringLiteral("loadCart")).size(), 1);
        engine.cartSync().noteLocalChange();
        repo.settle(repo.callsNamed(QStringLiteral("loadCart")).first(),
                    std::optional(serverCart(QStringLiteral("5012"), {lineOf(product(1, 1.5), 2, 41)})));
        // The local quantity had gone from 2 to 3 to 4. Seeing 2 again shows that the server's
        // cart was applied even though a local change was noted while it loaded; an ordinary
        // reload would be discarded in that case.
        QTRY_COMPARE(fixture.line(0).cartQuantity, 2);
        QCOMPARE(fixture.cart().size(), 1);
        QCOMPARE(repo.callsNamed(QStringLiteral("loadCart")).size(), 1);
    }

    void aRefusalWithoutMessageShowsTheKey() {
        CartEngineFixture fixture;
        Repo &repo = *fixture.repository;
        openOrder(fixture);
        fixture.engine().incrementQuantity(fixture.line(0));
        fixture.clock.advance(300ms);
        repo.settle(repo.callsNamed(QStringLiteral("updateCartQty")).first(), Repo::refused(QString()));
        // The exact count relies on the notice list starting empty for this test, since the test
        // before it shows a notice as well.
        QTRY_COMPARE(kit::Notices::instance().shown().size(), std::size_t(1));
        QCOMPARE(kit::Notices::instance().shown().back().message, QStringLiteral("failed_to_update_cart"));
    }

    void aNetworkDropMidQueueTriesEachOperationOnceAndDoesNotReload() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        openOrder(fixture);
        // A removal enters the queue at once, while the quantity change and the add wait for their
        // pause. That is why the removal is expected first in the call list.
        engine.removeCartItemFully(fixture.line(1));
        engine.incrementQuantity(fixture.line(0));
        engine.addToCart(product(3, 2));
        fixture.clock.advance(300ms);
        // Three operations are ready but one call is open: the queue sends the next one after the
        // previous has been answered or has failed.
        QCOMPARE(repo.heldCalls().size(), 1);
        // An unreachable server is not treated as a refusal. The queue moves on to the next
        // operation, shows no notice and keeps the local edits.
        repo.settle(repo.heldCalls().first(), Repo::unreachable());
        QTRY_COMPARE(repo.heldCalls().size(), 1);
        repo.settle(repo.heldCalls().first(), Repo::unreachable());
        QTRY_COMPARE(repo.heldCalls().size(), 1);
        repo.settle(repo.heldCalls().first(), Repo::addUnreachable(QStringLiteral("5012")));
        QTRY_VERIFY(!engine.cartSync().isSending());
        // The extra second gives a retry timer or a late reload the chance to show up in the call
        // list compared below.
        fixture.clock.advance(1s);

        QCOMPARE(repo.calls(), (QStringList{"removeCartItem", "updateCartQty", "addToCart"}));
        for (const int index : repo.callsNamed(QString()))
            QCOMPARE(repo.call(index).args.value("isSync").toBool(), false);
        QVERIFY(engine.cartSync().queue().queued().isEmpty());
        // The lines for products 1 and 3 remain. The removed line has not come back although its
        // removal got no answer, because no server cart is loaded over the local one.
        QCOMPARE(fixture.cart().size(), 2);
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    void aLateServerCartIsDroppedAndAWaitingDebounceStopsTheRequest() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        openOrder(fixture);
        Watched reload(engine.fetchAndSyncCart());
        QTRY_COMPARE(repo.callsNamed(QStringLiteral("loadCart")).size(), 1);
        // The edit falls between the request and its answer, which makes the answer outdated: it
        // still says 2 where the screen now says 3.
        engine.incrementQuantity(fixture.line(0));
        repo.settle(repo.callsNamed(QStringLiteral("loadCart")).first(),
                    std::optional(serverCart(QStringLiteral("5012"), {lineOf(product(1, 1.5), 2, 41)})));
        QTRY_VERIFY(reload.ended());
        // Applying the answer would have set the quantity back to 2 and dropped the second line,
        // so both values show that it was ignored as a whole.
        QCOMPARE(fixture.line(0).cartQuantity, 3);
        QCOMPARE(fixture.cart().size(), 2);

        // The debounce of that edit still waits: no request at all.
        Watched second(engine.fetchAndSyncCart());
        QTRY_VERIFY(second.ended());
        QCOMPARE(repo.callsNamed(QStringLiteral("loadCart")).size(), 1);
    }

    void anAppliedServerCartReplacesLinesAndTotals() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        openOrder(fixture);
        // A local discount that differs from the server's lets the total below tell which of the
        // two was used.
        engine.setDiscountAmount(1);
        Watched reload(engine.fetchAndSyncCart());
        QTRY_COMPARE(repo.heldCalls(QStringLiteral("loadCart")).size(), 1);
        CartResponseModel cart = serverCart(QStringLiteral("5012"), {lineOf(product(7, 2), 4, 60)});
        cart.discount = 10;
        repo.settle(repo.heldCalls().first(), std::optional(cart));
        QTRY_VERIFY(reload.ended());
        QCOMPARE(fixture.cart().size(), 1);
        QCOMPARE(fixture.line(0).cartItemId, std::optional<qint64>(60));
        QCOMPARE(engine.cartCount(), 4);
        // Four at 2 give 8. With the server's discount of 10 the total would be -2, while the old
        // local discount of 1 would leave 7, so the expected 0 also shows that the server's value
        // was taken over.
        QCOMPARE(engine.subtotal(), 8.0);
        // Never below 0 for an order that is not a delivery.
        QCOMPARE(engine.totalAmount(), 0.0);
        // The product missing from the catalogue copy was read from the local table.
        QCOMPARE(repo.callsNamed(QStringLiteral("getProductById")).size(), 1);
    }

    void temporaryLinesOfOneProductTakeTheServerRowsInTurn() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        // Both lines carry the same product, so the product id alone cannot tell which server row
        // belongs to which line.
        fixture.cart().setItems({lineOf(product(1, 1.5), 1, -1), lineOf(product(1, 1.5), 2, -2)});
        // The operation names line -2 only, yet line -1 gets its row in the same pass.
        Watched resolving(engine.cartSync().resolveTempIdsFromServer(
            QStringLiteral("5012"), PendingCartSyncOp{.lineKey = -2, .action = CartSyncActionType::setQty}));
        QTRY_COMPARE(repo.heldCalls(QStringLiteral("loadCart")).size(), 1);
        repo.settle(repo.heldCalls().first(),
                    std::optional(serverCart(QStringLiteral("5012"), {lineOf(product(1, 1.5), 1, 41),
                                                                      lineOf(product(1, 1.5), 2, 42)})));
        QTRY_VERIFY(resolving.ended());
        // Row 41 goes to the first line and is then taken, so the second line gets 42. Without
        // that exclusion both lines would bind to 41 and later edits of either would hit the same
        // row.
        QCOMPARE(engine.cartSync().queue().bindings(), (QHash<qint64, qint64>{{-1, 41}, {-2, 42}}));
        QCOMPARE(fixture.line(0).cartItemId, std::optional<qint64>(41));
        QCOMPARE(fixture.line(1).cartItemId, std::optional<qint64>(42));
    }

    void matchingAServerRow_data() {
        // The variation is optional so that a line without one differs from a line with an id that
        // matches no row. The cases below refer to the rows built in the test: 71 has variation 7
        // and SKU AB-1, 72 has variation 9 and 73 has none.
        QTest::addColumn<std::optional<qint64>>("localVariation");
        QTest::addColumn<QString>("localSku");
        QTest::addColumn<QString>("note");
        QTest::addColumn<qint64>("expectedRow");

        // Variation 5 equals neither 7 nor 9, so the SKU decides: ab-1 and AB-1 are compared
        // without regard to case and give row 71.
        QTest::newRow("same SKU ignoring case, other variation id")
            << std::optional<qint64>(5) << QStringLiteral("ab-1") << QString() << qint64(71);
        QTest::newRow("same variation id")
            << std::optional<qint64>(9) << QString() << QString() << qint64(72);
        // Row 71 comes earlier in the list, but it has a variation. A line without one prefers row
        // 73, so the match is not simply the first row of the product.
        QTest::newRow("no variation takes the row without one")
            << std::optional<qint64>() << QString() << QString() << qint64(73);
        // This differs from the case above by the note alone. No row carries that note, so row 73
        // no longer counts as a match and the fallback picks row 71.
        QTest::newRow("other note falls back to the first row")
            << std::optional<qint64>() << QString() << QStringLiteral("extra hot") << qint64(71);
        QTest::newRow("unknown variation falls back to the first row")
            << std::optional<qint64>(4) << QStringLiteral("zz") << QString() << qint64(71);
    }

    void matchingAServerRow() {
        QFETCH(std::optional<qint64>, localVariation);
        QFETCH(QString, localSku);
        QFETCH(QString, note);
        QFETCH(qint64, expectedRow);
        CartEngineFixture fixture;
        ProductModel bySku = lineOf(product(1, 1), 1, 71);
        bySku.variationId = 7;
        bySku.variationSku = QStringLiteral("AB-1");
        ProductModel byId = lineOf(product(1, 1), 1, 72);
        byId.variationId = 9;
        const ProductModel plain = lineOf(product(1, 1), 1, 73);
        // This row stands before the plain one and looks the same, but its id is in the taken set.
        // If that set were ignored, the case without a variation would return 74 instead of 73.
        const ProductModel claimed = lineOf(product(1, 1), 1, 74);
        // Placed first in the list on purpose: a fallback that did not compare the product id
        // would return 75.
        const ProductModel otherProduct = lineOf(product(2, 1), 1, 75);
        const auto match =
            CartSyncEngine::matchServerRow({}, {}, 1, {otherProduct, claimed, bySku, byId, plain}, localSku,
                                           note, QSet<qint64>{74}, localVariation);
        QVERIFY(match);
        QCOMPARE(match->cartItemId, std::optional<qint64>(expectedRow));
    }

    // The add got no answer and waits in the offline table; once that table is replayed, the line is
    // bound to the row the back office has for it and what was recorded for it meanwhile goes out
    // against that row, never as a second add.
    void anUnsentLineIsSettledAgainstTheServerRow_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("sent");
        // Names the argument that must hold row 88. It differs by call, because an add passes the
        // row to replace as listId and a removal passes it as cartItemId.
        QTest::addColumn<QString>("rowArgument");
        // An add that names the row replaces it.
        QTest::newRow("increment, held") << "increment"
                                         << "addToCart"
                                         << "listId";
        QTest::newRow("removal, held") << "remove"
                                       << "removeCartItem"
                                       << "cartItemId";
        // The line holds one piece, so one decrement brings it to nothing and has to end as a
        // removal, not as a quantity of 0.
        QTest::newRow("decrement to nothing, still in its pause") << "decrement"
                                                                  << "removeCartItem"
                                                                  << "cartItemId";
    }

    void anUnsentLineIsSettledAgainstTheServerRow() {
        QFETCH(QString, edit);
        QFETCH(QString, sent);
        QFETCH(QString, rowArgument);
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        addUnanswered(fixture);
        if (edit == QLatin1String("increment"))
            engine.incrementQuantity(fixture.line(0));
        else if (edit == QLatin1String("remove"))
            engine.removeCartItemFully(fixture.line(0));
        else
            engine.decrementQuantity(fixture.line(0));
        // Moving the clock puts the increment into the queue, where it is held because its line is
        // unsent. The decrement is left in its debounce, so settling is tested with an edit in
        // either place.
        if (edit != QLatin1String("decrement"))
            fixture.clock.advance(300ms);
        // None of the edits has gone out: with the first add unanswered it is unknown whether the
        // server has the line.
        QCOMPARE(repo.calls(), QStringList{"addToCart"});

        Watched settling(engine.cartSync().settleUnsentLines(QStringLiteral("5012"), {-1}));
        QTRY_COMPARE(repo.heldCalls(QStringLiteral("loadCart")).size(), 1);
        repo.settle(repo.heldCalls().first(),
                    std::optional(serverCart(QStringLiteral("5012"), {lineOf(product(1, 1.5), 1, 88)})));
        QTRY_VERIFY(settling.ended());
        QVERIFY(!engine.cartSync().hasUnsentLines());
        // Lets the decrement's pause run out. It must then use the row bound during settling,
        // although it was made while the line still had its temporary key.
        fixture.clock.advance(300ms);
        // The unanswered add from the setup is already in the call list, so for the increment case
        // the expected count starts at 1. The removals start at 0.
        const int sentBefore = sent == QLatin1String("addToCart") ? 1 : 0;
        QTRY_COMPARE(repo.callsNamed(sent).size(), sentBefore + 1);
        const QVariantMap &args = repo.call(repo.callsNamed(sent).last()).args;
        QCOMPARE(args.value(rowArgument).toString(), QStringLiteral("88"));
        // The add replaces the row, so it carries the whole new quantity, 1 + 1 = 2, and not the
        // difference of 1.
        if (sentBefore)
            QCOMPARE(args.value("quantity").toLongLong(), 2);
        QCOMPARE(repo.calls().count(QStringLiteral("addToCart")), 1 + sentBefore);
    }

    // The replay found the line's add not carried out and did not land it either: the back office has
    // no row for the line on screen, so its add goes out again, once.
    void anUnsentLineTheBackOfficeLacksIsAddedAgain() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        addUnanswered(fixture, 2);

        Watched settling(engine.cartSync().settleUnsentLines(QStringLiteral("5012"), {-1}));
        QTRY_COMPARE(repo.heldCalls(QStringLiteral("loadCart")).size(), 1);
        // The answer holds a row of another product only. It must not be taken as a match for
        // product 1, or the missing line would be bound to row 89 and its add lost.
        repo.settle(repo.heldCalls().first(),
                    std::optional(serverCart(QStringLiteral("5012"), {lineOf(product(2, 3), 1, 89)})));
        QTRY_VERIFY(settling.ended());
        // The clock has not moved since settling, so the repeated add does not go through the
        // debounce again.
        QTRY_COMPARE(repo.callsNamed(QStringLiteral("addToCart")).size(), 2);
        const QVariantMap &args = repo.call(repo.callsNamed(QStringLiteral("addToCart")).last()).args;
        QCOMPARE(args.value("productId").toLongLong(), 1);
        QCOMPARE(args.value("quantity").toLongLong(), 2);
        // With no list id this is an ordinary add of the full quantity of 2; there is no server
        // row it could replace.
        QVERIFY(args.value("listId").isNull());
        QVERIFY(!engine.cartSync().hasUnsentLines());
    }

    // Only the lines whose calls the replay had in its table are settled; a line whose call got no
    // answer after that keeps waiting, so its call is never sent beside its queued one.
    void aLineUnsentAfterTheReplayReadItsTableWaitsForTheNext() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        storeOrderId(QStringLiteral("5012"));
        engine.setCurrentOrderId(QStringLiteral("5012"));
        engine.addToCart(product(1, 1.5));
        engine.addToCart(product(2, 3));
        // Both pauses end together, but the second add appears only after the first has been
        // settled. The lines have the temporary keys -1 and -2, in the order they were added.
        fixture.clock.advance(300ms);
        repo.settle(repo.callsNamed(QStringLiteral("addToCart")).first(),
                    Repo::addUnreachable(QStringLiteral("5012")));
        QTRY_COMPARE(repo.callsNamed(QStringLiteral("addToCart")).size(), 2);
        repo.settle(repo.callsNamed(QStringLiteral("addToCart")).last(),
                    Repo::addUnreachable(QStringLiteral("5012")));
        QTRY_VERIFY(!engine.cartSync().isSending());
        // Both unsent lines now have a held change to a quantity of 2, so a line that was released
        // by mistake would show up as an extra call.
        engine.incrementQuantity(fixture.line(0));
        engine.incrementQuantity(fixture.line(1));
        fixture.clock.advance(300ms);

        // Line -2 is left out of the set, as if its call had failed after the replay read its
        // table.
        Watched settling(engine.cartSync().settleUnsentLines(QStringLiteral("5012"), {-1}));
        QTRY_COMPARE(repo.heldCalls(QStringLiteral("loadCart")).size(), 1);
        // The answer has a row for product 2 as well. Line -2 stays unbound because it was not
        // asked for, not because a match is lacking.
        repo.settle(repo.heldCalls().first(),
                    std::optional(serverCart(QStringLiteral("5012"), {lineOf(product(1, 1.5), 1, 88),
                                                                      lineOf(product(2, 3), 1, 89)})));
        QTRY_VERIFY(settling.ended());
        QTRY_COMPARE(repo.callsNamed(QStringLiteral("addToCart")).size(), 3);
        QCOMPARE(
            repo.call(repo.callsNamed(QStringLiteral("addToCart")).last()).args.value("listId").toString(),
            QStringLiteral("88"));
        QCOMPARE(engine.cartSync().queue().unsentLineKeys(), QSet<qint64>{-2});
        QCOMPARE(fixture.line(1).cartItemId, std::optional<qint64>(-2));
        // Gives the held change of line -2 time to slip out; the count must stay at the two
        // original adds plus the one replacement for line -1.
        fixture.clock.advance(1s);
        QCOMPARE(repo.callsNamed(QStringLiteral("addToCart")).size(), 3);
    }

    void theBarrierSendsAWaitingEditAtOnceAndWaitsForEveryPass() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        openOrder(fixture);
        engine.incrementQuantity(fixture.line(0));
        Watched barrier(engine.ensureCartSynced());
        // Compared without waiting and without moving the clock: the barrier takes the edit out of
        // its debounce and sends it before control returns to the test.
        QCOMPARE(repo.heldCalls(QStringLiteral("updateCartQty")).size(), 1);
        QCOMPARE(engine.cartSync().debouncedLineCount(), 0);
        QVERIFY(!barrier.ended());

        repo.settle(repo.heldCalls().first(), Repo::done());
        // The answer to the update does not complete the barrier. Its pass also includes the
        // reload, which is still open.
        QTRY_COMPARE(repo.heldCalls(QStringLiteral("loadCart")).size(), 1);
        QVERIFY(!barrier.ended());
        // While the first pass reloads, a removal starts a second pass.
        engine.removeCartItemFully(fixture.line(1));
        QCOMPARE(repo.heldCalls(QStringLiteral("removeCartItem")).size(), 1);
        // An answer without a cart lets the first reload end without changing the lines, so the
        // two passes can be told apart.
        repo.settle(repo.heldCalls(QStringLiteral("loadCart")).first(), std::optional<CartResponseModel>());
        // Proving that something has not happened needs a turn of the event loop first. Without it
        // the barrier could not have resumed yet and the check would pass for the wrong reason.
        QTest::qWait(0);
        QVERIFY(!barrier.ended());
        repo.settle(repo.heldCalls(QStringLiteral("removeCartItem")).first(), Repo::done());
        QTRY_COMPARE(repo.heldCalls(QStringLiteral("loadCart")).size(), 1);
        QVERIFY(!barrier.ended());
        repo.settle(repo.heldCalls(QStringLiteral("loadCart")).first(), std::optional<CartResponseModel>());
        QTRY_VERIFY(barrier.ended());
    }

    void theBarrierWithNothingPendingReturnsWithoutACall() {
        CartEngineFixture fixture;
        openOrder(fixture);
        // Waiting for the task here also proves that the barrier ends by itself, since no call is
        // there to be settled.
        testing_support::awaitTask(fixture.engine().ensureCartSynced());
        QCOMPARE(fixture.repository->callCount(), 0);
    }

    void aResetDuringAnAddAdoptsNoOrderAndBindsNoLine() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        engine.addToCart(product(1, 1.5));
        fixture.clock.advance(300ms);
        // Puts a second change behind the add in flight, so the test can show that the reset drops
        // queued work as well as ignoring the late answer.
        engine.incrementQuantity(fixture.line(0));
        Watched barrier(engine.ensureCartSynced());
        // Read after the increment, so the rise checked below comes from the reset and not from
        // the edit.
        const int versionBefore = engine.cartSync().cartVersion();
        engine.cartSync().reset();
        // The add is still unanswered here. A reset has to release those who wait for the barrier,
        // or they would hang on a queue that no longer runs.
        QTRY_VERIFY(barrier.ended());
        QVERIFY(engine.cartSync().cartVersion() > versionBefore);
        // The late answer is a success with an order and a row. Taking it in would attach the cart
        // to an order from before the reset.
        repo.settle(repo.heldCalls().first(), Repo::added(QStringLiteral("5012"), 88));
        QTRY_VERIFY(!engine.cartSync().isSending());
        QCOMPARE(engine.currentOrderId(), QString());
        QCOMPARE(fixture.line(0).cartItemId, std::optional<qint64>(-1));
        QVERIFY(engine.cartSync().queue().bindings().isEmpty());
        // Nothing queued behind the add was sent.
        QCOMPARE(repo.calls(), QStringList{"addToCart"});
    }

    void aReconnectSendsTheOfflineEditsBeforeAnyReload() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        m_network->source().answer(ConnectivityResult{ConnectionKind::none});
        kit::Registry::instance().put(&engine, false);
        // Makes the registered controller reachable as a listener, so the network event further
        // down starts the reconnect; the test does not call onConnectionRestored itself.
        kit::Registry::instance().implement<ConnectionRestoredListener, OrderController>();
        QTRY_VERIFY(!connectivity()->isOnline());
        openOrder(fixture);
        engine.incrementQuantity(fixture.line(0));
        engine.incrementQuantity(fixture.line(0));
        engine.removeCartItemFully(fixture.line(1));
        // The pause of the increments ends while offline. The edits then stay in the queue instead
        // of being sent and failing.
        fixture.clock.advance(1s);
        QVERIFY(repo.heldCalls().isEmpty());
        // Doubles as an index: the first call after the reconnect has this number and the next one
        // is before + 1, which is how both are settled and inspected below.
        const int before = repo.callCount();

        m_network->source().sendEvent({ConnectionKind::wifi});
        // The edits go out one at a time, in the order they reached the queue, before any reload.
        QTRY_COMPARE(repo.heldCalls().size(), 1);
        QCOMPARE(repo.calls().mid(before), QStringList{"removeCartItem"});
        repo.settle(before, Repo::done());
        QTRY_COMPARE(repo.heldCalls().size(), 1);
        QCOMPARE(repo.calls().mid(before), (QStringList{"removeCartItem", "updateCartQty"}));
        // The two offline increments became one call with the final quantity, 2 + 1 + 1 = 4.
        QCOMPARE(repo.call(before + 1).args.value("quantity").toString(), QStringLiteral("4"));
        repo.settle(before + 1, Repo::done());
        const CartResponseModel after = serverCart(QStringLiteral("5012"), {lineOf(product(1, 1.5), 4, 41)});
        QTRY_COMPARE(repo.heldCalls(QStringLiteral("loadCart")).size(), 1);
        repo.settle(repo.heldCalls().first(), std::optional(after));
        // A second reload follows once the first is answered. It gets the same cart, so the final
        // state does not depend on which of the two was applied last.
        QTRY_COMPARE(repo.heldCalls(QStringLiteral("loadCart")).size(), 1);
        repo.settle(repo.heldCalls().first(), std::optional(after));
        QTRY_VERIFY(repo.heldCalls().isEmpty());

        const QStringList calls = repo.calls().mid(before);
        // The edits must reach the server before the first reload, because a cart loaded earlier
        // would still show a quantity of 2 and the removed line.
        QVERIFY(calls.indexOf("updateCartQty") < calls.indexOf("loadCart"));
        QVERIFY(calls.indexOf("loadCart") < calls.indexOf("syncOfflineCart"));
        QVERIFY(calls.indexOf("syncOfflineCart") < calls.indexOf("syncOfflineOrders"));
        QCOMPARE(calls.count("loadCart"), 2);
        QCOMPARE(fixture.cart().size(), 1);
        QCOMPARE(fixture.line(0).cartQuantity, 4);
        kit::Registry::instance().remove<OrderController>(true);
        // Gives up the fixture's pointer without deleting the controller, so the fixture's
        // destructor does not touch it after the registry has removed it.
        fixture.controller.release();
    }

    void aReconnectDuringAReconnectRunsOnceMoreAfterIt() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        // Keeps the first pass open at this call, which is what makes the next two notifications
        // arrive during a running reconnect.
        repo.hold(QStringLiteral("syncOfflineCart"));
        Watched first(engine.onConnectionRestored());
        Watched second(engine.onConnectionRestored());
        Watched third(engine.onConnectionRestored());
        // Both later calls return at once. They leave a request for another pass and do not wait
        // for it.
        QVERIFY(second.ended());
        QVERIFY(third.ended());
        QCOMPARE(repo.callsNamed(QStringLiteral("syncOfflineCart")).size(), 1);
        repo.settle(repo.heldCalls().first(), {});
        // Two requests came in during the pass but they merge into one repeat, so three
        // notifications give two passes.
        QTRY_COMPARE(repo.callsNamed(QStringLiteral("syncOfflineCart")).size(), 2);
        // The repeat runs inside the first call, so that task ends only after both passes are
        // done.
        QVERIFY(!first.ended());
        repo.settle(repo.heldCalls().first(), {});
        QTRY_VERIFY(first.ended());
        QCOMPARE(repo.callsNamed(QStringLiteral("syncOfflineOrders")).size(), 2);
        // No open order: no cart is requested.
        QVERIFY(repo.callsNamed(QStringLiteral("loadCart")).isEmpty());
    }

    // Back online: the queues go out, then the checkout sources and the open cart reload, and
    // history is asked for its lists again without being waited for.
    void aReconnectReloadsTheSourcesTheCartAndTheHistoryLists() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        auto *history = kit::Registry::instance().put(new RecordingOrderHistory, true);
        kit::Registry::instance().implement<OrderHistoryRefresher, RecordingOrderHistory>();
        openOrder(fixture);
        const int before = repo.callCount();
        testing_support::LogCapture log;
        Watched reconnect(engine.onConnectionRestored());
        // Answers each held call so the reconnect can reach its next one. The loop also stops when
        // nothing is held, so it cannot spin forever; the check after it lets the event loop
        // finish the rest.
        while (!reconnect.ended() && !repo.heldCalls().isEmpty())
            repo.settle(repo.heldCalls().first(), {});
        QTRY_VERIFY(reconnect.ended());

        const QStringList calls = repo.calls().mid(before);
        QVERIFY(calls.indexOf("syncOfflineOrders") < calls.indexOf("fetchPaymentSources"));
        // The last reload is the one that must follow the payment sources. An earlier loadCart
        // would be allowed, so comparing with the first index would be too strict.
        QVERIFY(calls.indexOf("fetchPaymentSources") < calls.lastIndexOf("loadCart"));
        QVERIFY(log.contains(QStringLiteral("✅ Sync complete")));
        QCOMPARE(history->calls, (QStringList{"history 0", "pending"}));
    }

    void closingDuringASendStopsTheQueueAndReleasesTheWaiters() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        Repo &repo = *fixture.repository;
        openOrder(fixture);
        // The removal is sent at once and stays in flight. The increment after it reaches the
        // queue when the barrier ends its pause, so closing meets both a running call and a
        // waiting one.
        engine.removeCartItemFully(fixture.line(1));
        engine.incrementQuantity(fixture.line(0));
        Watched barrier(engine.ensureCartSynced());
        engine.onClose();
        // The barrier ends although the removal has no answer yet. A caller waiting for the sync
        // must not be left hanging when the controller closes.
        QTRY_VERIFY(barrier.ended());
        // The answer arrives after closing. It ends the send, but the queued increment must not
        // follow, and neither must a reload.
        repo.settle(repo.heldCalls().first(), Repo::done());
        QTRY_VERIFY(!engine.cartSync().isSending());
        fixture.clock.advance(1s);
        QCOMPARE(repo.calls(), QStringList{"removeCartItem"});
        // The lines stay as they are.
        QCOMPARE(fixture.cart().size(), 1);
    }
};

// Sets up a core application without a GUI, which is enough for the event loop the coroutines
// need. The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included at the end.
QTEST_GUILESS_MAIN(TestCartSyncWorker)
#include "test_cart_sync_worker.moc"
