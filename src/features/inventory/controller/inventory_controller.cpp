/*
 * Sets up and loads the inventory screens' controller, joins its screen states to QML and adapts
 * optional values to property types. The constructor relays signals from the product list, product
 * form, category and add-on states, so QML binds to one object. On start, two independent
 * coroutines run: one reads the stored plan category, the other fetches products, categories and
 * add-ons and hands them to the list models. Coroutines check a liveness guard after waiting,
 * because the controller may be gone by then.
 */
#include "features/inventory/controller/inventory_controller.h"

#include "core/database/database_helper.h"
#include "core/platform/app_settings.h"
#include "core/platform/error_text.h"
#include "core/services/website_base_source.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/inventory/controller/dialog_image_cropper.h"
#include "features/inventory/controller/quick_image_file_picker.h"
#include "features/inventory/inventory_log.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <exception>

// The order of the members in the class matters: the repository and category model must exist
// before the product list, which takes both, and the product list before the category screen. The
// lambdas look the website address up when called, not here.
InventoryController::InventoryController(QObject *parent)
    : kit::Controller(parent)
    , m_repository(DatabaseHelper::instance())
    , m_filePicker(std::make_unique<QuickImageFilePicker>())
    , m_cropper(std::make_unique<DialogImageCropper>())
    , m_categories(new CategoryListModel(this))
    , m_addons(new AddonListModel(this))
    , m_productList(new ProductListState(
          m_repository, m_categories, [this] { return websiteBaseUrl(); }, this))
    , m_productForm(new ProductFormState(this))
    , m_categoryScreen(new CategoryScreenState(
          m_productList, m_categories, [this] { return websiteBaseUrl(); }, this))
    , m_addonScreen(new AddonScreenState(this)) {
    connect(m_productList, &ProductListState::viewChanged, this,
            &InventoryController::productListViewChanged);
    connect(m_productList, &ProductListState::pageChanged, this, &InventoryController::productPageChanged);
    connect(m_productForm, &ProductFormState::changed, this, &InventoryController::productFormChanged);
    connect(m_productForm, &ProductFormState::translatingChanged, this,
            &InventoryController::translatingChanged);
    connect(m_categoryScreen, &CategoryScreenState::formChanged, this,
            &InventoryController::categoryFormChanged);
    connect(m_categoryScreen, &CategoryScreenState::listViewChanged, this,
            &InventoryController::categoryListViewChanged);
    // All three form states feed the same translatingChanged signal, so one running translation
    // makes QML read all the isTranslating flags again.
    connect(m_categoryScreen, &CategoryScreenState::translatingChanged, this,
            &InventoryController::translatingChanged);
    connect(m_addonScreen, &AddonScreenState::filtersChanged, this,
            &InventoryController::addonFiltersChanged);
    connect(m_addonScreen, &AddonScreenState::formChanged, this, &InventoryController::addonFormChanged);
    connect(m_addonScreen, &AddonScreenState::translatingChanged, this,
            &InventoryController::translatingChanged);
}

InventoryController::~InventoryController() = default;

void InventoryController::onInit() {
    kit::Controller::onInit();
    kit::spawn(_loadPosPlanCategory(),
               QStringLiteral("Error loading posPlanCategory in InventoryController:"));
    kit::spawn(loadAllInventoryData(), QStringLiteral("Error loading inventory data:"));
}

// The product form closes itself; the category and add-on translation pairs are cancelled here one
// by one. A pending add-on search timer is cancelled too, and its id reset so that it no longer
// names a timer.
void InventoryController::onClose() {
    m_productForm->close();
    for (TranslationPair *pair : {categoryNameTranslation(), addonTitleTranslation(), addonDescTranslation()})
        pair->cancel();
    if (m_addonSearchTimer != kit::Scheduler::NoTimer)
        kit::Scheduler::current().cancel(m_addonSearchTimer);
    m_addonSearchTimer = kit::Scheduler::NoTimer;
    kit::Controller::onClose();
}

void InventoryController::reloadInventory() {
    kit::spawn(loadAllInventoryData(), QStringLiteral("Error loading inventory data:"));
}

QCoro::Task<void> InventoryController::loadAllInventoryData() {
    kit::Liveness alive(this);
    setLoading(true);
    // A reload drops the product filters, while the add-on search and status stay and are sent
    // with the request below.
    m_productList->clearFilters();

    std::optional<QString> search;
    if (!addonSearchQuery().isEmpty())
        search = addonSearchQuery();
    // The three start at once and are all awaited, whichever fails, before any list changes.
    auto productsLoad = m_repository.fetchProductIds();
    auto categoriesLoad = m_repository.fetchCategories();
    auto addonsLoad = m_repository.fetchAddons(search, addonStatusFilter());
    std::optional<QList<qint64>> products;
    std::optional<QList<CategoryModel>> categories;
    std::optional<QList<AddonModel>> addons;
    QString error;
    // Each task has its own try block, so a failure in one doesn't skip waiting for the others.
    // The first error in this order is kept: if categories fail with "A" and add-ons with "B", the
    // log shows "A".
    try {
        products = co_await std::move(productsLoad);
    } catch (const std::exception &failure) {
        error = errorText(failure);
    }
    try {
        categories = co_await std::move(categoriesLoad);
    } catch (const std::exception &failure) {
        error = error.isEmpty() ? errorText(failure) : error;
    }
    try {
        addons = co_await std::move(addonsLoad);
    } catch (const std::exception &failure) {
        error = error.isEmpty() ? errorText(failure) : error;
    }
    // Nothing of this object may be touched after a wait until this test has passed.
    if (!alive)
        co_return;
    // If only the add-ons fail, the fetched products and categories are dropped as well and the
    // lists keep their former content.
    if (products && categories && addons) {
        m_categories->setItems(std::move(*categories));
        m_addons->setItems(std::move(*addons));
        auto showing = showProducts(std::move(*products));
        co_await std::move(showing);
        if (!alive)
            co_return;
    } else {
        qCWarning(lcInventory).noquote() << QStringLiteral("Error loading inventory data: ") + error;
    }
    // A failed fetch gets here too, so the busy state doesn't outlast it.
    setLoading(false);
}

QCoro::Task<void> InventoryController::_loadPosPlanCategory() {
    kit::Liveness alive(this);
    try {
        auto reading = SharedPref::getPosPlanCategory();
        const QString value = co_await std::move(reading);
        if (!alive)
            co_return;
        // An empty stored value leaves the field's initial "restaurant" in place.
        if (!value.isEmpty())
            assign(m_posPlanCategory, value, &InventoryController::posPlanCategoryChanged);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote()
            << QStringLiteral("Error loading posPlanCategory in InventoryController: ") + errorText(error);
    }
}

// Matches part of the text in any case: "Garment Shop" gives true, the initial "restaurant" false.
bool InventoryController::isGarmentMode() const {
    return m_posPlanCategory.toLower().contains(QLatin1String("garment"));
}

// The registry is asked on each call, so a source registered later is picked up. The default
// serves both when no source exists, which is logged, and when the source has an empty address.
QString InventoryController::websiteBaseUrl() const {
    const WebsiteBaseSource *store = kit::Registry::instance().findImplementation<WebsiteBaseSource>();
    const QString known = store ? store->baseWebsiteUrl() : QString();
    if (!store)
        qCInfo(lcInventory).noquote()
            << QStringLiteral("No store website is known here; pictures use the default website");
    return known.isEmpty() ? AppSettings::defaultWebsiteUrl() : known;
}

// No selection becomes an invalid QVariant, so it stays distinct from an id of 0.
QVariant InventoryController::selectedCategoryIdValue() const {
    const std::optional<qint64> id = m_productForm->selectedCategoryId();
    return id ? QVariant(*id) : QVariant();
}

// Null or a value that doesn't convert to a number clears the selection: "12" selects 12, "abc"
// selects nothing.
void InventoryController::setSelectedCategoryIdValue(const QVariant &id) {
    bool isNumber = false;
    const qint64 number = id.toLongLong(&isNumber);
    setSelectedCategoryId(id.isNull() || !isNumber ? std::nullopt : std::optional<qint64>(number));
}

QVariant InventoryController::selectedBrandValue() const {
    const std::optional<QString> brand = m_productForm->selectedBrand();
    return brand ? QVariant(*brand) : QVariant();
}

// Only null clears the brand; an empty, non-null string is passed on as a value.
void InventoryController::setSelectedBrandValue(const QVariant &brand) {
    setSelectedBrand(brand.isNull() ? std::nullopt : std::optional<QString>(brand.toString()));
}

// QML has plain text here, so empty text stands for no picture, matching the getter, which returns
// an empty string when no path is set.
void InventoryController::setProductImagePathText(const QString &path) {
    setProductImagePath(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
}

void InventoryController::setCategoryImagePathText(const QString &path) {
    setCategoryImagePath(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
}

// A status of 0 is a real filter value, so no filter is returned as an invalid QVariant instead of
// a number.
QVariant InventoryController::addonStatusFilterValue() const {
    const std::optional<qint64> status = addonStatusFilter();
    return status ? QVariant(*status) : QVariant();
}
