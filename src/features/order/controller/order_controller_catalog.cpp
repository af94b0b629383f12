/*
 * Handles the order screen's catalogue state, language switch, sign-out, barcode scanning and full
 * local reset. The catalogue callbacks turn results into controller properties, while the longer
 * jobs are coroutines that suspend on storage, a dialog or the session. Scanning and the reset
 * therefore recheck that the controller still exists before touching it again.
 */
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

void OrderController::searchProducts(QString text) {
    setSearchQuery(text);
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
    // Only "en" leads to Arabic; every other code leads to English. From "ar", the translator gets
    // en_US while the stored current_locale gets the short form "en".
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
        // When sign-out throws, the user still ends up at the login view: the named registration
        // is dropped first, then all routes are replaced. Only singletons are used here, no
        // members.
        kit::Registry::instance().removeByName(QStringLiteral("LoginController"));
        kit::Navigator::instance().replaceAll(AppRoutes::loginView);
    }
}

QCoro::Task<void> OrderController::openCameraBarcodeScanner() {
    const kit::Liveness alive(this);
    const std::optional<QString> code = co_await CameraBarcodeScannerDialog::show();
    // The controller may be gone by the time the dialog closes, so alive is tested first. A
    // missing or empty code ends the scan quietly.
    if (!alive || !code || code->isEmpty())
        co_return;
    co_await processScannedBarcode(*code, true);
}

QCoro::Task<void> OrderController::flushAndRefreshData() {
    const kit::Liveness alive(this);
    setIsLoading(true);
    setHasError(false);
    try {
        // Sync state is reset before the first suspension. If removing the stored id then throws,
        // control jumps to the catch and the lines and totals keep their values.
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
        // Each await can outlast the controller, so the check is repeated after this one too.
        if (!alive)
            co_return;
        co_await loadInitialData();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error flushing local data: " + errorText(error);
    }
    // Reached after success and after a caught error alike, so a failed reload does not leave the
    // loading state on.
    if (alive)
        setIsLoading(false);
}
