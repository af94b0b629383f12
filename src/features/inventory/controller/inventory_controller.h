#pragma once

#include "core/records/addon_model.h"
#include "core/utils/text_holder.h"
#include "features/inventory/controller/addon_screen_state.h"
#include "features/inventory/controller/category_screen_state.h"
#include "features/inventory/controller/image_choice.h"
#include "features/inventory/controller/product_addon_item_list.h"
#include "features/inventory/controller/product_form_rules.h"
#include "features/inventory/controller/product_form_state.h"
#include "features/inventory/controller/product_list_state.h"
#include "features/inventory/controller/translation_pair.h"
#include "features/inventory/models/addon_list_model.h"
#include "features/inventory/models/category_grid_model.h"
#include "features/inventory/models/category_list_model.h"
#include "features/inventory/models/product_page_model.h"
#include "features/inventory/repository/inventory_repository.h"
#include "features/order/models/category_model.h"
#include "features/order/models/product_model.h"
#include "kit/assign_changed.h"
#include "kit/controller.h"
#include "kit/scheduler.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The one controller behind every inventory screen: the lists, their filters and the product,
// category and add-on forms, kept while the dashboard route lives so a half-filled form survives a
// switch between the inventory screens.
class InventoryController : public kit::Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by InventoryBinding")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY busyChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY busyChanged)
    Q_PROPERTY(bool isLoadingAddons READ isLoadingAddons NOTIFY busyChanged)
    Q_PROPERTY(QString posPlanCategory READ posPlanCategory NOTIFY posPlanCategoryChanged)
    Q_PROPERTY(bool isGarmentMode READ isGarmentMode NOTIFY posPlanCategoryChanged)
    Q_PROPERTY(CategoryListModel *categories READ categories CONSTANT)
    Q_PROPERTY(AddonListModel *addons READ addons CONSTANT)
    Q_PROPERTY(QString productSearchQuery READ productSearchQuery WRITE setProductSearchQuery NOTIFY
                   productListViewChanged)
    Q_PROPERTY(
        int categoryFilterId READ categoryFilterId WRITE setCategoryFilterId NOTIFY productListViewChanged)
    Q_PROPERTY(QString productStatusFilter READ productStatusFilter WRITE setProductStatusFilter NOTIFY
                   productListViewChanged)
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY productListViewChanged)
    Q_PROPERTY(int rowsPerPage READ rowsPerPage WRITE setRowsPerPage NOTIFY productListViewChanged)
    Q_PROPERTY(bool isEditingProduct READ isEditingProduct NOTIFY productFormChanged)
    Q_PROPERTY(QString productType READ productType WRITE setProductType NOTIFY productFormChanged)
    Q_PROPERTY(TextHolder *titleController READ titleController CONSTANT)
    Q_PROPERTY(TextHolder *titleArController READ titleArController CONSTANT)
    Q_PROPERTY(TextHolder *descriptionController READ descriptionController CONSTANT)
    Q_PROPERTY(TextHolder *descriptionArController READ descriptionArController CONSTANT)
    Q_PROPERTY(TextHolder *priceController READ priceController CONSTANT)
    Q_PROPERTY(
        bool isQuantityTracked READ isQuantityTracked WRITE setQuantityTracked NOTIFY productFormChanged)
    Q_PROPERTY(TextHolder *quantityController READ quantityController CONSTANT)
    Q_PROPERTY(bool isOffer READ isOffer WRITE setOffer NOTIFY productFormChanged)
    Q_PROPERTY(TextHolder *offerPriceController READ offerPriceController CONSTANT)
    Q_PROPERTY(QString productStatus READ productStatus WRITE setProductStatus NOTIFY productFormChanged)
    Q_PROPERTY(QVariant selectedCategoryId READ selectedCategoryIdValue WRITE setSelectedCategoryIdValue
                   NOTIFY productFormChanged)
    Q_PROPERTY(
        QVariant selectedBrand READ selectedBrandValue WRITE setSelectedBrandValue NOTIFY productFormChanged)
    Q_PROPERTY(TextHolder *tagsController READ tagsController CONSTANT)
    Q_PROPERTY(QString productImagePath READ productImagePathText WRITE setProductImagePathText NOTIFY
                   productFormChanged)
    Q_PROPERTY(TranslationPair *productNameTranslation READ productNameTranslation CONSTANT)
    Q_PROPERTY(TranslationPair *productDescTranslation READ productDescTranslation CONSTANT)
    Q_PROPERTY(TranslationPair *categoryNameTranslation READ categoryNameTranslation CONSTANT)
    Q_PROPERTY(TranslationPair *addonTitleTranslation READ addonTitleTranslation CONSTANT)
    Q_PROPERTY(TranslationPair *addonDescTranslation READ addonDescTranslation CONSTANT)
    Q_PROPERTY(bool isTranslatingProductName READ isTranslatingProductName NOTIFY translatingChanged)
    Q_PROPERTY(bool isTranslatingProductDesc READ isTranslatingProductDesc NOTIFY translatingChanged)
    Q_PROPERTY(bool isTranslatingCategoryName READ isTranslatingCategoryName NOTIFY translatingChanged)
    Q_PROPERTY(bool isTranslatingAddonTitle READ isTranslatingAddonTitle NOTIFY translatingChanged)
    Q_PROPERTY(bool isTranslatingAddonDesc READ isTranslatingAddonDesc NOTIFY translatingChanged)
    Q_PROPERTY(ProductAddonItemList *productAddonItems READ productAddonItems CONSTANT)
    Q_PROPERTY(bool isEditingCategory READ isEditingCategory NOTIFY categoryFormChanged)
    Q_PROPERTY(QString categoryStatus READ categoryStatus WRITE setCategoryStatus NOTIFY categoryFormChanged)
    Q_PROPERTY(TextHolder *categoryNameController READ categoryNameController CONSTANT)
    Q_PROPERTY(TextHolder *categoryNameArController READ categoryNameArController CONSTANT)
    Q_PROPERTY(
        int categoryPriority READ categoryPriority WRITE setCategoryPriority NOTIFY categoryFormChanged)
    Q_PROPERTY(QString categoryImagePath READ categoryImagePathText WRITE setCategoryImagePathText NOTIFY
                   categoryFormChanged)
    Q_PROPERTY(QString categoryStatusFilter READ categoryStatusFilter WRITE setCategoryStatusFilter NOTIFY
                   categoryListViewChanged)
    Q_PROPERTY(QString categorySearchQuery READ categorySearchQuery WRITE setCategorySearchQuery NOTIFY
                   categoryListViewChanged)
    Q_PROPERTY(QString addonSearchQuery READ addonSearchQuery NOTIFY addonFiltersChanged)
    Q_PROPERTY(QVariant addonStatusFilter READ addonStatusFilterValue NOTIFY addonFiltersChanged)
    Q_PROPERTY(bool isEditingAddon READ isEditingAddon NOTIFY addonFormChanged)
    Q_PROPERTY(TextHolder *addonNameController READ addonNameController CONSTANT)
    Q_PROPERTY(TextHolder *addonNameArController READ addonNameArController CONSTANT)
    Q_PROPERTY(TextHolder *addonDescriptionController READ addonDescriptionController CONSTANT)
    Q_PROPERTY(TextHolder *addonDescriptionArController READ addonDescriptionArController CONSTANT)
    Q_PROPERTY(TextHolder *addonPriceController READ addonPriceController CONSTANT)
    Q_PROPERTY(TextHolder *addonMinController READ addonMinController CONSTANT)
    Q_PROPERTY(TextHolder *addonMaxController READ addonMaxController CONSTANT)
    Q_PROPERTY(int addonGroupId READ addonGroupId WRITE setAddonGroupId NOTIFY addonFormChanged)
    Q_PROPERTY(int addonStatus READ addonStatus WRITE setAddonStatus NOTIFY addonFormChanged)

    // The product list screen.
    Q_PROPERTY(ProductPageModel *productPage READ productPage CONSTANT)
    Q_PROPERTY(int filteredProductCount READ filteredProductCount NOTIFY productPageChanged)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY productPageChanged)
    Q_PROPERTY(QString productCountText READ productCountText NOTIFY productPageChanged)
    Q_PROPERTY(QString productPageText READ productPageText NOTIFY productPageChanged)
    Q_PROPERTY(QString productPageTextShort READ productPageTextShort NOTIFY productPageChanged)
    Q_PROPERTY(bool canGoToPreviousPage READ canGoToPreviousPage NOTIFY productPageChanged)
    Q_PROPERTY(bool canGoToNextPage READ canGoToNextPage NOTIFY productPageChanged)
    Q_PROPERTY(QVariantList productCategoryChoices READ productCategoryChoices NOTIFY productPageChanged)
public:
    explicit InventoryController(QObject *parent = nullptr);
    ~InventoryController() override;

    void onInit() override;
    void onClose() override;

    InventoryRepository &repository() { return m_repository; }

    // Products, categories and add-ons side by side; the three lists change together or not at all.
    QCoro::Task<void> loadAllInventoryData();
    Q_INVOKABLE void reloadInventory();
    QCoro::Task<void> _loadPosPlanCategory();

    bool isLoading() const { return m_isLoading; }
    bool isSaving() const { return m_isSaving; }
    bool isLoadingAddons() const { return m_isLoadingAddons; }
    QString posPlanCategory() const { return m_posPlanCategory; }
    bool isGarmentMode() const;
    // The base of relative picture paths: the store's website as the cart engine knows it, else the
    // default website.
    Q_INVOKABLE QString websiteBaseUrl() const;
    // The loaded catalogue's ids in the back office's order; its records stay in the local table.
    const QList<qint64> &productIds() const { return m_productList->productIds(); }
    // The list shows these products, read from the local table, once this ends.
    QCoro::Task<void> showProducts(QList<qint64> ids) { return m_productList->showProducts(std::move(ids)); }
    CategoryListModel *categories() const { return m_categories; }
    AddonListModel *addons() const { return m_addons; }

    QString productSearchQuery() const { return m_productList->searchQuery(); }
    void setProductSearchQuery(const QString &query) { m_productList->setSearchQuery(query); }
    int categoryFilterId() const { return m_productList->categoryFilterId(); }
    void setCategoryFilterId(int id) { m_productList->setCategoryFilterId(id); }
    QString productStatusFilter() const { return m_productList->statusFilter(); }
    void setProductStatusFilter(const QString &filter) { m_productList->setStatusFilter(filter); }
    int currentPage() const { return m_productList->currentPage(); }
    void setCurrentPage(int page) { m_productList->setCurrentPage(page); }
    int rowsPerPage() const { return m_productList->rowsPerPage(); }
    void setRowsPerPage(int rows) { m_productList->setRowsPerPage(rows); }

    // The product form.
    // The product form (ProductFormState).
    const std::optional<ProductModel> &editingProduct() const { return m_productForm->editingProduct(); }
    bool isEditingProduct() const { return editingProduct().has_value(); }
    QString productType() const { return m_productForm->productType(); }
    void setProductType(const QString &type) { m_productForm->setProductType(type); }
    TextHolder *titleController() const { return m_productForm->title(); }
    TextHolder *titleArController() const { return m_productForm->titleAr(); }
    TextHolder *descriptionController() const { return m_productForm->description(); }
    TextHolder *descriptionArController() const { return m_productForm->descriptionAr(); }
    TextHolder *priceController() const { return m_productForm->price(); }
    bool isQuantityTracked() const { return m_productForm->isQuantityTracked(); }
    void setQuantityTracked(bool tracked) { m_productForm->setQuantityTracked(tracked); }
    TextHolder *quantityController() const { return m_productForm->quantity(); }
    bool isOffer() const { return m_productForm->isOffer(); }
    void setOffer(bool offer) { m_productForm->setOffer(offer); }
    TextHolder *offerPriceController() const { return m_productForm->offerPrice(); }
    QString productStatus() const { return m_productForm->productStatus(); }
    void setProductStatus(const QString &status) { m_productForm->setProductStatus(status); }
    std::optional<qint64> selectedCategoryId() const { return m_productForm->selectedCategoryId(); }
    void setSelectedCategoryId(std::optional<qint64> id) { m_productForm->setSelectedCategoryId(id); }
    std::optional<QString> selectedBrand() const { return m_productForm->selectedBrand(); }
    void setSelectedBrand(std::optional<QString> brand) { m_productForm->setSelectedBrand(std::move(brand)); }
    TextHolder *tagsController() const { return m_productForm->tags(); }
    std::optional<QString> productImagePath() const { return m_productForm->imagePath(); }
    void setProductImagePath(std::optional<QString> path) { m_productForm->setImagePath(std::move(path)); }
    ProductAddonItemList *productAddonItems() const { return m_productForm->addonItems(); }

    // Fills the form from `product`, or empties it for a new product; starts no translation.
    void prepareProductForm(std::optional<ProductModel> product = std::nullopt);
    Q_INVOKABLE void prepareNewProductForm() { prepareProductForm(); }
    void addProductAddonItem(const ProductAddonFormItem::Values &values = {});
    Q_INVOKABLE void addEmptyProductAddonItem() { addProductAddonItem(); }
    Q_INVOKABLE void removeProductAddonItem(int index);
    Q_INVOKABLE void clearProductAddonItems();
    // True when the back office took the product; the form stays filled either way.
    QCoro::Task<bool> saveProduct();

    // The automatic Arabic twins: the handlers take the English field's text as the user edits it.
    TranslationPair *productNameTranslation() const { return m_productForm->nameTranslation(); }
    TranslationPair *productDescTranslation() const { return m_productForm->descTranslation(); }
    TranslationPair *categoryNameTranslation() const { return m_categoryScreen->nameTranslation(); }
    TranslationPair *addonTitleTranslation() const { return m_addonScreen->titleTranslation(); }
    TranslationPair *addonDescTranslation() const { return m_addonScreen->descTranslation(); }
    bool isTranslatingProductName() const { return productNameTranslation()->isTranslating(); }
    bool isTranslatingProductDesc() const { return productDescTranslation()->isTranslating(); }
    bool isTranslatingCategoryName() const { return categoryNameTranslation()->isTranslating(); }
    bool isTranslatingAddonTitle() const { return addonTitleTranslation()->isTranslating(); }
    bool isTranslatingAddonDesc() const { return addonDescTranslation()->isTranslating(); }
    QString lastAutoProductNameAr() const { return productNameTranslation()->lastAutoText(); }
    QString lastAutoAddonTitleAr() const { return addonTitleTranslation()->lastAutoText(); }
    QString lastAutoAddonDescAr() const { return addonDescTranslation()->lastAutoText(); }
    Q_INVOKABLE void onProductNameEnChanged(const QString &text);
    Q_INVOKABLE void onProductDescEnChanged(const QString &text);
    Q_INVOKABLE void onCategoryNameEnChanged(const QString &text);
    Q_INVOKABLE void onAddonTitleEnChanged(const QString &text);
    Q_INVOKABLE void onAddonDescEnChanged(const QString &text);
    QCoro::Task<void> translateProductName(bool force = false);
    QCoro::Task<void> translateProductDesc(bool force = false);
    QCoro::Task<void> translateCategoryName(bool force = false);
    QCoro::Task<void> translateAddonTitle(bool force = false);
    QCoro::Task<void> translateAddonDesc(bool force = false);

    // Picture choice: the open-file dialog, then the crop dialog; nothing changes unless the crop
    // dialog answers with a path.
    QCoro::Task<void> pickProductImage();
    QCoro::Task<void> pickCategoryImage();
    QCoro::Task<void> cropCurrentCategoryImage();
    // A local path for the picked file: its own path when it exists, else its bytes written to the
    // temporary folder.
    QCoro::Task<std::optional<QString>> _resolvePickedFile(PickedFile file);
    void setImageFilePicker(std::unique_ptr<ImageFilePicker> picker);
    void setImageCropper(std::unique_ptr<ImageCropper> cropper);

    // The category form and list (CategoryScreenState).
    bool isEditingCategory() const { return editingCategory().has_value(); }
    QString categoryStatus() const { return m_categoryScreen->status(); }
    void setCategoryStatus(const QString &status) { m_categoryScreen->setStatus(status); }
    TextHolder *categoryNameController() const { return m_categoryScreen->name(); }
    TextHolder *categoryNameArController() const { return m_categoryScreen->nameAr(); }
    int categoryPriority() const { return m_categoryScreen->priority(); }
    void setCategoryPriority(int priority) { m_categoryScreen->setPriority(priority); }
    std::optional<QString> categoryImagePath() const { return m_categoryScreen->imagePath(); }
    void setCategoryImagePath(std::optional<QString> path) {
        m_categoryScreen->setImagePath(std::move(path));
    }
    QString categoryStatusFilter() const { return m_categoryScreen->statusFilter(); }
    void setCategoryStatusFilter(const QString &filter) { m_categoryScreen->setStatusFilter(filter); }
    QString categorySearchQuery() const { return m_categoryScreen->searchQuery(); }
    void setCategorySearchQuery(const QString &query) { m_categoryScreen->setSearchQuery(query); }

    // The add-ons screen's filters and the add-on dialog (AddonScreenState).
    QString addonSearchQuery() const { return m_addonScreen->searchQuery(); }
    std::optional<qint64> addonStatusFilter() const { return m_addonScreen->statusFilter(); }
    void setAddonFilters(const QString &search, std::optional<qint64> status) {
        m_addonScreen->setFilters(search, status);
    }
    bool isEditingAddon() const { return editingAddon().has_value(); }
    TextHolder *addonNameController() const { return m_addonScreen->name(); }
    TextHolder *addonNameArController() const { return m_addonScreen->nameAr(); }
    TextHolder *addonDescriptionController() const { return m_addonScreen->description(); }
    TextHolder *addonDescriptionArController() const { return m_addonScreen->descriptionAr(); }
    TextHolder *addonPriceController() const { return m_addonScreen->price(); }
    TextHolder *addonMinController() const { return m_addonScreen->min(); }
    TextHolder *addonMaxController() const { return m_addonScreen->max(); }
    int addonGroupId() const { return m_addonScreen->groupId(); }
    void setAddonGroupId(int id) { m_addonScreen->setGroupId(id); }
    int addonStatus() const { return m_addonScreen->status(); }
    void setAddonStatus(int status) { m_addonScreen->setStatus(status); }

    // The product list screen (ProductListState): the filtered ids come from the local table once per
    // change of the list or a filter, and only the page shown is read as records.
    int totalPages() const { return m_productList->totalPages(); }
    QList<ProductModel> paginatedProducts() const { return m_productList->paginatedProducts(); }
    ProductPageModel *productPage() const { return m_productList->page(); }
    int filteredProductCount() const { return m_productList->filteredCount(); }
    QString productCountText() const { return m_productList->countText(); }
    QString productPageText() const { return m_productList->pageText(); }
    QString productPageTextShort() const { return m_productList->pageTextShort(); }
    bool canGoToPreviousPage() const { return m_productList->canGoToPreviousPage(); }
    bool canGoToNextPage() const { return m_productList->canGoToNextPage(); }
    // "All Categories" (id 0) first, then each loaded category: maps of "id" and "name".
    QVariantList productCategoryChoices() const { return m_productList->categoryChoices(); }
    // Each sets its value and goes back to page 1.
    Q_INVOKABLE void searchProducts(const QString &typed) { m_productList->search(typed); }
    Q_INVOKABLE void filterProductsByCategory(int categoryId) { m_productList->filterByCategory(categoryId); }
    Q_INVOKABLE void filterProductsByStatus(const QString &status) { m_productList->filterByStatus(status); }
    Q_INVOKABLE void chooseRowsPerPage(int rows) { m_productList->chooseRowsPerPage(rows); }
    Q_INVOKABLE void goToPreviousPage() { m_productList->goToPreviousPage(); }
    Q_INVOKABLE void goToNextPage() { m_productList->goToNextPage(); }
    // The quantity shown, stepped and kept to 0..999999, is shown at once and sent as it is; a
    // refused step puts the quantity back unless a later step has changed it since.
    QCoro::Task<void> updateProductStock(ProductModel product, int delta);
    Q_INVOKABLE void stepProductStock(qint64 productId, int delta);
    QCoro::Task<void> deleteProduct(ProductModel product);
    Q_INVOKABLE void deleteProductById(qint64 productId);
    Q_INVOKABLE QString deleteQuestion(qint64 productId) const;
    // The filtered products, or all when none passes, as a CSV file in the Downloads folder.
    QCoro::Task<void> exportProductList();
    Q_INVOKABLE void exportProducts();
    Q_INVOKABLE void editProduct(qint64 productId);

    // The product form screen.
    // "No" also sets the quantity to "0".
    Q_INVOKABLE void chooseQuantityTracked(bool tracked) { m_productForm->chooseQuantityTracked(tracked); }
    // The first "Addon" of a form without add-on rows brings one empty row.
    Q_INVOKABLE void chooseProductType(const QString &type) { m_productForm->chooseProductType(type); }
    // productFormLeft once the back office took the product.
    Q_INVOKABLE void saveProductForm();
    // The translate controls: the English text translated again over whatever the Arabic holds.
    Q_INVOKABLE void translateProductNameNow();
    Q_INVOKABLE void translateProductDescNow();
    Q_INVOKABLE void chooseProductPicture();
    Q_INVOKABLE void cropProductPicture();
    // The existing add-on picker: the loaded add-ons, loaded without filters first when there are none.
    Q_INVOKABLE void openAddonPicker();
    // The add-ons whose name in either language holds the search, trimmed and in any case: maps of
    // "addonId", "name", "subtitle" and "amount".
    Q_INVOKABLE QVariantList addonPickerRows(const QString &search) const;
    Q_INVOKABLE void addExistingAddon(qint64 addonId);
    // ---- Category list and form operations (inventory_controller_categories.cpp).
    Q_PROPERTY(CategoryGridModel *categoryGrid READ categoryGrid CONSTANT)
public:
    // The tiles the grid shows; rebuilt when the categories, the products or the list's filters change.
    CategoryGridModel *categoryGrid() const { return m_categoryScreen->grid(); }
    QList<CategoryModel> filteredCategories() const { return m_categoryScreen->filteredCategories(); }
    // Counted by the local table once per change of the loaded list.
    Q_INVOKABLE int getProductCountForCategory(qint64 categoryId) const {
        return m_categoryScreen->productCount(categoryId);
    }
    // True when the back office removed it; the tile goes then, with an orange notice.
    QCoro::Task<void> deleteCategory(CategoryModel category);
    Q_INVOKABLE void deleteCategoryWithId(qint64 id);
    // Fills the form from `category`, or empties it; starts no translation.
    void prepareCategoryForm(std::optional<CategoryModel> category = std::nullopt);
    Q_INVOKABLE void prepareNewCategoryForm() { prepareCategoryForm(); }
    Q_INVOKABLE void prepareCategoryFormWithId(qint64 id);
    // True when the back office took the category and the inventory was reloaded after it.
    QCoro::Task<bool> saveCategory();
    // The save button: one save at a time; `categorySaveFinished` tells how it ended.
    Q_INVOKABLE void submitCategoryForm();
    // Where the form's picture of `path` is shown from.
    Q_INVOKABLE QString categoryPreviewSource(const QString &path) const;
    Q_INVOKABLE static int categoryGridColumns(double designWidth, bool wide);
    // The form's buttons: each starts its operation without waiting for it.
    Q_INVOKABLE void translateCategoryNameNow();
    Q_INVOKABLE void chooseCategoryImage();
    Q_INVOKABLE void cropCategoryImage();
signals:
    void categorySaveFinished(bool saved);

    // ---- Add-ons catalogue and dialog operations (inventory_controller_addons.cpp).
public:
    // Replaces the add-on list with the answer; a failure is logged and leaves the list. `askAnyway`
    // asks the back office even while it counts as unreachable (after a lost answer).
    QCoro::Task<void> fetchAddonsList(std::optional<QString> search = std::nullopt,
                                      std::optional<qint64> status = std::nullopt, bool askAnyway = false);
    // A reload with the stored filters.
    Q_INVOKABLE void reloadAddons();
    // The search field's text: taken over, and loaded, after a 400 ms pause in typing.
    Q_INVOKABLE void onAddonSearchChanged(const QString &text);
    // The drop-down's value: null for all, else 1 or 0.
    Q_INVOKABLE void chooseAddonStatusFilter(const QVariant &status);
    // No search at once, no status, and one load without either.
    Q_INVOKABLE void clearAddonFilters();
    QCoro::Task<void> deleteAddon(AddonModel addon);
    Q_INVOKABLE void deleteAddonWithId(qint64 id);
    // Fills the dialog's form from `addon` and completes it from the back office, or clears it.
    void prepareAddonForm(std::optional<AddonModel> addon = std::nullopt);
    Q_INVOKABLE void prepareNewAddonForm() { prepareAddonForm(); }
    Q_INVOKABLE void prepareAddonFormWithId(qint64 id);
    // True when the back office took the add-on and the list was reloaded with the stored filters.
    QCoro::Task<bool> saveAddon();
    // The dialog's save button: one save at a time; `addonSaveFinished` tells how it ended.
    Q_INVOKABLE void submitAddonForm();
    Q_INVOKABLE static QString currencyCode();
    // The dialog's translate links: now, even over Arabic the user wrote.
    Q_INVOKABLE void translateAddonTitleNow();
    Q_INVOKABLE void translateAddonDescNow();
signals:
    void addonSaveFinished(bool saved);

signals:
    void busyChanged();
    void posPlanCategoryChanged();
    void productListViewChanged();
    void productFormChanged();
    void translatingChanged();
    void categoryFormChanged();
    void categoryListViewChanged();
    void addonFiltersChanged();
    void addonFormChanged();
    void productPageChanged();
    void productFormLeft();

private:
    const std::optional<CategoryModel> &editingCategory() const { return m_categoryScreen->editing(); }
    const std::optional<AddonModel> &editingAddon() const { return m_addonScreen->editing(); }
    QCoro::Task<void> cropCurrentProductImage();
    void onAddonStatusFilterChanged(std::optional<qint64> status);
    QCoro::Task<void> _fetchSingleAddonDetails(qint64 id);
    std::optional<ProductModel> productById(qint64 productId) const;
    QCoro::Task<void> saveAndLeaveProductForm();

    // One of the two picture fields of the forms.
    struct ImageTarget {
        std::optional<QString> (InventoryController::*read)() const;
        void (InventoryController::*write)(std::optional<QString>);
        QString title;
        QString pickError;
        QString cropError;
    };

    template <typename T, typename Signal> void assign(T &field, T value, Signal changed) {
        kit::assignChanged(*this, field, std::move(value), changed);
    }
    void setLoading(bool loading) { assign(m_isLoading, loading, &InventoryController::busyChanged); }
    void setSaving(bool saving) { assign(m_isSaving, saving, &InventoryController::busyChanged); }
    // The sales catalogues read the local table the reload just wrote; they are not waited for.
    void reloadSalesCatalogues();
    QCoro::Task<void> pickImage(ImageTarget target);
    QCoro::Task<void> cropImage(ImageTarget target);
    // The crop dialog on `path`; its answer, when it gives one, becomes the target's picture.
    QCoro::Task<void> cropInto(ImageTarget target, QString path);
    ImageTarget productImage() const;
    ImageTarget categoryImage() const;

    QVariant selectedCategoryIdValue() const;
    void setSelectedCategoryIdValue(const QVariant &id);
    QVariant selectedBrandValue() const;
    void setSelectedBrandValue(const QVariant &brand);
    QString productImagePathText() const { return productImagePath().value_or(QString()); }
    void setProductImagePathText(const QString &path);
    QString categoryImagePathText() const { return categoryImagePath().value_or(QString()); }
    void setCategoryImagePathText(const QString &path);
    QVariant addonStatusFilterValue() const;

    InventoryRepository m_repository;
    std::unique_ptr<ImageFilePicker> m_filePicker;
    std::unique_ptr<ImageCropper> m_cropper;

    bool m_isLoading = false;
    bool m_isSaving = false;
    QString m_posPlanCategory = QStringLiteral("restaurant");
    CategoryListModel *m_categories;
    AddonListModel *m_addons;
    ProductListState *m_productList;

    ProductFormState *m_productForm;

    CategoryScreenState *m_categoryScreen;

    bool m_isLoadingAddons = false;
    kit::Scheduler::TimerId m_addonSearchTimer = kit::Scheduler::NoTimer;
    AddonScreenState *m_addonScreen;

    // A form's save button: `save` unless a save runs, then `finished` with how it ended.
    void submitForm(QCoro::Task<bool> (InventoryController::*save)(),
                    void (InventoryController::*finished)(bool), const QString &failureLog);
};
