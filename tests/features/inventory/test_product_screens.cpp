/*
 * Drives the real product list and product form in a window, with a scripted fake server in place
 * of the back office. Tests click, type and resize through the screen helper, then compare what is
 * shown, what the controller holds and what requests reached the server. Server, window and
 * controller are made once and shared, and the form's route may stay open from one test to the
 * next. The reset before each test restores the rows, page size, window size and language and
 * empties the notices and recorded requests. Tests that change other things, such as the plan or a
 * scripted reply, put them back themselves.
 */
#include "core/database/database_helper.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/permission_service.h"
#include "core/services/translation_service.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/inventory/views/inventory_screens.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/app_screen.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/test_pictures.h"
#include "support/test_support.h"

#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Json = FakeBackOffice::Json;
using Reply = FakeBackOffice::Reply;
using testing_support::QuickScreen;

namespace {

// Scripted replies and recorded requests are both looked up by full path, so building it in one
// place keeps the two in step.
QString path(const char *endpoint) {
    return QStringLiteral("/pos/api/mobile/") + QLatin1String(endpoint);
}

// The defaults matter to the tests: category 1 is the scripted "Hot Drinks", and a tracked stock
// of 12 gives the row its stepper. Texts are read as UTF-8 because the Arabic titles are not
// Latin-1.
ProductModel product(qint64 id, const char *title, const char *titleAr, double price) {
    ProductModel made;
    made.id = id;
    made.title = QString::fromUtf8(title);
    made.title_ar = QString::fromUtf8(titleAr);
    made.price = price;
    made.category_id = 1;
    made.quantity = QStringLiteral("12");
    made.product_qty_type = QStringLiteral("yes");
    return made;
}

// Rows that show each piece: an offer, no SKU, an empty SKU, no stock tracking, stock at 0, an
// inactive product, an unknown category, a picture that cannot load.
QList<ProductModel> variedRows() {
    QList<ProductModel> rows;
    ProductModel latte = product(41, "Caramel Latte", "لاتيه بالكراميل", 1.25);
    latte.sku_no = QStringLiteral("LAT-2");
    rows.append(latte);
    ProductModel croissant = product(42, "Butter Croissant", "كرواسون", 0.9);
    croissant.is_offer = QStringLiteral("yes");
    croissant.offer_price = 0.75;
    // Present but empty, unlike the SKUs of the rows below, which are not set. The row must then
    // show "SKU: " with nothing after it, not the fallback made from the id.
    croissant.sku_no = QString();
    rows.append(croissant);
    // Both titles are the same, so the row has no second title to show. The two lines after it
    // remove the stock tracking and point at a category the server never lists.
    ProductModel tea = product(43, "Mint Tea", "Mint Tea", 0.5);
    tea.product_qty_type = std::nullopt;
    tea.category_id = 99;
    rows.append(tea);
    // Stock of 0 brings out the warning colour, the empty is_active makes the row inactive, and no
    // reply is scripted for the picture, so loading it fails.
    ProductModel wrap = product(44, "Chicken Wrap", "راب دجاج", 2.5);
    wrap.quantity = QStringLiteral("0");
    wrap.is_active = QString();
    wrap.image = QStringLiteral("uploads/missing.png");
    rows.append(wrap);
    // Ids 45 to 58 add 14 plain rows to the 4 above. The 18 rows fill one page of 10 and leave 8
    // on the second, which the page bar test counts on.
    for (int id = 45; id <= 58; ++id)
        rows.append(product(id, "Item", "صنف", 1.0 + id / 10.0));
    return rows;
}

// A small picture as the image picker leaves it in a data address.
QString dataAddressOfPicture() {
    return QStringLiteral("data:image/png;base64,") +
           QString::fromLatin1(testing_support::pngBytes({8, 8}, QColor("#2563EB")).toBase64());
}

// The price is passed as a text, as this reply carries it, and the status as 1 or 0, which the
// form's rows later show as "Active" or "Inactive".
Json catalogueAddon(int id, const char *name, const char *nameAr, const char *price, int status) {
    return Json{{"addons_id", id}, {"addons_name", name}, {"addons_name_ar", nameAr}, {"min", 0},
                {"max", 2},        {"price", price},      {"status", status}};
}

} // namespace

// The slots run in the order they are declared and build on one running application, so moving one
// can change what another starts from. The picker test needs an add-on list that nothing has
// loaded yet, and the check of the log has to stay last.
class TestProductScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    // The screen calls this server while it is open, so cleanupTestCase() closes the screen first
    // and then lets the server go.
    std::unique_ptr<FakeBackOffice> m_office;
    testing_support::AppScreen m_screen;
    // Borrowed from InventoryScreens in initTestCase() and not deleted here. It is null until
    // then.
    InventoryController *m_inventory = nullptr;

    // A failed QVERIFY is recorded but returns only from this helper, so the calling test runs on
    // to its next line. The same holds for the other helpers that check something.
    void setForm(const QSize &size, const QString &language) { QVERIFY(m_screen.setForm(size, language)); }
    QString textOf(const char *name) { return m_screen.textOf(QString::fromLatin1(name)); }

    // Finds a row by its product id among the rows now visible. It returns null for a product on
    // another page or one that was deleted, which the delete test relies on. Ask for the row again
    // after a change instead of keeping the pointer, since the list may have replaced the item.
    QQuickItem *rowOf(qint64 id) {
        for (QQuickItem *row : m_screen.visibleItems(QStringLiteral("productRow"))) {
            if (row->property("productId").toLongLong() == id)
                return row;
        }
        return nullptr;
    }

    // The form's route, pushed once over the list; later tests refill the same form.
    void openForm() {
        // Pushing again while the form is on top would stack a second one, and Cancel would then
        // lead back to a form instead of the list.
        if (kit::Navigator::instance().currentRoute() != AppRoutes::addProduct)
            kit::Navigator::instance().push(AppRoutes::addProduct);
        // Called without a product this prepares an empty form for a new one, so what an earlier
        // test typed does not carry over.
        m_inventory->prepareProductForm();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("addEditProductView")));
        QVERIFY(m_screen.settle());
    }

    // Scrolls the form's body so that the item of that name stands at its top, as far as it goes.
    void scrollFormTo(const char *name) {
        // The body's contentItem is the flickable, and the flickable has a contentItem of its own
        // that holds the fields. Positions have to be measured in that inner item.
        auto *flickable =
            m_screen.item(QStringLiteral("productFormBody"))->property("contentItem").value<QQuickItem *>();
        auto *content = flickable->property("contentItem").value<QQuickItem *>();
        // Mapped into the scrolled content, the position does not depend on how far the form is
        // scrolled already.
        const qreal top = m_screen.item(QString::fromLatin1(name))->mapToItem(content, QPointF()).y();
        // The furthest the form can scroll. When the content is shorter than the window the
        // difference is negative, and qMax keeps it at 0 so that the range given to qBound stays
        // valid.
        const qreal most = qMax(0.0, flickable->property("contentHeight").toReal() - flickable->height());
        // Leaves 16 pixels above the item. With 1200 of content in a height of 700 the limit is
        // 500: an item at 300 scrolls to 284, while one at 900 stops at 500 and stands lower in
        // the window.
        flickable->setProperty("contentY", qBound(0.0, top - 16, most));
        QVERIFY(m_screen.settle());
    }

    // The edited product of the screenshots: on offer, with a catalogue row and an empty one.
    void editAddonProduct() {
        // Index 1 is the croissant, the row with an offer. The variedRows() call makes a new list,
        // so the changes below touch only this copy.
        ProductModel edited = variedRows().at(1);
        edited.description = QStringLiteral("Flaky and buttery");
        edited.description_ar = QStringLiteral("هش وبالزبدة");
        edited.product_item_type = QStringLiteral("addon");
        // Comes before the add-ons and the offer price, because it fills the form from the product
        // and the later calls add to that. An add-on product without rows gets one empty row here,
        // so the form ends up with three rows.
        m_inventory->prepareProductForm(edited);
        ProductAddonFormItem::Values oat;
        oat.name = QStringLiteral("Oat Milk");
        oat.nameAr = QStringLiteral("حليب الشوفان");
        oat.price = 0.25;
        oat.max = 2;
        m_inventory->addProductAddonItem(oat);
        m_inventory->addEmptyProductAddonItem();
        m_inventory->setOffer(true);
        m_inventory->offerPriceController()->setText(QStringLiteral("0.750"));
        QVERIFY(m_screen.settle());
    }

    // Storing the plan is not enough for the open form; the controller is also told to load it.
    // Both steps are awaited so that the caller can check the form next. The setting outlasts the
    // test, so those that choose "garments" end by choosing "restaurant".
    void setPlan(const char *plan) {
        testing_support::awaitTask(
            SharedPref::setSharedPreference(QStringLiteral("pos_plan_category"), QString::fromLatin1(plan)));
        testing_support::awaitTask(m_inventory->_loadPosPlanCategory());
    }

    // Scene coordinates make items with different parents comparable. Rectangles have to be taken
    // at the same scroll position to be compared.
    static QRectF sceneRect(QQuickItem *item) { return item->mapRectToScene(item->boundingRect()); }

    // The list shows `rows` as the local table holds them.
    void showRows(const QList<ProductModel> &rows) {
        // Fills the table first and then names the ids to show, because the list reads its rows
        // from the table. The ids keep the order of `rows`, and an empty list gives the screen
        // without products.
        SqlRows stored;
        QList<qint64> ids;
        for (const ProductModel &row : rows) {
            stored.push_back(row.toMap());
            ids.append(row.id);
        }
        // The rows are moved into the table, so `stored` must not be used after this line. The ids
        // were collected separately for that reason.
        testing_support::awaitTask(DatabaseHelper::instance().replaceAllProducts(std::move(stored)));
        testing_support::awaitTask(m_inventory->showProducts(ids));
        QVERIFY(m_screen.settle());
    }

private slots:
    // Sets up in a fixed order: the server and its replies, the addresses in the environment, the
    // services, the window, the rights and at last the list. The application starts loading as
    // soon as the window is up, so its replies have to be in place before that.
    void initTestCase() {
        m_log = std::make_unique<testing_support::LogCapture>();
        m_office = testing_support::startFakeBackOffice();
        // The server offers no products. The rows the tests look at come from showRows(), and a
        // reload during a test therefore empties the list.
        m_office->script("GET", path("productAjax"), Reply::json(Json{{"products", Json::array()}}));
        // These ids and names are what the row and form tests expect: 1 is "Hot Drinks" and 2 is
        // "Bakery". Ids 77 and 99 are used elsewhere because they are not in this list.
        m_office->script("GET", path("categoryAjax"),
                         Reply::json(Json{{"categories",
                                           {Json{{"id", 1}, {"name", "Hot Drinks"}},
                                            Json{{"id", 2}, {"name", "Bakery"}}}}}));
        m_office->script("GET", path("addons"), Reply::json(Json{{"data", Json::array()}}));
        // The answer is the same whatever text is sent, so tests that type a name to be translated
        // expect exactly this word.
        m_office->script("GET", QStringLiteral("/mymemory/get"),
                         Reply::json(Json{{"responseData", {{"translatedText", "حليب"}, {"match", 1}}},
                                          {"responseStatus", 200}}));
        // The addresses are set before the services are created and the window starts, so that
        // requests go to the fake server and not to the real sites.
        qputenv("VALDRIN_WEBSITE_URL", m_office->baseUrl().toUtf8());
        qputenv("VALDRIN_MYMEMORY_URL", (m_office->baseUrl() + "/mymemory").toUtf8());
        qputenv("VALDRIN_LIBRETRANSLATE_URL", (m_office->baseUrl() + "/libre").toUtf8());
        kit::Registry::instance().put(new PermissionService, true);
        kit::Registry::instance().put(new TranslationService, true);
        QVERIFY(m_screen.start());
        // The start-up's sign-in screen clears the session; the rights are given after it.
        QTRY_COMPARE(AppStorage::preferences().boolean("IsLoggedIn"), std::optional<bool>(false));
        // Without these rights the edit and delete buttons that later tests click would not be
        // sure to appear, so the right to edit is checked at once.
        auto *permissions = kit::Registry::instance().find<PermissionService>();
        testing_support::awaitTask(permissions->setAdminAccess(1));
        QVERIFY(permissions->canEditProduct());
        // Replaces the whole stack, which leaves the list as the only route. A form pushed later
        // has the list directly under it, where Cancel must return.
        kit::Navigator::instance().replaceAll(AppRoutes::productListing);
        QTRY_VERIFY(m_screen.shown(QStringLiteral("productListingView")));
        m_inventory = InventoryScreens::controller();
        QVERIFY(m_inventory);
        // Lets the first load finish before init() puts its own rows in, so that a late empty
        // reply does not arrive in the middle of a test.
        QTRY_VERIFY(!m_inventory->isLoading());
    }

    // Runs before each test and before each row of a data-driven one. It does not close the form,
    // so the route may still be the form when a test begins, and openForm() allows for that.
    void init() {
        kit::Notices::instance().reset();
        // Tests count requests from zero, so those of earlier tests must be forgotten. The
        // scripted replies are set apart from this and stay in use by later tests.
        m_office->clearRequests();
        // With 10 a page the 18 rows make two pages, and the four special rows stand on the first,
        // where rowOf() can find them.
        m_inventory->chooseRowsPerPage(10);
        showRows(variedRows());
        setForm({1280, 800}, QStringLiteral("en_US"));
    }

    // The window goes before the server, so no screen is left asking a server that has ended.
    void cleanupTestCase() {
        m_screen.close();
        m_office.reset();
    }

    // The loop runs once, from page 1 to page 2. The 18 rows leave 8 for that page, hence 11-18,
    // and as it is the last page the next button is off.
    void thePageBarFollowsTheForm() {
        for (int page = 1; page < 2; ++page)
            m_inventory->goToNextPage();
        QVERIFY(m_screen.settle());
        // The page is read from the local table before the bar shows it.
        QTRY_COMPARE(textOf("productCountLine"), QStringLiteral("Showing 11-18 of 18 products"));
        QCOMPARE(textOf("productPageText"), QStringLiteral("Page 2 of 2"));
        QVERIFY(!m_screen.item(QStringLiteral("nextPage"))->isEnabled());
        // At a phone's width the same page is written with a slash and the table header is gone.
        // The page itself must survive the resize.
        setForm({360, 690}, QStringLiteral("en_US"));
        QCOMPARE(textOf("productPageText"), QStringLiteral("Page 2 / 2"));
        QVERIFY(!m_screen.shown(QStringLiteral("productTableHeader")));
    }

    // 600 still belongs to the narrow form and 601 is the first wide width, so both sides of the
    // limit are tried.
    void theWideFormStartsAbove600() {
        setForm({601, 800}, QStringLiteral("en_US"));
        QVERIFY(m_screen.shown(QStringLiteral("productTableHeader")));
        setForm({600, 800}, QStringLiteral("en_US"));
        QVERIFY(!m_screen.shown(QStringLiteral("productTableHeader")));
    }

    void theRowsShowTheirProducts() {
        QQuickItem *croissant = rowOf(42);
        QVERIFY(croissant);
        // The empty SKU shows as nothing after the label, while the tea further down, whose SKU is
        // not set, shows the fallback made from its id.
        QCOMPARE(m_screen.textOf(QStringLiteral("productSku"), croissant), QStringLiteral("SKU: "));
        QCOMPARE(m_screen.textOf(QStringLiteral("productCategory"), croissant), QStringLiteral("Hot Drinks"));
        QQuickItem *tea = rowOf(43);
        QCOMPARE(m_screen.textOf(QStringLiteral("productSku"), tea), QStringLiteral("SKU: PROD-43"));
        // Category 99 is not among the scripted ones, so the row falls back to the general name.
        QCOMPARE(m_screen.textOf(QStringLiteral("productCategory"), tea), QStringLiteral("General"));
        // The item for the second title exists but is hidden, so it is fetched and asked for its
        // visibility. The stock quantity on the next line is instead looked for among the visible
        // items and must not be found.
        QVERIFY(!m_screen.item(QStringLiteral("productSecondTitle"), tea)->isVisible());
        QVERIFY(m_screen.visibleItems(QStringLiteral("stockQuantity"), tea).isEmpty());
        QQuickItem *wrap = rowOf(44);
        QQuickItem *zero = m_screen.item(QStringLiteral("stockQuantity"), wrap);
        // A stock of 0 is drawn in red. The colours are compared as values, so a change of shade
        // in the theme fails here.
        QCOMPARE(zero->property("color").value<QColor>(), QColor("#DC2626"));
        QCOMPARE(m_screen.textOf(QStringLiteral("statusChip"), wrap), QStringLiteral("Inactive"));
        // A product without a picture and one whose picture fails to load have different icons.
        // The second appears only after the request has failed, so the next check waits for it.
        QVERIFY(m_screen.item(QStringLiteral("noPictureIcon"), croissant)->isVisible());
        QTRY_VERIFY(m_screen.item(QStringLiteral("brokenPictureIcon"), wrap));
        QVERIFY(m_screen.item(QStringLiteral("editProductButton"), wrap)->isVisible());
    }

    // Takes the rights from the row item itself and not from the permission service, so other rows
    // and later tests keep theirs. The stepper must not depend on either of the two.
    void aRowWithoutItsActionsKeepsTheStepper() {
        QQuickItem *latte = rowOf(41);
        latte->setProperty("canEdit", false);
        latte->setProperty("canDelete", false);
        QVERIFY(m_screen.settle());
        QVERIFY(m_screen.visibleItems(QStringLiteral("editProductButton"), latte).isEmpty());
        QVERIFY(m_screen.visibleItems(QStringLiteral("deleteProductButton"), latte).isEmpty());
        QVERIFY(m_screen.item(QStringLiteral("stockPlus"), latte)->isVisible());
        QCOMPARE(m_screen.textOf(QStringLiteral("stockQuantity"), latte), QStringLiteral("12"));
    }

    // The row starts at 12, so one click has to send 13: the new total and not the step. It is
    // sent as a number although the product holds its quantity as a text.
    void thePlusButtonStepsTheStock() {
        m_office->script("POST", path("update-product-stock"), Reply::json(Json{{"status", true}}));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("stockPlus"), rowOf(41))));
        QTRY_COMPARE(m_office->requests(path("update-product-stock")).size(), 1);
        QCOMPARE(m_office->requests(path("update-product-stock")).at(0).json(),
                 std::optional<Json>(Json{{"product_id", 41}, {"quantity", 13}}));
        // The row is looked up anew on each try, so it does not matter if the list replaces the
        // item while the stock changes.
        QTRY_COMPARE(m_screen.textOf(QStringLiteral("stockQuantity"), rowOf(41)), QStringLiteral("13"));
    }

    // The first address answers 500 and the second one succeeds. The deletion still has to end
    // with its success notice, so a failing DELETE alone must not be reported as a failure.
    void deletingAsksFirst() {
        m_office->script("DELETE", path("product/delete"), Reply::status(500));
        m_office->script("POST", path("delete-product"), Reply::json(Json{{"status", true}}));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("deleteProductButton"), rowOf(43))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("deleteProductMessage")));
        // The question names the product, which shows that the dialog belongs to the row that was
        // clicked.
        QCOMPARE(textOf("deleteProductMessage"),
                 QStringLiteral("Are you sure you want to delete \"Mint Tea\"?"));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("deleteProductConfirm"))));
        // The notice comes only after the server has answered, so the test waits for it before it
        // looks at the rows.
        QTRY_VERIFY(!kit::Notices::instance().shown().empty());
        QCOMPARE(kit::Notices::instance().shown().back().message, QStringLiteral("Product deleted"));
        QVERIFY(m_screen.settle());
        // The row beside it must still be there; otherwise an emptied list would pass the next
        // check as well.
        QVERIFY(rowOf(41));
        QVERIFY(!rowOf(43));
    }

    // The typed text reaches the controller a moment after the keys, so the query is awaited
    // before the count. Of the 18 rows only "Caramel Latte" contains "latte".
    void refreshEmptiesTheSearchField() {
        QQuickItem *field = m_screen.item(QStringLiteral("productSearchField"));
        QVERIFY(m_screen.click(field));
        m_screen.type(QStringLiteral("latte"));
        QTRY_COMPARE(m_inventory->productSearchQuery(), QStringLiteral("latte"));
        QTRY_COMPARE(m_inventory->filteredProductCount(), 1);
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("refreshProductsButton"))));
        QTRY_VERIFY(!m_inventory->isLoading());
        // The field itself is read, because clearing the controller's query alone would leave the
        // old text standing on the screen.
        QCOMPARE(field->property("text").toString(), QString());
    }

    // Supplies a window size and a language per row. The row's name becomes part of each picture's
    // file name, so the pictures do not overwrite each other.
    void screenshots_data() { QuickScreen::addFormsAndLanguages(); }
    void screenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        setForm(size, language);
        QTest::qWait(100);
        QVERIFY(m_screen.shoot(QStringLiteral("product-list-") + tag));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("deleteProductButton"), rowOf(41))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("deleteProductMessage")));
        // The dialog stands on the overlay, yet its English texts follow the page's direction.
        const int aligned = language.startsWith(QLatin1String("ar")) ? Qt::AlignRight : Qt::AlignLeft;
        // The effective alignment is compared because it includes the mirroring for right-to-left
        // pages, which the plain alignment property leaves out.
        for (const char *name : {"deleteProductTitle", "deleteProductMessage"})
            QCOMPARE(m_screen.item(QLatin1String(name))->property("effectiveHorizontalAlignment").toInt(),
                     aligned);
        QTest::qWait(300);
        QVERIFY(m_screen.shoot(QStringLiteral("product-list-delete-") + tag));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("deleteProductCancel"))));
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("deleteProductMessage")));
        // The dialog was cancelled, so the rows are still there and have to be taken away to show
        // the empty list.
        showRows({});
        QVERIFY(m_screen.shown(QStringLiteral("noProductsText")));
        QVERIFY(m_screen.shoot(QStringLiteral("product-list-empty-") + tag));
        // The reply is held back, which keeps the list in its loading state for as long as the
        // picture needs.
        m_office->script("GET", path("productAjax"), Reply::json(Json{{"products", Json::array()}}).held());
        m_inventory->reloadInventory();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("productListLoading")));
        QVERIFY(m_screen.shoot(QStringLiteral("product-list-loading-") + tag));
        // Waits until the request has arrived at the server. Releasing earlier would find nothing
        // to release, and the reply would then be held with no one to let it go.
        QTRY_COMPARE(m_office->heldCount(), 1);
        m_office->releaseAll();
        QTRY_VERIFY(!m_inventory->isLoading());
        // Puts back a reply that is not held, or the next reload in another test would wait
        // without end.
        m_office->script("GET", path("productAjax"), Reply::json(Json{{"products", Json::array()}}));
    }

    // 800 is the last width with the columns one below the other and 801 the first with them side
    // by side. The same two items are moved by the resize, so the pointers taken once stay in use.
    void theFormsColumnsStandSideBySideAbove800() {
        openForm();
        setForm({801, 700}, QStringLiteral("en_US"));
        QQuickItem *left = m_screen.item(QStringLiteral("productFormLeftColumn"));
        QQuickItem *right = m_screen.item(QStringLiteral("productFormRightColumn"));
        QCOMPARE(left->y(), right->y());
        // The 1 pixel of slack here and in the stacked check allows for rounded positions and
        // widths.
        QVERIFY(right->x() > left->x() + left->width() - 1);
        // The columns share the width 7 to 3, about 2.33. The tolerance of 0.2 leaves room for
        // spacing and rounding.
        QVERIFY(qAbs(left->width() / right->width() - 7.0 / 3.0) < 0.2);
        setForm({800, 700}, QStringLiteral("en_US"));
        QVERIFY(right->y() > left->y() + left->height() - 1);
        // A wide but low window must still show Save and Cancel without scrolling.
        setForm({1024, 550}, QStringLiteral("en_US"));
        QVERIFY(m_screen.shown(QStringLiteral("saveProductButton")));
        QVERIFY(m_screen.shown(QStringLiteral("productFormCancel")));
    }

    // Typed or pasted into the form itself, then saved with its own button: the field keeps the text
    // with ASCII digits and point, and the save sends the number or shows the form's notice.
    void theNumberFieldsTakeWhatIsTypedOrPasted_data() {
        // "shown" is the text left in the field. A row expects either a notice or a sent value;
        // when "notice" is filled, "sent" is not looked at.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("sent");
        // The exact wording of the form's notices. A changed text in the form has to be changed
        // here too.
        const QString price = QStringLiteral("Please enter a valid regular price greater than 0.000");
        const QString above = QStringLiteral("A price cannot be above 9,999,999.999.");
        const QString offer = QStringLiteral("Special offer price cannot be negative or empty");
        const QString less = QStringLiteral("Special offer price must be less than regular price");
        const QString whole = QStringLiteral("Please enter the quantity as a whole number of 0 or more.");
        const QString stockAbove = QStringLiteral("A stock quantity cannot be above 2,147,483,647.");
        // One typed text with its outcome in each of the three number fields, since the same text
        // can be fine as a price and wrong as a stock. An empty notice means that the save goes
        // through.
        struct Case {
            const char *typed;
            const char *shown;
            QString priceNotice;
            // Compared with the text in the saved form data, so the format counts: a price of 7
            // goes out as "7.0" but a quantity of 7 as "7".
            const char *priceSent;
            QString offerNotice;
            const char *offerSent;
            QString stockNotice;
            const char *stockSent;
        };
        // "0.0004" comes to 0.000 at three decimals, so it is refused as a price but accepted as
        // an offer and sent as 0.0. "10000000" is above the price limit, is not less than the
        // regular price of 20 when used as an offer, and is a valid stock. The next one, fourteen
        // nines, exceeds the stock limit too. An empty text is refused for both prices but counts
        // as a stock of 0.
        const std::vector<Case> cases{
            {"12,5", "12.5", {}, "12.5", {}, "12.5", whole, ""},
            {"12٫5", "12.5", {}, "12.5", {}, "12.5", whole, ""},
            {"١٢٫٥", "12.5", {}, "12.5", {}, "12.5", whole, ""},
            {"1e309", "1e309", price, "", offer, "", whole, ""},
            {"12.5.3", "12.5.3", price, "", offer, "", whole, ""},
            {"0.0004", "0.0004", price, "", {}, "0.0", whole, ""},
            {"10000000", "10000000", above, "", less, "", {}, "10000000"},
            {"99999999999999", "99999999999999", above, "", less, "", stockAbove, ""},
            {"-1", "-1", price, "", offer, "", whole, ""},
            {"", "", price, "", offer, "", {}, "0"},
            {" 7 ", " 7 ", {}, "7.0", {}, "7.0", {}, "7"},
        };
        // 11 texts, 3 fields and 2 ways of entering make 66 rows. Pasting is tried apart from
        // typing because the text then arrives at once and not key by key.
        for (const bool paste : {false, true}) {
            for (const Case &c : cases) {
                const char *how = paste ? "pasted" : "typed";
                // The name holds the field, the way of entering and the text, which keeps the rows
                // apart and lets a single one be run by name.
                QTest::addRow("price %s \"%s\"", how, c.typed)
                    << "productPriceField" << paste << QString::fromUtf8(c.typed)
                    << QString::fromUtf8(c.shown) << c.priceNotice << QString::fromLatin1(c.priceSent);
                QTest::addRow("offer %s \"%s\"", how, c.typed)
                    << "offerPriceField" << paste << QString::fromUtf8(c.typed) << QString::fromUtf8(c.shown)
                    << c.offerNotice << QString::fromLatin1(c.offerSent);
                QTest::addRow("stock %s \"%s\"", how, c.typed)
                    << "quantityField" << paste << QString::fromUtf8(c.typed) << QString::fromUtf8(c.shown)
                    << c.stockNotice << QString::fromLatin1(c.stockSent);
            }
        }
    }
    void theNumberFieldsTakeWhatIsTypedOrPasted() {
        QFETCH(QString, field);
        QFETCH(bool, paste);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, notice);
        QFETCH(QString, sent);
        m_office->script("POST", path("product/save"), Reply::json(Json{{"status", 200}}));
        openForm();
        // The rest of the form is filled with valid values, so a notice can only come from the
        // field under test. Leaving one out would make each row stop at that earlier check.
        m_inventory->titleController()->setText(QStringLiteral("Latte"));
        m_inventory->titleArController()->setText(QStringLiteral("لاتيه"));
        m_inventory->descriptionController()->setText(QStringLiteral("Hot"));
        m_inventory->descriptionArController()->setText(QStringLiteral("ساخن"));
        // The regular price is 20 so that the offers 12.5 and 7 lie below it. For the rows that
        // test the price itself, this value is replaced further down.
        m_inventory->priceController()->setText(QStringLiteral("20"));
        m_inventory->setSelectedCategoryId(1);
        m_inventory->setProductImagePath(dataAddressOfPicture());
        // The offer and the stock tracking are switched on only for the rows that test them, so
        // that their checks do not get in the way of the others.
        m_inventory->setOffer(field == QLatin1String("offerPriceField"));
        m_inventory->chooseQuantityTracked(field == QLatin1String("quantityField"));
        m_inventory->quantityController()->setText(QStringLiteral("3"));
        QVERIFY(m_screen.settle());
        // The field has to lie inside the window before it can be clicked and typed into.
        scrollFormTo(field.toLatin1().constData());
        QQuickItem *input = m_screen.item(field);
        QVERIFY(m_screen.enter(input, typed, paste));
        // Checked at the field and again at the controller's holder below, since the save reads
        // the form through the controller and the two could drift apart.
        QCOMPARE(input->property("text").toString(), shown);
        TextHolder *holder = field == QLatin1String("productPriceField") ? m_inventory->priceController()
                             : field == QLatin1String("offerPriceField") ? m_inventory->offerPriceController()
                                                                         : m_inventory->quantityController();
        QCOMPARE(holder->text(), shown);
        // Clears what the form may have said while text was entered, so the first notice
        // afterwards is the one from the save.
        kit::Notices::instance().reset();

        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("saveProductButton"))));

        if (!notice.isEmpty()) {
            QTRY_VERIFY(!kit::Notices::instance().shown().empty());
            QCOMPARE(kit::Notices::instance().shown().front().message, notice);
            // A refused value must not reach the server at all, so an error shown after a request
            // would fail here.
            QVERIFY(m_office->requests(path("product/save")).isEmpty());
            return;
        }
        QTRY_COMPARE(m_office->requests(path("product/save")).size(), 1);
        const char *key = field == QLatin1String("productPriceField") ? "price"
                          : field == QLatin1String("offerPriceField") ? "offer_price"
                                                                      : "quantity";
        // Starts from a text the form cannot send, so that a field missing from the request is
        // told apart from one sent empty.
        QString value = QStringLiteral("<absent>");
        for (const auto &[name, text] : m_office->lastRequest(path("product/save"))->formFields()) {
            if (name == QLatin1String(key))
                value = text;
        }
        QCOMPARE(value, sent);
        // Waits for the save to end, so that the next row does not click Save while this one is
        // still under way.
        QTRY_VERIFY(!m_inventory->isSaving());
    }

    // Choosing "no" must do both: set the 9 back to 0 and lock the field, so an old quantity
    // cannot remain in the form unseen.
    void noStockDisablesTheQuantity() {
        openForm();
        m_inventory->chooseQuantityTracked(true);
        m_inventory->quantityController()->setText(QStringLiteral("9"));
        QVERIFY(m_screen.settle());
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("quantityNo"))));
        QTRY_COMPARE(m_screen.item(QStringLiteral("quantityField"))->property("text").toString(),
                     QStringLiteral("0"));
        QVERIFY(!m_screen.item(QStringLiteral("quantityField"))->isEnabled());
    }

    void removingARowRenumbersTheNarrowRows() {
        openForm();
        setForm({360, 690}, QStringLiteral("en_US"));
        // Choosing this type gives the form its first row by itself, which is why two added rows
        // make three.
        m_inventory->chooseProductType(QStringLiteral("Addon"));
        m_inventory->addEmptyProductAddonItem();
        m_inventory->addEmptyProductAddonItem();
        QVERIFY(m_screen.settle());
        QCOMPARE(m_screen.visibleItems(QStringLiteral("addonRowHeading")).size(), 3);
        // Names the last row so that it can be followed: when the first is removed it must move
        // from position 2 to position 1 with its text.
        m_inventory->productAddonItems()->items().at(2)->nameController()->setText(QStringLiteral("Third"));
        // The narrow row's close button, below the fold of the phone's window.
        QVERIFY(QMetaObject::invokeMethod(m_screen.visibleItems(QStringLiteral("addonRowClose")).at(0),
                                          "clicked"));
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("addonRowHeading")).size(), 2);
        // The headings are read after the removal and must count from 1 again, not keep the old 2
        // and 3.
        QStringList headings;
        for (QQuickItem *heading : m_screen.visibleItems(QStringLiteral("addonRowHeading")))
            headings.append(heading->property("text").toString());
        QCOMPARE(headings, QStringList({"Addon Sr. No. 1", "Addon Sr. No. 2"}));
        QCOMPARE(m_screen.visibleItems(QStringLiteral("addonNameField")).at(1)->property("text").toString(),
                 QStringLiteral("Third"));
        // The stacked rows of a phone offer no translation, in contrast to the wider rows.
        QVERIFY(m_screen.visibleItems(QStringLiteral("addonTranslate")).isEmpty());
    }

    void arabicNamesStandAtTheRightInBothLanguages_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en_US");
        QTest::newRow("ar") << QStringLiteral("ar_SA");
    }
    // The page's direction differs between the two rows of data, but fields meant for Arabic text
    // must stay at the right in both.
    void arabicNamesStandAtTheRightInBothLanguages() {
        QFETCH(QString, language);
        openForm();
        setForm({1280, 800}, language);
        editAddonProduct();
        for (const char *name : {"productNameArField", "productDescriptionArField"})
            QCOMPARE(m_screen.item(QLatin1String(name))->property("effectiveHorizontalAlignment").toInt(),
                     int(Qt::AlignRight));
        const QList<QQuickItem *> rowNames = m_screen.visibleItems(QStringLiteral("addonNameArField"));
        // The catalogue row, the empty one, and the one an add-on product without rows is given.
        QCOMPARE(rowNames.size(), 3);
        // Each row is checked, the empty ones too, so the alignment cannot depend on Arabic text
        // already being in the field.
        for (QQuickItem *field : rowNames)
            QCOMPARE(field->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
        // The English labels follow the page, also where they fill their line.
        const int labels = language.startsWith(QLatin1String("ar")) ? Qt::AlignRight : Qt::AlignLeft;
        for (QQuickItem *label : m_screen.visibleItems(QStringLiteral("addonArabicNameLabel")))
            QCOMPARE(label->property("effectiveHorizontalAlignment").toInt(), labels);
    }

    void theOfferFieldKeepsInsideItsPanel_data() { QuickScreen::addFormsAndLanguages(); }
    // Both rectangles are taken without scrolling in between, so they can be compared directly.
    // The message lists the left and right edges, which show on what side the field sticks out.
    void theOfferFieldKeepsInsideItsPanel() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        openForm();
        setForm(size, language);
        editAddonProduct();
        const QRectF panel = sceneRect(m_screen.item(QStringLiteral("offerPanel")));
        const QRectF field = sceneRect(m_screen.item(QStringLiteral("offerPriceField")));
        QVERIFY2(panel.contains(field), qPrintable(QStringLiteral("panel %1..%2, field %3..%4")
                                                       .arg(panel.left())
                                                       .arg(panel.right())
                                                       .arg(field.left())
                                                       .arg(field.right())));
        // The panel must also lie within the window's width. The height of 1e6 leaves the lower
        // end open, since the form may be longer than the window.
        QVERIFY(QRectF(0, 0, size.width(), 1e6).contains(panel));
    }

    // The picker's own bytes are shown as they are; a data address that does not decode goes to the
    // website and ends as the no-image picture.
    void thePreviewShowsPickedBytesAndFallsBackOnBadOnes() {
        openForm();
        m_inventory->setProductImagePath(dataAddressOfPicture());
        // A status of 1 is Ready in Qt Quick's Image, so the bytes were really decoded and not
        // merely accepted as an address.
        QTRY_COMPARE(m_screen.item(QStringLiteral("ownPicturePreview"))->property("status").toInt(), 1);
        QVERIFY(m_screen.shown(QStringLiteral("ownPicturePreview")));
        // Two items can show the picture: one for the user's own data and files, the other for
        // pictures from the website. Only one of them may be visible at a time.
        QVERIFY(!m_screen.shown(QStringLiteral("picturePreview")));
        QVERIFY(m_screen.shown(QStringLiteral("cropPicture")));

        // The folder lives until the end of the test, so the file is still there while the preview
        // loads it.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("picked.png"));
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(file));
        m_inventory->setProductImagePath(file);
        // Waits for the new address before the status, because the status may still be 1 from the
        // picture shown before.
        QTRY_COMPARE(m_screen.item(QStringLiteral("ownPicturePreview"))->property("source").toUrl(),
                     QUrl::fromLocalFile(file));
        QTRY_COMPARE(m_screen.item(QStringLiteral("ownPicturePreview"))->property("status").toInt(), 1);

        // The payload cannot be decoded, so the text is treated as a path on the website. No reply
        // is scripted for it, and the network preview ends with its fallback. The warning this
        // causes is allowed for in noQmlWarnings() by the text "not-base64".
        m_inventory->setProductImagePath(QStringLiteral("data:image/png;base64,@@not-base64@@"));
        QQuickItem *network = m_screen.item(QStringLiteral("picturePreview"));
        QTRY_VERIFY(network->isVisible());
        QVERIFY(network->property("imageUrl").toString().startsWith(m_office->baseUrl()));
        QTRY_COMPARE(network->property("shown").toString(), QStringLiteral("fallback"));

        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("removePicture"))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("choosePicture")));
        QVERIFY(!m_screen.shown(QStringLiteral("cropPicture")));
        // After removal the path may be unset or empty, and both count as no picture.
        QCOMPARE(m_inventory->productImagePath().value_or(QString()), QString());
    }

    // A choice shows its prompt when the form holds a value that is not among its entries, but the
    // controller keeps that value. Merely displaying the form must not change the product.
    void theChoicesShowOnlyValuesTheyHold() {
        openForm();
        QQuickItem *category = m_screen.item(QStringLiteral("productCategoryChoice"));
        m_inventory->setSelectedCategoryId(77);
        QVERIFY(m_screen.settle());
        QCOMPARE(category->property("displayText").toString(), QStringLiteral("Select a category"));
        QCOMPARE(m_inventory->selectedCategoryId(), std::optional<qint64>(77));
        m_inventory->setSelectedCategoryId(2);
        QTRY_COMPARE(category->property("displayText").toString(), QStringLiteral("Bakery"));

        QVERIFY(!m_screen.shown(QStringLiteral("productBrandChoice")));
        setPlan("garments");
        QTRY_VERIFY(m_screen.shown(QStringLiteral("productBrandChoice")));
        QQuickItem *brand = m_screen.item(QStringLiteral("productBrandChoice"));
        // The entries are matched with their case, so "generic" is not the entry "Generic" and the
        // prompt stays.
        m_inventory->setSelectedBrand(QStringLiteral("generic"));
        QTRY_COMPARE(brand->property("displayText").toString(), QStringLiteral("Select brand"));
        QCOMPARE(m_inventory->selectedBrand(), QStringLiteral("generic"));
        m_inventory->setSelectedBrand(QStringLiteral("Generic"));
        QTRY_COMPARE(brand->property("displayText").toString(), QStringLiteral("Generic"));
        // Puts the plan back, because it is kept in the preferences and would otherwise show the
        // brand choice in later tests.
        setPlan("restaurant");
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("productBrandChoice")));
    }

    // The form made after the list's edit button prepared it, as that button does: it shows the
    // product's own category and type, and saving it unchanged sends them.
    void editingShowsTheProductsCategoryAndType_data() { QuickScreen::addFormsAndLanguages(); }
    void editingShowsTheProductsCategoryAndType() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        // A form left open by an earlier test is closed first. This test needs a form created
        // after the product was prepared, where the choices must pick up values that are already
        // set.
        if (kit::Navigator::instance().currentRoute() == AppRoutes::addProduct)
            kit::Navigator::instance().pop();
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("addEditProductView")));
        ProductModel cappuccino = product(60, "Cappuccino", "كابتشينو", 1.5);
        cappuccino.description = QStringLiteral("Espresso and foam");
        cappuccino.description_ar = QStringLiteral("إسبريسو ورغوة");
        cappuccino.image = QStringLiteral("uploads/cappuccino.png");
        // The picture gets a real reply, so that loading it leaves no warning in the log that
        // noQmlWarnings() checks at the end.
        m_office->script("GET", "/uploads/cappuccino.png",
                         Reply::text(testing_support::pngBytes({8, 8}, QColor("#92400E")), "image/png"));
        // Stored as "simple" although the product has an add-on below. The form has to go by the
        // add-ons: it shows the type "Addon" and sends "addon" when saved.
        cappuccino.product_item_type = QStringLiteral("simple");
        AddonModel shot;
        shot.id = 5;
        shot.title = QStringLiteral("Extra shot");
        shot.title_ar = QStringLiteral("جرعة إضافية");
        shot.price = 0.25;
        shot.max = 2;
        cappuccino.addons = {shot};
        // editProduct() is given only the id, so the product has to be in the list and its table
        // beforehand.
        showRows({cappuccino});
        setForm(size, language);

        // Prepared before the route is pushed, which is the order this test is about; the other
        // tests push first and fill the form afterwards.
        m_inventory->editProduct(60);
        kit::Navigator::instance().push(AppRoutes::addProduct);
        QTRY_VERIFY(m_screen.shown(QStringLiteral("addEditProductView")));
        QVERIFY(m_screen.settle());
        QCOMPARE(m_screen.item(QStringLiteral("productCategoryChoice"))->property("displayText").toString(),
                 QStringLiteral("Hot Drinks"));
        QCOMPARE(m_screen.item(QStringLiteral("productTypeChoice"))->property("displayText").toString(),
                 QStringLiteral("Addon"));
        QVERIFY(m_screen.shown(QStringLiteral("addonsCard")));
        scrollFormTo("productTypeChoice");
        QVERIFY(m_screen.shoot(QStringLiteral("product-form-edit-cappuccino-") +
                               QLatin1String(QTest::currentDataTag())));

        m_office->script("POST", path("product/save"), Reply::json(Json{{"status", 200}}));
        m_inventory->saveProductForm();
        QTRY_COMPARE(m_office->requests(path("product/save")).size(), 1);
        // Collects the two fields in the order the request carries them, so a changed order or a
        // field sent twice also fails the comparison.
        QStringList sent;
        for (const auto &[name, text] : m_office->lastRequest(path("product/save"))->formFields()) {
            if (name == QLatin1String("category_id") || name == QLatin1String("product_item_type"))
                sent.append(name + "=" + text);
        }
        QCOMPARE(sent, QStringList({"category_id=1", "product_item_type=addon"}));
        QTRY_VERIFY(!m_inventory->isSaving());
    }

    // A check that fails at Save shows its notice clear of the header's menu, Cancel and Save.
    // A tablet held sideways leaves the centred notice no room between the title and the buttons.
    void aFailedCheckKeepsClearOfTheHeader_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("wide-en") << QSize(1280, 800) << QStringLiteral("en_US");
        QTest::newRow("wide-ar") << QSize(1280, 800) << QStringLiteral("ar_SA");
        QTest::newRow("tablet-en") << QSize(1024, 768) << QStringLiteral("en_US");
        QTest::newRow("tablet-ar") << QSize(1024, 768) << QStringLiteral("ar_SA");
    }
    void aFailedCheckKeepsClearOfTheHeader() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        openForm();
        setForm(size, language);
        // The form is empty, so saving stops at its first check, the English name.
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("saveProductButton"))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("noticeBar")));
        QCOMPARE(kit::Notices::instance().message(), QStringLiteral("Please enter English product name"));
        // The notice is measured after the screen has come to rest, since a position taken while
        // it still moves would say nothing.
        QVERIFY(m_screen.settle());
        const QRectF notice = QuickScreen::sceneBox(m_screen.item(QStringLiteral("noticeBar")));
        // The name of the item is given as the failure message, which tells what part of the
        // header the notice covers.
        for (const char *name : {"productFormMenu", "productFormCancel", "saveProductButton"})
            QVERIFY2(!notice.intersects(QuickScreen::sceneBox(m_screen.item(QLatin1String(name)))), name);
        QVERIFY(
            m_screen.shoot(QStringLiteral("product-form-notice-") + QLatin1String(QTest::currentDataTag())));
        kit::Notices::instance().reset();
    }

    void insideTheDashboardCancelAsksForTheList() {
        openForm();
        QQuickItem *form = m_screen.item(QStringLiteral("addEditProductView"));
        // The signal is named by text because the form is reached only as a QQuickItem, whose C++
        // type does not declare it.
        QSignalSpy navigated(form, SIGNAL(navigate(int)));
        // Embedded, the form is part of another page and must not close a route. Cancel only emits
        // the signal once, and the route stays where it was.
        form->setProperty("embedded", true);
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("productFormCancel"))));
        QCOMPARE(navigated.size(), 1);
        QCOMPARE(navigated.front().front().toInt(), 6);
        QCOMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::addProduct);
        // The form stays open for the tests after this one, which need Cancel to close the route
        // again.
        form->setProperty("embedded", false);
    }

    // The picker opens at once over an empty list, which it loads once without filters; a chosen
    // entry becomes a row and says so.
    void thePickerLoadsOnceAndAddsTheChosenAddon() {
        openForm();
        // A precondition: the picker loads only while nothing has been loaded, so a test that
        // opens it earlier would break this one.
        QVERIFY(m_inventory->addons()->rowCount() == 0);
        m_inventory->chooseProductType(QStringLiteral("Addon"));
        // Removes the row that came with the type, so the count below covers only the rows added
        // from the picker.
        m_inventory->removeProductAddonItem(0);
        m_office->script(
            "GET", path("addons"),
            Reply::json(Json{{"data", Json::array({catalogueAddon(7, "Oat Milk", "حليب الشوفان", "0.250", 1),
                                                   catalogueAddon(8, "Honey", "عسل", "0.5", 0)})}})
                .held());
        QVERIFY(m_screen.settle());
        scrollFormTo("addonsCard");
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("selectExistingAddon"))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("addonPickerTitle")));
        // The reply is held, so the picker is caught while it loads: it must already be open and
        // show that it is waiting.
        QVERIFY(m_inventory->isLoadingAddons());
        QVERIFY(m_screen.shown(QStringLiteral("addonPickerLoading")));
        QTRY_COMPARE(m_office->heldCount(), 1);
        m_office->releaseAll();
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("addonPickerRow")).size(), 2);
        const auto asked = m_office->requests(path("addons"));
        QCOMPARE(asked.size(), 1);
        // The empty query shows that the list was asked for without a filter. Searching below
        // works on the loaded entries and sends nothing.
        QCOMPARE(asked.front().query.toString(), QString());

        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("addonPickerSearch"))));
        // Blanks alone do not filter. They stay in the field, so the next input makes the text "
        // HON", which must still find "Honey": blanks are cut and case is ignored.
        m_screen.type(QStringLiteral("  "));
        QVERIFY(m_screen.settle());
        QCOMPARE(m_screen.visibleItems(QStringLiteral("addonPickerRow")).size(), 2);
        m_screen.type(QStringLiteral("HON"));
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("addonPickerRow")).size(), 1);
        QVERIFY(m_screen.click(m_screen.visibleItems(QStringLiteral("addonPickerRow")).front()));
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("addonPickerTitle")));
        QCOMPARE(m_inventory->productAddonItems()->rowCount(), 1);
        // Honey was delivered with status 0, which its row must carry over as "Inactive" and not
        // start as active.
        QCOMPARE(m_inventory->productAddonItems()->items().at(0)->status(), QStringLiteral("Inactive"));

        // Opened again: the list as loaded, no second load, an empty search.
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("selectExistingAddon"))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("addonPickerTitle")));
        // The search was left at "  HON" when the picker closed, so an empty field shows that it
        // was reset and the list below is whole again.
        QCOMPARE(m_screen.textOf(QStringLiteral("addonPickerSearch")), QString());
        QCOMPARE(m_screen.visibleItems(QStringLiteral("addonPickerRow")).size(), 2);
        QCOMPARE(m_office->requests(path("addons")).size(), 1);
        QVERIFY(m_screen.click(m_screen.visibleItems(QStringLiteral("addonPickerRow")).front()));
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("addonPickerTitle")));
        // A reference into the list of notices, so nothing may add or clear notices until the last
        // check on it.
        const kit::Notice &notice = kit::Notices::instance().shown().back();
        QCOMPARE(notice.title, QStringLiteral("Addon Added"));
        QCOMPARE(notice.message, QStringLiteral("Added \"Oat Milk\" to product addons"));
        QCOMPARE(notice.durationMs, 2000);
        // The new row goes to the end, so Oat Milk, with status 1, stands at index 1 behind Honey.
        QCOMPARE(m_inventory->productAddonItems()->items().at(1)->status(), QStringLiteral("Active"));
        QCOMPARE(m_screen.visibleItems(QStringLiteral("productAddonRow")).size(), 2);
    }

    // Typing a row's English name translates it into the Arabic one in the wider rows only.
    void onlyTheWiderRowsTranslateTheTypedName() {
        openForm();
        m_inventory->chooseProductType(QStringLiteral("Addon"));
        // The same row is used for both widths. Resizing changes how it is drawn, not the form
        // item behind it.
        ProductAddonFormItem *row = m_inventory->productAddonItems()->items().at(0);
        // The narrow width goes first, while the Arabic name is still empty. In the other order
        // the translation from the wide row would already be there and the check for an empty name
        // would fail.
        for (const bool wide : {false, true}) {
            setForm(wide ? QSize(1280, 800) : QSize(360, 690), QStringLiteral("en_US"));
            // Emptied so that the typed text is the whole name, and the requests are cleared after
            // it so that only those caused by typing are counted.
            row->nameController()->setText(QString());
            m_office->clearRequests();
            scrollFormTo("addonsCard");
            QQuickItem *name = m_screen.visibleItems(QStringLiteral("addonNameField")).at(0);
            QVERIFY(m_screen.click(name));
            // Keys go to the item with focus, so typing before the click has taken effect would
            // lose the first letters.
            QTRY_VERIFY(name->hasActiveFocus());
            m_screen.type(QStringLiteral("Milk"));
            QCOMPARE(row->nameController()->text(), QStringLiteral("Milk"));
            if (wide) {
                QTRY_COMPARE(row->nameArController()->text(), QStringLiteral("حليب"));
            } else {
                // There is no event to wait for when nothing is supposed to happen. The pause
                // keeps the event loop running, so a delayed request would have time to show up
                // and fail the next line.
                QTest::qWait(900);
                QVERIFY(m_office->requests(QStringLiteral("/mymemory/get")).isEmpty());
                QCOMPARE(row->nameArController()->text(), QString());
            }
        }
    }

    // "Translate to Arabic" under the description when neither translation service answers.
    void theDescriptionsTranslationSaysWhenNothingCameBack_data() { QuickScreen::addFormsAndLanguages(); }
    void theDescriptionsTranslationSaysWhenNothingCameBack() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        openForm();
        setForm(size, language);
        m_inventory->descriptionController()->setText(QStringLiteral("Rose petals steeped in black tea"));
        // Queues an error for the first service in front of its usual reply. Nothing in this class
        // scripts an answer for the second service, so no translation arrives.
        m_office->enqueue("GET", QStringLiteral("/mymemory/get"),
                          Reply::text("down for maintenance", "text/plain", 503));
        scrollFormTo("productDescriptionField");
        // The description's link is the last one above its Arabic field.
        const qreal arabicTop =
            m_screen.item(QStringLiteral("productDescriptionArField"))->mapToScene({}).y();
        // Several links share one name, so the right one is found by position. With links at 200,
        // 480 and 760 and the Arabic field at 500, the loop keeps 200, moves on to 480 and skips
        // 760.
        QQuickItem *link = nullptr;
        for (QQuickItem *candidate : m_screen.visibleItems(QStringLiteral("translateLink"))) {
            const qreal top = candidate->mapToScene({}).y();
            if (top < arabicTop && (!link || top > link->mapToScene({}).y()))
                link = candidate;
        }
        QVERIFY(link);
        QVERIFY(m_screen.click(link));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("noticeMessage")));
        QCOMPARE(
            m_screen.item(QStringLiteral("noticeMessage"))->property("text").toString(),
            QStringLiteral("No Arabic translation came back. Try again, or type the Arabic text yourself."));
        // The failure must leave the Arabic field empty, without an error text or the English text
        // in it.
        QCOMPARE(m_inventory->descriptionArController()->text(), QString());
        QVERIFY(m_screen.shoot(QStringLiteral("product-form-translation-failed-") +
                               QString::fromLatin1(QTest::currentDataTag())));
        kit::Notices::instance().reset();
    }

    void formScreenshots_data() { QuickScreen::addFormsAndLanguages(); }
    // Takes the form through its states in one go, each step building on the one before, so the
    // order decides what the later pictures contain.
    void formScreenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        openForm();
        setForm(size, language);
        QTest::qWait(100);
        QVERIFY(m_screen.shoot(QStringLiteral("product-form-new-") + tag));

        editAddonProduct();
        QVERIFY(m_screen.shoot(QStringLiteral("product-form-edited-") + tag));
        scrollFormTo("offerPanel");
        QVERIFY(m_screen.shoot(QStringLiteral("product-form-edited-offer-") + tag));
        scrollFormTo("addonsCard");
        QVERIFY(m_screen.shoot(QStringLiteral("product-form-addons-") + tag));

        m_inventory->setProductImagePath(dataAddressOfPicture());
        m_inventory->setSelectedBrand(QStringLiteral("Valdrin"));
        // The brand choice appears only with this plan, so the picture waits for it. The plan is
        // set back right after the picture.
        setPlan("garments");
        QTRY_VERIFY(m_screen.shown(QStringLiteral("productBrandChoice")));
        scrollFormTo("productFormRightColumn");
        QVERIFY(m_screen.shoot(QStringLiteral("product-form-garment-") + tag));
        setPlan("restaurant");

        scrollFormTo("addonsCard");
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("selectExistingAddon"))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("addonPickerTitle")));
        QTest::qWait(200);
        QVERIFY(m_screen.shoot(QStringLiteral("product-addon-picker-") + tag));
        // The picker is closed again, because an open one would lie over the form when the next
        // size or language starts.
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("addonPickerClose"))));
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("addonPickerTitle")));
    }

    // Rows one line wide, on two lines and stacked, by the width each form leaves them.
    void theAddonRowsTakeTheirWidthsBand_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("band");
        // The bands count from 0 for one line to 2 for stacked. A window of 1024 gives band 1
        // although it is wider than the 700 limit, because the row's own width decides and not the
        // window's.
        QTest::newRow("wide-en") << QSize(1280, 800) << QStringLiteral("en_US") << 0;
        QTest::newRow("wide-ar") << QSize(1280, 800) << QStringLiteral("ar_SA") << 0;
        QTest::newRow("medium-en") << QSize(1024, 768) << QStringLiteral("en_US") << 1;
        QTest::newRow("medium-ar") << QSize(1024, 768) << QStringLiteral("ar_SA") << 1;
        QTest::newRow("phone-en") << QSize(360, 690) << QStringLiteral("en_US") << 2;
        QTest::newRow("phone-ar") << QSize(360, 690) << QStringLiteral("ar_SA") << 2;
    }
    void theAddonRowsTakeTheirWidthsBand() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(int, band);
        openForm();
        setForm(size, language);
        editAddonProduct();
        const QList<QQuickItem *> rows = m_screen.visibleItems(QStringLiteral("productAddonRow"));
        // One row comes with the prepared product and two are added by editAddonProduct().
        QCOMPARE(rows.size(), 3);
        for (QQuickItem *row : rows)
            QCOMPARE(row->property("band").toInt(), band);
        // The numbered heading belongs to the stacked rows only, while the remove button and the
        // translation link below belong to the two wider bands. Each of the three is therefore
        // counted as all or none.
        QCOMPARE(m_screen.visibleItems(QStringLiteral("addonRowHeading")).size(), band == 2 ? 3 : 0);
        QCOMPARE(m_screen.visibleItems(QStringLiteral("addonRowRemove")).size(), band == 2 ? 0 : 3);
        QCOMPARE(m_screen.visibleItems(QStringLiteral("addonTranslate")).size(), band == 2 ? 0 : 3);
        // The card and its content are measured before the form is scrolled, so that their
        // rectangles refer to the same position.
        const QRectF card = sceneRect(m_screen.item(QStringLiteral("addonsCard")));
        QVERIFY(card.contains(sceneRect(m_screen.item(QStringLiteral("addonsCardNote")))));
        for (QQuickItem *row : rows)
            QVERIFY(card.contains(sceneRect(row)));
        scrollFormTo("addonsCard");
        QVERIFY(m_screen.shoot(QStringLiteral("product-form-addon-rows-") +
                               QLatin1String(QTest::currentDataTag())));
    }

    // Opened on its own route, the form goes back to the list, in contrast to the embedded form,
    // which only emits a signal.
    void cancelClosesTheRoute() {
        openForm();
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("productFormCancel"))));
        QTRY_COMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::productListing);
    }

    // Declared last so that the log covers the whole run. A warning reported here may come from
    // any test before it, so the printed lines are the way to find its origin.
    void noQmlWarnings() {
        // The one picture made to fail is expected to say so.
        QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        // Only the two pictures that fail on purpose are left out: the missing one of the Chicken
        // Wrap row and the data address that does not decode. Filtering by those texts keeps other
        // picture warnings in.
        warnings.removeIf([](const QString &line) {
            return line.contains(QLatin1String("missing.png")) || line.contains(QLatin1String("not-base64"));
        });
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

// Unlike the tests of the plain rules, these need a full GUI application, since they open a window
// and send it clicks and keys.
QTEST_MAIN(TestProductScreens)
#include "test_product_screens.moc"
