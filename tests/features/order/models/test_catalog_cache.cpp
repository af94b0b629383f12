/*
 * Exercises a product cache that answers lookups by id from two sources: copies stored in it and
 * the rows the grid is showing, which it reaches through callbacks. New products arrive by insert,
 * by a merge on this thread or by a pool merge that adopt swaps in, and holdLeft takes over a list
 * the grid is leaving. Throughout, a product with variations or add-ons counts as rich, and a
 * plain one must not displace it. noteShown tells the cache that the grid has a new list, which is
 * when stored copies of shown products may go.
 */
#include "features/order/models/catalog_cache.h"

#include <QtTest>

namespace {

ProductModel product(qint64 id, const QString &title, bool withVariation, bool withAddon) {
    ProductModel made;
    made.id = id;
    made.title = title;
    // One default element is enough, because these tests depend on whether the lists are empty and
    // not on what they hold.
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
    // The snapshot is taken before the merge starts and handed back to adopt, which uses it to
    // tell whether the cache has changed since. Nothing is stored in between here, so the swap
    // must succeed.
    CatalogCache::Snapshot base = cache.snapshot();
    QFuture<CatalogCache::Entries> merging = CatalogCache::mergedOnThreadPool(base.entries, products);
    // result() blocks until the pool has finished. A failed QVERIFY returns from this helper
    // alone, and the calling test goes on.
    QVERIFY(cache.adopt(std::move(base), merging.result()));
}

// The grid as the cache sees it: `rows` must outlive the cache.
CatalogCache::Shown shownBy(const QList<ProductModel> &rows) {
    // Both callbacks capture the list by reference, so a test that assigns new rows to its list
    // changes what the cache sees without calling setShown again. The explicit return types
    // matter: the first lambda returns both a pointer and nullptr, and the second would otherwise
    // return a copy of the list.
    return {[&rows](qint64 id) -> const ProductModel * {
                for (const ProductModel &row : rows)
                    if (row.id == id)
                        return &row;
                return nullptr;
            },
            [&rows]() -> const QList<ProductModel> & { return rows; }};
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
        // Each case runs through both merge paths, since they must agree on which copy wins.
        for (const bool pool : {false, true}) {
            const QByteArray where = pool ? "pool: " : "here: ";
            QTest::newRow(where + "plain over plain") << pool << false << false << false << false << "new";
            QTest::newRow(where + "plain over variations")
                << pool << true << false << false << false << "held";
            QTest::newRow(where + "plain over add-ons") << pool << false << true << false << false << "held";
            // Rich over rich takes the new copy, even though the add-on of the held one is lost;
            // the kinds of detail are not weighed against each other.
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
        // The second product is rich but has id 0, which a merge skips, so the size stays at 1.
        mergeAsLong(cache, {product(5, "new", newVariation, newAddon), product(0, "no id", true, true)},
                    onThePool);
        QCOMPARE(cache.value(5).title, kept);
        QVERIFY(!cache.contains(0));
        QCOMPARE(cache.size(), 1);
    }

    void theShownRowsCountWithoutACopy() {
        const QList<ProductModel> shown{product(1, "shown", false, false), product(2, "shown", true, false)};
        CatalogCache cache;
        cache.setShown(shownBy(shown));
        QCOMPARE(cache.value(2).title, QStringLiteral("shown"));
        QVERIFY(!cache.contains(3));
        // The size takes in shown rows, while the snapshot covers stored copies and is still
        // empty.
        QCOMPARE(cache.size(), 2);
        QCOMPARE(cache.snapshot().entries.size(), 0);
        // A copy stored here wins until the grid shows a new list.
        cache.insert(1, product(1, "stored", false, false));
        QCOMPARE(cache.value(1).title, QStringLiteral("stored"));
        // Id 1 is now both stored and shown but counts once.
        QCOMPARE(cache.size(), 2);
    }

    void aNewListReplacesTheCopiesItDoesNotLeaveRicher_data() {
        QTest::addColumn<bool>("storedRich");
        QTest::addColumn<bool>("shownRich");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain over plain") << false << false << "shown";
        QTest::newRow("rich over plain") << true << false << "stored";
        QTest::newRow("rich over rich") << true << true << "shown";
        QTest::newRow("plain over rich") << false << true << "shown";
    }

    void aNewListReplacesTheCopiesItDoesNotLeaveRicher() {
        QFETCH(bool, storedRich);
        QFETCH(bool, shownRich);
        QFETCH(QString, kept);
        const QList<ProductModel> shown{product(1, "shown", false, shownRich)};
        CatalogCache cache;
        cache.setShown(shownBy(shown));
        cache.insert(1, product(1, "stored", storedRich, false));
        cache.insert(2, product(2, "not shown", false, false));
        // The stored copy of id 1 goes unless it is rich and the shown row is plain. Id 2 is not
        // on the grid, so its copy stays in each case, which gives 2 entries when id 1 is kept and
        // 1 when it is not.
        cache.noteShown();
        QCOMPARE(cache.value(1).title, kept);
        QCOMPARE(cache.snapshot().entries.size(), kept == "stored" ? 2 : 1);
        QCOMPARE(cache.value(2).title, QStringLiteral("not shown"));
    }

    void aLongListThatLeftIsKeptUntilTheGridShowsItAgain() {
        QList<ProductModel> left;
        for (qint64 id = 1; id <= CatalogCache::offThreadMerge; ++id)
            left.append(product(id, "left", id == 1, false));
        // A second product with id 2 makes the list one longer than offThreadMerge, while the
        // number of distinct ids stays at offThreadMerge.
        left.append(product(2, "left again", false, false));
        QList<ProductModel> shown{product(1, "shown", false, false)};
        CatalogCache cache;
        cache.setShown(shownBy(shown));
        cache.holdLeft(left);
        // As a merge of them would keep them: the rich copy over the plain row, the later copy.
        QCOMPARE(cache.value(1).title, QStringLiteral("left"));
        QCOMPARE(cache.value(2).title, QStringLiteral("left again"));
        QCOMPARE(cache.size(), CatalogCache::offThreadMerge);
        cache.noteShown();
        // The count equals the full length of the list, duplicate included, so the list is held as
        // it came and not merged by id.
        QCOMPARE(cache.copiesHeld(), left.size());

        // The cache sees this assignment through the captured reference. Once the grid shows the
        // same products the held list is released, and the last id is then found among the shown
        // rows.
        shown = left;
        cache.noteShown();
        QCOMPARE(cache.copiesHeld(), 0);
        QVERIFY(cache.contains(CatalogCache::offThreadMerge));
    }

    void aShortListThatLeftIsMerged() {
        QList<ProductModel> shown{product(1, "shown", false, false)};
        CatalogCache cache;
        cache.setShown(shownBy(shown));
        // Two products are far below the long-list case, so they end up as single copies. Id 1
        // outlasts the plain shown row because it is rich, and id 2 because the grid does not show
        // it.
        cache.holdLeft({product(1, "left rich", true, false), product(2, "left", false, false)});
        cache.noteShown();
        QCOMPARE(cache.value(1).title, QStringLiteral("left rich"));
        QCOMPARE(cache.value(2).title, QStringLiteral("left"));
        QCOMPARE(cache.copiesHeld(), 2);
    }

    void anEntryStoredDuringAPoolMergeStopsTheSwap() {
        CatalogCache cache;
        cache.insert(1, product(1, "first", false, false));
        CatalogCache::Snapshot base = cache.snapshot();
        QFuture<CatalogCache::Entries> merging =
            CatalogCache::mergedOnThreadPool(base.entries, {product(2, "from the list", false, false)});
        // This insert comes after the snapshot, so the merged result knows nothing of product 3.
        // Swapping it in would lose that product; adopt returns false instead and leaves the cache
        // as it was, without product 2 from the list.
        cache.insert(3, product(3, "a cart line's product", true, false));
        QVERIFY(!cache.adopt(std::move(base), merging.result()));
        QVERIFY(cache.contains(3));
        QVERIFY(!cache.contains(2));
        QCOMPARE(cache.value(1).title, QStringLiteral("first"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogCache)
#include "test_catalog_cache.moc"
