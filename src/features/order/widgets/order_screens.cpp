/*
 * Turns row numbers from the order screens into calls on the registered order controller, and
 * turns its models into maps of values ready to show. The row entries look the controller up again
 * and check the row before reading it, so a stale row or an absent controller gives an empty map,
 * 0 or no call. Longer work is started with kit::spawn and not waited for, each with a text for
 * its failure. The only state kept here is the refreshing flag, which spans one pull to refresh
 * and holds off a second.
 */
#include "features/order/widgets/order_screens.h"

#include "core/services/currency_service.h"
#include "features/order/controller/order_controller.h"
#include "features/order/widgets/cart_line_rules.h"
#include "features/order/widgets/product_card_rules.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QPointer>
#include <QQmlEngine>

#include <exception>

namespace {

bool inArabic() {
    // The match is exact: a code such as "ar_EG" would count as not Arabic and show the plain
    // names.
    return kit::Translator::instance().languageCode() == QLatin1String("ar");
}

bool validRow(const ProductListModel *list, int row) {
    // The null test must come first, since size() is read through the pointer. With three rows, 0
    // to 2 pass while -1 and 3 fail.
    return list && row >= 0 && row < list->size();
}

} // namespace

OrderScreens::OrderScreens(QObject *parent)
    : QObject(parent) {}

// The constructor is private, so the QML engine obtains its singleton through this factory.
OrderScreens *OrderScreens::create(QQmlEngine *, QJSEngine *) {
    auto *screens = new OrderScreens;
    // The object has no parent, so the engine is made its owner and deletes it.
    QQmlEngine::setObjectOwnership(screens, QQmlEngine::JavaScriptOwnership);
    return screens;
}

OrderController *OrderScreens::controller() {
    auto &registry = kit::Registry::instance();
    // Registration is asked first, so find runs only for a registered controller; callers read
    // null as "do nothing".
    return registry.isRegistered<OrderController>() ? registry.find<OrderController>() : nullptr;
}

QVariantMap OrderScreens::productCard(ProductListModel *list, int row) const {
    auto *order = controller();
    if (!order || !validRow(list, row))
        return {};
    const ProductModel &product = list->at(row);
    // Absent optionals become empty strings, so the page's bindings get a string either way. The
    // struck price is the regular price, formatted only when the card rules allow it.
    return {
        {QStringLiteral("imageUrl"), product.getFullImageUrl(order->baseWebsiteUrl()).value_or(QString())},
        {QStringLiteral("description"), product.localizedDescription().value_or(QString())},
        {QStringLiteral("phoneBadge"), ProductCardRules::phoneBadgeKey(product)},
        {QStringLiteral("wideBadge"), ProductCardRules::hasWideBadge(product)},
        {QStringLiteral("priceMissing"), product.isPriceMissing()},
        {QStringLiteral("struckPrice"), ProductCardRules::showsStruckPrice(product)
                                            ? CurrencyService::formatMoney(product.price)
                                            : QString()},
    };
}

// A bad row or no controller gives 0, which leaves the card no quantity to grow into.
int OrderScreens::stockLimitForProduct(ProductListModel *list, int row) const {
    auto *order = controller();
    if (!order || !validRow(list, row))
        return 0;
    return int(order->getMaxSelectableQuantity(list->at(row)));
}

// The controller gets a copy of the row, not a reference into the list: changing the quantity may
// alter that list, and a reference could then point at a moved or removed row. The other row
// actions copy for the same reason.
void OrderScreens::decrementProduct(ProductListModel *list, int row) const {
    if (auto *order = controller(); order && validRow(list, row))
        order->decrementQuantity(ProductModel(list->at(row)));
}

void OrderScreens::addProduct(ProductListModel *list, int row) const {
    if (auto *order = controller(); order && validRow(list, row))
        order->handleProductAction(ProductModel(list->at(row)), false);
}

// Takes the same path as addProduct; only the flag differs, false for the add button and true for
// the plus.
void OrderScreens::incrementProduct(ProductListModel *list, int row) const {
    if (auto *order = controller(); order && validRow(list, row))
        order->handleProductAction(ProductModel(list->at(row)), true);
}

QVariantMap OrderScreens::cartLine(int row) const {
    auto *order = controller();
    if (!order || !validRow(order->cartItems(), row))
        return {};
    const ProductModel &line = order->cartItems()->at(row);
    // This copy serves only the "canEdit" decision; the texts and picture shown come from the line
    // itself.
    const ProductModel catalogueCopy = order->findCatalogProduct(line.id, line);
    // The add-ons are looked up in the product list as it now stands. When the product is not in
    // it, the index is negative and the list stays empty, so the rows are built with the line as
    // their only source.
    QList<AddonModel> shownAddons;
    if (const int shown = order->products()->indexOfId(line.id); shown >= 0)
        shownAddons = order->products()->at(shown).addons;
    QVariantList addonRows;
    for (const auto &addon : CartLineRules::addonRows(line, shownAddons)) {
        addonRows.append(QVariantMap{{QStringLiteral("name"), addon.name},
                                     {QStringLiteral("amount"), addon.amountText()}});
    }
    const QString request = line.specialRequest.value_or(QString());
    return {
        {QStringLiteral("imageUrl"), line.getFullImageUrl(order->baseWebsiteUrl()).value_or(QString())},
        {QStringLiteral("variationRows"), CartLineRules::variationRows(line)},
        {QStringLiteral("addonRows"), addonRows},
        {QStringLiteral("hasNote"), !request.isEmpty()},
        {QStringLiteral("note"), CartLineRules::cleanNote(request)},
        {QStringLiteral("canEdit"), CartLineRules::offersEdit(line, catalogueCopy, order->addonProductIds)},
    };
}

int OrderScreens::maxAvailableForCartLine(int row) const {
    auto *order = controller();
    if (!order || !validRow(order->cartItems(), row))
        return 0;
    return int(order->getMaxAvailableForCartItem(order->cartItems()->at(row)));
}

void OrderScreens::incrementCartLine(int row) const {
    if (auto *order = controller(); order && validRow(order->cartItems(), row))
        order->incrementQuantity(ProductModel(order->cartItems()->at(row)));
}

void OrderScreens::decrementCartLine(int row) const {
    if (auto *order = controller(); order && validRow(order->cartItems(), row))
        order->decrementQuantity(ProductModel(order->cartItems()->at(row)));
}

void OrderScreens::removeCartLine(int row) const {
    if (auto *order = controller(); order && validRow(order->cartItems(), row))
        order->removeCartItemFully(ProductModel(order->cartItems()->at(row)));
}

// Only the row is checked here; the quantity reaches the controller as given.
void OrderScreens::updateCartLineQuantity(int row, int quantity) const {
    if (auto *order = controller(); order && validRow(order->cartItems(), row))
        order->updateCartItemQuantity(ProductModel(order->cartItems()->at(row)), quantity);
}

QVariantList OrderScreens::categories() const {
    auto *order = controller();
    if (!order)
        return {};
    // Read once before the loop, so one result never mixes two languages.
    const bool arabic = inArabic();
    QVariantList entries;
    for (const CategoryModel &category : order->categories()) {
        const bool hasImage = category.image.has_value();
        // Three cases follow. No image: both addresses are "". An empty image text: the phone
        // address falls back to the base plus "/" if none was made, and the wide one is "". A
        // non-empty image: both get the address, except that id 0 has no wide one.
        const bool wideImage = category.id != 0 && hasImage && !category.image->isEmpty();
        const QString address = category.getFullImageUrl(order->baseWebsiteUrl()).value_or(QString());
        entries.append(QVariantMap{
            {QStringLiteral("id"), category.id},
            {QStringLiteral("name"), arabic ? category.name_ar : category.name},
            {QStringLiteral("hasImage"), hasImage},
            // An empty image text still makes an address, which then fails to the no-image picture.
            {QStringLiteral("imageUrl"),
             hasImage ? (address.isEmpty() ? order->baseWebsiteUrl() + u'/' : address) : QString()},
            {QStringLiteral("wideImageUrl"), wideImage ? address : QString()},
        });
    }
    return entries;
}

QString OrderScreens::catalogueTitle(bool phoneLayout) const {
    auto *order = controller();
    const QString allItems = kit::Translator::instance().text(QStringLiteral("all_items"));
    // The phone layout settles negative ids here, while the wide one goes on to search for them.
    // An id of 7 that no category has ends below as "All Items" on the phone and "" on the wide
    // screen.
    if (!order || order->selectedCategoryId() == 0 || (phoneLayout && order->selectedCategoryId() < 0))
        return allItems;
    for (const CategoryModel &category : order->categories()) {
        if (category.id == order->selectedCategoryId())
            return inArabic() ? category.name_ar : category.name;
    }
    return phoneLayout ? allItems : QString();
}

// Slashes are stripped from the end of the base and the start of the path, however many, so
// "base//" and "/logo.png" give "base/logo.png". A path that then begins with "http" is already
// complete and is returned without the base. If either part is empty, the result is "".
QString OrderScreens::avatarUrl(const QString &baseWebsiteUrl, const QString &siteLogo) {
    QString base = baseWebsiteUrl.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    QString path = siteLogo.trimmed();
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    if (path.startsWith(QLatin1String("http")))
        return path;
    if (!base.isEmpty() && !path.isEmpty())
        return base + u'/' + path;
    return {};
}

QString OrderScreens::initials(const QString &userName) {
    // A shorter name is used whole: "anna" gives "AN" and "a" gives "A".
    return userName.isEmpty() ? QStringLiteral("JD") : userName.left(2).toUpper();
}

void OrderScreens::editCartLine(int row) const {
    if (auto *order = controller(); order && validRow(order->cartItems(), row))
        kit::spawn(order->handleEditCartItem(ProductModel(order->cartItems()->at(row))),
                   QStringLiteral("Editing a cart line failed:"));
}

void OrderScreens::phoneSearchChanged(const QString &text) const {
    // One or two characters make no call, so going back from "abc" to "ab" leaves the search for
    // "abc" standing.
    if (auto *order = controller(); order && (text.size() > 2 || text.isEmpty()))
        order->searchProducts(text);
}

void OrderScreens::submitSearch(const QString &text) const {
    auto *order = controller();
    const QString code = text.trimmed();
    if (!order || code.isEmpty())
        return;
    // The text search is emptied before the lookup starts, so a barcode that is found leaves no
    // search behind; one that is not found sets the code as the search text afterwards.
    order->searchProducts(QString());
    // The pointer and the code are parameters and not captures. A coroutine keeps its parameters
    // in its own frame, whereas captures would die with this temporary lambda while the lookup is
    // still waiting.
    kit::spawn(
        [](QPointer<OrderController> engine, QString code) -> QCoro::Task<void> {
            const bool added = co_await engine->processScannedBarcode(code, false);
            // The controller may have been destroyed during the wait, so the QPointer is tested
            // again before use.
            if (engine && !added)
                engine->searchProducts(code);
        }(QPointer<OrderController>(order), code),
        QStringLiteral("Barcode lookup failed:"));
}

void OrderScreens::openCameraScanner() const {
    if (auto *order = controller())
        kit::spawn(order->openCameraBarcodeScanner(), QStringLiteral("Camera scan failed:"));
}

void OrderScreens::reload() const {
    if (auto *order = controller())
        kit::spawn(order->retry(), QStringLiteral("Reloading the catalogue failed:"));
}

void OrderScreens::refreshProducts() const {
    if (auto *order = controller())
        kit::spawn(order->forceRefreshProducts(), QStringLiteral("Refreshing the products failed:"));
}

void OrderScreens::pullToRefresh() {
    // This check also covers refreshAfterPull, which uses controller() without testing it. The
    // coroutine runs at once up to its first wait, so the flag is already set when a second pull
    // arrives.
    if (m_refreshing || !controller())
        return;
    kit::spawn(refreshAfterPull(), QStringLiteral("Refreshing the catalogue failed:"));
}

QCoro::Task<void> OrderScreens::refreshAfterPull() {
    // Made before the wait so that it can tell afterwards whether this object still exists.
    const kit::Liveness alive(this);
    setRefreshing(true);
    // The failure is kept rather than thrown on at once, because the flag must be cleared after
    // success and failure alike; otherwise a failed reload would block further pulls.
    std::exception_ptr failure;
    try {
        co_await controller()->onRefresh();
    } catch (...) {
        failure = std::current_exception();
    }
    // Once the object is gone its members must not be touched, so the coroutine ends here and a
    // kept failure is dropped with it.
    if (!alive)
        co_return;
    setRefreshing(false);
    // Thrown again only after the flag is cleared, so the failure still reaches kit::spawn.
    if (failure)
        std::rethrow_exception(failure);
}

void OrderScreens::setRefreshing(bool refreshing) {
    // The signal is sent only for a real change, so bindings are not run again for nothing.
    if (m_refreshing == refreshing)
        return;
    m_refreshing = refreshing;
    emit refreshingChanged();
}
