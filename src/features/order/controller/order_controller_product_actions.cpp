#include "features/order/controller/order_controller.h"

#include "core/platform/error_text.h"
#include "core/services/dashboard_store_info.h"
#include "features/order/models/scanned_code.h"
#include "features/order/order_log.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <algorithm>
#include <exception>

namespace {

constexpr int noticeDurationMs = 2000;

bool productCodeMatches(const ProductModel &product, const QString &normalisedCode) {
    return scanned_code::matches(product.barcode_item, normalisedCode) ||
           scanned_code::matches(product.sku_no, normalisedCode) ||
           scanned_code::matches(product.item_code, normalisedCode);
}

struct BarcodeMatch {
    ProductModel product;
    std::optional<GarmentVariationModel> variation;
};

std::optional<GarmentVariationModel> defaultVariationOf(const ProductModel &product) {
    if (!product.isVariationProduct() || product.variations.isEmpty())
        return std::nullopt;
    const QList<GarmentVariationModel> inStock = product.inStockVariations();
    return inStock.isEmpty() ? product.variations.first() : inStock.first();
}

std::optional<BarcodeMatch> matchProduct(const ProductModel &product, const QString &normalisedCode) {
    for (const GarmentVariationModel &variation : product.variations)
        if (scanned_code::matches(variation.barcode, normalisedCode) ||
            scanned_code::matches(variation.sku, normalisedCode))
            return BarcodeMatch{product, variation};
    if (productCodeMatches(product, normalisedCode))
        return BarcodeMatch{product, defaultVariationOf(product)};
    return std::nullopt;
}

std::optional<BarcodeMatch> matchAmong(const QList<ProductModel> &products, const QString &normalisedCode) {
    for (const ProductModel &product : products)
        if (std::optional<BarcodeMatch> match = matchProduct(product, normalisedCode))
            return match;
    return std::nullopt;
}

// Shown directly, not through the guarded notice: the scan's caller asked for it.
void showNotFound(const QString &code) {
    kit::Notices::instance().show(
        kit::Notice{kit::Translator::instance().text(QStringLiteral("not_found")),
                    QStringLiteral("Barcode \"") + code + QStringLiteral("\" not found"),
                    QColor(0xD3, 0x2F, 0x2F), Qt::white, kit::Notice::Position::Bottom, noticeDurationMs});
}

bool isVariationLine(const ProductModel &line) {
    return line.selectedVariation.has_value() || line.variationId.value_or(0) >= 1;
}

} // namespace

void OrderController::setProductDialogs(std::unique_ptr<ProductDialogs> dialogs) {
    if (dialogs)
        m_productDialogs = std::move(dialogs);
}

QString OrderController::posPlanCategory() const {
    const DashboardStoreInfo *dashboard = kit::Registry::instance().findImplementation<DashboardStoreInfo>();
    return dashboard ? dashboard->posPlanCategory() : QString();
}

void OrderController::handleProductAction(const ProductModel &product, bool isIncrement) {
    const ProductModel catalog = findCatalogProduct(product.id, product);
    if (catalog.isPriceMissing() || product.isPriceMissing()) {
        m_cartEdits->showPriceMissing(catalog);
        return;
    }
    if (posPlanCategory() == QLatin1String("garments") || catalog.isVariationProduct()) {
        m_productDialogs->openVariationPicker(catalog, std::nullopt);
        return;
    }
    if (!catalog.addon_available && !catalog.hasAddons()) {
        if (isIncrement)
            incrementQuantity(product);
        else
            addToCart(product, 1);
        return;
    }
    const QList<ProductModel> &lines = m_cartItems->items();
    const bool inCart = std::any_of(lines.cbegin(), lines.cend(),
                                    [&](const ProductModel &line) { return line.id == product.id; });
    if (inCart)
        m_productDialogs->openRepeatChoice(catalog);
    else
        m_productDialogs->openAddonEditor(catalog, std::nullopt);
}

QCoro::Task<void> OrderController::handleEditCartItem(ProductModel line) {
    const kit::Liveness alive(this);
    std::optional<ProductModel> stored;
    try {
        stored = co_await m_orderRepository->getProductById(line.id);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error getting catalog product by ID: " + errorText(error);
    }
    if (!alive)
        co_return;
    ProductModel editor = stored ? *stored : findCatalogProduct(line.id, line);
    if (editor.addons.isEmpty())
        editor.addons = line.addons;
    editor.addon_available =
        editor.addon_available || line.addon_available || !line.addons.isEmpty() || !editor.addons.isEmpty();
    if (editor.variations.isEmpty())
        editor.variations = line.variations;
    const bool variationEdit = posPlanCategory() == QLatin1String("garments") ||
                               editor.isVariationProduct() || line.isVariationProduct() ||
                               isVariationLine(line);
    if (variationEdit)
        m_productDialogs->openVariationPicker(editor, line);
    else
        m_productDialogs->openAddonEditor(editor, line);
}

QCoro::Task<bool> OrderController::processScannedBarcode(QString code, bool showErrorToast) {
    const kit::Liveness alive(this);
    code = code.trimmed();
    if (code.isEmpty())
        co_return false;
    qCInfo(lcOrder).noquote() << "🔍 Processing scanned barcode: \"" + code + "\"";
    const QString normalised = scanned_code::comparable(code);

    std::optional<BarcodeMatch> found = matchAmong(m_products->items(), normalised);
    if (!found && !m_products->idsToCome().isEmpty()) {
        // The grid's products not built yet, in the order it lists them.
        auto finding = m_orderRepository->findCachedProductAmong(
            m_products->idsToCome(), [normalised](const ProductModel &product) {
                return matchProduct(product, normalised).has_value();
            });
        const std::optional<ProductModel> listed = co_await std::move(finding);
        if (!alive)
            co_return false;
        if (listed)
            found = matchProduct(*listed, normalised);
    }
    if (!found)
        found = matchAmong(m_mostSellingProducts->items(), normalised);
    if (!found) {
        // The local table's rows whose codes can match, not the whole table.
        auto finding = m_orderRepository->findCachedProductWithCode(
            normalised, [normalised](const ProductModel &product) {
                return matchProduct(product, normalised).has_value();
            });
        const std::optional<ProductModel> stored = co_await std::move(finding);
        if (!alive)
            co_return false;
        if (stored)
            found = matchProduct(*stored, normalised);
    }
    if (!alive)
        co_return false;
    if (!found && _isNetworkAvailable()) {
        qCInfo(lcOrder).noquote() << "🌐 Barcode \"" + code +
                                         "\" not found locally, querying online API to fetch product...";
        try {
            const QList<ProductModel> results = co_await m_orderRepository->searchProducts(code);
            if (!alive)
                co_return false;
            // Only a product that carries the code counts; a search hit on a name is not the scanned item.
            found = matchAmong(results, normalised);
        } catch (const std::exception &error) {
            qCWarning(lcOrder).noquote()
                << "Error querying search API for barcode \"" + code + "\": " + errorText(error);
        }
    }
    if (!alive)
        co_return false;
    if (!found) {
        qCInfo(lcOrder).noquote() << "❌ Barcode \"" + code + "\" not found";
        if (showErrorToast)
            showNotFound(code);
        co_return false;
    }
    if (found->variation) {
        qCInfo(lcOrder).noquote() << "✅ Barcode matched variation ID " +
                                         QString::number(found->variation->variationId) + " for product \"" +
                                         found->product.localizedTitle() + "\". Executing addToCart API...";
        addToCartWithVariation(found->product, 1, *found->variation);
    } else {
        qCInfo(lcOrder).noquote() << "✅ Barcode matched product ID " + QString::number(found->product.id) +
                                         " \"" + found->product.localizedTitle() +
                                         "\". Executing addToCart API...";
        m_cartEdits->addToCart(found->product, 1);
    }
    co_return true;
}
