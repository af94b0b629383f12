/*
 * Drives an InventoryController against a scripted back office and checks what reaches its lists,
 * forms, notices and outgoing requests. Before each test, init builds a session and a controller
 * on top of it; the test then scripts replies before it starts the call that needs them. Where the
 * order of events matters, a reply is held, the state in between is checked, and the reply is
 * released. The typing pause before a translation runs on a virtual clock that the tests move by
 * hand. Absence is shown by a short real wait followed by a count of the requests that arrived.
 * Fake picture dialogs share a script object with the test, which sets their answers and reads
 * what they were given.
 */
#include "core/services/translation_service.h"
#include "core/services/website_base_source.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/home/bindings/home_binding.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/inventory/controller/inventory_controller.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "support/fake_catalogue_back_office.h"
#include "support/memory_token_vault.h"
#include "support/test_pictures.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include "inventory_test_session.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;
using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using database_testing::awaitTask;

namespace {

using inventory_testing::FakeWebsite;
using inventory_testing::path;

// The tests count requests on this path to tell whether a translation was asked for, so a count of
// zero here means that no text went out to this service.
const QString translatePath = QStringLiteral("/mymemory/get");

// Wraps the Arabic text in the body that the translation lookup expects: the text sits under
// responseData, and the body carries its own status of 200 besides that of the HTTP reply.
Reply translated(const char *arabic) {
    return Reply::json(
        Json{{"responseData", {{"translatedText", arabic}, {"match", 1}}}, {"responseStatus", 200}});
}

// Given to script as its last argument, this ties a reply to one English text. Two translations
// can then get different answers whatever order they are asked in.
QUrlQuery askedFor(const QString &text) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), text);
    return query;
}

// Goes through paginatedProducts, so the comparison covers the rows of the current page in their
// order. The two helpers below read the items of their whole list models instead.
QStringList productTitles(const InventoryController &controller) {
    QStringList titles;
    for (const ProductModel &product : controller.paginatedProducts())
        titles.append(product.title);
    return titles;
}

QStringList categoryNames(const InventoryController &controller) {
    QStringList names;
    for (const CategoryModel &category : controller.categories()->items())
        names.append(category.name);
    return names;
}

QStringList addonNames(const InventoryController &controller) {
    QStringList names;
    for (const AddonModel &addon : controller.addons()->items())
        names.append(addon.title);
    return names;
}

// The controller takes ownership of the picker, so the test keeps this object through a second
// shared pointer. It can set the answer after handing the picker over and read the count after the
// call. An answer of none stands for a cancelled dialog.
struct PickerScript {
    std::optional<PickedFile> answer;
    int asked = 0;
};

class FakePicker final : public ImageFilePicker {
public:
    explicit FakePicker(std::shared_ptr<PickerScript> script)
        : m_script(std::move(script)) {}
    // Nothing is awaited here, so the answer is ready without a turn of the event loop. It is
    // copied out of the script, so asking twice would give the same answer twice.
    QCoro::Task<std::optional<PickedFile>> pickImage() override {
        ++m_script->asked;
        co_return m_script->answer;
    }

private:
    std::shared_ptr<PickerScript> m_script;
};

struct CropperScript {
    // None answers the dialog's "Cancel"; an empty text "Skip Crop", which gives the source back.
    std::optional<QString> answer;
    // Each crop call adds one entry to both lists, so entry 0 of paths and entry 0 of titles
    // belong to the same call. Empty lists mean that the dialog was not opened.
    QStringList paths;
    QStringList titles;
};

class FakeCropper final : public ImageCropper {
public:
    explicit FakeCropper(std::shared_ptr<CropperScript> script)
        : m_script(std::move(script)) {}
    // Both texts come by value, so the coroutine owns them for as long as it runs and may return
    // the path itself. The call is recorded before the answer is chosen, so a cancelled crop shows
    // up in the lists too.
    QCoro::Task<std::optional<QString>> crop(QString path, QString title) override {
        m_script->paths.append(path);
        m_script->titles.append(title);
        // The test for a value has to come first, because none means cancel and has no text to
        // look at. For a source of a.png, an empty answer gives a.png back, an answer of b.png
        // gives b.png, and none gives none.
        if (m_script->answer && m_script->answer->isEmpty())
            co_return path;
        co_return m_script->answer;
    }

private:
    std::shared_ptr<CropperScript> m_script;
};

} // namespace

class TestInventoryController : public QObject {
    Q_OBJECT

    std::unique_ptr<inventory_testing::InventorySession> m_session;
    // Borrowed from the session, which holds the office. It is set anew by init before each test
    // and must not be used once the session is gone.
    FakeBackOffice *m_office = nullptr;
    // Declared after the session, so that it is also destroyed before it when the members are torn
    // down in reverse order.
    std::unique_ptr<InventoryController> m_controller;

    // Scripts the three GET requests of a full load, with one category and one add-on, both under
    // id 1. A test that needs another reply for one of these paths scripts that path again
    // afterwards, and the later reply is the one served.
    void scriptCatalogue(const QList<Json> &products, const char *category, const char *addon) {
        // Made an array from the start, so that a call without products sends an empty list under
        // "products" and not a missing value.
        Json list = Json::array();
        for (const Json &product : products)
            list.push_back(product);
        m_office->script("GET", path("productAjax"), Reply::json(Json{{"products", list}}));
        m_office->script("GET", path("categoryAjax"),
                         Reply::json(Json{{"categories", {Json{{"id", 1}, {"name", category}}}}}));
        m_office->script("GET", path("addons"),
                         Reply::json(Json{{"data", {Json{{"addons_id", 1}, {"addons_name", addon}}}}}));
    }

private slots:
    // Qt Test runs this once before the first test, so the vault in memory is in place before any
    // session or controller is built.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // Qt Test calls this before each test function and again for each data row, so no row sees the
    // controller state left by the one before. The session comes first because the controller is
    // built to work within it.
    void init() {
        m_session = std::make_unique<inventory_testing::InventorySession>();
        m_office = m_session->office.get();
        m_controller = std::make_unique<InventoryController>();
    }

    // Takes things down in the reverse order of init, so the controller does not outlive the back
    // office it talks to. A test may already have dropped the controller itself; resetting an
    // empty pointer does nothing.
    void cleanup() {
        m_controller.reset();
        m_session.reset();
    }

    // An empty "stored" means that the preference is not written at all. "Garment Store" and
    // "GARMENTS" both have to switch the garment mode on, so neither the exact case nor the whole
    // text can be what decides.
    void thePlanCategoryDecidesTheGarmentMode_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<bool>("garment");
        QTest::newRow("never set") << ""
                                   << "restaurant" << false;
        QTest::newRow("Garment Store") << "Garment Store"
                                       << "Garment Store" << true;
        QTest::newRow("upper case") << "GARMENTS"
                                    << "GARMENTS" << true;
        QTest::newRow("a cafe") << "cafe"
                                << "cafe" << false;
    }
    void thePlanCategoryDecidesTheGarmentMode() {
        QFETCH(QString, stored);
        QFETCH(QString, plan);
        QFETCH(bool, garment);
        // The "never set" row skips the write, so the load meets a missing preference and not one
        // holding an empty text.
        if (!stored.isEmpty())
            awaitTask(SharedPref::setSharedPreference(QStringLiteral("pos_plan_category"), stored));
        // A stored preference has no effect until it is loaded. Checking the default first shows
        // that the load below is what brings the new value, for example from "restaurant" to
        // "GARMENTS".
        QCOMPARE(m_controller->posPlanCategory(), QStringLiteral("restaurant"));
        awaitTask(m_controller->_loadPosPlanCategory());
        QCOMPARE(m_controller->posPlanCategory(), plan);
        QCOMPARE(m_controller->isGarmentMode(), garment);
    }

    // Each setting is first moved away from its default, because a reset could not be seen
    // otherwise. The page, category, status and search go back; the rows per page and the add-on
    // filters stay.
    void aFullLoadResetsTheListViewAndKeepsTheAddonFilters() {
        scriptCatalogue({FakeCatalogueBackOffice::product(1, "Latte")}, "Coffee", "Cheese");
        m_controller->setCurrentPage(3);
        m_controller->setCategoryFilterId(4);
        m_controller->setProductStatusFilter(QStringLiteral("Inactive"));
        m_controller->setProductSearchQuery(QStringLiteral("lat"));
        m_controller->setRowsPerPage(25);
        m_controller->setAddonFilters(QStringLiteral("cheese"), 0);

        awaitTask(m_controller->loadAllInventoryData());

        QCOMPARE(m_controller->currentPage(), 1);
        QCOMPARE(m_controller->categoryFilterId(), 0);
        QCOMPARE(m_controller->productStatusFilter(), QStringLiteral("All"));
        QCOMPARE(m_controller->productSearchQuery(), QString());
        QCOMPARE(m_controller->rowsPerPage(), 25);
        QCOMPARE(m_controller->addonSearchQuery(), QStringLiteral("cheese"));
        // The kept add-on filters must also reach the request. The status of 0 is sent as
        // status=0, so zero counts as a real filter value here and not as "no filter".
        QCOMPARE(m_office->lastRequest(path("addons"))->query.toString(),
                 QStringLiteral("search=cheese&status=0"));
        QCOMPARE(productTitles(*m_controller), QStringList({"Latte"}));
        QCOMPARE(categoryNames(*m_controller), QStringList({"Coffee"}));
        QCOMPARE(addonNames(*m_controller), QStringList({"Cheese"}));
        QVERIFY(!m_controller->isLoading());
    }

    // Two of the three answers come at once and the third is held. While it is missing, the
    // answers already received must not show in any list; they appear together once the last one
    // is in.
    void theThreeListsChangeTogether() {
        scriptCatalogue({FakeCatalogueBackOffice::product(1, "Latte")}, "Coffee", "Cheese");
        // Scripted after scriptCatalogue so that it replaces the add-on reply given there. The
        // list in it is empty, which also shows that an empty answer counts as a successful part.
        m_office->script("GET", path("addons"), Reply::json(Json{{"data", Json::array()}}).held());
        QSignalSpy resets(m_controller->productPage(), &QAbstractItemModel::modelReset);
        auto loading = m_controller->loadAllInventoryData();
        QVERIFY(m_controller->isLoading());
        QTRY_COMPARE(m_office->heldCount(), 1);
        QTRY_COMPARE(m_office->requests(path("categoryAjax")).size(), 1);
        // The two lines above show that the requests arrived, not that their answers were handled.
        // This wait gives the controller time to apply the products too early, which the reset
        // count and the titles below would reveal.
        QTest::qWait(50);
        QCOMPARE(resets.size(), 0);
        QVERIFY(productTitles(*m_controller).isEmpty());
        m_office->releaseAll();
        awaitTask(std::move(loading));
        QCOMPARE(productTitles(*m_controller), QStringList({"Latte"}));
        QCOMPARE(categoryNames(*m_controller), QStringList({"Coffee"}));
        QVERIFY(addonNames(*m_controller).isEmpty());
        QVERIFY(!m_controller->isLoading());
    }

    // The first load fills the lists with Latte, Coffee and Cheese. The second has good answers
    // for Tea and Honey but none for the products, so seeing Coffee and Cheese at the end proves
    // that the good parts were dropped as well.
    void aFailedPartLeavesAllThreeListsAsTheyWere() {
        scriptCatalogue({FakeCatalogueBackOffice::product(1, "Latte")}, "Coffee", "Cheese");
        awaitTask(m_controller->loadAllInventoryData());
        // The back office answers the categories and add-ons anew, but the products fall back to a
        // local table that cannot be read.
        scriptCatalogue({}, "Tea", "Honey");
        // Both back office paths for products have to fail. If one of them answered, the local
        // table would not be needed and the load would succeed.
        m_office->script("GET", path("productAjax"), Reply::status(500));
        m_office->script("GET", path("fetch-products"), Reply::status(500));
        // The database is closed before its file is overwritten, so that the next read has to open
        // the file again and meets the unreadable bytes instead of carrying on with an open
        // connection.
        awaitTask(DatabaseHelper::instance().close());
        QFile broken(database_testing::databasePath());
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write(QByteArray(4096, 'x'));
        broken.close();
        // Set up after the first load, so the error message checked below can only come from the
        // second one.
        testing_support::LogCapture log;

        awaitTask(m_controller->loadAllInventoryData());

        QCOMPARE(productTitles(*m_controller), QStringList({"Latte"}));
        QCOMPARE(categoryNames(*m_controller), QStringList({"Coffee"}));
        QCOMPARE(addonNames(*m_controller), QStringList({"Cheese"}));
        QVERIFY(!m_controller->isLoading());
        QVERIFY(log.contains(QStringLiteral("Error loading inventory data: ")));
        // The database file still holds the 4096 filler bytes at this point, so it is reset before
        // another test needs it.
        database_testing::resetDatabase();
    }

    // The load is spawned without a task kept in the test, then loses its controller while a reply
    // is outstanding. There is no value left to compare afterwards: the test passes when the late
    // answer is dealt with and nothing touches the destroyed object.
    void aControllerGoneMidLoadIsLeftAlone() {
        scriptCatalogue({FakeCatalogueBackOffice::product(1)}, "Coffee", "Cheese");
        m_office->script("GET", path("productAjax"), Reply::json(Json{{"products", Json::array()}}).held());
        kit::spawn(m_controller->loadAllInventoryData());
        // Waits until the load is really suspended on the held reply. Dropping the controller
        // earlier would test a load that had not yet got as far as its answer.
        QTRY_COMPARE(m_office->heldCount(), 1);
        m_controller.reset();
        m_office->releaseAll();
        QTRY_COMPARE(m_office->heldCount(), 0);
        // Releasing the reply only lets it go out. The wait lets the rest of the load run while
        // the test is still there to notice a crash.
        QTest::qWait(50);
    }

    // Registering must not build the controller; the first find does. Running the inventory
    // binding again after that must keep the instance, or the dashboard and the inventory pages
    // would work on different lists.
    void theDashboardAndTheInventoryRoutesShareOneLazyInstance() {
        auto &registry = kit::Registry::instance();
        // The replies have to be ready before the first find, because building the shared instance
        // starts a load of its own.
        scriptCatalogue({}, "Coffee", "Cheese");
        HomeBinding::dependencies();
        QVERIFY(registry.isRegistered<InventoryController>());
        QVERIFY(!registry.hasInstance<InventoryController>());
        InventoryBinding::dependencies();
        InventoryController *first = registry.find<InventoryController>();
        QVERIFY(first);
        InventoryBinding::dependencies();
        QCOMPARE(registry.find<InventoryController>(), first);
        // Its start-up load runs.
        QTRY_COMPARE(m_office->requests(path("productAjax")).size(), 1);
        // Waits for the start-up load to end, so that it does not run on into cleanup.
        QTRY_VERIFY(!first->isLoading());
    }

    // Two different situations lead to the default address: no website source in the registry, and
    // a source that has no address yet. A known address wins over the default.
    void relativePicturesUseTheStoresWebsite_data() {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("known");
        QTest::addColumn<QString>("base");
        QTest::newRow("no cart engine") << false << ""
                                        << "https://default.example";
        QTest::newRow("not known yet") << true << ""
                                       << "https://default.example";
        QTest::newRow("known") << true << "https://shop.example"
                               << "https://shop.example";
    }
    void relativePicturesUseTheStoresWebsite() {
        QFETCH(bool, registered);
        QFETCH(QString, known);
        QFETCH(QString, base);
        // The variable belongs to the whole process, not to this test, so it is removed again at
        // the end. It is set even in the "known" row, to show that the store's own address takes
        // precedence.
        qputenv("VALDRIN_WEBSITE_URL", "https://default.example");
        if (registered) {
            kit::Registry::instance().put(new FakeWebsite(known));
            // The fake is put in under its own type first and then bound to the interface, so that
            // a lookup for WebsiteBaseSource arrives at it.
            kit::Registry::instance().implement<WebsiteBaseSource, FakeWebsite>();
        }
        QCOMPARE(m_controller->websiteBaseUrl(), base);
        qunsetenv("VALDRIN_WEBSITE_URL");
    }

    void aReplacedRecordAnnouncesItsRowAlone() {
        scriptCatalogue({}, "Coffee", "Cheese");
        // Replaces the single category from scriptCatalogue with two, so there is a second row
        // that must stay untouched when the other one changes.
        m_office->script(
            "GET", path("categoryAjax"),
            Reply::json(
                Json{{"categories", {Json{{"id", 1}, {"name", "Tea"}}, Json{{"id", 2}, {"name", "Cake"}}}}}));
        awaitTask(m_controller->loadAllInventoryData());
        CategoryListModel *categories = m_controller->categories();
        QSignalSpy changed(categories, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(categories, &QAbstractItemModel::modelReset);
        CategoryModel renamed = categories->at(1);
        renamed.name = QStringLiteral("Cakes");
        categories->replaceAt(1, renamed);
        // Only rows 0 and 1 exist, so row 5 is out of range and must be ignored. The single
        // dataChanged counted below belongs to the call before this one.
        categories->replaceAt(5, renamed);
        QCOMPARE(changed.size(), 1);
        // The first two arguments of dataChanged are the top left and bottom right cells of the
        // changed range. Row 1 in both means that the range covers that one row.
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(categories->data(categories->index(1), CategoryListModel::NameRole).toString(),
                 QStringLiteral("Cakes"));
        QCOMPARE(categories->data(categories->index(0), CategoryListModel::NameRole).toString(),
                 QStringLiteral("Tea"));
    }

    // Starts a pause in three separate places, an add-on row, the product form and the add-on
    // form, and expects onClose to stop them all. The reply is scripted even so, so that a
    // translation slipping through would be served and counted.
    void closingStopsEveryWaitingTranslationAndReleasesTheRows() {
        VirtualClock clock;
        kit::Registry::instance().put(new TranslationService, true);
        m_office->script("GET", translatePath, translated("شاي"));
        m_controller->addProductAddonItem();
        // A QPointer turns null when its object is deleted, so it can tell that the row itself is
        // gone and not merely taken out of the list.
        QPointer<ProductAddonFormItem> row = m_controller->productAddonItems()->at(0);
        row->nameController()->setText(QStringLiteral("Tea"));
        row->onNameEnChanged(QStringLiteral("Tea"));
        m_controller->titleController()->setText(QStringLiteral("Tea"));
        m_controller->onProductNameEnChanged(QStringLiteral("Tea"));
        m_controller->addonDescriptionController()->setText(QStringLiteral("Tea"));
        m_controller->onAddonDescEnChanged(QStringLiteral("Tea"));
        QCOMPARE(clock.pendingCount(), 3);

        m_controller->onClose();

        QCOMPARE(clock.pendingCount(), 0);
        QCOMPARE(m_controller->productAddonItems()->size(), 0);
        // The row may be deleted on a later turn of the event loop, so the check is repeated until
        // it holds.
        QTRY_VERIFY(row.isNull());
        // Goes well past the 600 ms typing pause, so a timer that had survived onClose would fire
        // now.
        clock.advance(1000ms);
        QTest::qWait(20);
        QVERIFY(m_office->requests(translatePath).isEmpty());
    }

    // The automatic Arabic twins.

    void aPreparationStartsNoTranslation() {
        // Preparing the form fills in the English texts without any typing. A product that has no
        // Arabic title must therefore keep that field empty, with no request sent merely because
        // the product was opened.
        VirtualClock clock;
        kit::Registry::instance().put(new TranslationService, true);
        m_office->script("GET", translatePath, translated("شاي"));
        m_controller->prepareProductForm(
            ProductModel::fromJson(Json{{"id", 3}, {"title", "Tea"}, {"description", "Hot"}}));
        clock.advance(1000ms);
        QTest::qWait(20);
        QVERIFY(m_office->requests(translatePath).isEmpty());
        QCOMPARE(m_controller->titleArController()->text(), QString());
    }

    // The edits fall at 0, 300 and 600 ms, each one inside the pause begun by the edit before it.
    // If an edit did not restart the pause, "L" would be sent at 600 ms.
    void aBurstOfEditsAsksOnce600msAfterTheLast() {
        VirtualClock clock;
        kit::Registry::instance().put(new TranslationService, true);
        m_office->script("GET", translatePath, translated("لاتيه"));
        for (const char *typed : {"L", "La", "Latte"}) {
            m_controller->titleController()->setText(QString::fromUtf8(typed));
            m_controller->onProductNameEnChanged(QString::fromUtf8(typed));
            clock.advance(300ms);
        }
        // The loop leaves the clock at 900 ms, which is 300 ms after the last edit. This step
        // brings it to 599 ms after that edit, when nothing may have been sent; the 1 ms step
        // further down completes the 600.
        clock.advance(299ms);
        QTest::qWait(20);
        QVERIFY(m_office->requests(translatePath).isEmpty());
        clock.advance(1ms);
        QTRY_COMPARE(m_controller->titleArController()->text(), QStringLiteral("لاتيه"));
        QCOMPARE(m_office->requests(translatePath).size(), 1);
        QCOMPARE(m_office->lastRequest(translatePath)->query.queryItemValue("q"), QStringLiteral("Latte"));
        // The controller remembers the text it wrote by itself. The Arabic field still equals it
        // here, which marks the field as free to be replaced by the next automatic translation.
        QCOMPARE(m_controller->lastAutoProductNameAr(), QStringLiteral("لاتيه"));
        QVERIFY(!m_controller->isTranslatingProductName());

        // Still the automatic text: the next English text replaces it.
        m_office->script("GET", translatePath, translated("لاتيه كبير"));
        m_controller->titleController()->setText(QStringLiteral("Large Latte"));
        m_controller->onProductNameEnChanged(QStringLiteral("Large Latte"));
        clock.advance(600ms);
        QTRY_COMPARE(m_controller->titleArController()->text(), QStringLiteral("لاتيه كبير"));
    }

    // Arabic that the user typed stops the automatic attempt before a request is made, not just
    // before the result is written. Passing true overrides this: the request goes out and the
    // typed text is replaced.
    void theUsersArabicIsKeptUnlessForced() {
        VirtualClock clock;
        kit::Registry::instance().put(new TranslationService, true);
        m_office->script("GET", translatePath, translated("شاي"));
        m_controller->descriptionController()->setText(QStringLiteral("Tea"));
        m_controller->descriptionArController()->setText(QStringLiteral("شاي أخضر"));
        m_controller->onProductDescEnChanged(QStringLiteral("Tea"));
        clock.advance(600ms);
        QTest::qWait(20);
        QVERIFY(m_office->requests(translatePath).isEmpty());
        awaitTask(m_controller->translateProductDesc(true));
        QCOMPARE(m_controller->descriptionArController()->text(), QStringLiteral("شاي"));
    }

    // "Translate to Arabic" pressed before the typing pause has passed: one request, not a second one
    // when the pause ends.
    void aTranslationAskedDuringThePauseIsSentOnce() {
        // The request is made 200 ms into the pause, with 400 ms left to run. Asking at once must
        // also drop the waiting attempt; moving the clock by a further 1000 ms would otherwise
        // bring a second request.
        VirtualClock clock;
        kit::Registry::instance().put(new TranslationService, true);
        m_office->script("GET", translatePath, translated("لاتيه"));
        m_controller->titleController()->setText(QStringLiteral("Latte"));
        m_controller->onProductNameEnChanged(QStringLiteral("Latte"));
        clock.advance(200ms);
        m_controller->translateProductNameNow();
        QTRY_COMPARE(m_controller->titleArController()->text(), QStringLiteral("لاتيه"));
        clock.advance(1000ms);
        QTest::qWait(20);
        QCOMPARE(m_office->requests(translatePath).size(), 1);
        QVERIFY(!m_controller->isTranslatingProductName());
    }

    // The first edit starts a pause and the second, made of spaces alone, must end it. Whitespace
    // counts as blank, and the Arabic already in the field is left as it is.
    void aBlankEnglishTextCancelsTheWaitingTranslation() {
        VirtualClock clock;
        kit::Registry::instance().put(new TranslationService, true);
        m_office->script("GET", translatePath, translated("شاي"));
        m_controller->categoryNameArController()->setText(QStringLiteral("قديم"));
        m_controller->onCategoryNameEnChanged(QStringLiteral("Tea"));
        m_controller->categoryNameController()->setText(QStringLiteral("  "));
        m_controller->onCategoryNameEnChanged(QStringLiteral("  "));
        clock.advance(1000ms);
        QTest::qWait(20);
        QVERIFY(m_office->requests(translatePath).isEmpty());
        // Forcing gets past typed Arabic but not past a blank English text: there is nothing to
        // send, so no request is made.
        awaitTask(m_controller->translateCategoryName(true));
        QVERIFY(m_office->requests(translatePath).isEmpty());
        QCOMPARE(m_controller->categoryNameArController()->text(), QStringLiteral("قديم"));
    }

    // Two requests for the same pair of fields overlap. "Tea" is asked first but answered last,
    // and its late answer must change neither the field nor the remembered automatic text.
    void onlyTheLatestAnswerOfAPairIsWritten() {
        kit::Registry::instance().put(new TranslationService, true);
        m_office->script("GET", translatePath, translated("شاي").held(), askedFor(QStringLiteral("Tea")));
        m_office->script("GET", translatePath, translated("قهوة"), askedFor(QStringLiteral("Coffee")));
        m_controller->addonNameController()->setText(QStringLiteral("Tea"));
        auto first = m_controller->translateAddonTitle(true);
        // The field may be changed only after the first request has arrived; before that, the
        // request might not yet carry "Tea".
        QTRY_COMPARE(m_office->heldCount(), 1);
        m_controller->addonNameController()->setText(QStringLiteral("Coffee"));
        awaitTask(m_controller->translateAddonTitle(true));
        QCOMPARE(m_controller->addonNameArController()->text(), QStringLiteral("قهوة"));
        // The busy flag follows the latest request. It is down already, although the answer for
        // "Tea" is still held.
        QVERIFY(!m_controller->isTranslatingAddonTitle());
        m_office->releaseAll();
        awaitTask(std::move(first));
        QCOMPARE(m_controller->addonNameArController()->text(), QStringLiteral("قهوة"));
        QCOMPARE(m_controller->lastAutoAddonTitleAr(), QStringLiteral("قهوة"));
    }

    // The Arabic field is empty when this unforced translation starts, so the request is sent. The
    // user's text comes in while the answer is held, so the field has to be looked at again when
    // the answer arrives.
    void anAnswerDoesNotOverwriteArabicTypedMeanwhile() {
        kit::Registry::instance().put(new TranslationService, true);
        m_office->script("GET", translatePath, translated("حليب").held());
        m_controller->addonDescriptionController()->setText(QStringLiteral("Milk"));
        auto translating = m_controller->translateAddonDesc();
        QTRY_COMPARE(m_office->heldCount(), 1);
        QVERIFY(m_controller->isTranslatingAddonDesc());
        m_controller->addonDescriptionArController()->setText(QStringLiteral("لبن"));
        m_office->releaseAll();
        awaitTask(std::move(translating));
        QCOMPARE(m_controller->addonDescriptionArController()->text(), QStringLiteral("لبن"));
        QVERIFY(!m_controller->isTranslatingAddonDesc());
    }

    // Leaves one pair of each kind open: the name has a request under way and the description is
    // still in its pause. A newly prepared form must receive neither text.
    void aPreparationCancelsItsPairsTimersAndOpenAnswers() {
        VirtualClock clock;
        kit::Registry::instance().put(new TranslationService, true);
        m_office->script("GET", translatePath, translated("شاي").held());
        m_controller->titleController()->setText(QStringLiteral("Tea"));
        auto open = m_controller->translateProductName();
        QTRY_COMPARE(m_office->heldCount(), 1);
        m_controller->descriptionController()->setText(QStringLiteral("Hot tea"));
        m_controller->onProductDescEnChanged(QStringLiteral("Hot tea"));

        m_controller->prepareProductForm();
        // The flag drops as soon as the form is prepared, without waiting for the open request to
        // come back.
        QVERIFY(!m_controller->isTranslatingProductName());
        m_office->releaseAll();
        awaitTask(std::move(open));
        clock.advance(1000ms);
        QTest::qWait(20);
        QCOMPARE(m_controller->titleArController()->text(), QString());
        QCOMPARE(m_controller->descriptionArController()->text(), QString());
        // The one request is the name's, sent before the form was prepared. A second one would
        // mean that the description's pause had survived.
        QCOMPARE(m_office->requests(translatePath).size(), 1);
    }

    // The rows work independently of each other. Both go through the same pause, but the honey row
    // already has Arabic of its own and asks for nothing, which leaves the one request for cheese.
    void eachAddonRowTranslatesItsOwnName() {
        VirtualClock clock;
        kit::Registry::instance().put(new TranslationService, true);
        m_office->script("GET", translatePath, translated("جبنة"), askedFor(QStringLiteral("Cheese")));
        m_office->script("GET", translatePath, translated("عسل"), askedFor(QStringLiteral("Honey")));
        m_controller->addProductAddonItem();
        m_controller->addProductAddonItem({});
        ProductAddonFormItem *cheese = m_controller->productAddonItems()->at(0);
        ProductAddonFormItem *honey = m_controller->productAddonItems()->at(1);
        honey->nameArController()->setText(QStringLiteral("عسل أبيض"));
        cheese->nameController()->setText(QStringLiteral("Cheese"));
        cheese->onNameEnChanged(QStringLiteral("Cheese"));
        honey->nameController()->setText(QStringLiteral("Honey"));
        honey->onNameEnChanged(QStringLiteral("Honey"));
        clock.advance(600ms);
        QTRY_COMPARE(cheese->nameArController()->text(), QStringLiteral("جبنة"));
        QCOMPARE(honey->nameArController()->text(), QStringLiteral("عسل أبيض"));
        QCOMPARE(m_office->requests(translatePath).size(), 1);
        // A removed row's waiting translation never runs.
        cheese->nameController()->setText(QStringLiteral("Cheese"));
        // Emptied so that the row would be translated if it stayed. With the Arabic still in
        // place, the missing request could be put down to the filled field and not to the removal.
        cheese->nameArController()->clear();
        cheese->onNameEnChanged(QStringLiteral("Cheese"));
        // Honey moves up to row 0. The cheese pointer must not be used from here on, because its
        // row has been taken out.
        m_controller->removeProductAddonItem(0);
        QCOMPARE(m_controller->productAddonItems()->size(), 1);
        clock.advance(600ms);
        QTest::qWait(20);
        QCOMPARE(m_office->requests(translatePath).size(), 1);
    }

    // "Translate to Arabic" when neither translation service answers: the tap is told, the typing
    // pause's own attempt stays quiet, and an answer is no failure.
    void aTappedTranslationThatBringsNothingSaysSo_data() {
        // "tapped" is passed on as the force argument, and it also decides whether a failure is
        // reported. "answered" chooses between a working service and two failing ones.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("tapped");
        QTest::addColumn<bool>("answered");
        QTest::newRow("description, tapped") << "description" << true << false;
        QTest::newRow("name, tapped") << "name" << true << false;
        QTest::newRow("description, after the pause") << "description" << false << false;
        QTest::newRow("description, tapped and answered") << "description" << true << true;
    }
    void aTappedTranslationThatBringsNothingSaysSo() {
        QFETCH(QString, field);
        QFETCH(bool, tapped);
        QFETCH(bool, answered);
        kit::Registry::instance().put(new TranslationService, true);
        if (answered) {
            m_office->script("GET", translatePath, translated("شاي بتلات الورد"));
        } else {
            // Both services are made to fail, the first on its GET and the second on its POST. If
            // the second one answered, there would be a translation and nothing to report.
            m_office->script("GET", translatePath, Reply::text("down for maintenance", "text/plain", 503));
            m_office->script("POST", QStringLiteral("/libre/translate"),
                             Reply::text("down for maintenance", "text/plain", 503));
        }
        const bool description = field == QLatin1String("description");
        TextHolder *english =
            description ? m_controller->descriptionController() : m_controller->titleController();
        TextHolder *arabic =
            description ? m_controller->descriptionArController() : m_controller->titleArController();
        english->setText(QStringLiteral("Rose petals steeped in black tea"));
        awaitTask(description ? m_controller->translateProductDesc(tapped)
                              : m_controller->translateProductName(tapped));
        // Both flags are checked whichever field was used, so a failed request must not leave a
        // field looking busy.
        QVERIFY(!m_controller->isTranslatingProductDesc() && !m_controller->isTranslatingProductName());
        QCOMPARE(arabic->text(), answered ? QStringLiteral("شاي بتلات الورد") : QString());
        const auto &shown = kit::Notices::instance().shown();
        // Holds for the first two rows alone. The attempt after the pause fails silently, since
        // the user did not ask for it, and the answered tap has nothing to report.
        if (tapped && !answered) {
            QCOMPARE(shown.size(), size_t(1));
            QCOMPARE(shown.front().title, QStringLiteral("Error"));
            QCOMPARE(shown.front().message,
                     QStringLiteral(
                         "No Arabic translation came back. Try again, or type the Arabic text yourself."));
        } else {
            QVERIFY(shown.empty());
        }
    }

    // No TranslationService is registered here. Even the forced call has to end quietly, without a
    // request on any path and without a change to the field.
    void withoutATranslationServiceNothingHappens() {
        m_controller->titleController()->setText(QStringLiteral("Tea"));
        awaitTask(m_controller->translateProductName(true));
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(m_controller->titleArController()->text(), QString());
    }

    // Picture choice.

    void pickingAPicture_data() {
        // The source column says what the picker hands back: 0 nothing, 1 a plain path, 2 the same
        // file as a URI, 3 the bytes with an extension and no path.
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("cancelCrop");
        QTest::newRow("cancelled picker") << 0 << false;
        QTest::newRow("a path") << 1 << false;
        QTest::newRow("a file URI") << 2 << false;
        QTest::newRow("bytes and an extension") << 3 << false;
        QTest::newRow("crop cancelled") << 1 << true;
    }
    void pickingAPicture() {
        QFETCH(int, source);
        QFETCH(bool, cancelCrop);
        QTemporaryDir dir;
        const QString onDisk = dir.filePath(QStringLiteral("latte.jpg"));
        QFile file(onDisk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is called latte.jpg but holds PNG bytes. It must still be accepted, since a
        // picture is judged by its content and not by its ending.
        const QByteArray picture = testing_support::pngBytes({4, 4}, Qt::red);
        file.write(picture);
        file.close();
        auto picker = std::make_shared<PickerScript>();
        auto cropper = std::make_shared<CropperScript>();
        m_controller->setImageFilePicker(std::make_unique<FakePicker>(picker));
        m_controller->setImageCropper(std::make_unique<FakeCropper>(cropper));
        if (source == 1)
            picker->answer = PickedFile{onDisk, std::nullopt, QStringLiteral("jpg")};
        else if (source == 2)
            picker->answer =
                PickedFile{QUrl::fromLocalFile(onDisk).toString(), std::nullopt, QStringLiteral("jpg")};
        else if (source == 3)
            picker->answer = PickedFile{std::nullopt, picture, QStringLiteral("webp")};
        // None cancels the crop. The empty text skips it, so the cropper gives back the path it
        // received, and the form must end up with exactly that path.
        cropper->answer = cancelCrop ? std::nullopt : std::optional<QString>(QString());
        // An earlier picture is put in place so that a cancelled picker or crop can be seen to
        // keep it, instead of leaving the field empty.
        m_controller->setProductImagePath(QStringLiteral("uploads/old.png"));

        awaitTask(m_controller->pickProductImage());

        QCOMPARE(picker->asked, 1);
        if (source == 0) {
            QVERIFY(cropper->paths.isEmpty());
        } else {
            QCOMPARE(cropper->titles, QStringList({"Crop Product Image"}));
            const QString given = cropper->paths.value(0);
            if (source == 3) {
                // Bytes have no path, so they must first be written to a file in the temporary
                // folder, named picked_ with 13 digits and the given extension, here webp. The
                // folder's path is escaped because it may hold characters with a meaning in a
                // pattern.
                QVERIFY2(QRegularExpression(QStringLiteral("^") +
                                            QRegularExpression::escape(QDir::tempPath()) +
                                            QStringLiteral("/picked_\\d{13}\\.webp$"))
                             .match(given)
                             .hasMatch(),
                         qPrintable(given));
                QFile written(given);
                QVERIFY(written.open(QIODevice::ReadOnly));
                QCOMPARE(written.readAll(), picture);
                // This file lies outside the test's own QTemporaryDir, which removes just its own
                // folder, so it has to be deleted by hand.
                written.remove();
            } else {
                // Holds for the plain path and for the URI: a file URI must be turned back into a
                // local path before the cropper gets it.
                QCOMPARE(given, onDisk);
            }
        }
        // A new picture is taken only when the picker gave one and the crop was not cancelled. For
        // source 0 the cropper has no path to offer, and the old picture is expected instead.
        const bool taken = source != 0 && !cancelCrop;
        QCOMPARE(m_controller->productImagePath(),
                 std::optional<QString>(taken ? cropper->paths.value(0) : QStringLiteral("uploads/old.png")));
    }

    // A file that does not read as a picture, whatever its name, goes neither to the crop dialog nor
    // into the form, through either way out of it, and the save that follows sends no file.
    void aFileThatIsNoPictureIsRefused_data() {
        // The skipCrop column sets what the cropper would answer if it were asked. Both answers
        // would put a new path into the form, so the refusal has to come before the dialog.
        QTest::addColumn<bool>("product");
        QTest::addColumn<bool>("skipCrop");
        QTest::addColumn<bool>("asBytes");
        QTest::newRow("product, crop") << true << false << false;
        QTest::newRow("product, skip crop") << true << true << false;
        QTest::newRow("product, bytes") << true << true << true;
        QTest::newRow("category, crop") << false << false << false;
        QTest::newRow("category, skip crop") << false << true << false;
    }
    void aFileThatIsNoPictureIsRefused() {
        QFETCH(bool, product);
        QFETCH(bool, skipCrop);
        QFETCH(bool, asBytes);
        QTemporaryDir dir;
        // The name and the extension claim a PNG while the content is plain text, so a check of
        // the name alone would let it through.
        const QString text = dir.filePath(QStringLiteral("notes.png"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("This is a shopping list, not a picture.\n");
        file.close();
        auto picker = std::make_shared<PickerScript>();
        auto cropper = std::make_shared<CropperScript>();
        picker->answer = asBytes
                             ? PickedFile{std::nullopt, QByteArray("shopping list"), QStringLiteral("png")}
                             : PickedFile{text, std::nullopt, QStringLiteral("png")};
        cropper->answer = skipCrop ? std::optional<QString>(QString())
                                   : std::optional<QString>(dir.filePath(QStringLiteral("cropped.png")));
        m_controller->setImageFilePicker(std::make_unique<FakePicker>(picker));
        m_controller->setImageCropper(std::make_unique<FakeCropper>(cropper));
        const QString stored = QStringLiteral("https://cdn.example/old.png");
        if (product)
            m_controller->setProductImagePath(stored);
        else
            m_controller->setCategoryImagePath(stored);

        awaitTask(product ? m_controller->pickProductImage() : m_controller->pickCategoryImage());

        // The form keeps its stored picture and the user gets a single notice. For a file from
        // disk the notice names that file; for bytes just the ending of the message is compared,
        // as they came without a name.
        QVERIFY(cropper->paths.isEmpty());
        QCOMPARE(product ? m_controller->productImagePath() : m_controller->categoryImagePath(),
                 std::optional<QString>(stored));
        const auto &shown = kit::Notices::instance().shown();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown.front().title, QStringLiteral("Error"));
        QVERIFY2(shown.front().message.endsWith(QStringLiteral(" is not a picture.")),
                 qPrintable(shown.front().message));
        if (!asBytes)
            QCOMPARE(shown.front().message, QStringLiteral("notes.png is not a picture."));

        // The save that follows uploads no file.
        const QString savePath = path(product ? "product/save" : "category/save");
        m_office->script("POST", savePath, Reply::json(Json{{"status", 200}}));
        // The three lists are scripted too, so that a reload after the save finds its answers.
        scriptCatalogue({}, "Coffee", "Cheese");
        if (product) {
            // The form is prepared before it is filled, because preparing sets its fields anew.
            // The stored picture is then a web address and not a local file, so the save has
            // nothing to upload.
            m_controller->prepareProductForm();
            m_controller->setProductImagePath(stored);
            m_controller->titleController()->setText(QStringLiteral("Latte"));
            m_controller->titleArController()->setText(QStringLiteral("لاتيه"));
            m_controller->descriptionController()->setText(QStringLiteral("Hot"));
            m_controller->descriptionArController()->setText(QStringLiteral("ساخن"));
            m_controller->priceController()->setText(QStringLiteral("2"));
            m_controller->setSelectedCategoryId(1);
            QVERIFY(awaitTask(m_controller->saveProduct()));
        } else {
            m_controller->categoryNameController()->setText(QStringLiteral("Coffee"));
            QVERIFY(awaitTask(m_controller->saveCategory()));
        }
        const auto sent = m_office->requests(savePath);
        QCOMPARE(sent.size(), 1);
        QVERIFY(inventory_testing::filePartsOf(sent.front()).isEmpty());
    }

    // The extension comes from the picker and ends up in a file name. With "/../x" the separators
    // and dots must be dropped, which leaves a file in the temporary folder whose name ends in
    // ".x".
    void aPickedNameCannotLeadOutOfTheTemporaryFolder() {
        const std::optional<QString> written = awaitTask(m_controller->_resolvePickedFile(
            PickedFile{std::nullopt, QByteArray("X"), QStringLiteral("/../x")}));
        QVERIFY(written);
        QCOMPARE(QFileInfo(*written).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QVERIFY(QFileInfo(*written).fileName().endsWith(QLatin1String(".x")));
        QFile::remove(*written);
    }

    void aMissingPickedFileIsHandedOnAsItCame() {
        // The path leads nowhere and the bytes are present but empty. The path comes back
        // unchanged, so finding out that the file is missing is left to a later step. A picked
        // file with neither path nor bytes gives none.
        const PickedFile gone{QStringLiteral("/nowhere/latte.png"), QByteArray(), QStringLiteral("png")};
        QCOMPARE(awaitTask(m_controller->_resolvePickedFile(gone)),
                 std::optional<QString>("/nowhere/latte.png"));
        QCOMPARE(awaitTask(m_controller->_resolvePickedFile(PickedFile{})), std::optional<QString>());
    }

    // Covers three cases in a row: no picture, where the cropper is not opened; a web address,
    // which is handed over as it stands and replaced by the result; and a cancel, which keeps the
    // result of the crop before it.
    void croppingAgain() {
        auto cropper = std::make_shared<CropperScript>();
        m_controller->setImageCropper(std::make_unique<FakeCropper>(cropper));
        awaitTask(m_controller->cropCurrentCategoryImage());
        QVERIFY(cropper->paths.isEmpty());

        m_controller->setCategoryImagePath(QStringLiteral("https://cdn.example/c.png"));
        cropper->answer = QStringLiteral("/tmp/download_crop_1.png");
        awaitTask(m_controller->cropCurrentCategoryImage());
        QCOMPARE(cropper->paths, QStringList({"https://cdn.example/c.png"}));
        QCOMPARE(cropper->titles, QStringList({"Crop Category Image"}));
        QCOMPARE(m_controller->categoryImagePath(), std::optional<QString>("/tmp/download_crop_1.png"));

        // Turns the next answer into a cancel. The path must stay that of the previous crop and
        // not fall back to the web address.
        cropper->answer.reset();
        awaitTask(m_controller->cropCurrentCategoryImage());
        QCOMPARE(m_controller->categoryImagePath(), std::optional<QString>("/tmp/download_crop_1.png"));
        // Cropping the category picture must not touch the product's, which was not set in this
        // test.
        QVERIFY(!m_controller->productImagePath());
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestInventoryController)
#include "test_inventory_controller.moc"
