#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

// The one door to the preferences store: the session across runs. Every operation is static and
// asynchronous; the four token values are kept sealed by the token vault and handed out in clear.
// A failed write of the store fails the operation.
class SharedPref {
public:
    static inline const QString authTokenKey = QStringLiteral("AuthToken");
    static inline const QString refreshTokenKey = QStringLiteral("RefreshToken");
    static inline const QString refreshTokenSnakeKey = QStringLiteral("refresh_token");
    static inline const QString isLoggedInKey = QStringLiteral("IsLoggedIn");
    static inline const QString autoPrintKey = QStringLiteral("IsAutoPrintInvoiceEnabled");
    static inline const QString tenantSlugKey = QStringLiteral("tenant_slug");
    static inline const QString masterTokenKey = QStringLiteral("master_token");
    static inline const QString masterUserInfoKey = QStringLiteral("master_user_info");
    static inline const QString storeCountKey = QStringLiteral("store_count");
    // The tenant under which the offline queues' waiting rows were taken; kept by both clearings.
    static inline const QString offlineQueueTenantKey = QStringLiteral("offline_queue_tenant");
    static inline const QString currentLocaleKey = QStringLiteral("current_locale");

    static bool isTokenKey(const QString &key);

    static QCoro::Task<QString> getSharedPreference(QString key);
    static QCoro::Task<void> setSharedPreference(QString key, QString value);
    static QCoro::Task<void> setSharedPreferenceBool(QString key, bool value);
    static QCoro::Task<std::optional<bool>> getSharedPreferenceBool(QString key);

    static QCoro::Task<std::optional<QString>> getTenantSlug();
    static QCoro::Task<void> setTenantSlug(QString value);

    static QCoro::Task<QString> getMasterToken();
    static QCoro::Task<void> setMasterToken(QString value);
    static QCoro::Task<void> removeMasterToken();
    static QCoro::Task<QString> getMasterUserInfo();
    static QCoro::Task<void> setMasterUserInfo(QString value);
    static QCoro::Task<int> getStoreCount();
    static QCoro::Task<void> setStoreCount(int value);

    static QCoro::Task<int> getAdminAccess();
    static QCoro::Task<void> setAdminAccess(int value);
    static QCoro::Task<void> setAdminPanel(QString value);

    static QCoro::Task<QString> getCurrency();
    static QCoro::Task<void> setCurrency(QString value);
    static QCoro::Task<void> removeCurrency();

    static QCoro::Task<QString> getPosPlanCategory();
    static QCoro::Task<void> setPosPlanCategory(QString value);
    static QCoro::Task<QString> getUserName();
    static QCoro::Task<void> setUserName(QString value);
    static QCoro::Task<void> setUserEmail(QString value);
    static QCoro::Task<QString> getUserRole();
    static QCoro::Task<void> setUserRole(QString value);
    static QCoro::Task<QString> getUserId();
    static QCoro::Task<void> setUserId(QString value);
    static QCoro::Task<void> setUserPhone(QString value);
    static QCoro::Task<void> setCompanyRole(QString value);
    static QCoro::Task<void> setUserCreated(QString value);
    static QCoro::Task<void> setUserModified(QString value);

    static QCoro::Task<QString> getCurrentEventId();
    static QCoro::Task<void> setCurrentEventId(QString value);
    static QCoro::Task<QString> getActiveEventId();
    static QCoro::Task<void> setActiveEventId(QString value);
    static QCoro::Task<void> setActiveEventName(QString value);
    static QCoro::Task<QString> getEvents();
    static QCoro::Task<void> setEvents(QString value);
    static QCoro::Task<QString> getBranches();
    static QCoro::Task<void> setBranches(QString value);
    static QCoro::Task<QString> getActiveBranchId();
    static QCoro::Task<void> setActiveBranchId(QString value);
    static QCoro::Task<QString> getActiveBranchName();
    static QCoro::Task<void> setActiveBranchName(QString value);
    static QCoro::Task<QString> getReportHeadData();
    static QCoro::Task<void> setReportHeadData(QString value);
    static QCoro::Task<QString> getCurrentOrderId();
    static QCoro::Task<void> setCurrentOrderId(QString value);
    static QCoro::Task<void> removeCurrentOrderId();

    // Store options of the sign-in reply's "get_options".
    static QCoro::Task<void> setSiteName(QString value);
    static QCoro::Task<void> setSiteLogo(QString value);
    static QCoro::Task<QString> getSiteLogo();
    static QCoro::Task<void> setInvoiceAddress(QString value);
    static QCoro::Task<void> setInvoicePhone(QString value);
    static QCoro::Task<void> setInvoiceNote(QString value);
    static QCoro::Task<void> setMinimumAmount(QString value);
    static QCoro::Task<void> setAdminLogo(QString value);
    static QCoro::Task<void> setFavicon(QString value);
    static QCoro::Task<void> setPosLogo(QString value);
    static QCoro::Task<void> setInvoiceLogo(QString value);
    static QCoro::Task<void> setBannerImage(QString value);
    static QCoro::Task<void> setIsNotification(QString value);
    static QCoro::Task<void> setSiteInfoPhone(QString value);
    static QCoro::Task<void> setSiteInfoMail(QString value);
    static QCoro::Task<void> setInvoiceLogoShow(QString value);
    static QCoro::Task<void> setInvoiceLogoShowWebsite(QString value);
    static QCoro::Task<void> setBaseWebsiteUrl(QString value);
    static QCoro::Task<QString> getBaseWebsiteUrl();
    static QCoro::Task<void> setBaseMenusUrl(QString value);
    static QCoro::Task<void> setBasePosUrl(QString value);
    static QCoro::Task<void> setPlanPos(QString value);
    static QCoro::Task<void> setPlanArabic(QString value);
    static QCoro::Task<void> setPlanTableQr(QString value);
    static QCoro::Task<void> setPlanEvents(QString value);

    // The tenant that owns the rows still waiting in the offline queues, when a clearing left some.
    static QCoro::Task<std::optional<QString>> getOfflineQueueTenant();
    // True when the waiting rows may be replayed now: no other tenant owns them. Rows left by the
    // tenant now signed in are taken back into its session (the owner key goes).
    static QCoro::Task<bool> offlineQueuesBelongToSession();

    // Both clearings keep the queue rows that never reached the back office and remember their
    // tenant; every other table of the local database is emptied.
    // Sign-out, session expiry, the sign-in screen: only "tenant_slug" stays.
    static QCoro::Task<void> clearAll();
    // Leaving a store but keeping the account: "master_token", "master_user_info", "store_count" stay.
    static QCoro::Task<void> clearStoreSession();

private:
    static QCoro::Task<void> clearSession(QStringList keep, std::optional<QString> tenant);
};
