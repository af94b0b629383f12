/*
 * Checks which operations the cart edits record for the back office before anything is sent. An
 * edit first waits under its line key until 300 ms pass without another edit of that line, then
 * moves to the queue, where coalesce() merges it with the last queued operation of the same key.
 * Tests that watch the queue while online first call keepAPassBusy(), as a free pass would take
 * the operations out again; time moves only through the fixture's virtual clock. The last tests
 * work on CartSyncQueue alone, without an engine.
 */
#include "cart_engine_fixture.h"
#include "core/services/connectivity_service.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/test_network.h"

#include <QtTest>

#include <chrono>

using namespace std::chrono_literals;
using Action = CartSyncActionType;

// Lets an operation and a list of them serve as data columns, as coalescing_data() and QFETCH
// need.
Q_DECLARE_METATYPE(PendingCartSyncOp)
Q_DECLARE_METATYPE(QList<PendingCartSyncOp>)

namespace {

// Leaves the add-on and note fields at their defaults. That is enough for the tests of the bare
// queue; operations recorded by the engine are compared with plainOp().
PendingCartSyncOp op(qint64 key, Action action, qint64 quantity, qint64 productId = 1) {
    return PendingCartSyncOp{.lineKey = key, .action = action, .productId = productId, .quantity = quantity};
}

// The operation a plain line records.
PendingCartSyncOp plainOp(qint64 key, Action action, qint64 quantity, qint64 productId = 1) {
    // A line without choices records empty strings for these fields, so an expected value made
    // with op() alone would not describe what the engine records.
    PendingCartSyncOp made = op(key, action, quantity, productId);
    made.addonIds = QString();
    made.addonQtys = QString();
    made.specialRequest = QString();
    return made;
}

// Copies the waiting operations into a QList, so that they can be compared with a list literal.
// These are the edits still in their debounce time.
QList<PendingCartSyncOp> pendingOf(const OrderController &engine) {
    const std::vector<PendingCartSyncOp> &waiting = engine.cartSync().queue().waiting();
    return QList<PendingCartSyncOp>(waiting.cbegin(), waiting.cend());
}

// The operations whose debounce time is over and which no pass has taken yet. The one being sent
// is no longer among them.
const QList<PendingCartSyncOp> &queuedOf(const OrderController &engine) {
    return engine.cartSync().queue().queued();
}

// A pass is busy sending an edit of a line the cart does not show, so what is recorded stays in the
// queue.
void keepAPassBusy(OrderController &engine) {
    // Key 500 and product 99 appear in no test's cart, so this operation cannot merge with a
    // recorded one. The two checks confirm that it has left the queue and is in flight.
    engine.cartSync().enqueue(op(500, Action::setQty, 2, 99));
    QVERIFY(engine.cartSync().isSending());
    QVERIFY(queuedOf(engine).isEmpty());
}

} // namespace

// The tests cover the path of an edit from the engine to the queue, then the merge rules one by
// one, then the questions the queue answers about a key.
class TestCartSyncRecording : public QObject {
    Q_OBJECT

    std::unique_ptr<TestNetwork> m_network;

private slots:
    void init() { m_network = std::make_unique<TestNetwork>(); }
    void cleanup() { m_network.reset(); }

    // Each tap starts the 300 ms anew. The taps fall at 0, 100 and 399 ms, so the operation is due
    // at 699 ms: at 698 ms it still waits, one millisecond later it is queued. The line has no row
    // yet, so it stays one upsert with the final quantity 3.
    void quickTapsOnANewLineMergeIntoOneAdd() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        keepAPassBusy(engine);
        const ProductModel latte = product(1, 1.5);
        engine.addToCart(latte);
        fixture.clock.advance(100ms);
        engine.incrementQuantity(fixture.line(0));
        fixture.clock.advance(299ms);
        engine.incrementQuantity(fixture.line(0));
        QCOMPARE(pendingOf(engine), QList<PendingCartSyncOp>{plainOp(-1, Action::upsert, 3)});
        QVERIFY(queuedOf(engine).isEmpty());
        QCOMPARE(engine.cartSync().debouncedLineCount(), 1);

        fixture.clock.advance(299ms);
        QVERIFY(queuedOf(engine).isEmpty());
        fixture.clock.advance(1ms);
        QCOMPARE(queuedOf(engine), QList<PendingCartSyncOp>{plainOp(-1, Action::upsert, 3)});
        QVERIFY(engine.cartSync().queue().waiting().empty());
        QVERIFY((engine.cartSync().debouncedLineCount() == 0));
    }

    void addingAndRemovingANewLineRecordsNothing() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        keepAPassBusy(engine);
        engine.addToCart(product(1, 1.5));
        engine.decrementQuantity(fixture.line(0));
        QVERIFY(engine.cartSync().queue().waiting().empty());
        QVERIFY((engine.cartSync().debouncedLineCount() == 0));
        // Well past the 300 ms, so a timer left behind by the cancelled add would show up in the
        // queue.
        fixture.clock.advance(1s);
        QVERIFY(queuedOf(engine).isEmpty());

        // Also once the add has reached the queue: the queued add and the removal cancel out.
        engine.addToCart(product(2, 1.5));
        fixture.clock.advance(300ms);
        QCOMPARE(queuedOf(engine).size(), 1);
        // The add of this second line is already queued but not taken by a pass. Its temporary key
        // is unknown to the back office, so neither operation needs to be sent.
        engine.removeCartItemFully(fixture.line(0));
        QVERIFY(queuedOf(engine).isEmpty());
    }

    // A line with a positive key already has its row, so edits record setQty or remove and no
    // upsert. The operation carries the variation and the choices of the line, with ids and
    // quantities joined by commas.
    void editsOfServerLinesRecordTheirAction() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        keepAPassBusy(engine);
        ProductModel shirt = product(4, 9);
        GarmentVariationModel red;
        red.variationId = 12;
        red.sku = QStringLiteral("SH-RED");
        red.barcode = QStringLiteral("6281001");
        red.quantity = 50;
        red.productQtyType = QStringLiteral("yes");
        ProductModel server = lineOf(shirt, 4, 55);
        server.selectedVariation = red;
        server.selectedAddonIds = QStringList{"3", "7"};
        server.selectedAddonQtys = QStringList{"2", "1"};
        server.specialRequest = QStringLiteral("gift wrap");
        fixture.cart().setItems({server, lineOf(product(5, 1), 1, 56)});

        // 4 becomes 3, and the operation holds the resulting quantity, not the difference. That is
        // why a later edit can simply replace it.
        engine.decrementQuantity(fixture.line(0));
        PendingCartSyncOp expected{.lineKey = 55,
                                   .action = Action::setQty,
                                   .productId = 4,
                                   .quantity = 3,
                                   .variationId = 12,
                                   .sku = QStringLiteral("SH-RED"),
                                   .barcode = QStringLiteral("6281001"),
                                   .addonIds = QStringLiteral("3,7"),
                                   .addonQtys = QStringLiteral("2,1"),
                                   .specialRequest = QStringLiteral("gift wrap")};
        QCOMPARE(pendingOf(engine), QList<PendingCartSyncOp>{expected});

        // The waiting operation takes the 8; a second one is not added.
        engine.updateCartItemQuantity(fixture.line(0), 8);
        expected.quantity = 8;
        QCOMPARE(pendingOf(engine), QList<PendingCartSyncOp>{expected});

        // The removal of a whole line goes straight to the queue, without its barcode, and drops
        // what waited for the line.
        engine.removeCartItemFully(fixture.line(0));
        expected.action = Action::remove;
        expected.quantity = 0;
        expected.barcode.reset();
        QVERIFY(engine.cartSync().queue().waiting().empty());
        QVERIFY((engine.cartSync().debouncedLineCount() == 0));
        QCOMPARE(queuedOf(engine), QList<PendingCartSyncOp>{expected});

        // A decrement to 0 of a server line records a removal with quantity 0.
        engine.decrementQuantity(fixture.line(0));
        // Row 0 is now the line with key 56. Its removal by decrement waits out the debounce like
        // other taps, whereas removeCartItemFully() above went to the queue at once.
        QCOMPARE(pendingOf(engine), QList<PendingCartSyncOp>{plainOp(56, Action::remove, 0, 5)});
    }

    void aLineWithAQueuedAddSetsItsQuantity() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        keepAPassBusy(engine);
        engine.addToCart(product(1, 1.5), 2);
        fixture.clock.advance(300ms);
        // The queued add counts as a row to come, so the next edit is recorded as setQty although
        // the key is still temporary.
        QVERIFY(engine.cartSync().hasOrWillHaveServerRow(-1));
        engine.incrementQuantity(fixture.line(0));
        QCOMPARE(pendingOf(engine), QList<PendingCartSyncOp>{plainOp(-1, Action::setQty, 3)});
        fixture.clock.advance(300ms);
        // The queued add takes the new quantity.
        QCOMPARE(queuedOf(engine), QList<PendingCartSyncOp>{plainOp(-1, Action::upsert, 3)});
    }

    void aPlainAddKeepsTheLinesOwnChoices() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        ProductModel noted = lineOf(product(1, 1), 1, -1);
        noted.specialRequest = QStringLiteral("no ice");
        fixture.cart().setItems({noted});
        // The line was given -1 by hand, so the key is used up here before the engine could hand
        // it out again.
        QCOMPARE(engine.cartSync().allocateTempId(), -1);
        // The noted line is the only one of the product, so the plain add raises it. The operation
        // must carry the line's own note; an empty one would lose "no ice" on the way to the back
        // office.
        engine.addToCart(product(1, 1));
        PendingCartSyncOp expected = plainOp(-1, Action::upsert, 2);
        expected.specialRequest = QStringLiteral("no ice");
        QCOMPARE(pendingOf(engine), QList<PendingCartSyncOp>{expected});
    }

    // No pass needs to be kept busy here: without a network the operations stay in the queue by
    // themselves.
    void offlineEditsAreRecordedButNothingIsSent() {
        CartEngineFixture fixture;
        OrderController &engine = fixture.engine();
        m_network->setOnline(false);
        const ProductModel latte = product(1, 1.5);
        engine.addToCart(latte);
        engine.addToCart(latte);
        engine._addToCartLocally(latte, QStringLiteral("3"), QStringLiteral("2"), 1,
                                 QStringLiteral("oat milk"));
        // The line is put straight into the model, so it records nothing until the decrement takes
        // it from 5 to 4.
        fixture.cart().append(lineOf(product(2, 2), 5, 77));
        engine.decrementQuantity(fixture.line(2));
        QCOMPARE(fixture.cart().size(), 3);

        PendingCartSyncOp withChoices = plainOp(-2, Action::upsert, 1);
        withChoices.addonIds = QStringLiteral("3");
        withChoices.addonQtys = QStringLiteral("2");
        withChoices.specialRequest = QStringLiteral("oat milk");
        // The choices give the latte a second line with its own key, so its add does not merge
        // with the plain one. The order is that of the first edit of each line, and the queue
        // below keeps it.
        QCOMPARE(pendingOf(engine), (QList<PendingCartSyncOp>{plainOp(-1, Action::upsert, 2), withChoices,
                                                              plainOp(77, Action::setQty, 4, 2)}));
        fixture.clock.advance(300ms);
        QCOMPARE(queuedOf(engine), (QList<PendingCartSyncOp>{plainOp(-1, Action::upsert, 2), withChoices,
                                                             plainOp(77, Action::setQty, 4, 2)}));
        // The removal takes the place of the queued setQty of key 77, so there are still three
        // operations and it is the last.
        engine.removeCartItemFully(fixture.line(2));
        QCOMPARE(queuedOf(engine).last(), plainOp(77, Action::remove, 0, 2));
        QCOMPARE(queuedOf(engine).size(), 3);
        // Nothing reached the repository: no call and no queue row.
        QCOMPARE(fixture.repository->calls(), QStringList());
    }

    // Each row gives a queue, one incoming operation and the queue expected after it. Negative
    // keys are temporary, positive ones are rows the back office has.
    void coalescing_data() {
        QTest::addColumn<QList<PendingCartSyncOp>>("queue");
        QTest::addColumn<PendingCartSyncOp>("incoming");
        QTest::addColumn<QList<PendingCartSyncOp>>("expected");

        // An operation of another line behind the first shows whether a merge keeps its place or
        // moves to the end, and that other keys are left alone.
        const PendingCartSyncOp other = op(9, Action::setQty, 1, 9);
        QTest::newRow("upsert + setQty takes the quantity")
            << QList{op(-1, Action::upsert, 1), other} << op(-1, Action::setQty, 4)
            << QList{op(-1, Action::upsert, 4), other};
        QTest::newRow("upsert + upsert takes its place")
            << QList{op(-1, Action::upsert, 1), other} << op(-1, Action::upsert, 2)
            << QList{op(-1, Action::upsert, 2), other};
        // Key -1 has no row, so there is nothing to delete once its add is dropped. In the next
        // row key 5 has one, so the removal must stay.
        QTest::newRow("upsert + remove of a row never created drops both")
            << QList{op(-1, Action::upsert, 1), other} << op(-1, Action::remove, 0) << QList{other};
        QTest::newRow("upsert + remove of a known row takes its place")
            << QList{op(5, Action::upsert, 1), other} << op(5, Action::remove, 0)
            << QList{op(5, Action::remove, 0), other};
        QTest::newRow("setQty + setQty takes the quantity")
            << QList{op(5, Action::setQty, 1), other} << op(5, Action::setQty, 3)
            << QList{op(5, Action::setQty, 3), other};
        QTest::newRow("setQty + remove takes its place")
            << QList{op(5, Action::setQty, 1), other} << op(5, Action::remove, 0)
            << QList{op(5, Action::remove, 0), other};
        QTest::newRow("setQty + upsert is appended")
            << QList{op(5, Action::setQty, 1), other} << op(5, Action::upsert, 2)
            << QList{op(5, Action::setQty, 1), other, op(5, Action::upsert, 2)};
        // Nothing merges into a queued removal: what comes after it has to be sent after it.
        QTest::newRow("remove + setQty is appended")
            << QList{op(5, Action::remove, 0), other} << op(5, Action::setQty, 2)
            << QList{op(5, Action::remove, 0), other, op(5, Action::setQty, 2)};
        QTest::newRow("remove + upsert is appended")
            << QList{op(5, Action::remove, 0), other} << op(5, Action::upsert, 2)
            << QList{op(5, Action::remove, 0), other, op(5, Action::upsert, 2)};
        QTest::newRow("remove + remove is appended")
            << QList{op(5, Action::remove, 0), other} << op(5, Action::remove, 0)
            << QList{op(5, Action::remove, 0), other, op(5, Action::remove, 0)};
        QTest::newRow("upsert without a queued operation is appended")
            << QList{other} << op(-2, Action::upsert, 1) << QList{other, op(-2, Action::upsert, 1)};
        // The setQty at the front is not updated to 2, because the removal after it is the last
        // operation of the key.
        QTest::newRow("only the last operation of the key is looked at")
            << QList{op(5, Action::setQty, 1), op(5, Action::remove, 0)} << op(5, Action::setQty, 2)
            << QList{op(5, Action::setQty, 1), op(5, Action::remove, 0), op(5, Action::setQty, 2)};
        QTest::newRow("remove of a key never sent is dropped")
            << QList{other} << op(-4, Action::remove, 0) << QList{other};
        QTest::newRow("remove of a server row is appended")
            << QList{other} << op(5, Action::remove, 0) << QList{other, op(5, Action::remove, 0)};
        // The element type is spelled out because it cannot be deduced from empty braces.
        QTest::newRow("setQty without a queued operation is appended")
            << QList<PendingCartSyncOp>{} << op(5, Action::setQty, 2) << QList{op(5, Action::setQty, 2)};
    }

    void coalescing() {
        QFETCH(QList<PendingCartSyncOp>, queue);
        QFETCH(PendingCartSyncOp, incoming);
        QFETCH(QList<PendingCartSyncOp>, expected);
        // Starts from a ready queue, so the rule is tested without clock, network or engine.
        CartSyncQueue held = CartSyncQueue::holding(queue);
        held.coalesce(incoming);
        QCOMPARE(held.queued(), expected);
    }

    void aBoundOrInFlightKeyHasAServerRow() {
        CartSyncQueue queue;
        QVERIFY(queue.isNeverSentToServer(-1));
        QVERIFY(!queue.hasOrWillHaveServerRow(-1));
        // Binding ties the temporary key to row 70, so from here on -1 counts as a line the back
        // office knows.
        queue.bind(-1, 70);
        QVERIFY(!queue.isNeverSentToServer(-1));
        QVERIFY(queue.hasOrWillHaveServerRow(-1));
        queue.coalesce(op(-2, Action::upsert, 1));
        // takeNext() moves the add out of the queue and into flight. It may already have reached
        // the back office, so -2 no longer counts as never sent.
        QCOMPARE(queue.takeNext(), std::optional(op(-2, Action::upsert, 1)));
        QCOMPARE(queue.inFlightLineKey(), std::optional<qint64>(-2));
        QVERIFY(!queue.isNeverSentToServer(-2));
        QVERIFY(queue.hasOrWillHaveServerRow(-2));
        // The two questions are not opposites: with only a setQty queued, -3 is not reported as
        // never sent, yet no row is on its way either. Key 8 is positive and has its row without
        // any operation.
        queue.coalesce(op(-3, Action::setQty, 1));
        QVERIFY(!queue.isNeverSentToServer(-3));
        QVERIFY(!queue.hasOrWillHaveServerRow(-3));
        QVERIFY(queue.hasOrWillHaveServerRow(8));
        QVERIFY(!queue.isNeverSentToServer(8));

        // The removal of an in-flight line is queued, to be sent once its add has given it a row.
        queue.dropQueued(-3);
        // The queue holds no add of -2 any more, but the key is in flight, so the removal is kept.
        // For a key never sent, such as -4 in the data above, it would be dropped.
        queue.coalesce(op(-2, Action::remove, 0));
        QCOMPARE(queue.queued(), QList<PendingCartSyncOp>{op(-2, Action::remove, 0)});
    }
};

// Needs no display: a core application is enough for these tests.
QTEST_GUILESS_MAIN(TestCartSyncRecording)
#include "test_cart_sync_recording.moc"
