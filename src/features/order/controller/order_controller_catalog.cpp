#include "features/order/controller/order_controller.h"

#include "core/database/database_helper.h"
#include "core/platform/error_text.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/dashboard_store_info.h"
#include "core/services/session_service.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/widgets/camera_barcode_scanner_dialog.h"
#include "features/order/controller/order_catalogue.h"
#include "features/order/order_log.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <exception>

const QList<CategoryModel> &OrderController::categories() const {
    return m_catalogue->categories();
}

void OrderController::setCategories(QList<CategoryModel> categories) {
    m_catalogue->setCategories(std::move(categories));
}

int OrderController::selectedCategoryId() const {
    return m_catalogue->selectedCategoryId();
}

void OrderController::setSelectedCategoryId(int id) {
    m_catalogue->setSelectedCategoryId(id);
}

bool OrderController::hasMore() const {
    return m_catalogue->hasMore();
}

void OrderController::setHasMore(bool value) {
    m_catalogue->setHasMore(value);
}

QString OrderController::searchQuery() const {
    return m_catalogue->searchQuery();
}

void OrderController::setSearchQuery(const QString &text) {
    m_catalogue->setSearchQuery(text);
}

int OrderController::refreshedProductCount() const {
    return m_catalogue->refreshedProductCount();
}

QCoro::Task<void> OrderController::loadProducts(bool refresh) {
    return m_catalogue->loadProducts(refresh);
}

QCoro::Task<void> OrderController::loadCategories() {
    return m_catalogue->loadCategories();
}

QCoro::Task<void> OrderController::loadMostSellingProducts() {
    return m_catalogue->loadMostSellingProducts();
}

QCoro::Task<void> OrderController::syncAllProductsFromApi() {
    return m_catalogue->syncAllProductsFromApi();
}

QCoro::Task<void> OrderController::cacheCatalogProducts(QList<ProductModel> products) {
    return m_catalogue->cacheCatalogProducts(std::move(products));
}

void OrderController::searchProducts(QString text) {
    setSearchQuery(text);
}

QCoro::Task<void> OrderController::_performSearch() {
    return m_catalogue->performSearch();
}

void OrderController::selectCategory(int categoryId) {
    m_catalogue->selectCategory(categoryId);
}

QCoro::Task<void> OrderController::forceRefreshProducts() {
    return m_catalogue->forceRefreshProducts();
}

void OrderController::showCatalogueLoading(bool loading) {
    setIsLoading(loading);
}

void OrderController::showCatalogueLoadingMore(bool loading) {
    setIsLoadingMore(loading);
}

void OrderController::showSearchFailed() {
    setHasError(true);
    setErrorMessage(kit::Translator::instance().text(QStringLiteral("search_failed")));
}

void OrderController::showCatalogueNotice(const QString &titleKey, const QString &messageKey,
                                          const QColor &background) {
    showNotice(titleKey, messageKey, background);
}

void OrderController::switchLanguage() {
    auto &translator = kit::Translator::instance();
    const bool toArabic = translator.languageCode() == QLatin1String("en");
    translator.setLanguage(toArabic ? QStringLiteral("ar_SA") : QStringLiteral("en_US"));
    AppStorage::box().setValue("current_locale", toArabic ? "ar" : "en");
    if (auto *dashboard = kit::Registry::instance().findImplementation<DashboardStoreInfo>())
        dashboard->fetchPosName();
}

QCoro::Task<void> OrderController::logout() {
    // The controller goes with the order screen's route during the sign-out: nothing here touches it.
    try {
        co_await SessionService::signOut();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Logout Error: " + errorText(error);
        kit::Registry::instance().removeByName(QStringLiteral("LoginController"));
        kit::Navigator::instance().replaceAll(AppRoutes::loginView);
    }
}

QCoro::Task<void> OrderController::openCameraBarcodeScanner() {
    const kit::Liveness alive(this);
    const std::optional<QString> code = co_await CameraBarcodeScannerDialog::show();
    if (!alive || !code || code->isEmpty())
        co_return;
    co_await processScannedBarcode(*code, true);
}

QCoro::Task<void> OrderController::flushAndRefreshData() {
    const kit::Liveness alive(this);
    setIsLoading(true);
    setHasError(false);
    try {
        _resetCartSyncState();
        auto removing = SharedPref::removeCurrentOrderId();
        co_await std::move(removing);
        if (!alive)
            co_return;
        setCurrentOrderId(QString());
        m_cartItems->setItems({});
        setSubtotal(0);
        setTotalAmount(0);
        setDiscountAmount(0);
        setDeliveryCharge(0);
        setCartCount(0);
        setCollectedAmount(0);
        setSplitPayments({});
        setDiscountValue(0);
        _restoreCartQuantities();
        // The dropped cart's queued calls go with it; kept sales stay queued until they are sent.
        co_await DatabaseHelper::instance().clearOfflineCart();
        if (!alive)
            co_return;
        co_await loadInitialData();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error flushing local data: " + errorText(error);
    }
    if (alive)
        setIsLoading(false);
}
