/*
 * Exercises the category rules on their own, then drives the inventory controller's category form,
 * save, delete and grid against a scripted back office. The rule tests are table-driven and call
 * plain functions, while the controller tests script replies first, act through the controller,
 * then check the recorded requests, the notices shown and the state left behind. The replies have
 * to be scripted before the action, because the controller asks for them as it runs. A fresh
 * session is built before a test function or data row and dropped after it, so form contents and
 * requests do not carry over.
 */
#include "features/home/controller/home_controller.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/inventory/controller/category_rules.h"
#include "features/inventory/controller/inventory_controller.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "support/fake_catalogue_back_office.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include "inventory_controller_session.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using database_testing::awaitTask;

namespace {

using inventory_testing::fieldOf;
using inventory_testing::filePartsOf;
using inventory_testing::path;

// The status stays raw text, so a test can pass spellings such as "yes", "Active", "0" or an empty
// string just as a server might send them.
CategoryModel category(qint64 id, const QString &name, const QString &nameAr, const QString &isActive) {
    CategoryModel made;
    made.id = id;
    made.name = name;
    made.name_ar = nameAr;
    made.is_active = isActive;
    return made;
}

// Keeps the list order, so comparing the result checks the order of the categories as well as
// which ones are there.
QList<qint64> idsOf(const QList<CategoryModel> &categories) {
    QList<qint64> ids;
    for (const CategoryModel &entry : categories)
        ids.append(entry.id);
    return ids;
}

// Reads the tiles in grid order, which lets a test compare the grid with the controller's category
// list directly.
QList<qint64> gridIds(const CategoryGridModel &grid) {
    QList<qint64> ids;
    for (const CategoryGridModel::Tile &tile : grid.tiles())
        ids.append(tile.category.id);
    return ids;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. The helpers above them are ordinary methods and are not run by
// themselves.
class TestCategoryOperations : public QObject {
    Q_OBJECT

    std::unique_ptr<inventory_testing::InventoryControllerSession> m_session;
    // Both pointers are borrowed from m_session: init() sets them, and they may be used until
    // cleanup() destroys the session.
    FakeBackOffice *m_office = nullptr;
    InventoryController *m_controller = nullptr;

    // Scripts the three lists a reload asks for. Tests that count or filter rely on these values,
    // so a change here shifts their expected ids and counts.
    void scriptReload() {
        m_office->script(
            "GET", path("productAjax"),
            Reply::json(Json{{"products",
                              {FakeCatalogueBackOffice::product(2), FakeCatalogueBackOffice::product(5),
                               FakeCatalogueBackOffice::product(3)}}}));
        // Category 3 comes before 1 on purpose for the checks: an expected grid of {3, 1} shows
        // that the server's order is kept and not sorted. Tea's "no" makes it the one tile left
        // under the Inactive filter.
        m_office->script("GET", path("categoryAjax"),
                         Reply::json(Json{{"categories",
                                           {{{"id", 3}, {"name", "Juices"}, {"is_active", "1"}},
                                            {{"id", 1}, {"name", "Tea"}, {"is_active", "no"}}}}}));
        m_office->script("GET", path("addons"), Reply::json(Json{{"data", Json::array()}}));
    }

    // Fills the form as a user would before saving a new category.
    void fillNewJuices() {
        // Has to come first, since preparing a blank form resets the name, status, priority and
        // picture set below.
        m_controller->prepareCategoryForm();
        // The blanks around both names matter: the request must carry "Juices" without them, while
        // the form must still hold them after the save.
        m_controller->categoryNameController()->setText(QStringLiteral("  Juices "));
        m_controller->categoryNameArController()->setText(QStringLiteral(" عصائر "));
        m_controller->setCategoryPriority(3);
        m_controller->setCategoryStatus(QStringLiteral("Inactive"));
        // The picture is given as a Base64 data URL, and the save test expects the raw bytes back
        // in the upload. The hex escape ends after 89 because P is not a hex digit.
        m_controller->setCategoryImagePath(QStringLiteral("data:image/png;base64,") +
                                           QString::fromLatin1(QByteArray("\x89PNG-juice").toBase64()));
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // Qt Test calls this before each data row too, not just once per test function. The checks for
    // exactly one notice count on the list of shown notices being empty at the start.
    void init() {
        m_session = std::make_unique<inventory_testing::InventoryControllerSession>();
        m_office = m_session->session.office.get();
        m_controller = m_session->controller.get();
    }

    // Destroys the session at once instead of leaving it until the next init() replaces it.
    void cleanup() { m_session.reset(); }

    void activeValues_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("active");
        // Mixed spellings show that letter case does not matter.
        for (const char *yes : {"1", "yes", "Yes", "ACTIVE", "active"})
            QTest::newRow(yes) << QString::fromLatin1(yes) << true;
        // " yes" is inactive, so the value is not trimmed, and "2" is inactive, so being a
        // non-zero number is not enough. The quotes in the row name make the empty value and the
        // leading blank visible in the test output.
        for (const char *no : {"0", "no", "", "inactive", " yes", "2"})
            QTest::newRow(qPrintable(QStringLiteral("not: '%1'").arg(QLatin1String(no))))
                << QString::fromLatin1(no) << false;
    }
    void activeValues() {
        QFETCH(QString, value);
        QFETCH(bool, active);
        QCOMPARE(category_rules::isActive(value), active);
    }

    // The expected ids refer to the five categories built in theFilterTakesNamesAndStatus(), so
    // the two have to be changed together.
    void theFilterTakesNamesAndStatus_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("everything") << ""
                                    << "All" << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("any letter case, list order") << "TEA"
                                                     << "All" << QList<qint64>{1, 4};
        // Category 2 is called "Drinks" in English, so this row can match through the Arabic name
        // alone.
        QTest::newRow("the Arabic name only") << "عصير"
                                              << "All" << QList<qint64>{2};
        QTest::newRow("active only") << ""
                                     << "Active" << QList<qint64>{1, 2};
        // Inactive means anything that does not count as active, so an empty status lands here as
        // well.
        QTest::newRow("inactive: 0, no, empty") << ""
                                                << "Inactive" << QList<qint64>{3, 4, 5};
        // Both conditions must hold: "tea" finds 1 and 4, and of these just 4 is inactive.
        QTest::newRow("search and status") << "tea"
                                           << "Inactive" << QList<qint64>{4};
        QTest::newRow("no match") << "coffee"
                                  << "All" << QList<qint64>{};
    }
    void theFilterTakesNamesAndStatus() {
        QFETCH(QString, query);
        QFETCH(QString, status);
        QFETCH(QList<qint64>, ids);
        // "Iced tea" has the word in the middle and no Arabic name, so the filter must look inside
        // names and cope with an empty one.
        const QList<CategoryModel> categories{
            category(1, "Tea", "شاي", "yes"),    category(2, "Drinks", "عصير", "Active"),
            category(3, "Cakes", "كعك", "0"),    category(4, "Iced tea", "", "no"),
            category(5, "Snacks", "Snacks", ""),
        };
        QCOMPARE(idsOf(category_rules::filter(categories, query, status)), ids);
    }

    void gridColumns_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("columns");
        // 828 is three times 276 and still gives three columns, while one unit more gives four.
        // The count therefore rounds up: 829 / 276 is just over 3 and becomes 4.
        QTest::newRow("828") << 828.0 << true << 3;
        QTest::newRow("829") << 829.0 << true << 4;
        QTest::newRow("276") << 276.0 << true << 1;
        // No width at all still gives one column, so a caller never gets zero from an unmeasured
        // grid.
        QTest::newRow("nothing") << 0.0 << true << 1;
        // With the wide flag off the answer is 2 even at 1500, a width that would give more
        // columns if the flag were on.
        QTest::newRow("phone") << 1500.0 << false << 2;
    }
    void gridColumns() {
        QFETCH(double, width);
        QFETCH(bool, wide);
        QFETCH(int, columns);
        QCOMPARE(category_rules::gridColumns(width, wide), columns);
    }

    // Checks the accepted forms of a picture: a full web address, a data URL, a local file and a
    // path below the shop's base address.
    void previewSources() {
        QTemporaryDir dir;
        // A real file is written because its path and "/uploads/c.png" below both start with a
        // slash on Unix, yet one must become a file URL and the other a shop address.
        const QString file = dir.filePath(QStringLiteral("c.png"));
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write("png");
        written.close();
        const QString base = QStringLiteral("https://shop.example");
        const QString data = QStringLiteral("data:image/png;base64,UE5H");
        QCOMPARE(category_rules::previewSource(QStringLiteral("https://cdn.example/a.png"), base),
                 QStringLiteral("https://cdn.example/a.png"));
        QCOMPARE(category_rules::previewSource(data, base), data);
        // Text that is no Base64 goes on to the later forms.
        QCOMPARE(category_rules::previewSource(QStringLiteral("data:x,@@@"), base),
                 QStringLiteral("https://shop.example/data:x,@@@"));
        QCOMPARE(category_rules::previewSource(file, base), QUrl::fromLocalFile(file).toString());
        // The base and the path are joined with a single slash, whether the path brings its own,
        // as here, or has none, as "data:x,@@@" above.
        QCOMPARE(category_rules::previewSource(QStringLiteral("/uploads/c.png"), base),
                 QStringLiteral("https://shop.example/uploads/c.png"));
    }

    // The rows are raw JSON, so that the model's own parsing is tested together with the form.
    void preparingAStoredCategory_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("image");
        QTest::newRow("no") << QByteArray(R"({"id":4,"name":"Tea","is_active":"no","image":"u/t.png"})")
                            << "Inactive"
                            << "u/t.png";
        QTest::newRow("Yes") << QByteArray(R"({"id":4,"name":"Tea","is_active":"Yes","image":"u/t.png"})")
                             << "Active"
                             << "u/t.png";
        // A thumb does not stand in for a missing image: the form must show no picture, and saving
        // must then be refused.
        QTest::newRow("a thumb without image")
            << QByteArray(R"({"id":4,"name":"Tea","is_active":"1","thumb":"u/thumb.png"})") << "Active"
            << "";
    }
    // Loads a stored category into the form, then prepares a blank form over it to show that
    // nothing of the first one remains.
    void preparingAStoredCategory() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, status);
        QFETCH(QString, image);
        m_controller->prepareCategoryForm(CategoryModel::fromJson(Json::parse(stored.toStdString())));
        QVERIFY(m_controller->isEditingCategory());
        QCOMPARE(m_controller->categoryStatus(), status);
        QCOMPARE(m_controller->categoryNameController()->text(), QStringLiteral("Tea"));
        // Treats no picture and an empty path alike, whereas the last check of this test demands
        // that there is no value at all.
        QCOMPARE(m_controller->categoryImagePath().value_or(QString()), image);
        // Editing does not lift the need for a picture, so a stored category without one cannot be
        // saved until one is chosen.
        if (image.isEmpty()) {
            QVERIFY(!awaitTask(m_controller->saveCategory()));
            QCOMPARE(kit::Notices::instance().shown().back().message,
                     QStringLiteral("Please select and crop a category image"));
        }
        // Without an argument the form leaves editing mode and goes back to its defaults: Active,
        // priority 0, empty name, no picture.
        m_controller->prepareCategoryForm();
        QVERIFY(!m_controller->isEditingCategory());
        QCOMPARE(m_controller->categoryStatus(), QStringLiteral("Active"));
        QCOMPARE(m_controller->categoryNameController()->text(), QString());
        QCOMPARE(m_controller->categoryPriority(), 0);
        QVERIFY(!m_controller->categoryImagePath());
    }

    // The "plain" column tells whether the notice keeps the default background or turns red.
    void aFailedCheckSendsNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("plain");
        // Name and picture are both missing here, and the name message is expected, so the name is
        // checked first.
        QTest::newRow("empty") << ""
                               << ""
                               << "Please enter English Category Name" << true;
        QTest::newRow("blanks, with a picture") << "   "
                                                << "u/c.png"
                                                << "Please enter English Category Name" << true;
        QTest::newRow("no picture") << "Juices"
                                    << ""
                                    << "Please select and crop a category image" << false;
        QTest::newRow("a blank picture") << "Juices"
                                         << "  "
                                         << "Please select and crop a category image" << false;
    }
    void aFailedCheckSendsNothing() {
        QFETCH(QString, name);
        QFETCH(QString, image);
        QFETCH(QString, message);
        QFETCH(bool, plain);
        m_controller->prepareCategoryForm();
        m_controller->categoryNameController()->setText(name);
        // An empty cell becomes no value, while the cell with two blanks is passed on as text.
        // This covers both a picture never chosen and a blank path.
        m_controller->setCategoryImagePath(image.isEmpty() ? std::nullopt : std::optional<QString>(image));
        QVERIFY(!awaitTask(m_controller->saveCategory()));
        // The form must be checked before anything is sent, so no request at all may have reached
        // the office.
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
        const kit::Notice &notice = kit::Notices::instance().shown().front();
        QCOMPARE(notice.title, QStringLiteral("Required"));
        QCOMPARE(notice.message, message);
        QCOMPARE(notice.background, plain ? kit::Notice().background : QColor(Qt::red));
        QCOMPARE(notice.textColor, QColor(Qt::white));
        // A refused check must not leave the saving flag set.
        QVERIFY(!m_controller->isSaving());
    }

    // The first endpoint answers 500, so the save moves on to add-category, and its task finishes
    // with true only after the lists are loaded again.
    void aNewCategoryFallsBackAndReloadsBeforeItAnswers() {
        scriptReload();
        m_office->script("POST", path("category/save"), Reply::status(500));
        m_office->script("POST", path("add-category"), Reply::json(Json{{"status", 200}}));
        fillNewJuices();

        QVERIFY(awaitTask(m_controller->saveCategory()));

        QStringList paths;
        for (const auto &request : m_office->requests())
            paths.append(request.path);
        // The two save attempts must come in this order. The requests after them are compared as a
        // set, because the reload may send its three in any order.
        QCOMPARE(paths.mid(0, 2), (QStringList{path("category/save"), path("add-category")}));
        QCOMPARE(QSet<QString>(paths.begin() + 2, paths.end()),
                 (QSet<QString>{path("productAjax"), path("categoryAjax"), path("addons")}));
        // The fallback must carry the same form as the first attempt, so both requests go through
        // the same checks.
        for (const char *endpoint : {"category/save", "add-category"}) {
            const auto request = m_office->lastRequest(path(endpoint));
            QVERIFY(request);
            // The names arrive trimmed, Inactive becomes "0", and thumb and encode_image are sent
            // although they are empty.
            const QList<QPair<QString, QString>> fields{{"name", "Juices"}, {"name_ar", "عصائر"},
                                                        {"thumb", ""},      {"encode_image", ""},
                                                        {"priority", "3"},  {"is_active", "0"}};
            for (const auto &[name, value] : fields)
                QCOMPARE(fieldOf(*request, name), value);
            // A newly chosen picture travels as a file part named image, so there must be no text
            // field of that name beside it.
            QCOMPARE(fieldOf(*request, "image"), QStringLiteral("<absent>"));
            const auto files = filePartsOf(*request);
            QCOMPARE(files.size(), 1);
            QCOMPARE(files.first().name, QStringLiteral("image"));
            // Only the shape of the file name is fixed, thirteen digits between the prefix and the
            // extension, so the test does not depend on a particular number.
            QVERIFY2(QRegularExpression(QStringLiteral("^category_\\d{13}\\.png$"))
                         .match(files.first().fileName)
                         .hasMatch(),
                     qPrintable(files.first().fileName));
            QCOMPARE(files.first().contentType, QByteArray("application/octet-stream"));
            QCOMPARE(files.first().data, QByteArray("\x89PNG-juice"));
        }
        // The failed first attempt must stay silent: one notice in all, and it reports success.
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
        const kit::Notice &notice = kit::Notices::instance().shown().front();
        QCOMPARE(notice.title, QStringLiteral("Success"));
        QCOMPARE(notice.message, QStringLiteral("Category created successfully"));
        QCOMPARE(notice.background, QColor(0x4C, 0xAF, 0x50));
        // Read straight after the save without further waiting, so both categories are there only
        // if the reload ended before the task did.
        QCOMPARE(m_controller->categories()->size(), 2);
        QVERIFY(!m_controller->isSaving());
        // Nothing clears the form: a second save updates what was saved.
        QCOMPARE(m_controller->categoryNameController()->text(), QStringLiteral("  Juices "));
    }

    // Editing differs from creating in its second attempt: it goes to category/save again and
    // never to add-category.
    void anEditedCategoryKeepsItsStoredPicture() {
        scriptReload();
        // The enqueued 500 answers one request, and the scripted 200 serves the next, which gives
        // one failure followed by a success on the same path.
        m_office->enqueue("POST", path("category/save"), Reply::status(500));
        m_office->script("POST", path("category/save"), Reply::json(Json{{"status", 200}}));
        m_controller->prepareCategoryForm(CategoryModel::fromJson(Json::parse(
            R"({"id":12,"name":"Tea","name_ar":"","is_active":"yes","priority":2,"image":"uploads/tea.png"})")));

        QVERIFY(awaitTask(m_controller->saveCategory()));

        const auto saves = m_office->requests(path("category/save"));
        QCOMPARE(saves.size(), 2);
        for (const auto &request : saves) {
            QCOMPARE(fieldOf(request, "id"), QStringLiteral("12"));
            // An unchanged picture is sent back as its stored path in a text field, with no file
            // part, so nothing is uploaded again.
            QCOMPARE(fieldOf(request, "image"), QStringLiteral("uploads/tea.png"));
            // The stored Arabic name is empty, so the English one is sent in its place.
            QCOMPARE(fieldOf(request, "name_ar"), QStringLiteral("Tea"));
            QCOMPARE(fieldOf(request, "is_active"), QStringLiteral("1"));
            QVERIFY(filePartsOf(request).isEmpty());
        }
        QVERIFY(m_office->requests(path("add-category")).isEmpty());
        QCOMPARE(kit::Notices::instance().shown().front().message,
                 QStringLiteral("Category updated successfully"));
    }

    // With both endpoints refusing, the user gets a single error notice, nothing is reloaded, and
    // the typed text stays exactly as it was, blanks included.
    void aRefusedSaveKeepsTheForm() {
        m_office->script("POST", path("category/save"), Reply::status(500));
        m_office->script("POST", path("add-category"), Reply::status(422));
        fillNewJuices();
        QVERIFY(!awaitTask(m_controller->saveCategory()));
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
        QCOMPARE(kit::Notices::instance().shown().front().title, QStringLiteral("Error"));
        QCOMPARE(kit::Notices::instance().shown().front().message, QStringLiteral("Failed to save category"));
        QVERIFY(m_office->requests(path("productAjax")).isEmpty());
        QCOMPARE(m_controller->categoryNameArController()->text(), QStringLiteral(" عصائر "));
        QVERIFY(!m_controller->isSaving());
    }

    void theGridCountsProductsOncePerChange() {
        scriptReload();
        // Gives the controller a shop address to build picture links from, registered under the
        // WebsiteBaseSource interface.
        kit::Registry::instance().put(
            new inventory_testing::FakeWebsite(QStringLiteral("https://shop.example")));
        kit::Registry::instance().implement<WebsiteBaseSource, inventory_testing::FakeWebsite>();
        awaitTask(m_controller->loadAllInventoryData());
        // The reference is taken once and read after every later change, so the grid has to be
        // updated in place and not replaced.
        const CategoryGridModel &grid = *m_controller->categoryGrid();
        QCOMPARE(gridIds(grid), (QList<qint64>{3, 1}));
        // Products 2, 5 and 3 fall in categories 3, 3 and 1.
        QCOMPARE(grid.tiles().at(0).productCount, 2);
        QCOMPARE(grid.tiles().at(1).productCount, 1);
        // A category without loaded products counts as zero.
        QCOMPARE(m_controller->getProductCountForCategory(2), 0);
        // Tea has no picture, so its link stays empty instead of becoming the bare shop address.
        QCOMPARE(grid.tiles().at(1).imageUrl, QString());

        m_controller->setCategoryStatusFilter(QStringLiteral("Inactive"));
        QCOMPARE(gridIds(grid), (QList<qint64>{1}));
        // The status goes back to All before the search, because the two filters work together:
        // Juices is active, and "jui" under Inactive would find nothing.
        m_controller->setCategoryStatusFilter(QStringLiteral("All"));
        m_controller->setCategorySearchQuery(QStringLiteral("jui"));
        QCOMPARE(gridIds(grid), (QList<qint64>{3}));

        // Dropping the first shown product must lower the count of category 3 from 2 to 1. The
        // search is still in force, so tile 0 is still Juices.
        awaitTask(m_controller->showProducts(m_controller->productIds().mid(1)));
        QCOMPARE(grid.tiles().at(0).productCount, 1);
    }

    // The second row refuses both delete endpoints, and then both categories must remain.
    void aDeleteShowsTheSpinnerThenDropsTheTile_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<qint64>>("left");
        QTest::newRow("taken") << 200 << QList<qint64>{1};
        QTest::newRow("refused twice") << 500 << QList<qint64>{3, 1};
    }
    void aDeleteShowsTheSpinnerThenDropsTheTile() {
        QFETCH(int, status);
        QFETCH(QList<qint64>, left);
        scriptReload();
        awaitTask(m_controller->loadAllInventoryData());
        // The reply is held back so that the loading state can be observed; an immediate answer
        // could end it before the check.
        m_office->script("DELETE", path("category/delete"), Reply::json(Json::object(), status).held());
        m_office->script("POST", path("delete-category"), Reply::json(Json::object(), status));
        // The delete is started without a task to await, so the test polls for its effects.
        m_controller->deleteCategoryWithId(3);
        // Waits until the request has really arrived, since releasing earlier would leave nothing
        // to release.
        QTRY_COMPARE(m_office->heldCount(), 1);
        QVERIFY(m_controller->isLoading());
        m_office->releaseAll();
        QTRY_VERIFY(!m_controller->isLoading());
        // The list and the grid are separate views of the same categories, so both are checked to
        // make sure they agree.
        QCOMPARE(idsOf(m_controller->categories()->items()), left);
        QCOMPARE(gridIds(*m_controller->categoryGrid()), left);
        if (status == 200) {
            QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
            const kit::Notice &notice = kit::Notices::instance().shown().front();
            QCOMPARE(notice.title, QStringLiteral("Success"));
            QCOMPARE(notice.message, QStringLiteral("Category deleted"));
            QCOMPARE(notice.background, QColor(0xFF, 0x98, 0x00));
            // The products of the category stay loaded.
            QCOMPARE(m_controller->productIds().size(), 3);
        } else {
            // A refused delete shows no notice; the tile that stays is the sole sign of it.
            QVERIFY(kit::Notices::instance().shown().empty());
        }
    }

    void theDashboardTabsReachTheInventory() {
        scriptReload();
        auto &registry = kit::Registry::instance();
        // The binding puts a controller in the registry, and the test works with that one, found
        // by type as the home controller would meet it, instead of m_controller.
        InventoryBinding::dependencies();
        InventoryController *inventory = registry.find<InventoryController>();
        // The binding's first load has to settle before the form and the request list are used.
        QTRY_VERIFY(!inventory->isLoading());
        HomeController home;
        inventory->prepareCategoryForm(CategoryModel::fromJson(Json::parse(R"({"id":12,"name":"Tea"})")));

        // Opening tab 9 while a stored category is being edited must keep the edit.
        home.changeTabIndex(9);
        QCOMPARE(home.tabIndex(), 9);
        QVERIFY(inventory->isEditingCategory());
        home.changeTabIndex(8);
        QCOMPARE(home.tabIndex(), 8);
        // Now the form is a new, half-typed one. Going to tab 9 must blank it, unlike the edit
        // above.
        inventory->prepareCategoryForm();
        inventory->categoryNameController()->setText(QStringLiteral("Half typed"));
        home.changeTabIndex(9);
        QCOMPARE(inventory->categoryNameController()->text(), QString());

        // Tab 10 loads the whole catalogue; the stored filters stay for the screen.
        inventory->setAddonFilters(QStringLiteral("oat"), 1);
        // Earlier loads also asked for addons, so the list is emptied to let the count of 1 below
        // stand for tab 10 alone.
        m_office->clearRequests();
        home.changeTabIndex(10);
        QCOMPARE(home.tabIndex(), 10);
        QTRY_COMPARE(m_office->requests(path("addons")).size(), 1);
        // The request carries no query even though a search and a filter are set, and the search
        // text must still be there afterwards.
        QVERIFY(m_office->requests(path("addons")).first().query.isEmpty());
        QCOMPARE(inventory->addonSearchQuery(), QStringLiteral("oat"));
        // Lets the load finish, so that it is not still running when the test ends.
        QTRY_VERIFY(!inventory->isLoadingAddons());
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCategoryOperations)
#include "test_category_operations.moc"
