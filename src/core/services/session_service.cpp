/*
 * Ends sessions in several ways that share the same helpers. Where the back office is told, that
 * comes first, while the stored session is still there; then rights and stored values are cleared,
 * and navigation comes last so that the next screen starts from cleared state. Failures of the
 * back-office sign-out and of clearing the rights are logged and passed over, whereas other
 * failures reach the caller.
 */
#include "core/services/session_service.h"

#include "core/database/database_helper.h"
#include "core/platform/error_text.h"
#include "core/services/currency_service.h"
#include "core/services/permission_service.h"
#include "core/services/services_log.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/translator.h"

#include <QTimer>

namespace {

// A static inside a function is created on first use, so setStoreSignOut can be called at any
// point of start-up. Until then the function is empty and tests as false.
std::function<QCoro::Task<void>()> &storeSignOut() {
    static std::function<QCoro::Task<void>()> signOut;
    return signOut;
}

// The back-office sign-out; a failure never keeps the user in the store.
QCoro::Task<void> signOutAtBackOffice(QString failureLog) {
    if (!storeSignOut())
        co_return;
    try {
        co_await storeSignOut()();
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote() << failureLog + errorText(error);
    }
}

QCoro::Task<void> clearPermissions(QString failureLog) {
    // The service may not be registered, in which case there are no rights to clear.
    auto *permissions = kit::Registry::instance().find<PermissionService>();
    if (!permissions)
        co_return;
    try {
        co_await permissions->clearPermissions();
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote() << failureLog + errorText(error);
    }
}

// The sign-in screen as the only route, with a sign-in controller made afresh.
void openFreshSignIn() {
    // Removed before navigating, so that the sign-in screen cannot pick up the old controller with
    // its earlier input.
    kit::Registry::instance().removeByName(QStringLiteral("LoginController"));
    kit::Navigator::instance().replaceAll(AppRoutes::loginView);
}

} // namespace

void SessionService::setStoreSignOut(std::function<QCoro::Task<void>()> signOut) {
    storeSignOut() = std::move(signOut);
}

QCoro::Task<void> SessionService::signOut() {
    co_await signOutAtBackOffice(QStringLiteral("Logout Error: "));
    co_await clearPermissions(QStringLiteral("Permission clear error during logout: "));
    co_await SharedPref::clearAll();
    // Written after the clearing, which could otherwise wipe the flag again.
    co_await SharedPref::setSharedPreferenceBool(SharedPref::isLoggedInKey, false);
    openFreshSignIn();
}

QCoro::Task<void> SessionService::leaveStore() {
    qCInfo(lcServices).noquote() << "🏬 Initiating Switch Store flow (logging out of tenant POS)...";
    co_await signOutAtBackOffice(QStringLiteral("Switch Store Logout Error: "));
    co_await clearPermissions(QStringLiteral("Permission clear error during switch store: "));
    // Clears the store's session only; clearAll would go further than a change of store calls for.
    co_await SharedPref::clearStoreSession();
    co_await CurrencyService::resetCurrency();
    co_await SharedPref::setSharedPreferenceBool(SharedPref::isLoggedInKey, false);
    kit::Navigator::instance().replaceAll(AppRoutes::storeSelection);
}

QCoro::Task<void> SessionService::expireStoreSession() {
    co_await SharedPref::clearAll();
    co_await SharedPref::setSharedPreferenceBool(SharedPref::isLoggedInKey, false);
    // The saved "current_locale" stays: requests keep their "lang" and the next start its language.
    kit::Translator::instance().setLanguage(QStringLiteral("en_US"));
    // Never navigate inside the reply handling.
    QTimer::singleShot(0, &kit::Navigator::instance(), [] {
        // Several refused calls can each queue this step. Once the first has opened the sign-in
        // screen, the later ones stop here instead of replacing it while the user types.
        if (kit::Navigator::instance().currentRoute() == AppRoutes::loginView)
            return;
        openFreshSignIn();
    });
}

QCoro::Task<void> SessionService::expireAccountSession(std::function<bool()> beforeLeaving) {
    co_await SharedPref::removeMasterToken();
    // An empty function counts as a yes, so callers without a screen to check can leave the
    // argument out.
    if (beforeLeaving && !beforeLeaving())
        co_return;
    kit::Navigator::instance().replaceAll(AppRoutes::loginView);
}

QCoro::Task<void> SessionService::clearForSignIn(QString permissionClearError) {
    // If this raises, the rights, preferences and currency below stay uncleared, so the caller
    // must not go on to sign in.
    co_await DatabaseHelper::instance().clearAllTables();
    co_await clearPermissions(std::move(permissionClearError));
    co_await SharedPref::clearAll();
    co_await CurrencyService::resetCurrency();
}
