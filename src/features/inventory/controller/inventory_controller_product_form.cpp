#include "core/platform/error_text.h"
#include "core/services/catalogue_reloader.h"
#include "core/services/garment_cart_access.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/inventory/controller/inventory_notice.h"
#include "features/inventory/inventory_log.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <exception>

namespace {

void showFailure(const QString &title, const QString &message) {
    kit::Notice notice;
    notice.title = title;
    notice.message = message;
    notice.background = QColor(Qt::red);
    notice.textColor = Qt::white;
    kit::Notices::instance().show(notice);
}

ProductAddonFormItem::Values rowOf(const AddonModel &addon) {
    ProductAddonFormItem::Values values;
    values.max = addon.max;
    values.min = addon.min;
    values.name = addon.title;
    values.nameAr = addon.title_ar;
    values.price = addon.price;
    values.status = addon.status == 1 ? QStringLiteral("Active") : QStringLiteral("Inactive");
    return values;
}

} // namespace

void InventoryController::prepareProductForm(std::optional<ProductModel> product) {
    m_editingProduct = std::move(product);
    clearProductAddonItems();
    // Answers still on their way belong to the product the form showed before.
    m_productNameTranslation->cancel();
    m_productDescTranslation->cancel();
    kit::spawn(_loadPosPlanCategory(),
               QStringLiteral("Error loading posPlanCategory in InventoryController:"));
    // The product record carries no tags, so the field always starts empty rather than keep another
    // product's.
    m_tags->clear();
    if (!m_editingProduct) {
        m_productType = QStringLiteral("Simple");
        for (TextHolder *text : {m_title, m_titleAr, m_description, m_descriptionAr, m_price, m_offerPrice})
            text->clear();
        m_isQuantityTracked = false;
        m_isOffer = false;
        m_quantity->setText(QStringLiteral("0"));
        m_productStatus = QStringLiteral("Active");
        m_selectedCategoryId.reset();
        m_selectedBrand.reset();
        m_productImagePath.reset();
        emit productFormChanged();
        return;
    }
    const ProductModel &editing = *m_editingProduct;
    m_productType = product_form::productTypeOf(editing);
    m_title->setText(editing.title);
    m_titleAr->setText(editing.title_ar);
    m_description->setText(editing.description.value_or(QString()));
    m_descriptionAr->setText(editing.description_ar.value_or(QString()));
    m_price->setText(product_form::amountText(editing.price, QString()));
    m_offerPrice->setText(product_form::amountText(editing.offer_price, QString()));
    m_isQuantityTracked = editing.product_qty_type.value_or(QString()).toLower() == QLatin1String("yes");
    m_quantity->setText(QString::number(product_form::quantityOf(editing.quantity)));
    m_isOffer = editing.is_offer.toLower() == QLatin1String("yes");
    m_productStatus = editing.is_active.toLower() == QLatin1String("yes") ? QStringLiteral("Active")
                                                                          : QStringLiteral("Inactive");
    m_selectedCategoryId =
        editing.category_id >= 1 ? std::optional<qint64>(editing.category_id) : std::nullopt;
    m_selectedBrand = editing.brand ? std::optional<QString>(editing.brand->brand_name) : std::nullopt;
    m_productImagePath = editing.image;
    if (m_productType == QLatin1String("Addon")) {
        for (const AddonModel &addon : editing.addons)
            m_productAddonItems->append(rowOf(addon));
        if (editing.addons.isEmpty())
            addProductAddonItem();
    }
    emit productFormChanged();
}

void InventoryController::addProductAddonItem(const ProductAddonFormItem::Values &values) {
    m_productAddonItems->append(values);
}

void InventoryController::removeProductAddonItem(int index) {
    m_productAddonItems->removeAt(index);
}

void InventoryController::clearProductAddonItems() {
    m_productAddonItems->clear();
}

product_form::Values InventoryController::formValues() const {
    product_form::Values values;
    values.editing = m_editingProduct;
    values.productType = m_productType;
    values.title = m_title->text();
    values.titleAr = m_titleAr->text();
    values.description = m_description->text();
    values.descriptionAr = m_descriptionAr->text();
    values.price = m_price->text();
    values.isQuantityTracked = m_isQuantityTracked;
    values.quantity = m_quantity->text();
    values.isOffer = m_isOffer;
    values.offerPrice = m_offerPrice->text();
    values.productStatus = m_productStatus;
    values.categoryId = m_selectedCategoryId;
    values.brand = m_selectedBrand;
    values.tags = m_tags->text();
    values.imagePath = m_productImagePath;
    return values;
}

QCoro::Task<bool> InventoryController::saveProduct() {
    kit::Liveness alive(this);
    const product_form::Values values = formValues();
    if (const auto failure = product_form::firstFailedCheck(values)) {
        showFailure(failure->title, failure->message);
        co_return false;
    }
    if (const auto failure = product_form::firstFailedRowCheck(values, m_productAddonItems->items())) {
        showFailure(failure->title, failure->message);
        co_return false;
    }
    setSaving(true);
    try {
        const product_form::Json map = product_form::saveMap(values, m_productAddonItems->items());
        std::optional<qint64> id;
        if (values.editing)
            id = values.editing->id;
        auto saving = m_repository.saveProduct(map, id, values.imagePath);
        const WriteOutcome outcome = co_await std::move(saving);
        if (!alive)
            co_return false;
        // Unknown: the form closes on the list read again, where a product that was made shows,
        // rather than invite a second save.
        if (outcome == WriteOutcome::unknown)
            inventory_notice::showResultNotKnown();
        if (outcome == WriteOutcome::failed) {
            showFailure(QStringLiteral("Error"), QStringLiteral("Failed to save product"));
            setSaving(false);
            co_return false;
        }
        auto reloading = loadAllInventoryData();
        co_await std::move(reloading);
        if (!alive)
            co_return false;
        reloadSalesCatalogues();
    } catch (const std::exception &error) {
        if (!alive)
            co_return false;
        const QString text = errorText(error);
        qCWarning(lcInventory).noquote() << QStringLiteral("Error saving product: ") + text;
        showFailure(QStringLiteral("Error"), QStringLiteral("Error saving product: ") + text);
        setSaving(false);
        co_return false;
    }
    setSaving(false);
    co_return true;
}

void InventoryController::reloadSalesCatalogues() {
    auto &registry = kit::Registry::instance();
    if (CatalogueReloader *catalogue = registry.findImplementation<CatalogueReloader>()) {
        kit::spawn(catalogue->reloadCatalogue(false),
                   QStringLiteral("Error loading products from local DB:"));
    } else {
        qCInfo(lcInventory).noquote() << QStringLiteral("No order controller: its catalogue is not reloaded");
    }
    if (GarmentCartAccess *garments = registry.findImplementation<GarmentCartAccess>())
        kit::spawn(garments->loadProducts(), QStringLiteral("GarmentController.loadProducts error:"));
    else
        qCInfo(lcInventory).noquote() << QStringLiteral("No garment catalogue: it is not reloaded");
}
