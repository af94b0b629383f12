/*
 * Fills, checks and saves the product form together with its addon rows. A save passes two rounds
 * of checks, goes to the repository, reads the inventory again and then has the sales catalogues
 * load their products anew. Those catalogues are looked up in kit::Registry, and a save works
 * without them.
 */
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

// Builds its own notice, so a change to inventory_notice::showFailure does not alter the messages
// for products.
void showFailure(const QString &title, const QString &message) {
    kit::Notice notice;
    notice.title = title;
    notice.message = message;
    notice.background = QColor(Qt::red);
    notice.textColor = Qt::white;
    kit::Notices::instance().show(notice);
}

} // namespace

// The form is filled without waiting for posPlanCategory, so it can be used even when that load is
// slow or fails.
void InventoryController::prepareProductForm(std::optional<ProductModel> product) {
    kit::spawn(_loadPosPlanCategory(),
               QStringLiteral("Error loading posPlanCategory in InventoryController:"));
    m_productForm->fill(std::move(product));
}

void InventoryController::addProductAddonItem(const ProductAddonFormItem::Values &values) {
    m_productForm->addonItems()->append(values);
}

void InventoryController::removeProductAddonItem(int index) {
    m_productForm->addonItems()->removeAt(index);
}

void InventoryController::clearProductAddonItems() {
    m_productForm->addonItems()->clear();
}

// Yields true when the product was saved or the result is unknown, in both cases after the
// inventory was read again. It yields false after a failed check, a refusal or an exception.
QCoro::Task<bool> InventoryController::saveProduct() {
    kit::Liveness alive(this);
    const product_form::Values values = m_productForm->values();
    if (const auto failure = product_form::firstFailedCheck(values)) {
        showFailure(failure->title, failure->message);
        co_return false;
    }
    // The addon rows are checked only once the product's own values have passed, so the user gets
    // one message at a time.
    if (const auto failure =
            product_form::firstFailedRowCheck(values, m_productForm->addonItems()->items())) {
        showFailure(failure->title, failure->message);
        co_return false;
    }
    setSaving(true);
    try {
        // The rows are read from the form a second time, but no await lies between the check and
        // this line, so they are the rows that were checked.
        const product_form::Json map = product_form::saveMap(values, m_productForm->addonItems()->items());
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
        // Also runs after an unknown result, as the product may have been stored. The catalogues
        // load in tasks of their own, so the saving state ends without waiting for them.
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

// The two catalogues are independent: either may be absent, and the other is still reloaded. An
// absent one is logged as information, since it is no error here.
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
