/*
 * Drives the order controller through the ways a product is acted on: a scanned code, a tap, the
 * edit of a cart line, and also the language switch and the lookup of the scan handler. Products
 * are placed in the grid, the most selling list or the fake repository's answers, then one
 * controller call is made and the cart, the repository calls and the notices are checked. Forms
 * are not shown: a recording object takes their place and keeps what it was asked to open. A fake
 * dashboard in the registry supplies the plan that steers a tap.
 */
#include "cart_engine_fixture.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/connectivity_service.h"
#include "core/services/dashboard_store_info.h"
#include "features/order/bindings/order_binding.h"
#include "features/order/controller/product_dialogs.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/test_network.h"

#include <QtTest>

namespace {

// Notes every form the engine opens, and with what.
struct RecordingDialogs : ProductDialogs {
    // Form names in the order they were opened, so an unexpected second form shows up in the
    // comparison too.
    QStringList opened;
    std::optional<ProductModel> product;
    // Stays empty when the form was opened for a new line rather than for one already in the cart.
    std::optional<ProductModel> line;

    void openVariationPicker(const ProductModel &chosen, const std::optional<ProductModel> &edited) override {
        note(edited ? "variation picker (edit)" : "variation picker", chosen, edited);
    }
    void openAddonEditor(const ProductModel &chosen, const std::optional<ProductModel> &edited) override {
        note(edited ? "add-on editor (edit)" : "add-on editor", chosen, edited);
    }
    void openRepeatChoice(const ProductModel &chosen) override {
        note("repeat choice", chosen, std::nullopt);
    }

    // The list of names grows, but product and line are overwritten, so they describe the last
    // form opened.
    void note(const QString &form, const ProductModel &chosen, const std::optional<ProductModel> &edited) {
        opened.append(form);
        product = chosen;
        line = edited;
    }
};

} // namespace

// The dashboard as the cart engine reads it.
class FakeDashboard : public QObject, public DashboardStoreInfo {
    Q_OBJECT
public:
    // Set by the test before the tap, since the controller reads it to choose a form.
    QString plan;
    int nameReloads = 0;
    QString posPlanCategory() const override { return plan; }
    void fetchPosName() override { ++nameReloads; }
};

namespace {

// An empty argument leaves its field as product() made it, so a test can give a product exactly
// the codes it wants matched.
ProductModel coded(qint64 id, const QString &barcode, const QString &sku = {}, const QString &itemCode = {}) {
    ProductModel made = product(id, 1.0);
    if (!barcode.isEmpty())
        made.barcode_item = barcode;
    if (!sku.isEmpty())
        made.sku_no = sku;
    if (!itemCode.isEmpty())
        made.item_code = itemCode;
    return made;
}

GarmentVariationModel variationCoded(qint64 id, const QString &barcode, const QString &sku,
                                     qint64 stock = 5) {
    GarmentVariationModel made;
    made.variationId = id;
    made.barcode = barcode;
    made.sku = sku;
    made.quantity = stock;
    // The status is derived from the quantity so the two agree: a stock of 0 gives out_of_stock,
    // the default of 5 gives in_stock.
    made.stockStatus = stock > 0 ? QStringLiteral("in_stock") : QStringLiteral("out_of_stock");
    made.price = 2;
    return made;
}

} // namespace

class TestProductActions : public QObject {
    Q_OBJECT

    std::unique_ptr<TestNetwork> m_network;

    // The engine takes ownership of the recorder, and the returned pointer is just for looking. It
    // must not be used once the engine has gone or has been given other dialogs.
    static RecordingDialogs *recordDialogs(OrderController &engine) {
        auto dialogs = std::make_unique<RecordingDialogs>();
        // Taken before the move, because the unique_ptr is empty afterwards.
        RecordingDialogs *recording = dialogs.get();
        engine.setProductDialogs(std::move(dialogs));
        return recording;
    }

    static FakeDashboard *dashboardWithPlan(const QString &plan) {
        auto &registry = kit::Registry::instance();
        auto *dashboard = registry.put(new FakeDashboard);
        // The dashboard is stored under its own type first and then offered as DashboardStoreInfo,
        // the interface that hides which class stands behind it.
        registry.implement<DashboardStoreInfo, FakeDashboard>();
        dashboard->plan = plan;
        return dashboard;
    }

    // Waits for the asynchronous lookup to end, so the caller can check the cart right away. The
    // result tells whether the code led to a product.
    static bool scan(OrderController &engine, const QString &code, bool showErrorToast = true) {
        return testing_support::awaitTask(engine.processScannedBarcode(code, showErrorToast));
    }

private slots:
    void init() { m_network = std::make_unique<TestNetwork>(); }
    void cleanup() { m_network.reset(); }

    void aScannedCodeFindsItsProduct_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("itemCode");
        QTest::addColumn<bool>("found");
        // Without the blanks and the three characters ]C1 the code is 0012345, and ignoring
        // leading zeros makes that equal to 12345.
        QTest::newRow("blanks and a symbology prefix") << " ]C10012345 "
                                                       << "12345"
                                                       << ""
                                                       << "" << true;
        QTest::newRow("leading zeros in the code") << "0012345"
                                                   << "12345"
                                                   << ""
                                                   << "" << true;
        // Zeros are ignored on the field's side as well, so it does not matter whether the scanner
        // or the stored product carries them.
        QTest::newRow("leading zeros in the field") << "12345"
                                                    << "0012345"
                                                    << ""
                                                    << "" << true;
        QTest::newRow("another case") << "abc-9"
                                      << ""
                                      << "ABC-9"
                                      << "" << true;
        QTest::newRow("item code") << "IT7"
                                   << ""
                                   << ""
                                   << "it7" << true;
        // The whole code has to match: 1234 is the start of 12345 but does not find it.
        QTest::newRow("a prefix only") << "1234"
                                       << "12345"
                                       << ""
                                       << "" << false;
        // Dropping leading zeros from 0 and from 000 would leave nothing of either and make them
        // equal, so codes of zeros alone are compared as they stand.
        QTest::newRow("zeros match only zeros as written") << "0"
                                                           << "000"
                                                           << ""
                                                           << "" << false;
        QTest::newRow("zeros as written") << "000"
                                          << "000"
                                          << ""
                                          << "" << true;
    }
    void aScannedCodeFindsItsProduct() {
        QFETCH(QString, code);
        QFETCH(QString, barcode);
        QFETCH(QString, sku);
        QFETCH(QString, itemCode);
        QFETCH(bool, found);
        CartEngineFixture fixture;
        // Offline, a miss in the local lists cannot turn into an online search, so the result
        // depends on the matching alone.
        m_network->setOnline(false);
        // The first product carries another code, so a lookup that simply took the first row would
        // put the wrong id in the cart.
        fixture.engine().products()->setItems({coded(1, "999"), coded(2, barcode, sku, itemCode)});
        QCOMPARE(scan(fixture.engine(), code), found);
        QCOMPARE(fixture.cart().size(), found ? 1 : 0);
        if (found)
            QCOMPARE(fixture.line(0).id, 2);
    }

    void theGridComesFirstThenMostSellingThenTheLocalTable() {
        CartEngineFixture fixture;
        m_network->setOnline(false);
        OrderController &engine = fixture.engine();
        // Each source holds a code of its own, 555 in the local table and 444 among the most
        // selling, so the line added tells which source answered.
        fixture.repository->answerAtOnce("getCachedProducts", QList<ProductModel>{coded(30, "555")});
        engine.mostSellingProducts()->setItems({coded(20, "444")});
        ProductModel early = coded(1, "777");
        ProductModel late = coded(2, "");
        // Product 2 has no code itself, but a variation of it has 777 as its sku. Two grid
        // products therefore answer to 777, and the earlier one must win.
        late.variations = {variationCoded(50, "", "777")};
        engine.products()->setItems({early, late});
        QVERIFY(scan(engine, "777"));
        QCOMPARE(fixture.line(0).id, 1);
        QVERIFY(scan(engine, "444"));
        QCOMPARE(fixture.line(1).id, 20);
        // Two codes have been found by now, so a call here would mean the table is read although
        // the lists in memory already had the answer.
        QVERIFY(!fixture.repository->calls().contains("getCachedProducts"));
        QVERIFY(scan(engine, "555"));
        QCOMPARE(fixture.line(2).id, 30);
        QVERIFY(!fixture.repository->calls().contains("searchProducts"));
    }

    void aVariationCodeAddsThatVariation() {
        CartEngineFixture fixture;
        // The shirt has no code of its own, so a match can only come from a variation. The scan of
        // s-2 also shows that case is ignored for a variation's sku.
        ProductModel shirt = coded(9, "");
        shirt.product_item_type = QStringLiteral("variation");
        shirt.variations = {variationCoded(51, "V-1", "S-1"), variationCoded(52, "V-2", "S-2")};
        fixture.engine().products()->setItems({shirt});
        QVERIFY(scan(fixture.engine(), "s-2"));
        QCOMPARE(fixture.line(0).variationId, 52);
    }

    void aVariationProductFoundByItsOwnCodeTakesItsFirstInStockVariation() {
        CartEngineFixture fixture;
        ProductModel shirt = coded(9, "SHIRT");
        shirt.product_item_type = QStringLiteral("variation");
        // The first variation has a stock of 0 and is passed over, which leaves 52. The product's
        // own code says nothing about which variation is meant, so the engine has to pick one.
        shirt.variations = {variationCoded(51, "V-1", "S-1", 0), variationCoded(52, "V-2", "S-2")};
        fixture.engine().products()->setItems({shirt});
        QVERIFY(scan(fixture.engine(), "SHIRT"));
        QCOMPARE(fixture.line(0).variationId, 52);
    }

    void aBlankCodeIsNothing() {
        CartEngineFixture fixture;
        testing_support::LogCapture log;
        // A code of blanks alone is turned away before any lookup: the checks below expect no log
        // line, no notice and no repository call.
        QVERIFY(!scan(fixture.engine(), "   "));
        QVERIFY(log.lines().isEmpty());
        QVERIFY(kit::Notices::instance().shown().empty());
        QVERIFY(fixture.repository->calls().isEmpty());
    }

    void anUnknownCodeOffline_data() {
        QTest::addColumn<bool>("showErrorToast");
        QTest::newRow("with the notice") << true;
        QTest::newRow("the caller shows its own") << false;
    }
    // The result is false either way; the flag changes only whether the user is told. A caller
    // that reports the miss itself passes false, so that the user does not see two notices.
    void anUnknownCodeOffline() {
        QFETCH(bool, showErrorToast);
        CartEngineFixture fixture;
        m_network->setOnline(false);
        QVERIFY(!scan(fixture.engine(), "4711", showErrorToast));
        QVERIFY(!fixture.repository->calls().contains("searchProducts"));
        const auto &shown = kit::Notices::instance().shown();
        // The cast is needed because QCOMPARE wants both sides to have the same type, and the
        // container counts in size_t.
        QCOMPARE(shown.size(), size_t(showErrorToast ? 1 : 0));
        if (showErrorToast) {
            QCOMPARE(shown.front().title, QString("Not Found"));
            QCOMPARE(shown.front().message, QString("Barcode \"4711\" not found"));
            QCOMPARE(shown.front().background, QColor(0xD3, 0x2F, 0x2F));
        }
    }

    void anOnlineSearchHitCountsOnlyWhenItCarriesTheCode_data() {
        QTest::addColumn<QString>("resultBarcode");
        QTest::addColumn<bool>("found");
        // The back office may return a product for other reasons than its code, such as a text
        // match. Hits are therefore checked again by the local rule: 111 is refused, while 04711
        // equals 4711 without its leading zero.
        QTest::newRow("a result without the code") << "111" << false;
        QTest::newRow("a result with the code") << "04711" << true;
    }
    void anOnlineSearchHitCountsOnlyWhenItCarriesTheCode() {
        QFETCH(QString, resultBarcode);
        QFETCH(bool, found);
        CartEngineFixture fixture;
        m_network->setOnline(true);
        fixture.repository->answerAtOnce("searchProducts", QList<ProductModel>{coded(60, resultBarcode)});
        QCOMPARE(scan(fixture.engine(), "4711", false), found);
        const QList<int> searches = fixture.repository->callsNamed("searchProducts");
        // The search runs once and with the code as scanned, whether or not its result is
        // accepted.
        QCOMPARE(searches.size(), 1);
        QCOMPARE(fixture.repository->call(searches.first()).args.value("text").toString(), QString("4711"));
        QCOMPARE(fixture.cart().size(), found ? 1 : 0);
    }

    void aTapOpensWhatTheProductNeeds_data() {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<bool>("hasAddons");
        QTest::addColumn<bool>("isVariationProduct");
        QTest::addColumn<bool>("alreadyInCart");
        QTest::addColumn<QString>("opened");
        // On the garments plan the picker opens even for a product with neither variations nor
        // add-ons, so the plan outranks what the product holds.
        QTest::newRow("garments plan") << "garments" << false << false << false << "variation picker";
        QTest::newRow("a variation product") << "restaurant" << false << true << false << "variation picker";
        // With add-ons the cart decides: a line of the same product leads to the question whether
        // to repeat it, and without one the editor opens directly.
        QTest::newRow("add-ons, a line in the cart")
            << "restaurant" << true << false << true << "repeat choice";
        QTest::newRow("add-ons, none in the cart")
            << "restaurant" << true << false << false << "add-on editor";
        // An empty name means no form: the tap goes straight to the cart.
        QTest::newRow("plain") << "restaurant" << false << false << true << "";
    }
    void aTapOpensWhatTheProductNeeds() {
        QFETCH(QString, plan);
        QFETCH(bool, hasAddons);
        QFETCH(bool, isVariationProduct);
        QFETCH(bool, alreadyInCart);
        QFETCH(QString, opened);
        CartEngineFixture fixture;
        dashboardWithPlan(plan);
        RecordingDialogs *dialogs = recordDialogs(fixture.engine());
        ProductModel tapped = product(4, 1.0);
        if (hasAddons)
            tapped.addons = {addon(3, 0.5)};
        if (isVariationProduct) {
            // The tap is steered here through product_type, whereas the scan tests mark their
            // shirts through product_item_type.
            tapped.product_type = QStringLiteral("variation");
            tapped.variations = {variationCoded(41, "", "S")};
        }
        // The line is in place before the tap and before the lines are counted, so the count below
        // measures what the tap itself did.
        if (alreadyInCart)
            fixture.cart().append(lineOf(product(4, 1.0), 1, 70));
        const int linesBefore = fixture.cart().size();
        fixture.engine().handleProductAction(tapped);
        QCOMPARE(dialogs->opened.join(","), opened);
        if (opened.isEmpty()) {
            // The line started with a quantity of 1, so the tap adds to it and makes 2.
            QCOMPARE(fixture.line(0).cartQuantity, 2);
        } else {
            // Opening a form must not touch the cart yet; the line is only added once the user has
            // chosen.
            QCOMPARE(fixture.cart().size(), linesBefore);
            QCOMPARE(dialogs->product->id, 4);
        }
    }

    // What the line holds picks the form: a variation id leads to the picker, no variation id
    // leads to the add-on editor.
    void editingALineOpensItsEditor_data() {
        QTest::addColumn<std::optional<qint64>>("variationId");
        QTest::addColumn<QString>("opened");
        QTest::newRow("a variation line") << std::optional<qint64>(5) << "variation picker (edit)";
        QTest::newRow("an add-on line") << std::optional<qint64>() << "add-on editor (edit)";
    }
    void editingALineOpensItsEditor() {
        QFETCH(std::optional<qint64>, variationId);
        QFETCH(QString, opened);
        CartEngineFixture fixture;
        RecordingDialogs *dialogs = recordDialogs(fixture.engine());
        ProductModel stored = product(4, 1.0);
        // The stored product offers add-ons 3 and 7 while the line has chosen 3 alone. The count
        // of 2 below shows that the editor gets the full choice, with 3 not listed twice.
        stored.addons = {addon(3, 0.5), addon(7, 0.5)};
        fixture.repository->answerAtOnce("getProductById", std::optional<ProductModel>(stored));
        ProductModel line = lineOf(product(4, 1.0), 2, 70);
        line.variationId = variationId;
        line.addons = {addon(3, 0.5)};
        fixture.cart().append(line);
        testing_support::awaitTask(fixture.engine().handleEditCartItem(line));
        QCOMPARE(dialogs->opened, QStringList({opened}));
        // The cart item id travels with the line, so the editor knows which line it is changing.
        QCOMPARE(dialogs->line->cartItemId, 70);
        // The editor product is the stored product with what the line adds.
        QCOMPARE(dialogs->product->addons.size(), 2);
        QVERIFY(dialogs->product->addon_available);
    }

    void theSwitchOfLanguageGoesBothWays() {
        CartEngineFixture fixture;
        FakeDashboard *dashboard = dashboardWithPlan("restaurant");
        // The start is a regional code, ar_SA, and must still count as Arabic. The way back leads
        // to plain ar.
        kit::Translator::instance().setLanguage("ar_SA");
        fixture.engine().switchLanguage();
        QCOMPARE(kit::Translator::instance().languageCode(), QString("en"));
        QCOMPARE(AppStorage::box().string("current_locale"), QString("en"));
        fixture.engine().switchLanguage();
        QCOMPARE(kit::Translator::instance().languageCode(), QString("ar"));
        QCOMPARE(AppStorage::box().string("current_locale"), QString("ar"));
        // The name is fetched again after each switch, so two switches make two reloads.
        QCOMPARE(dashboard->nameReloads, 2);
    }

    void theScannerFindsTheEngine() {
        CartEngineFixture fixture;
        auto &registry = kit::Registry::instance();
        // The fixture gives the engine up to the registry here, so from now on it is reached
        // through the returned pointer and not through the fixture.
        auto *engine = registry.put(fixture.controller.release());
        OrderBinding::dependencies();
        const auto handlers = registry.findImplementations<ScannedBarcodeHandler>();
        QCOMPARE(handlers.size(), size_t(1));
        // The handler is one of several bases the engine may have, and a base can lie at another
        // address than the object. The cast makes both pointers refer to the same base.
        QCOMPARE(handlers.front(), static_cast<ScannedBarcodeHandler *>(engine));
    }
};

QTEST_GUILESS_MAIN(TestProductActions)
#include "test_product_actions.moc"
