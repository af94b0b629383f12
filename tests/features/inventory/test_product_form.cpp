/*
 * Runs the product form's checks, text conversions and saves against a scripted back office, with
 * no network. The pure functions of product_form are tested from tables of rows; the rest goes
 * through an InventoryController: prepare the form, set its text fields, save, then look at the
 * request that was recorded and the notice that was shown. Replies must be scripted before a save
 * starts, because a successful save reads products, categories and add-ons again. Session, back
 * office and controller are built anew for each test row, while the notices are a singleton that a
 * test resets before it counts them.
 */
#include "core/services/garment_cart_access.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/order/controller/order_controller.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "support/fake_catalogue_back_office.h"
#include "support/fake_order_repository.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include "inventory_controller_session.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;
using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using database_testing::awaitTask;
using product_form::Values;

// Lets Values travel through QTest::addColumn and QFETCH, which store each cell by its meta type.
// The macro has to stand at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(product_form::Values)

namespace {

using inventory_testing::fieldOf;
using inventory_testing::filePartsOf;
using inventory_testing::path;

// A form that passes every check.
Values validValues() {
    // isOffer and offerPrice are left at their defaults, which means no offer. The rows about
    // offers therefore switch isOffer on themselves.
    Values values;
    values.productType = QStringLiteral("Simple");
    values.title = QStringLiteral("Latte");
    values.titleAr = QStringLiteral("لاتيه");
    values.description = QStringLiteral("Hot milk coffee");
    values.descriptionAr = QStringLiteral("قهوة بالحليب");
    // The offer rows are measured against this 6: an offer of "6.000" or "7" is refused, while "0"
    // passes.
    values.price = QStringLiteral("6");
    values.productStatus = QStringLiteral("Active");
    values.categoryId = 2;
    values.imagePath = QStringLiteral("uploads/latte.png");
    return values;
}

// Applies one change to a fresh valid form, so a row fails because of that change and not because
// of some other field. Each call starts from a new copy, and no row affects the next.
Values with(std::function<void(Values &)> change) {
    Values values = validValues();
    change(values);
    return values;
}

// Keeps the order of the request and any repeated names, since the names go into a list and not a
// set.
QStringList fieldNames(const FakeBackOffice::Request &request) {
    QStringList names;
    for (const auto &[field, value] : request.formFields())
        names.append(field);
    return names;
}

// The garment catalogue, as far as the product form reaches it: it notes what the back office had
// been asked when its reload was called.
class FakeGarmentCatalogue : public QObject, public GarmentCartAccess {
    Q_OBJECT
public:
    // Borrows the back office without owning it, so the office has to be alive whenever
    // loadProducts() is called.
    explicit FakeGarmentCatalogue(const FakeBackOffice *office)
        : m_office(office) {}
    // Copies the paths at the moment of the call. A later request cannot slip into the copy, which
    // is what lets a test prove that the inventory's own reads had already been made.
    QCoro::Task<void> loadProducts() override {
        QStringList paths;
        for (const auto &request : m_office->requests())
            paths.append(request.path);
        reloads.append(paths);
        co_return;
    }
    // The remaining members of the interface do nothing; co_return makes the body a coroutine that
    // finishes at once, so a caller that awaits it is not held up.
    QCoro::Task<void> loadCategories() override { co_return; }
    void setSelectedCategoryId(int) override {}
    void takeCategories(std::vector<nlohmann::ordered_json>) override {}
    QCoro::Task<void> ensureCartSynced() override { co_return; }
    // One entry for each call of loadProducts(), so the size counts the reloads and each entry
    // tells what had been requested by then.
    QList<QStringList> reloads;

private:
    const FakeBackOffice *m_office;
};

} // namespace

// Each slot with a partner ending in _data runs once per row of that table, with init() before and
// cleanup() after each row. A row can therefore script replies and fill the form without clearing
// what an earlier row left in the controller.
class TestProductForm : public QObject {
    Q_OBJECT

    std::unique_ptr<inventory_testing::InventoryControllerSession> m_session;
    // This pointer and the next are borrowed from m_session, which owns both objects. They are
    // usable from init() until cleanup() resets the session.
    FakeBackOffice *m_office = nullptr;
    InventoryController *m_controller = nullptr;

    // Scripts the three reads that follow a save. The product list holds the single product 31,
    // and the other two lists are empty. Tests in which nothing should be read again leave this
    // call out.
    void scriptReload() {
        m_office->script("GET", path("productAjax"),
                         Reply::json(Json{{"products", {FakeCatalogueBackOffice::product(31)}}}));
        m_office->script("GET", path("categoryAjax"), Reply::json(Json{{"categories", Json::array()}}));
        m_office->script("GET", path("addons"), Reply::json(Json{{"data", Json::array()}}));
    }

    // Fills every field a save checks.
    void fillForm() {
        // The blanks at both ends and the brackets are deliberate test input: the title is sent
        // trimmed as "Iced Latte (Large)", and its slug comes out as "iced-latte-large".
        m_controller->titleController()->setText(QStringLiteral("  Iced Latte (Large) "));
        m_controller->titleArController()->setText(QStringLiteral("لاتيه مثلج"));
        m_controller->descriptionController()->setText(QStringLiteral("Cold"));
        m_controller->descriptionArController()->setText(QStringLiteral("بارد"));
        m_controller->priceController()->setText(QStringLiteral("6"));
        m_controller->setSelectedCategoryId(2);
        // A web address satisfies the image check but gives the save no local file to upload, so
        // the request carries no file part. A test that wants an upload sets a local path instead.
        m_controller->setProductImagePath(QStringLiteral("https://cdn.example/latte.png"));
    }

private slots:
    // Runs once, before the first init(), so the in-memory vault is in place before any session is
    // built.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        // Assigning a new session replaces the old one, so the two borrowed pointers have to be
        // taken again right after it.
        m_session = std::make_unique<inventory_testing::InventoryControllerSession>();
        m_office = m_session->session.office.get();
        m_controller = m_session->controller.get();
    }

    // Qt Test calls this after a failed row too, so a controller with a save still under way does
    // not live on into the next row.
    void cleanup() { m_session.reset(); }

    // An empty title and message stand for a form that passes. Apart from the first failure row,
    // each row breaks a single rule, so its message shows which check caught it.
    void theChecksRunInOrder_data() {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString required = QStringLiteral("Required");
        const QString discount = QStringLiteral("Invalid Discount");
        const QString price = QStringLiteral("Please enter a valid regular price greater than 0.000");
        const QString negative = QStringLiteral("Special offer price cannot be negative or empty");
        const QString less = QStringLiteral("Special offer price must be less than regular price");
        QTest::newRow("all filled") << validValues() << ""
                                    << "";
        // Two rules are broken here, and the name's message is expected. This is the row that pins
        // the order: the name is checked before the price.
        QTest::newRow("blank English name, price 0 too") << with([](Values &v) {
            v.title = QStringLiteral("  ");
            v.price = QStringLiteral("0");
        }) << required << "Please enter English product name";
        QTest::newRow("blank Arabic name") << with([](Values &v) { v.titleAr = QString(); }) << required
                                           << "Please enter Arabic product name";
        QTest::newRow("blank description") << with([](Values &v) { v.description = QStringLiteral(" "); })
                                           << required << "Please enter English product description";
        QTest::newRow("blank Arabic description") << with([](Values &v) { v.descriptionAr = QString(); })
                                                  << required << "Please enter Arabic product description";
        // A missing category and category 0 get the same message, so 0 counts as nothing chosen
        // and not as a valid id.
        QTest::newRow("no category") << with([](Values &v) { v.categoryId.reset(); }) << required
                                     << "Please select a product category";
        QTest::newRow("category 0") << with([](Values &v) { v.categoryId = 0; }) << required
                                    << "Please select a product category";
        QTest::newRow("no image") << with([](Values &v) { v.imagePath.reset(); }) << required
                                  << "Please select and crop a product image";
        QTest::newRow("blank image") << with([](Values &v) { v.imagePath = QStringLiteral("  "); })
                                     << required << "Please select and crop a product image";
        QTest::newRow("price 0.000") << with([](Values &v) { v.price = QStringLiteral("0.000"); }) << required
                                     << price;
        // Text that is no number shares its message with zero and with blank text: all of them
        // fail to give a price above 0.
        QTest::newRow("price not a number")
            << with([](Values &v) { v.price = QStringLiteral("six"); }) << required << price;
        QTest::newRow("price blank") << with([](Values &v) { v.price = QStringLiteral(" "); }) << required
                                     << price;
        QTest::newRow("offer blank") << with([](Values &v) {
            v.isOffer = true;
            v.offerPrice = QString();
        }) << discount << negative;
        QTest::newRow("offer negative") << with([](Values &v) {
            v.isOffer = true;
            v.offerPrice = QStringLiteral("-1");
        }) << discount << negative;
        // Compared as numbers and not as text: "6.000" equals the price "6", and an offer has to
        // be strictly lower.
        QTest::newRow("offer equal to the price") << with([](Values &v) {
            v.isOffer = true;
            v.offerPrice = QStringLiteral("6.000");
        }) << discount << less;
        QTest::newRow("offer above the price") << with([](Values &v) {
            v.isOffer = true;
            v.offerPrice = QStringLiteral("7");
        }) << discount << less;
        // Zero is a valid offer price, since it is neither negative nor empty and lies below 6.
        // The regular price, in contrast, has to be above 0.
        QTest::newRow("offer 0") << with([](Values &v) {
            v.isOffer = true;
            v.offerPrice = QStringLiteral("0");
        }) << ""
                                 << "";
        // With isOffer off the offer text is not checked at all, so leftover text in that field
        // cannot block a save.
        QTest::newRow("offer off, its text unread")
            << with([](Values &v) { v.offerPrice = QStringLiteral("x"); }) << ""
            << "";
    }
    void theChecksRunInOrder() {
        QFETCH(Values, values);
        QFETCH(QString, title);
        QFETCH(QString, message);
        const auto failure = product_form::firstFailedCheck(values);
        // No failure is turned into empty strings, so passing and failing rows share the same two
        // comparisons.
        QCOMPARE(failure ? failure->title : QString(), title);
        QCOMPARE(failure ? failure->message : QString(), message);
    }

    // Letters become lower case, a run of blanks becomes one hyphen, and characters other than
    // plain letters, digits and hyphens are dropped.
    void slugs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("slug");
        QTest::newRow("brackets") << "Iced Latte (Large)"
                                  << "iced-latte-large";
        // Accented letters are dropped, not replaced by their plain form: "Café Crème" loses é and
        // è and becomes "caf-crme".
        QTest::newRow("accents") << "Café Crème"
                                 << "caf-crme";
        // A typed hyphen is kept beside those made from blanks: blank, hyphen, blank gives three
        // hyphens, and they are not merged into one.
        QTest::newRow("hyphens stay") << "a - b"
                                      << "a---b";
        // Nothing is left once the Arabic letters are dropped, so the fixed word "product" stands
        // in and the slug is not empty.
        QTest::newRow("Arabic only") << "قهوة عربية"
                                     << "product";
        // The outer blanks leave no hyphen at either end, and the two blanks in the middle give
        // just one.
        QTest::newRow("blank runs and marks") << "  Hot  Choc!! "
                                              << "hot-choc";
        QTest::newRow("a tab") << "Tea\tPot 2"
                               << "tea-pot-2";
    }
    void slugs() {
        QFETCH(QString, name);
        QFETCH(QString, slug);
        QCOMPARE(product_form::slugOf(name), slug);
    }

    // Reads a stored quantity leniently: the fraction is cut off, and text that is absent, empty
    // or unreadable counts as 0. The stock field typed by a person is stricter, as
    // eachNumberFieldTakesWhatPeopleType shows.
    void quantityTexts_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<qint64>("quantity");
        QTest::newRow("decimals of nothing") << std::optional<QString>("5.00") << qint64(5);
        QTest::newRow("a fraction") << std::optional<QString>("12.5") << qint64(12);
        QTest::newRow("blanks around") << std::optional<QString>(" 7 ") << qint64(7);
        // The cut goes toward zero: -3.9 becomes -3, where rounding down would give -4.
        QTest::newRow("negative") << std::optional<QString>("-3.9") << qint64(-3);
        QTest::newRow("absent") << std::optional<QString>() << qint64(0);
        QTest::newRow("empty") << std::optional<QString>("") << qint64(0);
        QTest::newRow("unreadable") << std::optional<QString>("lots") << qint64(0);
    }
    void quantityTexts() {
        QFETCH(std::optional<QString>, text);
        QFETCH(qint64, quantity);
        QCOMPARE(product_form::quantityOf(text), quantity);
    }

    // A positive amount is written without needless decimals, so 12.0 gives "12". Zero and
    // negative amounts give the fallback text passed as the second argument, here "-".
    void amounts_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("twelve") << 12.0 << "12";
        QTest::newRow("twelve and a half") << 12.5 << "12.5";
        QTest::newRow("a quarter") << 0.25 << "0.25";
        QTest::newRow("zero") << 0.0 << "-";
        QTest::newRow("negative") << -1.0 << "-";
    }
    void amounts() {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(product_form::amountText(amount, QStringLiteral("-")), text);
    }

    // Each row holds a product as stored JSON and the form state expected from it. Keys left out
    // of the JSON show the defaults: type Simple, no offer, status Active, quantity not tracked
    // and "0".
    void preparingAStoredProduct_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("offer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("tracked");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("variable, any case")
            << QByteArray(R"({"id":1,"product_item_type":"VARIABLE","is_offer":"no","is_active":"no"})")
            << "Variable" << false << "Inactive" << false << "0" << QStringList{};
        // With no product_item_type in the JSON, the type is taken from product_type.
        QTest::newRow("variable product type")
            << QByteArray(R"({"id":1,"product_type":"Variable"})") << "Variable" << false << "Active" << false
            << "0" << QStringList{};
        QTest::newRow("offer and flags in capitals")
            << QByteArray(
                   R"({"id":1,"is_offer":"Yes","is_active":"YES","product_qty_type":"Yes","quantity":"5.00"})")
            << "Simple" << true << "Active" << true << "5" << QStringList{};
        // The stored type is "simple", yet the form shows Addon because the product has add-ons.
        // Their status 1 and 0 become Active and Inactive, and the quantity "12.5" is shown as
        // "12" even though it is not tracked.
        QTest::newRow("simple with add-ons takes their status")
            << QByteArray(
                   R"({"id":1,"product_item_type":"simple","quantity":"12.5","addons":[)"
                   R"({"addons_id":1,"addons_name":"Milk","status":1},{"addons_id":2,"addons_name":"Soy","status":0}]})")
            << "Addon" << false << "Active" << false << "12" << QStringList{"Milk Active", "Soy Inactive"};
        // One blank row is added so that there is something to fill in. Its empty name, the
        // joining space and its status give " Active", hence the leading space.
        QTest::newRow("add-on product without add-ons")
            << QByteArray(R"({"id":1,"product_item_type":"addon"})") << "Addon" << false << "Active" << false
            << "0" << QStringList{" Active"};
    }
    void preparingAStoredProduct() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, type);
        QFETCH(bool, offer);
        QFETCH(QString, status);
        QFETCH(bool, tracked);
        QFETCH(QString, quantity);
        QFETCH(QStringList, rows);
        // Put in before preparing, so that the empty tags checked further down prove that the form
        // cleared them and did not merely start empty.
        m_controller->tagsController()->setText(QStringLiteral("iced, summer"));
        m_controller->prepareProductForm(ProductModel::fromJson(Json::parse(stored.toStdString())));
        QCOMPARE(m_controller->productType(), type);
        QCOMPARE(m_controller->isOffer(), offer);
        QCOMPARE(m_controller->productStatus(), status);
        QCOMPARE(m_controller->isQuantityTracked(), tracked);
        QCOMPARE(m_controller->quantityController()->text(), quantity);
        QCOMPARE(m_controller->tagsController()->text(), QString());
        QStringList shown;
        // Joins name and status into one text per row, so a single list comparison covers the
        // number of rows, their order and both values.
        for (const ProductAddonFormItem *row : m_controller->productAddonItems()->items())
            shown.append(row->nameController()->text() + QLatin1Char(' ') + row->status());
        QCOMPARE(shown, rows);
        // Saved unchanged, the type goes back as it was stored.
        const Json map = product_form::saveMap(
            [&] {
                // Only the type is filled in, since product_item_type is the one entry read from
                // the map.
                Values values;
                values.productType = m_controller->productType();
                return values;
            }(),
            {});
        // Expects the form's type in lower case, so the row stored as "simple" with add-ons goes
        // back as "addon".
        QCOMPARE(QString::fromStdString(map["product_item_type"].get<std::string>()), type.toLower());
    }

    // Loads a product that fills many fields, then prepares a new form on the same controller. The
    // checks on the first form matter: without them, a field that had never been filled would pass
    // as one that was cleared.
    void aNewFormIsEmptyAndKeepsNoEarlierProduct() {
        m_controller->prepareProductForm(ProductModel::fromJson(Json::parse(
            R"({"id":4,"title":"Tea","title_ar":"شاي","price":2.5,"offer_price":0,"category_id":3,"image":"u/t.png",)"
            R"("brand":{"brand_id":2,"brand_name":"Generic"},"addons":[{"addons_id":1,"addons_name":"Milk"}]})")));
        QCOMPARE(m_controller->priceController()->text(), QStringLiteral("2.5"));
        // The stored offer price of 0 shows as an empty field and not as "0".
        QCOMPARE(m_controller->offerPriceController()->text(), QString());
        QCOMPARE(m_controller->selectedCategoryId(), std::optional<qint64>(3));
        QCOMPARE(m_controller->selectedBrand(), std::optional<QString>("Generic"));
        QCOMPARE(m_controller->productImagePath(), std::optional<QString>("u/t.png"));
        QCOMPARE(m_controller->productAddonItems()->size(), 1);
        // Typed by hand, because preparing a stored product leaves the tags empty and there would
        // be nothing to clear.
        m_controller->tagsController()->setText(QStringLiteral("hot"));

        // Called without a product, this starts a new one.
        m_controller->prepareProductForm();

        QVERIFY(!m_controller->isEditingProduct());
        QCOMPARE(m_controller->productType(), QStringLiteral("Simple"));
        QCOMPARE(m_controller->titleController()->text(), QString());
        QCOMPARE(m_controller->priceController()->text(), QString());
        // The quantity goes back to "0" and not to empty text, unlike the other text fields.
        QCOMPARE(m_controller->quantityController()->text(), QStringLiteral("0"));
        QCOMPARE(m_controller->tagsController()->text(), QString());
        QVERIFY(!m_controller->selectedCategoryId());
        QVERIFY(!m_controller->selectedBrand());
        QVERIFY(!m_controller->productImagePath());
        QCOMPARE(m_controller->productAddonItems()->size(), 0);
    }

    // Follows one edit from stored JSON to the request: changed brand, price and offer, one named
    // add-on beside a blank one, and a local picture to upload.
    void anEditedAddonProductIsSentFieldByField() {
        scriptReload();
        m_office->script("POST", path("product/save"), Reply::json(Json{{"status", 200}}));
        awaitTask(
            SharedPref::setSharedPreference(QStringLiteral("pos_plan_category"), QStringLiteral("Garment")));
        // Has to come after the preference is stored, because this reads it and puts the
        // controller in garment mode.
        awaitTask(m_controller->_loadPosPlanCategory());
        QVERIFY(m_controller->isGarmentMode());
        // The folder is deleted when dir goes out of scope, so it has to live until the save has
        // read the picture.
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("latte-2.png"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n");
        // Closing writes the buffered bytes to disk; the upload is later compared with them byte
        // for byte.
        file.close();
        m_controller->prepareProductForm(ProductModel::fromJson(Json::parse(
            R"({"id":31,"title":"Latte","title_ar":"لاتيه","description":"Hot","description_ar":"ساخن",)"
            R"("sku_no":"LAT-2","category_id":2,"price":"5","product_item_type":"addon","image":"u/l.png",)"
            R"("brand":{"brand_id":1,"brand_name":"Valdrin"}})")));
        // The product is of type addon but has no add-ons, so the form starts with one blank row
        // at index 0. The row added below lands at index 1.
        QCOMPARE(m_controller->productAddonItems()->size(), 1);
        m_controller->setSelectedBrand(QStringLiteral("Generic"));
        m_controller->priceController()->setText(QStringLiteral("6"));
        m_controller->setOffer(true);
        m_controller->offerPriceController()->setText(QStringLiteral("4.5"));
        ProductAddonFormItem::Values shot;
        shot.name = QStringLiteral("Shot");
        m_controller->addProductAddonItem(shot);
        ProductAddonFormItem *row = m_controller->productAddonItems()->at(1);
        // Clears the price and the maximum to see what blank fields are sent as: "0.0" for the
        // price and "1" for the maximum.
        row->priceController()->setText(QString());
        row->maxController()->setText(QString());
        m_controller->setProductImagePath(picture);

        QVERIFY(awaitTask(m_controller->saveProduct()));

        const auto request = m_office->lastRequest(path("product/save"));
        QVERIFY(request);
        // The blank first row is left out and the rest are numbered again, so "Shot" moves from
        // index 1 in the form to addons[0] in the request. Its missing Arabic name is filled with
        // the name. The brand's number, "2", is sent along with the changed brand name.
        const QList<QPair<QString, QString>> expected{{"id", "31"},
                                                      {"product_brand", "2"},
                                                      {"brand", "Generic"},
                                                      {"price", "6.0"},
                                                      {"is_offer", "yes"},
                                                      {"offer_price", "4.5"},
                                                      {"sku_no", "LAT-2"},
                                                      {"addons[0][title]", "Shot"},
                                                      {"addons[0][title_ar]", "Shot"},
                                                      {"addons[0][price]", "0.0"},
                                                      {"addons[0][min]", "0"},
                                                      {"addons[0][max]", "1"},
                                                      {"addons[0][is_active]", "yes"},
                                                      {"product_item_type", "addon"},
                                                      {"seo", "latte"}};
        // Looks the fields up by name, so neither their order nor further fields matter here.
        // aNewProductWithTheLeastInput compares the whole list instead.
        for (const auto &[name, value] : expected)
            QCOMPARE(fieldOf(*request, name), value);
        for (const QString &name : fieldNames(*request)) {
            // A field starting with addons[1] would mean that the blank row had been sent after
            // all.
            QVERIFY2(!name.startsWith(QLatin1String("addons[1]")), qPrintable(name));
            QVERIFY2(!name.startsWith(QLatin1String("variations")), qPrintable(name));
        }
        const auto files = filePartsOf(*request);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().fileName, QStringLiteral("latte-2.png"));
        QCOMPARE(files.first().data, QByteArray("\x89PNG\r\n"));
        // The form stays on the edited product after a successful save; it does not turn into a
        // new one.
        QVERIFY(m_controller->isEditingProduct());
        QVERIFY(!m_controller->isSaving());
    }

    // An add-on product's rows read as the add-on dialog reads its fields: a text that is no number is
    // refused, never sent as another number.
    void theAddonRowsTakeWhatPeopleType_data() {
        // The three inputs are one row's fields. An empty notice marks a row that is saved, and
        // "sent" then holds price, minimum and maximum joined by spaces.
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("sent");
        const QString price = QStringLiteral("Each add-on price is a number from 0 to 9,999,999.999.");
        const QString limits =
            QStringLiteral("Minimum and maximum selection limits are whole numbers from 0 to 999.");
        const QString order = QStringLiteral("Minimum limit cannot be greater than maximum limit");
        QTest::newRow("comma") << "0,25"
                               << "1"
                               << "2" << QString() << "0.25 1 2";
        // Arabic digits and the Arabic decimal sign are read as numbers and sent in plain digits:
        // "٠٫٥" goes out as "0.5".
        QTest::newRow("Arabic digits") << "٠٫٥"
                                       << "١"
                                       << "٣" << QString() << "0.5 1 3";
        // Blank fields are not an error here: the price falls back to 0.0, the minimum to 0 and
        // the maximum to 1.
        QTest::newRow("blank price and limits") << ""
                                                << ""
                                                << "" << QString() << "0.0 0 1";
        QTest::newRow("a word for a price") << "x"
                                            << "0"
                                            << "1" << price << "";
        QTest::newRow("an exponent") << "1e309"
                                     << "0"
                                     << "1" << price << "";
        QTest::newRow("two points") << "1.2.3"
                                    << "0"
                                    << "1" << price << "";
        QTest::newRow("negative price") << "-1"
                                        << "0"
                                        << "1" << price << "";
        // Just above the largest accepted price, 9,999,999.999.
        QTest::newRow("above the largest") << "10000000"
                                           << "0"
                                           << "1" << price << "";
        QTest::newRow("negative min") << "1"
                                      << "-5"
                                      << "1" << limits << "";
        // Too large even for a 32-bit integer, so a conversion that wrapped around could have
        // produced a limit that looks valid.
        QTest::newRow("huge max") << "1"
                                  << "0"
                                  << "1000000000000" << limits << "";
        // A limit with decimals is refused and not cut to 2, which would send a number nobody
        // typed.
        QTest::newRow("decimal max") << "1"
                                     << "0"
                                     << "2.5" << limits << "";
        // Both limits are within 0 to 999 on their own; it is their order, 3 above 2, that is
        // refused.
        QTest::newRow("min above max") << "1"
                                       << "3"
                                       << "2" << order << "";
    }
    void theAddonRowsTakeWhatPeopleType() {
        QFETCH(QString, price);
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QString, notice);
        QFETCH(QString, sent);
        scriptReload();
        m_office->script("POST", path("product/save"), Reply::json(Json{{"status", 200}}));
        m_controller->prepareProductForm();
        fillForm();
        m_controller->setProductType(QStringLiteral("Addon"));
        ProductAddonFormItem::Values shot;
        shot.name = QStringLiteral("Shot");
        m_controller->addProductAddonItem(shot);
        // Takes the last row and not a fixed index, so the test does not depend on whether
        // choosing the type Addon put a blank row in front.
        ProductAddonFormItem *row = m_controller->productAddonItems()->items().last();
        row->priceController()->setText(price);
        row->minController()->setText(min);
        row->maxController()->setText(max);
        // The notices are shared by the whole process. Without the reset, front() could return one
        // from an earlier row.
        kit::Notices::instance().reset();

        const bool saved = awaitTask(m_controller->saveProduct());

        QCOMPARE(saved, notice.isEmpty());
        if (!notice.isEmpty()) {
            QCOMPARE(kit::Notices::instance().shown().front().message, notice);
            // The refusal has to come before anything is sent, so no save request may exist, not
            // even one that failed.
            QVERIFY(m_office->requests(path("product/save")).isEmpty());
            return;
        }
        const auto request = m_office->lastRequest(path("product/save"));
        QString prefix;
        for (const auto &[name, value] : request->formFields()) {
            // Finds the add-on by its name and keeps the part before "[title]": "addons[0][title]"
            // gives "addons[0]". The price and limits are then read from that same row, whatever
            // its index.
            if (name.endsWith(QLatin1String("[title]")) && value == QLatin1String("Shot"))
                prefix = name.chopped(int(qstrlen("[title]")));
        }
        QVERIFY(!prefix.isEmpty());
        QCOMPARE(fieldOf(*request, prefix + "[price]") + ' ' + fieldOf(*request, prefix + "[min]") + ' ' +
                     fieldOf(*request, prefix + "[max]"),
                 sent);
    }

    // Fills in just what the checks ask for, so the request shows which values the form supplies
    // by itself.
    void aNewProductWithTheLeastInput() {
        scriptReload();
        m_office->script("POST", path("product/save"), Reply::json(Json{{"status", 200}}));
        m_controller->prepareProductForm();
        fillForm();
        // Not tracked: the quantity text is not sent.
        m_controller->quantityController()->setText(QStringLiteral("9"));

        QVERIFY(awaitTask(m_controller->saveProduct()));

        const auto request = m_office->lastRequest(path("product/save"));
        QVERIFY(request);
        // The complete request in order, so a field that is added, lost or moved fails the test.
        // The quantity is "0" although "9" was typed, because stock is not tracked, and there is
        // no id or offer_price for a new product without an offer.
        const QList<QPair<QString, QString>> expected{{"title", "Iced Latte (Large)"},
                                                      {"title_ar", "لاتيه مثلج"},
                                                      {"category_id", "2"},
                                                      {"product_brand", "1"},
                                                      {"brand", "Valdrin"},
                                                      {"tags", ""},
                                                      {"product_tags", ""},
                                                      {"price", "6.0"},
                                                      {"is_offer", "no"},
                                                      {"is_active", "yes"},
                                                      {"product_item_type", "simple"},
                                                      {"product_pos_type", "yes"},
                                                      {"product_qty_type", "no"},
                                                      {"quantity", "0"},
                                                      {"min_quantity", "1"},
                                                      {"barcode_item", ""},
                                                      {"item_code", ""},
                                                      {"description", "Cold"},
                                                      {"description_ar", "بارد"},
                                                      {"seo", "iced-latte-large"}};
        QCOMPARE(request->formFields(), expected);
        // The image is a web address, so there is no file to upload.
        QVERIFY(filePartsOf(*request).isEmpty());
    }

    // What people type into the price, offer and stock fields, as the save reads it: the value sent,
    // or the form's notice and nothing sent.
    void eachNumberFieldTakesWhatPeopleType_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("sent");
        const QString price = QStringLiteral("Please enter a valid regular price greater than 0.000");
        const QString above = QStringLiteral("A price cannot be above 9,999,999.999.");
        const QString offer = QStringLiteral("Special offer price cannot be negative or empty");
        const QString less = QStringLiteral("Special offer price must be less than regular price");
        const QString whole = QStringLiteral("Please enter the quantity as a whole number of 0 or more.");
        const QString stockAbove = QStringLiteral("A stock quantity cannot be above 2,147,483,647.");
        // Builds the row's name from the field and the typed text, so a failing row can be read
        // straight from the test output. The typed text is decoded as UTF-8 because some rows hold
        // Arabic digits and signs; the field names and sent values are plain Latin text.
        const auto add = [](const char *field, const char *typed, const QString &notice, const char *sent) {
            QTest::addRow("%s \"%s\"", field, typed) << QString::fromLatin1(field) << QString::fromUtf8(typed)
                                                     << notice << QString::fromLatin1(sent);
        };
        add("price", "12,5", {}, "12.5");
        add("price", "12٫5", {}, "12.5");
        add("price", "١٢٫٥", {}, "12.5");
        add("price", "1e309", price, "");
        add("price", "12.5.3", price, "");
        // Prices are rounded to three decimals before the check: 0.0004 becomes 0.000 and is
        // refused, while 0.0005 in the next row becomes 0.001 and is sent.
        add("price", "0.0004", price, "");
        add("price", "0.0005", {}, "0.001");
        add("price", "10000000", above, "");
        // The largest price that is accepted; the row before it, 10000000, is just over and gets
        // its own notice.
        add("price", "9999999.999", {}, "9999999.999");
        add("price", "-1", price, "");
        add("price", "", price, "");
        add("price", " 7 ", {}, "7.0");
        add("offer", "12,5", {}, "12.5");
        add("offer", "12٫5", {}, "12.5");
        add("offer", "١٢٫٥", {}, "12.5");
        add("offer", "1e309", offer, "");
        add("offer", "12.5.3", offer, "");
        // Rounds to 0.000 just as the price does, but an offer of zero is allowed, so it is sent
        // as "0.0".
        add("offer", "0.0004", {}, "0.0");
        // The regular price is 20 here, so this offer is refused for not being lower, not for
        // being above the largest price.
        add("offer", "10000000", less, "");
        add("offer", "-1", offer, "");
        add("offer", "", offer, "");
        add("offer", " 7 ", {}, "7.0");
        // In the stock field a comma or point makes the text invalid. It is not cut to 12, as
        // quantityOf does with a stored text.
        add("stock", "12,5", whole, "");
        add("stock", "12٫5", whole, "");
        add("stock", "١٢٫٥", whole, "");
        add("stock", "١٢", {}, "12");
        add("stock", "1e309", whole, "");
        add("stock", "12.5.3", whole, "");
        add("stock", "0.0004", whole, "");
        add("stock", "10000000", {}, "10000000");
        add("stock", "2147483647", {}, "2147483647");
        // One more than the largest signed 32-bit number, which the row before it still accepts.
        add("stock", "2147483648", stockAbove, "");
        add("stock", "99999999999999", stockAbove, "");
        // Too long even for a 64-bit integer, yet it is reported as too large and not as
        // unreadable.
        add("stock", "99999999999999999999", stockAbove, "");
        add("stock", "-1", whole, "");
        // An empty stock field counts as 0, whereas an empty price or offer is refused.
        add("stock", "", {}, "0");
        add("stock", " 7 ", {}, "7");
    }
    void eachNumberFieldTakesWhatPeopleType() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, notice);
        QFETCH(QString, sent);
        scriptReload();
        m_office->script("POST", path("product/save"), Reply::json(Json{{"status", 200}}));
        m_controller->prepareProductForm();
        fillForm();
        // Raises the regular price from 6 to 20 so that the accepted offers, 12.5 and 7, lie below
        // it. The rows about the price overwrite it straight after.
        m_controller->priceController()->setText(QStringLiteral("20"));
        if (field == QLatin1String("price")) {
            m_controller->priceController()->setText(typed);
        } else if (field == QLatin1String("offer")) {
            m_controller->setOffer(true);
            m_controller->offerPriceController()->setText(typed);
        } else {
            // Tracking has to be on for the typed quantity to count; without it the save sends "0"
            // whatever the field holds.
            m_controller->chooseQuantityTracked(true);
            m_controller->quantityController()->setText(typed);
        }
        kit::Notices::instance().reset();

        const bool saved = awaitTask(m_controller->saveProduct());

        QCOMPARE(saved, notice.isEmpty());
        if (!notice.isEmpty()) {
            QCOMPARE(kit::Notices::instance().shown().front().message, notice);
            QVERIFY(m_office->requests(path("product/save")).isEmpty());
            return;
        }
        const auto request = m_office->lastRequest(path("product/save"));
        QVERIFY(request);
        // Translates the table's field name into the request's: offer is sent as offer_price and
        // stock as quantity.
        const char *key = field == QLatin1String("price")   ? "price"
                          : field == QLatin1String("offer") ? "offer_price"
                                                            : "quantity";
        QCOMPARE(fieldOf(*request, QString::fromLatin1(key)), sent);
    }

    void aFailedCheckSendsNothing() {
        // No reply is scripted, since nothing should reach the back office. The check on
        // requests() further down covers reads as well as the save.
        m_controller->prepareProductForm();
        fillForm();
        m_controller->priceController()->setText(QStringLiteral("0.000"));
        kit::Notices::instance().reset();
        QVERIFY(!awaitTask(m_controller->saveProduct()));
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
        const kit::Notice &notice = kit::Notices::instance().shown().front();
        QCOMPARE(notice.title, QStringLiteral("Required"));
        QCOMPARE(notice.background, QColor(Qt::red));
        QCOMPARE(notice.textColor, QColor(Qt::white));
        QVERIFY(!m_controller->isSaving());
    }

    // No answer in 120 s: the save may have been carried out, so the manager is told so and the list
    // is read again, instead of a failure that invites a second save.
    void aSaveUnheardOfIn120sIsNotKnownAndReadsTheListAgain() {
        // Stands before the save so that the 120 seconds are counted on this clock, and the test
        // moves through them without waiting.
        VirtualClock clock;
        scriptReload();
        // A held reply is kept back, so the request arrives but its answer does not.
        m_office->script("POST", path("product/save"), Reply::json(Json{{"status", 200}}).held());
        m_controller->prepareProductForm();
        fillForm();
        kit::Notices::instance().reset();

        auto saving = m_controller->saveProduct();
        // Waits until the request has really reached the back office. Moving the clock earlier
        // could use up time before the save was waiting for its answer.
        QTRY_COMPARE(m_office->heldCount(), 1);
        QVERIFY(m_controller->isSaving());
        // Stops one millisecond short of 120 s to show that the save is still waiting; the single
        // millisecond below then ends it. Together the two steps fix the limit exactly.
        clock.advance(119999ms);
        QVERIFY(m_controller->isSaving());
        clock.advance(1ms);

        // An unknown result counts as true, so a caller treats the form as done and does not
        // invite a second save.
        QVERIFY(awaitTask(std::move(saving)));
        QVERIFY(!m_controller->isSaving());
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
        QCOMPARE(kit::Notices::instance().shown().front().title, QStringLiteral("Result Not Known"));
        // One read of the list and one save request: the timeout leads to a new reading, not to
        // sending the product again.
        QCOMPARE(m_office->requests(path("productAjax")).size(), 1);
        QCOMPARE(m_office->requests(path("product/save")).size(), 1);
    }

    // The back office makes the product, then the connection closes unanswered: it is sent once and
    // the list read again shows it once.
    void aSaveWhoseAnswerIsLostIsMadeOnceAndShownOnce() {
        scriptReload();
        // Shared by both handlers below, so a product added while the save is handled shows up in
        // the next reading of the list.
        auto made = std::make_shared<Json>(Json::array({FakeCatalogueBackOffice::product(31)}));
        m_office->respond("POST", path("product/save"), [made](const FakeBackOffice::Request &) {
            // Adds the product before the answer is dropped, as a server would that finished its
            // work and then lost the connection. A second save would add 77 a second time.
            made->push_back(FakeCatalogueBackOffice::product(77, QStringLiteral("Iced Latte (Large)")));
            return Reply::dropped();
        });
        m_office->respond("GET", path("productAjax"), [made](const FakeBackOffice::Request &) {
            return Reply::json(Json{{"products", *made}});
        });
        m_controller->prepareProductForm();
        fillForm();
        kit::Notices::instance().reset();
        // Set up before the save starts, so the signal cannot be missed.
        QSignalSpy left(m_controller, &InventoryController::productFormLeft);

        // The test waits for the productFormLeft signal here and not for a task, so the route that
        // also leaves the form is covered.
        m_controller->saveProductForm();
        QTRY_COMPARE(left.size(), 1);

        QCOMPARE(m_office->requests(path("product/save")).size(), 1);
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
        QCOMPARE(kit::Notices::instance().shown().front().title, QStringLiteral("Result Not Known"));
        QList<qint64> ids;
        for (const qint64 id : m_controller->productIds())
            ids.append(id);
        // Sorted because the order of productIds() is not what is tested here: the point is that
        // 31 and 77 are each present once.
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, QList<qint64>({31, 77}));
    }

    void aRefusedSaveShowsTheSaveError() {
        // The back office answers this time, so the result is known: the save is reported as
        // failed, and the list is not read again.
        m_office->script("POST", path("product/save"), Reply::json(Json{{"message", "invalid"}}, 422));
        m_controller->prepareProductForm();
        fillForm();
        kit::Notices::instance().reset();
        QVERIFY(!awaitTask(m_controller->saveProduct()));
        QCOMPARE(kit::Notices::instance().shown().front().message, QStringLiteral("Failed to save product"));
        QVERIFY(m_office->requests(path("productAjax")).isEmpty());
        // What was typed is still in the form after the refusal, so it can be corrected and saved
        // again.
        QCOMPARE(m_controller->titleArController()->text(), QStringLiteral("لاتيه مثلج"));
    }

    // Checks an order: product list, categories and add-ons are read first, and only then do the
    // order engine and the garment catalogue reload. Holding back one of those inventory answers
    // makes the order visible.
    void theSalesCataloguesReloadAfterTheInventory() {
        scriptReload();
        // Comes after scriptReload() so that the add-ons answer is held, which keeps the
        // inventory's reload unfinished until releaseAll().
        m_office->script("GET", path("addons"), Reply::json(Json{{"data", Json::array()}}).held());
        m_office->script("POST", path("product/save"), Reply::json(Json{{"status", 200}}));
        auto &registry = kit::Registry::instance();
        auto fakeRepository = std::make_unique<FakeOrderRepository>();
        // Kept as a plain pointer before the unique_ptr is moved into the controller; the test
        // needs it later to count calls.
        FakeOrderRepository *orderRepository = fakeRepository.get();
        OrderController *engine = registry.put(new OrderController(std::move(fakeRepository)));
        // Makes the engine reachable through the CatalogueReloader interface; the same is done for
        // the garment catalogue below. The inventory side can then find both without knowing their
        // concrete classes.
        registry.implement<CatalogueReloader, OrderController>();
        auto *garments = registry.put(new FakeGarmentCatalogue(m_office));
        registry.implement<GarmentCartAccess, FakeGarmentCatalogue>();
        // The engine's own start-up reads come first.
        QTRY_VERIFY(!engine->isLoading());
        // Leaves time for reads that may still follow once loading has ended, since one arriving
        // after the count below would look like a reload caused by the save.
        QTest::qWait(100);
        // The starting count. The test compares against it and not against zero, because the
        // engine's start-up may already have read the cache.
        const int catalogueReads =
            int(orderRepository->callsNamed(QStringLiteral("getCachedProducts")).size());
        m_controller->prepareProductForm();
        fillForm();

        auto saving = m_controller->saveProduct();
        QTRY_COMPARE(m_office->heldCount(), 1);
        // Gives a reload that came too early the time to show itself before the counts are
        // compared.
        QTest::qWait(20);
        QCOMPARE(int(orderRepository->callsNamed(QStringLiteral("getCachedProducts")).size()),
                 catalogueReads);
        QVERIFY(garments->reloads.isEmpty());
        QVERIFY(m_controller->isSaving());
        m_office->releaseAll();

        QVERIFY(awaitTask(std::move(saving)));
        // Exactly one more read than before, so the engine reloads once per save and not once for
        // each list that arrives.
        QCOMPARE(int(orderRepository->callsNamed(QStringLiteral("getCachedProducts")).size()),
                 catalogueReads + 1);
        QCOMPARE(garments->reloads.size(), 1);
        const QStringList seen = garments->reloads.first();
        // The paths were copied when the garment reload was called, so finding all four proves
        // that the save and the three inventory reads had been requested by then.
        for (const char *name : {"product/save", "productAjax", "categoryAjax", "addons"})
            QVERIFY2(seen.contains(path(name)), name);
        QCOMPARE(m_controller->productIds().size(), 1);
        QVERIFY(!m_controller->isSaving());
    }
};

// Starts the tests with an application object that has an event loop but no GUI, so no display is
// needed. The include after it brings in the moc output, which is required because classes with
// Q_OBJECT are defined in this source file itself.
QTEST_GUILESS_MAIN(TestProductForm)
#include "test_product_form.moc"
