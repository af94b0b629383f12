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

InventoryController::InventoryController(QObject *parent)
    : kit::Controller(parent)
    , m_repository(DatabaseHelper::instance())
    , m_filePicker(std::make_unique<QuickImageFilePicker>())
    , m_cropper(std::make_unique<DialogImageCropper>())
    , m_products(new ProductListModel(this))
    , m_categories(new CategoryListModel(this))
    , m_addons(new AddonListModel(this))
    , m_title(makeText())
    , m_titleAr(makeText())
    , m_description(makeText())
    , m_descriptionAr(makeText())
    , m_price(makeText())
    , m_quantity(makeText(QStringLiteral("0")))
    , m_offerPrice(makeText())
    , m_tags(makeText())
    , m_productNameTranslation(makePair(m_title, m_titleAr))
    , m_productDescTranslation(makePair(m_description, m_descriptionAr))
    , m_productAddonItems(new ProductAddonItemList(this))
    , m_categoryName(makeText())
    , m_categoryNameAr(makeText())
    , m_categoryNameTranslation(makePair(m_categoryName, m_categoryNameAr))
    , m_addonName(makeText())
    , m_addonNameAr(makeText())
    , m_addonDescription(makeText())
    , m_addonDescriptionAr(makeText())
    , m_addonPrice(makeText())
    , m_addonMin(makeText())
    , m_addonMax(makeText())
    , m_addonTitleTranslation(makePair(m_addonName, m_addonNameAr))
    , m_addonDescTranslation(makePair(m_addonDescription, m_addonDescriptionAr))
    , m_productPage(new ProductPageModel(this))
    , m_categoryGrid(new CategoryGridModel(this)) {
    followProductList();
    watchCategoryGrid();
}

InventoryController::~InventoryController() = default;

TextHolder *InventoryController::makeText(const QString &initial) {
    auto *text = new TextHolder(this);
    text->setText(initial);
    return text;
}

TranslationPair *InventoryController::makePair(TextHolder *english, TextHolder *arabic) {
    auto *pair = new TranslationPair(english, arabic, this);
    connect(pair, &TranslationPair::isTranslatingChanged, this, &InventoryController::translatingChanged);
    return pair;
}

void InventoryController::onInit() {
    kit::Controller::onInit();
    kit::spawn(_loadPosPlanCategory(),
               QStringLiteral("Error loading posPlanCategory in InventoryController:"));
    kit::spawn(loadAllInventoryData(), QStringLiteral("Error loading inventory data:"));
}

void InventoryController::onClose() {
    for (TranslationPair *pair : {m_productNameTranslation, m_productDescTranslation,
                                  m_categoryNameTranslation, m_addonTitleTranslation, m_addonDescTranslation})
        pair->cancel();
    if (m_addonSearchTimer != kit::Scheduler::NoTimer)
        kit::Scheduler::current().cancel(m_addonSearchTimer);
    m_addonSearchTimer = kit::Scheduler::NoTimer;
    clearProductAddonItems();
    kit::Controller::onClose();
}

void InventoryController::reloadInventory() {
    kit::spawn(loadAllInventoryData(), QStringLiteral("Error loading inventory data:"));
}

QCoro::Task<void> InventoryController::loadAllInventoryData() {
    kit::Liveness alive(this);
    setLoading(true);
    m_productSearchQuery.clear();
    m_categoryFilterId = 0;
    m_productStatusFilter = QStringLiteral("All");
    m_currentPage = 1;
    emit productListViewChanged();

    std::optional<QString> search;
    if (!m_addonSearchQuery.isEmpty())
        search = m_addonSearchQuery;
    // The three start at once and are all awaited, whichever fails, before any list changes.
    auto productsLoad = m_repository.fetchProducts();
    auto categoriesLoad = m_repository.fetchCategories();
    auto addonsLoad = m_repository.fetchAddons(search, m_addonStatusFilter);
    std::optional<QList<ProductModel>> products;
    std::optional<QList<CategoryModel>> categories;
    std::optional<QList<AddonModel>> addons;
    QString error;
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
    if (!alive)
        co_return;
    if (products && categories && addons) {
        m_products->setItems(std::move(*products));
        m_categories->setItems(std::move(*categories));
        m_addons->setItems(std::move(*addons));
    } else {
        qCWarning(lcInventory).noquote() << QStringLiteral("Error loading inventory data: ") + error;
    }
    setLoading(false);
}

QCoro::Task<void> InventoryController::_loadPosPlanCategory() {
    kit::Liveness alive(this);
    try {
        auto reading = SharedPref::getPosPlanCategory();
        const QString value = co_await std::move(reading);
        if (!alive)
            co_return;
        if (!value.isEmpty())
            assign(m_posPlanCategory, value, &InventoryController::posPlanCategoryChanged);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote()
            << QStringLiteral("Error loading posPlanCategory in InventoryController: ") + errorText(error);
    }
}

bool InventoryController::isGarmentMode() const {
    return m_posPlanCategory.toLower().contains(QLatin1String("garment"));
}

QString InventoryController::websiteBaseUrl() const {
    const WebsiteBaseSource *store = kit::Registry::instance().findImplementation<WebsiteBaseSource>();
    const QString known = store ? store->baseWebsiteUrl() : QString();
    if (!store)
        qCInfo(lcInventory).noquote()
            << QStringLiteral("No store website is known here; pictures use the default website");
    return known.isEmpty() ? AppSettings::defaultWebsiteUrl() : known;
}

void InventoryController::setProductSearchQuery(const QString &query) {
    assign(m_productSearchQuery, query, &InventoryController::productListViewChanged);
}

void InventoryController::setCategoryFilterId(int id) {
    assign(m_categoryFilterId, id, &InventoryController::productListViewChanged);
}

void InventoryController::setProductStatusFilter(const QString &filter) {
    assign(m_productStatusFilter, filter, &InventoryController::productListViewChanged);
}

void InventoryController::setCurrentPage(int page) {
    assign(m_currentPage, page, &InventoryController::productListViewChanged);
}

void InventoryController::setRowsPerPage(int rows) {
    assign(m_rowsPerPage, rows, &InventoryController::productListViewChanged);
}

void InventoryController::setProductType(const QString &type) {
    assign(m_productType, type, &InventoryController::productFormChanged);
}

void InventoryController::setQuantityTracked(bool tracked) {
    assign(m_isQuantityTracked, tracked, &InventoryController::productFormChanged);
}

void InventoryController::setOffer(bool offer) {
    assign(m_isOffer, offer, &InventoryController::productFormChanged);
}

void InventoryController::setProductStatus(const QString &status) {
    assign(m_productStatus, status, &InventoryController::productFormChanged);
}

void InventoryController::setSelectedCategoryId(std::optional<qint64> id) {
    assign(m_selectedCategoryId, id, &InventoryController::productFormChanged);
}

void InventoryController::setSelectedBrand(std::optional<QString> brand) {
    assign(m_selectedBrand, std::move(brand), &InventoryController::productFormChanged);
}

void InventoryController::setProductImagePath(std::optional<QString> path) {
    assign(m_productImagePath, std::move(path), &InventoryController::productFormChanged);
}

QVariant InventoryController::selectedCategoryIdValue() const {
    return m_selectedCategoryId ? QVariant(*m_selectedCategoryId) : QVariant();
}

void InventoryController::setSelectedCategoryIdValue(const QVariant &id) {
    bool isNumber = false;
    const qint64 number = id.toLongLong(&isNumber);
    setSelectedCategoryId(id.isNull() || !isNumber ? std::nullopt : std::optional<qint64>(number));
}

QVariant InventoryController::selectedBrandValue() const {
    return m_selectedBrand ? QVariant(*m_selectedBrand) : QVariant();
}

void InventoryController::setSelectedBrandValue(const QVariant &brand) {
    setSelectedBrand(brand.isNull() ? std::nullopt : std::optional<QString>(brand.toString()));
}

void InventoryController::setProductImagePathText(const QString &path) {
    setProductImagePath(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
}

void InventoryController::setCategoryStatus(const QString &status) {
    assign(m_categoryStatus, status, &InventoryController::categoryFormChanged);
}

void InventoryController::setCategoryPriority(int priority) {
    assign(m_categoryPriority, priority, &InventoryController::categoryFormChanged);
}

void InventoryController::setCategoryImagePath(std::optional<QString> path) {
    assign(m_categoryImagePath, std::move(path), &InventoryController::categoryFormChanged);
}

void InventoryController::setCategoryImagePathText(const QString &path) {
    setCategoryImagePath(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
}

void InventoryController::setCategoryStatusFilter(const QString &filter) {
    assign(m_categoryStatusFilter, filter, &InventoryController::categoryListViewChanged);
}

void InventoryController::setCategorySearchQuery(const QString &query) {
    assign(m_categorySearchQuery, query, &InventoryController::categoryListViewChanged);
}

void InventoryController::setAddonFilters(const QString &search, std::optional<qint64> status) {
    if (search == m_addonSearchQuery && status == m_addonStatusFilter)
        return;
    m_addonSearchQuery = search;
    m_addonStatusFilter = status;
    emit addonFiltersChanged();
}

QVariant InventoryController::addonStatusFilterValue() const {
    return m_addonStatusFilter ? QVariant(*m_addonStatusFilter) : QVariant();
}

void InventoryController::setAddonGroupId(int id) {
    assign(m_addonGroupId, id, &InventoryController::addonFormChanged);
}

void InventoryController::setAddonStatus(int status) {
    assign(m_addonStatus, status, &InventoryController::addonFormChanged);
}
