#include "core/platform/storage/app_storage.h"
#include "core/services/permission_service.h"
#include "core/utils/app_routes.h"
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
#include "support/test_support.h"

#include <QQuickItem>
#include <QtTest>

using Json = FakeBackOffice::Json;
using Reply = FakeBackOffice::Reply;
using testing_support::QuickScreen;

namespace {

QString path(const char *endpoint) {
    return QStringLiteral("/pos/api/mobile/") + QLatin1String(endpoint);
}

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
    croissant.sku_no = QString();
    rows.append(croissant);
    ProductModel tea = product(43, "Mint Tea", "Mint Tea", 0.5);
    tea.product_qty_type = std::nullopt;
    tea.category_id = 99;
    rows.append(tea);
    ProductModel wrap = product(44, "Chicken Wrap", "راب دجاج", 2.5);
    wrap.quantity = QStringLiteral("0");
    wrap.is_active = QString();
    wrap.image = QStringLiteral("uploads/missing.png");
    rows.append(wrap);
    for (int id = 45; id <= 58; ++id)
        rows.append(product(id, "Item", "صنف", 1.0 + id / 10.0));
    return rows;
}

} // namespace

class TestProductScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    std::unique_ptr<FakeBackOffice> m_office;
    testing_support::AppScreen m_screen;
    InventoryController *m_inventory = nullptr;

    void setForm(const QSize &size, const QString &language) { QVERIFY(m_screen.setForm(size, language)); }
    QString textOf(const char *name) { return m_screen.textOf(QString::fromLatin1(name)); }

    QQuickItem *rowOf(qint64 id) {
        for (QQuickItem *row : m_screen.visibleItems(QStringLiteral("productRow"))) {
            if (row->property("productId").toLongLong() == id)
                return row;
        }
        return nullptr;
    }

    // The form's route, pushed once over the list; later tests refill the same form.
    void openForm() {
        if (kit::Navigator::instance().currentRoute() != AppRoutes::addProduct)
            kit::Navigator::instance().push(AppRoutes::addProduct);
        m_inventory->prepareProductForm();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("addEditProductView")));
        QVERIFY(m_screen.settle());
    }

    void showRows(QList<ProductModel> rows) {
        m_inventory->products()->setItems(std::move(rows));
        QVERIFY(m_screen.settle());
    }

private slots:
    void initTestCase() {
        m_log = std::make_unique<testing_support::LogCapture>();
        m_office = testing_support::startFakeBackOffice();
        m_office->script("GET", path("productAjax"), Reply::json(Json{{"products", Json::array()}}));
        m_office->script("GET", path("categoryAjax"),
                         Reply::json(Json{{"categories",
                                           {Json{{"id", 1}, {"name", "Hot Drinks"}},
                                            Json{{"id", 2}, {"name", "Bakery"}}}}}));
        m_office->script("GET", path("addons"), Reply::json(Json{{"data", Json::array()}}));
        qputenv("VALDRIN_WEBSITE_URL", m_office->baseUrl().toUtf8());
        kit::Registry::instance().put(new PermissionService, true);
        QVERIFY(m_screen.start());
        // The start-up's sign-in screen clears the session; the rights are given after it.
        QTRY_COMPARE(AppStorage::preferences().boolean("IsLoggedIn"), std::optional<bool>(false));
        auto *permissions = kit::Registry::instance().find<PermissionService>();
        testing_support::awaitTask(permissions->setAdminAccess(1));
        QVERIFY(permissions->canEditProduct());
        kit::Navigator::instance().replaceAll(AppRoutes::productListing);
        QTRY_VERIFY(m_screen.shown(QStringLiteral("productListingView")));
        m_inventory = InventoryScreens::controller();
        QVERIFY(m_inventory);
        QTRY_VERIFY(!m_inventory->isLoading());
    }

    void init() {
        kit::Notices::instance().reset();
        m_office->clearRequests();
        m_inventory->chooseRowsPerPage(10);
        showRows(variedRows());
        setForm({1280, 800}, QStringLiteral("en_US"));
    }

    void cleanupTestCase() {
        m_screen.close();
        m_office.reset();
    }

    void thePageBarFollowsTheForm() {
        for (int page = 1; page < 2; ++page)
            m_inventory->goToNextPage();
        QVERIFY(m_screen.settle());
        QCOMPARE(textOf("productCountLine"), QStringLiteral("Showing 11-18 of 18 products"));
        QCOMPARE(textOf("productPageText"), QStringLiteral("Page 2 of 2"));
        QVERIFY(!m_screen.item(QStringLiteral("nextPage"))->isEnabled());
        setForm({360, 690}, QStringLiteral("en_US"));
        QCOMPARE(textOf("productPageText"), QStringLiteral("Page 2 / 2"));
        QVERIFY(!m_screen.shown(QStringLiteral("productTableHeader")));
    }

    void theWideFormStartsAbove600() {
        setForm({601, 800}, QStringLiteral("en_US"));
        QVERIFY(m_screen.shown(QStringLiteral("productTableHeader")));
        setForm({600, 800}, QStringLiteral("en_US"));
        QVERIFY(!m_screen.shown(QStringLiteral("productTableHeader")));
    }

    void theRowsShowTheirProducts() {
        QQuickItem *croissant = rowOf(42);
        QVERIFY(croissant);
        QCOMPARE(m_screen.textOf(QStringLiteral("productSku"), croissant), QStringLiteral("SKU: "));
        QCOMPARE(m_screen.textOf(QStringLiteral("productCategory"), croissant), QStringLiteral("Hot Drinks"));
        QQuickItem *tea = rowOf(43);
        QCOMPARE(m_screen.textOf(QStringLiteral("productSku"), tea), QStringLiteral("SKU: PROD-43"));
        QCOMPARE(m_screen.textOf(QStringLiteral("productCategory"), tea), QStringLiteral("General"));
        QVERIFY(!m_screen.item(QStringLiteral("productSecondTitle"), tea)->isVisible());
        QVERIFY(m_screen.visibleItems(QStringLiteral("stockQuantity"), tea).isEmpty());
        QQuickItem *wrap = rowOf(44);
        QQuickItem *zero = m_screen.item(QStringLiteral("stockQuantity"), wrap);
        QCOMPARE(zero->property("color").value<QColor>(), QColor("#DC2626"));
        QCOMPARE(m_screen.textOf(QStringLiteral("statusChip"), wrap), QStringLiteral("Inactive"));
        QVERIFY(m_screen.item(QStringLiteral("noPictureIcon"), croissant)->isVisible());
        QTRY_VERIFY(m_screen.item(QStringLiteral("brokenPictureIcon"), wrap));
        QVERIFY(m_screen.item(QStringLiteral("editProductButton"), wrap)->isVisible());
    }

    void thePlusButtonStepsTheStock() {
        m_office->script("POST", path("update-product-stock"), Reply::json(Json{{"status", true}}));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("stockPlus"), rowOf(41))));
        QTRY_COMPARE(m_office->requests(path("update-product-stock")).size(), 1);
        QCOMPARE(m_office->requests(path("update-product-stock")).at(0).json(),
                 std::optional<Json>(Json{{"product_id", 41}, {"quantity", 13}}));
        QTRY_COMPARE(m_screen.textOf(QStringLiteral("stockQuantity"), rowOf(41)), QStringLiteral("13"));
    }

    void deletingAsksFirst() {
        m_office->script("DELETE", path("product/delete"), Reply::status(500));
        m_office->script("POST", path("delete-product"), Reply::json(Json{{"status", true}}));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("deleteProductButton"), rowOf(43))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("deleteProductMessage")));
        QCOMPARE(textOf("deleteProductMessage"),
                 QStringLiteral("Are you sure you want to delete \"Mint Tea\"?"));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("deleteProductConfirm"))));
        QTRY_VERIFY(!kit::Notices::instance().shown().empty());
        QCOMPARE(kit::Notices::instance().shown().back().message, QStringLiteral("Product deleted"));
        QVERIFY(m_screen.settle());
        QVERIFY(rowOf(41));
        QVERIFY(!rowOf(43));
    }

    void refreshEmptiesTheSearchField() {
        QQuickItem *field = m_screen.item(QStringLiteral("productSearchField"));
        QVERIFY(m_screen.click(field));
        m_screen.type(QStringLiteral("latte"));
        QTRY_COMPARE(m_inventory->productSearchQuery(), QStringLiteral("latte"));
        QCOMPARE(m_inventory->filteredProductCount(), 1);
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("refreshProductsButton"))));
        QTRY_VERIFY(!m_inventory->isLoading());
        QCOMPARE(field->property("text").toString(), QString());
    }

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
        QTest::qWait(300);
        QVERIFY(m_screen.shoot(QStringLiteral("product-list-delete-") + tag));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("deleteProductCancel"))));
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("deleteProductMessage")));
        showRows({});
        QVERIFY(m_screen.shown(QStringLiteral("noProductsText")));
        QVERIFY(m_screen.shoot(QStringLiteral("product-list-empty-") + tag));
        m_office->script("GET", path("productAjax"), Reply::json(Json{{"products", Json::array()}}).held());
        m_inventory->reloadInventory();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("productListLoading")));
        QVERIFY(m_screen.shoot(QStringLiteral("product-list-loading-") + tag));
        QTRY_COMPARE(m_office->heldCount(), 1);
        m_office->releaseAll();
        QTRY_VERIFY(!m_inventory->isLoading());
        m_office->script("GET", path("productAjax"), Reply::json(Json{{"products", Json::array()}}));
    }

    void theFormsColumnsStandSideBySideAbove800() {
        openForm();
        setForm({801, 700}, QStringLiteral("en_US"));
        QQuickItem *left = m_screen.item(QStringLiteral("productFormLeftColumn"));
        QQuickItem *right = m_screen.item(QStringLiteral("productFormRightColumn"));
        QCOMPARE(left->y(), right->y());
        QVERIFY(right->x() > left->x() + left->width() - 1);
        QVERIFY(qAbs(left->width() / right->width() - 7.0 / 3.0) < 0.2);
        setForm({800, 700}, QStringLiteral("en_US"));
        QVERIFY(right->y() > left->y() + left->height() - 1);
        setForm({1024, 550}, QStringLiteral("en_US"));
        QVERIFY(m_screen.shown(QStringLiteral("saveProductButton")));
        QVERIFY(m_screen.shown(QStringLiteral("productFormCancel")));
    }

    void thePriceKeepsItsLeadingNumber() {
        openForm();
        QQuickItem *price = m_screen.item(QStringLiteral("productPriceField"));
        QVERIFY(m_screen.click(price));
        QTRY_VERIFY(price->hasActiveFocus());
        m_screen.type(QStringLiteral("12.5."));
        QCOMPARE(price->property("text").toString(), QStringLiteral("12.5"));
        QCOMPARE(m_inventory->priceController()->text(), QStringLiteral("12.5"));
        // A letter in front of the digits takes everything after it.
        m_screen.key(Qt::Key_Home);
        m_screen.type(QStringLiteral("a"));
        QCOMPARE(price->property("text").toString(), QString());
        // A refilled form shows the controller's text again.
        m_inventory->priceController()->setText(QStringLiteral("3.5"));
        QCOMPARE(price->property("text").toString(), QStringLiteral("3.5"));
    }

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
        m_inventory->chooseProductType(QStringLiteral("Addon"));
        m_inventory->addEmptyProductAddonItem();
        m_inventory->addEmptyProductAddonItem();
        QVERIFY(m_screen.settle());
        QCOMPARE(m_screen.visibleItems(QStringLiteral("addonRowHeading")).size(), 3);
        m_inventory->productAddonItems()->items().at(2)->nameController()->setText(QStringLiteral("Third"));
        // The narrow row's close button, below the fold of the phone's window.
        QVERIFY(QMetaObject::invokeMethod(m_screen.visibleItems(QStringLiteral("addonRowClose")).at(0),
                                          "clicked"));
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("addonRowHeading")).size(), 2);
        QStringList headings;
        for (QQuickItem *heading : m_screen.visibleItems(QStringLiteral("addonRowHeading")))
            headings.append(heading->property("text").toString());
        QCOMPARE(headings, QStringList({"Addon Sr. No. 1", "Addon Sr. No. 2"}));
        QCOMPARE(m_screen.visibleItems(QStringLiteral("addonNameField")).at(1)->property("text").toString(),
                 QStringLiteral("Third"));
        QVERIFY(m_screen.visibleItems(QStringLiteral("addonTranslate")).isEmpty());
    }

    void formScreenshots_data() { QuickScreen::addFormsAndLanguages(); }
    void formScreenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        openForm();
        setForm(size, language);
        QTest::qWait(100);
        QVERIFY(m_screen.shoot(QStringLiteral("product-form-new-") + tag));

        ProductModel edited = variedRows().at(1);
        edited.description = QStringLiteral("Flaky and buttery");
        edited.description_ar = QStringLiteral("هش وبالزبدة");
        edited.product_item_type = QStringLiteral("addon");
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
        QQuickItem *body = m_screen.item(QStringLiteral("productFormBody"));
        QMetaObject::invokeMethod(body->property("contentItem").value<QQuickItem *>(), "positionViewAtEnd");
        QTest::qWait(100);
        QVERIFY(m_screen.shoot(QStringLiteral("product-form-edited-") + tag));
    }

    void cancelClosesTheRoute() {
        openForm();
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("productFormCancel"))));
        QTRY_COMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::productListing);
    }

    void noQmlWarnings() {
        // The one picture made to fail is expected to say so.
        QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        warnings.removeIf([](const QString &line) { return line.contains(QLatin1String("missing.png")); });
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

QTEST_MAIN(TestProductScreens)
#include "test_product_screens.moc"
