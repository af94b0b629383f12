/*
 * Turns a card tap, a line edit or a scanned code into either an opened form or an add to the
 * cart. Taps and edits let the product rules choose, from the catalogue's product, the line and
 * the store's plan; scans skip the forms and add at once. The scan search goes from the lists in
 * memory to the local table and then the network, stopping at the first match. Edits and scans are
 * coroutines that may outlive this object, so they check that it is alive after a wait before
 * touching its members.
 */
#include "features/order/controller/product_actions.h"

#include "core/platform/error_text.h"
#include "core/services/dashboard_store_info.h"
#include "features/order/controller/cart_edits.h"
#include "features/order/controller/order_notice_colors.h"
#include "features/order/controller/pending_product_dialogs.h"
#include "features/order/controller/product_actions_host.h"
#include "features/order/controller/product_list_model.h"
#include "features/order/controller/variation_lines.h"
#include "features/order/models/scanned_code.h"
#include "features/order/order_log.h"
#include "features/order/repository/order_repository.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <exception>

using Tap = ProductActionRules::Tap;
using ScanMatch = ProductActionRules::ScanMatch;

namespace {

// Shown directly, not through the guarded notice: the scan's caller asked for it.
void showNotFound(const QString &code) {
    kit::Notices::instance().show(kit::Notice{
        kit::Translator::instance().text(QStringLiteral("not_found")),
        QStringLiteral("Barcode \"") + code + QStringLiteral("\" not found"), order_notice_colors::error,
        Qt::white, kit::Notice::Position::Bottom, order_notice_colors::shortMs});
}

// The plan of the store as the dashboard holds it: a garments store picks a variation for every product.
bool isGarmentsPlan() {
    const DashboardStoreInfo *dashboard = kit::Registry::instance().findImplementation<DashboardStoreInfo>();
    // With no dashboard registered the store counts as not garments. The lookup runs on each call,
    // so a dashboard registered later is picked up.
    return dashboard && dashboard->posPlanCategory() == QLatin1String("garments");
}

} // namespace

// The last three arguments share one type, so swapping them still compiles: handleTap reads the
// first, findScanned the other two. All are held by reference and must outlive this object.
ProductActions::ProductActions(ProductActionsHost &host, OrderRepository &repository, CartEdits &edits,
                               VariationLines &variations, ProductListModel &lines,
                               ProductListModel &products, ProductListModel &mostSelling)
    : m_host(host)
    , m_repository(repository)
    , m_edits(edits)
    , m_variations(variations)
    , m_lines(lines)
    , m_products(products)
    , m_mostSelling(mostSelling)
    , m_dialogs(std::make_unique<PendingProductDialogs>()) {}

ProductActions::~ProductActions() = default;

void ProductActions::setDialogs(std::unique_ptr<ProductDialogs> dialogs) {
    // Dropping a null here keeps m_dialogs set from construction on; handleTap and editLine use it
    // without a check.
    if (dialogs)
        m_dialogs = std::move(dialogs);
}

void ProductActions::handleTap(const ProductModel &product, bool isIncrement) {
    // The forms open on the catalogue's product, while a plain add gets the product as it was
    // tapped.
    const ProductModel catalog = m_edits.findCatalogProduct(product.id, product);
    switch (ProductActionRules::ofTap(catalog, product, isGarmentsPlan(), m_lines.items())) {
    case Tap::priceMissing:
        m_edits.showPriceMissing(catalog);
        return;
    case Tap::variationPicker:
        m_dialogs->openVariationPicker(catalog, std::nullopt);
        return;
    case Tap::plainAdd:
        // Only a plain add tells an increment from a card tap; the other outcomes are the same for
        // both.
        if (isIncrement)
            m_edits.increment(product);
        else
            m_edits.addToCart(product, 1);
        return;
    case Tap::repeatChoice:
        m_dialogs->openRepeatChoice(catalog);
        return;
    case Tap::addonEditor:
        m_dialogs->openAddonEditor(catalog, std::nullopt);
        return;
    }
}

QCoro::Task<void> ProductActions::editLine(ProductModel line) {
    const kit::Liveness alive(this);
    std::optional<ProductModel> stored;
    try {
        // A failed read leaves `stored` empty and the edit goes on with the product the cart edits
        // find.
        stored = co_await m_repository.getProductById(line.id);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error getting catalog product by ID: " + errorText(error);
    }
    if (!alive)
        co_return;
    // `line` was taken by value, so it is still valid after the wait. It also goes to the form,
    // which then changes that line instead of making a new one.
    const ProductModel editor =
        ProductActionRules::editorOf(stored ? *stored : m_edits.findCatalogProduct(line.id, line), line);
    if (ProductActionRules::editsVariation(editor, line, isGarmentsPlan()))
        m_dialogs->openVariationPicker(editor, line);
    else
        m_dialogs->openAddonEditor(editor, line);
}

QCoro::Task<std::optional<ScanMatch>> ProductActions::findScanned(QString code) {
    const kit::Liveness alive(this);
    // Matching on the device uses this form of the code; the back office's search gets `code` as
    // passed in.
    const QString normalised = scanned_code::comparable(code);
    const auto carriesCode = [normalised](const ProductModel &product) {
        return ProductActionRules::scanMatch(product, normalised).has_value();
    };
    std::optional<ScanMatch> found = ProductActionRules::scanMatchAmong(m_products.items(), normalised);
    if (!found && !m_products.idsToCome().isEmpty()) {
        // The grid's products not built yet, in the order it lists them.
        auto finding = m_repository.findCachedProductAmong(m_products.idsToCome(), carriesCode);
        const std::optional<ProductModel> listed = co_await std::move(finding);
        if (!alive)
            co_return std::nullopt;
        // The repository gives back only the product, so the match is worked out again to learn
        // whether the code belongs to one of its variations.
        if (listed)
            found = ProductActionRules::scanMatch(*listed, normalised);
    }
    // The order decides when two products carry the same code: one in the grid wins over one in
    // the most selling list.
    if (!found)
        found = ProductActionRules::scanMatchAmong(m_mostSelling.items(), normalised);
    if (!found) {
        // The local table's rows whose codes can match, not the whole table.
        auto finding = m_repository.findCachedProductWithCode(normalised, carriesCode);
        const std::optional<ProductModel> stored = co_await std::move(finding);
        if (!alive)
            co_return std::nullopt;
        if (stored)
            found = ProductActionRules::scanMatch(*stored, normalised);
    }
    // A match on the device returns here without a request, online or not.
    if (found || !m_host.isNetworkAvailable())
        co_return found;
    qCInfo(lcOrder).noquote() << "🌐 Barcode \"" + code +
                                     "\" not found locally, querying online API to fetch product...";
    // A failed search ends like an empty one, so the caller shows the same not-found notice. The
    // handler touches no members and needs no alive check.
    try {
        const QList<ProductModel> results = co_await m_repository.searchProducts(code);
        if (!alive)
            co_return std::nullopt;
        // Only a product that carries the code counts; a search hit on a name is not the scanned item.
        co_return ProductActionRules::scanMatchAmong(results, normalised);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error querying search API for barcode \"" + code +
                                            "\": " + errorText(error);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> ProductActions::processScannedBarcode(QString code, bool showErrorToast) {
    const kit::Liveness alive(this);
    // A scan of " 123 " is looked up as "123". One of blanks only returns false without a notice,
    // even when `showErrorToast` is set.
    code = code.trimmed();
    if (code.isEmpty())
        co_return false;
    qCInfo(lcOrder).noquote() << "🔍 Processing scanned barcode: \"" + code + "\"";
    auto finding = findScanned(code);
    const std::optional<ScanMatch> found = co_await std::move(finding);
    // An empty result may also mean that this object went away during the search, so this check
    // comes before the not-found notice.
    if (!alive)
        co_return false;
    if (!found) {
        qCInfo(lcOrder).noquote() << "❌ Barcode \"" + code + "\" not found";
        if (showErrorToast)
            showNotFound(code);
        co_return false;
    }
    // A code matching a variation adds one of exactly that variation, so no picker is needed;
    // otherwise the product itself is added once, without asking the tap rules.
    if (found->variation) {
        qCInfo(lcOrder).noquote() << "✅ Barcode matched variation ID " +
                                         QString::number(found->variation->variationId) + " for product \"" +
                                         found->product.localizedTitle() + "\". Executing addToCart API...";
        m_variations.addWithVariation(found->product, 1, *found->variation, std::nullopt, std::nullopt,
                                      std::nullopt);
    } else {
        qCInfo(lcOrder).noquote() << "✅ Barcode matched product ID " + QString::number(found->product.id) +
                                         " \"" + found->product.localizedTitle() +
                                         "\". Executing addToCart API...";
        m_edits.addToCart(found->product, 1);
    }
    // True means that the add was called; its outcome is not awaited here.
    co_return true;
}
