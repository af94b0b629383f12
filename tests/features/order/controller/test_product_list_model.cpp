/*
 * Checks the list model behind the product grids: how it turns a new list into the smallest useful
 * set of signals, and how it reads further rows in batches. Signal spies count resets, runs of
 * rows and changed rows, while the ids show the final order. A fetcher that merely records the ids
 * it is asked for lets each test deliver the answer by hand through appendFetched, before or after
 * the list has been replaced.
 */
#include "features/order/controller/product_list_model.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The fields depend on the id and price alone, so two items made with the same arguments compare
// equal and an unchanged row causes no change signal.
ProductModel item(qint64 id, double price = 1.0) {
    ProductModel made;
    made.id = id;
    made.title = QStringLiteral("Product %1").arg(id);
    made.price = price;
    return made;
}

QList<ProductModel> items(const QList<qint64> &ids) {
    QList<ProductModel> made;
    for (const qint64 id : ids)
        made.append(item(id));
    return made;
}

// Reads the rows in model order, so a comparison covers the sequence as well as the content.
QList<qint64> idsOf(const ProductListModel &model) {
    QList<qint64> ids;
    for (const ProductModel &product : model.items())
        ids.append(product.id);
    return ids;
}

} // namespace

class TestProductListModel : public QObject {
    Q_OBJECT

private slots:
    void aNewListKeepsTheRowsThatStay_data() {
        QTest::addColumn<QList<qint64>>("before");
        QTest::addColumn<QList<qint64>>("after");
        // Zero matches none of the ids used, so such a row reprices nothing.
        QTest::addColumn<qint64>("repricedId");
        QTest::addColumn<bool>("reset");
        // Runs are counted, not rows: neighbouring rows that go together give one signal.
        QTest::addColumn<int>("removedRuns");
        QTest::addColumn<int>("insertedRuns");
        QTest::addColumn<int>("changedRows");
        QTest::newRow("the same rows, one repriced")
            << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2, 3} << qint64(2) << false << 0 << 0 << 1;
        QTest::newRow("nothing changed")
            << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2, 3} << qint64(0) << false << 0 << 0 << 0;
        QTest::newRow("a row gone") << QList<qint64>{1, 2, 3, 4} << QList<qint64>{1, 3, 4} << qint64(0)
                                    << false << 1 << 0 << 0;
        // Id 1 goes before, 3 between and 5 after the rows that stay, which makes three separate
        // runs. Row 4 is repriced at the same time, so a change must be found at its new position.
        QTest::newRow("rows added at both ends and inside")
            << QList<qint64>{2, 4} << QList<qint64>{1, 2, 3, 4, 5} << qint64(4) << false << 0 << 3 << 1;
        QTest::newRow("added and removed")
            << QList<qint64>{1, 2, 3} << QList<qint64>{1, 9, 3} << qint64(0) << false << 1 << 1 << 0;
        // Two rows of five stay, fewer than half, and the model starts over. In the next row two
        // of four stay, and it removes 1 and 4 as two runs instead.
        QTest::newRow("most rows gone")
            << QList<qint64>{1, 2, 3, 4, 5} << QList<qint64>{2, 4} << qint64(0) << true << 0 << 0 << 0;
        QTest::newRow("half the rows kept")
            << QList<qint64>{1, 2, 3, 4} << QList<qint64>{2, 3} << qint64(0) << false << 2 << 0 << 0;
        // The ids are all still there, but their order is not, and this is handled by a reset
        // rather than by moving rows.
        QTest::newRow("reordered") << QList<qint64>{1, 2, 3} << QList<qint64>{3, 1, 2} << qint64(0) << true
                                   << 0 << 0 << 0;
        QTest::newRow("from empty") << QList<qint64>{} << QList<qint64>{1, 2} << qint64(0) << true << 0 << 0
                                    << 0;
    }
    void aNewListKeepsTheRowsThatStay() {
        QFETCH(QList<qint64>, before);
        QFETCH(QList<qint64>, after);
        QFETCH(qint64, repricedId);
        QFETCH(bool, reset);
        QFETCH(int, removedRuns);
        QFETCH(int, insertedRuns);
        QFETCH(int, changedRows);
        ProductListModel model;
        model.setItems(items(before));
        QList<ProductModel> next = items(after);
        for (ProductModel &product : next)
            if (product.id == repricedId)
                product.price = 7.5;
        // The spies are attached after the first fill, whose own signals would otherwise be
        // counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.updateItems(next);
        QCOMPARE(idsOf(model), after);
        // Compares whole products and not just ids, so the new price must have arrived in the row
        // that stayed.
        QCOMPARE(model.items(), next);
        QCOMPARE(resets.size(), reset ? 1 : 0);
        if (!reset) {
            QCOMPARE(removed.size(), removedRuns);
            QCOMPARE(inserted.size(), insertedRuns);
            QCOMPARE(changed.size(), changedRows);
        }
        // The lookup by id has to be right after a reset as well as after single runs, since both
        // shift rows.
        for (int row = 0; row < after.size(); ++row)
            QCOMPARE(model.indexOfId(after.at(row)), row);
    }

    // Keeping 3, 6, 9 and so on would mean removing 100 separate pairs, from 1 and 2 up to 298 and
    // 299. A single reset is expected in their place.
    void aListDifferentInManyPlacesIsReset() {
        ProductListModel model;
        QList<qint64> all;
        QList<qint64> everyThird;
        for (qint64 id = 1; id <= 300; ++id) {
            all.append(id);
            if (id % 3 == 0)
                everyThird.append(id);
        }
        model.setItems(items(all));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.updateItems(items(everyThird));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(idsOf(model), everyThird);
    }

    // Rows to come are built when a view asks for them, one batch at a time, in their order.
    void rowsToComeAreFetchedInBatchesInTheirOrder() {
        ProductListModel model;
        QList<QList<qint64>> asked;
        model.setRowsFetcher([&asked](QList<qint64> ids) { asked.append(ids); });
        QList<qint64> toCome;
        // Five ids more than one batch holds, so the first request is full and the second takes
        // the remaining five.
        for (qint64 id = 1000; id < 1000 + ProductListModel::rowsPerFetch + 5; ++id)
            toCome.append(id);
        model.setItems(items({1, 2}), toCome);
        // Rows to come do not count as rows until their products have been delivered.
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(model.canFetchMore());

        model.fetchMore();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0), toCome.first(ProductListModel::rowsPerFetch));
        // One batch at a time: the view asking again while it is read asks for nothing.
        QVERIFY(!model.canFetchMore());
        model.fetchMore();
        QCOMPARE(asked.size(), 1);

        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QList<qint64> found = asked.at(0);
        // Leaves out the fourth id of the batch, as if that product had been deleted between the
        // request and the answer.
        found.removeAll(1003);
        // The batch that was asked for is passed along with the products found, so the model can
        // recognise its request and also settle the id that brought no product.
        QVERIFY(model.appendFetched(asked.at(0), items(found)));
        QCOMPARE(inserted.size(), 1);
        // A product gone from the table meanwhile is left out; the rest follow in their order.
        QCOMPARE(idsOf(model), QList<qint64>({1, 2}) + found);
        // Two rows stood there before, and 1000, 1001 and 1002 precede 1004 now that 1003 is
        // missing, which makes row 5.
        QCOMPARE(model.indexOfId(1004), 2 + 3);
        // The whole batch leaves the waiting list, 1003 included, so a missing product is not
        // asked for again.
        QCOMPARE(model.idsToCome(), toCome.mid(ProductListModel::rowsPerFetch));

        model.fetchMore();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(1), toCome.mid(ProductListModel::rowsPerFetch));
        QVERIFY(model.appendFetched(asked.at(1), items(asked.at(1))));
        QVERIFY(!model.canFetchMore());
        QCOMPARE(model.rowCount(), 2 + int(toCome.size()) - 1);
    }

    // An answer for a list the model no longer shows is dropped.
    void rowsFetchedForAReplacedListAreDropped_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("a new search") << true;
        QTest::newRow("the same rows given again without rows to come") << false;
    }

    void rowsFetchedForAReplacedListAreDropped() {
        QFETCH(bool, reset);
        ProductListModel model;
        QList<QList<qint64>> asked;
        model.setRowsFetcher([&asked](QList<qint64> ids) { asked.append(ids); });
        model.setItems(items({1, 2, 3}), {7, 8});
        model.fetchMore();
        QCOMPARE(asked.size(), 1);
        if (reset)
            model.setItems(items({5}), {9});
        else
            model.updateItems(items({1, 2, 3}));
        QVERIFY(!model.appendFetched(asked.at(0), items({7, 8})));
        QVERIFY(!model.items().isEmpty());
        QCOMPARE(model.indexOfId(7), -1);
        // After the new search id 9 is waiting and may be asked for at once, although the old
        // request was never accepted. The other case has nothing left to fetch.
        QCOMPARE(model.canFetchMore(), reset);
    }

    // A list given again that still lists the rows being read next keeps their answer: a view that
    // waits for them does not ask again.
    void rowsFetchedForAListListingThemNextAreKept_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("the same list given again") << false;
        QTest::newRow("other rows before the same rows to come") << true;
    }

    void rowsFetchedForAListListingThemNextAreKept() {
        QFETCH(bool, reset);
        ProductListModel model;
        QList<QList<qint64>> asked;
        model.setRowsFetcher([&asked](QList<qint64> ids) { asked.append(ids); });
        model.setItems(items({1, 2, 3}), {7, 8, 9});
        model.fetchMore();
        if (reset)
            model.setItems(items({5}), {7, 8, 9});
        else
            model.updateItems(items({1, 2, 3}), {7, 8, 9});
        // The request made for the earlier list still counts as under way, which holds back a
        // second one for the same ids.
        QVERIFY(!model.canFetchMore());
        QVERIFY(model.appendFetched(asked.at(0), items({7, 8, 9})));
        // The answer is appended to whatever rows now stand in front: after 5 in the replaced
        // list, after 1, 2 and 3 in the repeated one.
        QCOMPARE(idsOf(model), reset ? QList<qint64>({5, 7, 8, 9}) : QList<qint64>({1, 2, 3, 7, 8, 9}));
        QVERIFY(model.idsToCome().isEmpty());
    }

    // Without a fetcher nothing is asked for.
    void aModelWithoutAFetcherFetchesNothing() {
        ProductListModel model;
        model.setItems(items({1}), {2, 3});
        QVERIFY(!model.canFetchMore());
        // Calling it anyway must do no harm, even though ids 2 and 3 are waiting: the row count
        // stays at 1.
        model.fetchMore();
        QCOMPARE(model.rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestProductListModel)
#include "test_product_list_model.moc"
