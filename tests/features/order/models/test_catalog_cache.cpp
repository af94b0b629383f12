#include "features/order/models/catalog_cache.h"

#include <QtTest>

namespace {

ProductModel product(qint64 id, const QString &title, bool withVariation, bool withAddon) {
    ProductModel made;
    made.id = id;
    made.title = title;
    if (withVariation)
        made.variations.append(GarmentVariationModel{});
    if (withAddon)
        made.addons.append(AddonModel{});
    return made;
}

// Merged the way a list of that length is: on this thread, or on the pool and swapped in.
void mergeAsLong(CatalogCache &cache, const QList<ProductModel> &products, bool onThePool) {
    if (!onThePool) {
        cache.merge(products);
        return;
    }
    CatalogCache::Snapshot base = cache.snapshot();
    QFuture<CatalogCache::Entries> merging = CatalogCache::mergedOnThreadPool(base.entries, products);
    QVERIFY(cache.adopt(std::move(base), merging.result()));
}

} // namespace

class TestCatalogCache : public QObject {
    Q_OBJECT

private slots:
    void aRichCopyIsNotReplacedByAPlainOne_data() {
        QTest::addColumn<bool>("onThePool");
        QTest::addColumn<bool>("heldVariation");
        QTest::addColumn<bool>("heldAddon");
        QTest::addColumn<bool>("newVariation");
        QTest::addColumn<bool>("newAddon");
        QTest::addColumn<QString>("kept");
        for (const bool pool : {false, true}) {
            const QByteArray where = pool ? "pool: " : "here: ";
            QTest::newRow(where + "plain over plain") << pool << false << false << false << false << "new";
            QTest::newRow(where + "plain over variations")
                << pool << true << false << false << false << "held";
            QTest::newRow(where + "plain over add-ons") << pool << false << true << false << false << "held";
            QTest::newRow(where + "variations over add-ons")
                << pool << false << true << true << false << "new";
            QTest::newRow(where + "add-ons over plain") << pool << false << false << false << true << "new";
        }
    }

    void aRichCopyIsNotReplacedByAPlainOne() {
        QFETCH(bool, onThePool);
        QFETCH(bool, heldVariation);
        QFETCH(bool, heldAddon);
        QFETCH(bool, newVariation);
        QFETCH(bool, newAddon);
        QFETCH(QString, kept);
        CatalogCache cache;
        cache.insert(5, product(5, "held", heldVariation, heldAddon));
        mergeAsLong(cache, {product(5, "new", newVariation, newAddon), product(0, "no id", true, true)},
                    onThePool);
        QCOMPARE(cache.value(5).title, kept);
        QVERIFY(!cache.contains(0));
        QCOMPARE(cache.size(), 1);
    }

    void anEntryStoredDuringAPoolMergeStopsTheSwap() {
        CatalogCache cache;
        cache.insert(1, product(1, "first", false, false));
        CatalogCache::Snapshot base = cache.snapshot();
        QFuture<CatalogCache::Entries> merging =
            CatalogCache::mergedOnThreadPool(base.entries, {product(2, "from the list", false, false)});
        cache.insert(3, product(3, "a cart line's product", true, false));
        QVERIFY(!cache.adopt(std::move(base), merging.result()));
        QVERIFY(cache.contains(3));
        QVERIFY(!cache.contains(2));
        QCOMPARE(cache.value(1).title, QStringLiteral("first"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogCache)
#include "test_catalog_cache.moc"
