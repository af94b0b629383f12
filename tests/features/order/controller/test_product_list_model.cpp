#include "features/order/controller/product_list_model.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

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
        QTest::addColumn<qint64>("repricedId");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("removedRuns");
        QTest::addColumn<int>("insertedRuns");
        QTest::addColumn<int>("changedRows");
        QTest::newRow("the same rows, one repriced")
            << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2, 3} << qint64(2) << false << 0 << 0 << 1;
        QTest::newRow("nothing changed")
            << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2, 3} << qint64(0) << false << 0 << 0 << 0;
        QTest::newRow("a row gone") << QList<qint64>{1, 2, 3, 4} << QList<qint64>{1, 3, 4} << qint64(0)
                                    << false << 1 << 0 << 0;
        QTest::newRow("rows added at both ends and inside")
            << QList<qint64>{2, 4} << QList<qint64>{1, 2, 3, 4, 5} << qint64(4) << false << 0 << 3 << 1;
        QTest::newRow("added and removed")
            << QList<qint64>{1, 2, 3} << QList<qint64>{1, 9, 3} << qint64(0) << false << 1 << 1 << 0;
        QTest::newRow("most rows gone")
            << QList<qint64>{1, 2, 3, 4, 5} << QList<qint64>{2, 4} << qint64(0) << true << 0 << 0 << 0;
        QTest::newRow("half the rows kept")
            << QList<qint64>{1, 2, 3, 4} << QList<qint64>{2, 3} << qint64(0) << false << 2 << 0 << 0;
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
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.updateItems(next);
        QCOMPARE(idsOf(model), after);
        QCOMPARE(model.items(), next);
        QCOMPARE(resets.size(), reset ? 1 : 0);
        if (!reset) {
            QCOMPARE(removed.size(), removedRuns);
            QCOMPARE(inserted.size(), insertedRuns);
            QCOMPARE(changed.size(), changedRows);
        }
        for (int row = 0; row < after.size(); ++row)
            QCOMPARE(model.indexOfId(after.at(row)), row);
    }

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
};

QTEST_GUILESS_MAIN(TestProductListModel)
#include "test_product_list_model.moc"
