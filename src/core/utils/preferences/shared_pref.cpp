/*
 * Keeps session and store details as key-value entries in the preferences store. Most accessors go
 * through the local text and store helpers to getSharedPreference and setSharedPreference, which
 * open and seal token values on the way; a few typed or optional values go to the store directly.
 * A failed write becomes an exception. The two public clearings advance the session generation,
 * choose the entries to keep and share clearSession, which empties the preferences, the key-value
 * box and the database tables in that order.
 */
#include "core/utils/preferences/shared_pref.h"

#include "core/database/database_helper.h"
#include "core/platform/error_text.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/utils/session_generation.h"
#include "core/utils/utils_log.h"

#include <stdexcept>

namespace {

std::string stdKey(const QString &key) {
    return key.toStdString();
}

// Turns a failed write into an exception, which a coroutine calling this carries to whoever awaits
// its task; `what` names the store in the message.
void check(bool written, const char *what) {
    if (!written)
        throw std::runtime_error(std::string("Could not write the ") + what);
}

void put(const QString &key, JsonFileStore::Json value) {
    check(AppStorage::preferences().setValue(stdKey(key), std::move(value)), "preferences store");
}

void drop(const QString &key) {
    check(AppStorage::preferences().remove(stdKey(key)), "preferences store");
}

// Passes the inner task on without being a coroutine itself. The key becomes a QString argument,
// so the task holds its own copy.
QCoro::Task<QString> text(const char *key) {
    return SharedPref::getSharedPreference(QLatin1String(key));
}

QCoro::Task<void> store(const char *key, QString value) {
    return SharedPref::setSharedPreference(QLatin1String(key), std::move(value));
}

// A value present and not blank: what the clearings put back.
bool kept(const std::optional<QString> &value) {
    return value && !value->isEmpty();
}

} // namespace

// Both the general getter and setter ask this, so sealing and opening cover the same keys. A new
// secret's key must be added here, or its value is stored in the clear.
bool SharedPref::isTokenKey(const QString &key) {
    return key == authTokenKey || key == refreshTokenKey || key == refreshTokenSnakeKey ||
           key == masterTokenKey;
}

QCoro::Task<QString> SharedPref::getSharedPreference(QString key) {
    const auto stored = AppStorage::preferences().string(stdKey(key));
    // A missing entry reads as "", so callers of the text getters cannot tell it from a stored
    // empty text.
    if (!stored)
        co_return QString();
    if (!isTokenKey(key))
        co_return *stored;
    const auto secret = co_await TokenVault::instance().unseal(key, *stored);
    // A token that cannot be opened looks like no token to the caller. The stored entry stays, and
    // the log names the key but not the value.
    if (!secret) {
        qCWarning(lcUtils).noquote() << "The stored" << key << "could not be opened; it reads as empty";
        co_return QString();
    }
    co_return *secret;
}

// A token is sealed before it reaches put, so the store is handed only the sealed form.
QCoro::Task<void> SharedPref::setSharedPreference(QString key, QString value) {
    if (isTokenKey(key))
        value = co_await TokenVault::instance().seal(key, value);
    put(key, value.toStdString());
}

QCoro::Task<void> SharedPref::setSharedPreferenceBool(QString key, bool value) {
    put(key, value);
    // Makes the function a coroutine, so that an exception from put travels in the task. QCoro
    // tasks start at once, so the write is done when the call returns.
    co_return;
}

// Hands on the store's optional, so a caller can tell a missing flag from false.
QCoro::Task<std::optional<bool>> SharedPref::getSharedPreferenceBool(QString key) {
    co_return AppStorage::preferences().boolean(stdKey(key));
}

// Stays optional too, unlike the text getters; offlineQueuesBelongToSession relies on that when it
// compares tenants.
QCoro::Task<std::optional<QString>> SharedPref::getTenantSlug() {
    co_return AppStorage::preferences().string(stdKey(tenantSlugKey));
}

QCoro::Task<void> SharedPref::setTenantSlug(QString value) {
    put(tenantSlugKey, value.toStdString());
    co_return;
}

// The key is one of the token keys, so the value is opened here and sealed in the setter.
QCoro::Task<QString> SharedPref::getMasterToken() {
    return getSharedPreference(masterTokenKey);
}
QCoro::Task<void> SharedPref::setMasterToken(QString value) {
    return setSharedPreference(masterTokenKey, value);
}

QCoro::Task<void> SharedPref::removeMasterToken() {
    drop(masterTokenKey);
    co_return;
}

QCoro::Task<QString> SharedPref::getMasterUserInfo() {
    return getSharedPreference(masterUserInfoKey);
}
QCoro::Task<void> SharedPref::setMasterUserInfo(QString value) {
    return setSharedPreference(masterUserInfoKey, value);
}

// A missing count reads as 0, the same as a stored 0.
QCoro::Task<int> SharedPref::getStoreCount() {
    co_return int(AppStorage::preferences().integer(stdKey(storeCountKey)).value_or(0));
}

QCoro::Task<void> SharedPref::setStoreCount(int value) {
    put(storeCountKey, value);
    co_return;
}

// Reads the flag leniently: "1" and " True " give 1, while "yes", "2" and a missing entry give 0.
QCoro::Task<int> SharedPref::getAdminAccess() {
    const QString flag = (co_await text("admin_panel")).trimmed();
    co_return flag == QLatin1String("1") || flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? 1
                                                                                                          : 0;
}

// Any value other than 1 is stored as "0".
QCoro::Task<void> SharedPref::setAdminAccess(int value) {
    return store("admin_panel", value == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

// Writes the same entry as setAdminAccess but keeps the text as given; getAdminAccess interprets
// it on reading.
QCoro::Task<void> SharedPref::setAdminPanel(QString value) {
    return store("admin_panel", value);
}

QCoro::Task<QString> SharedPref::getCurrency() {
    return text("app_currency");
}
QCoro::Task<void> SharedPref::setCurrency(QString value) {
    return store("app_currency", value);
}

QCoro::Task<void> SharedPref::removeCurrency() {
    drop(QStringLiteral("app_currency"));
    co_return;
}

// From here to the offline queue's tenant, apart from the order id's removal, values are plain
// text stored without any check. Flags and amounts are kept as text too, so interpreting them is
// up to the reader.
QCoro::Task<QString> SharedPref::getPosPlanCategory() {
    return text("pos_plan_category");
}
QCoro::Task<void> SharedPref::setPosPlanCategory(QString value) {
    return store("pos_plan_category", value);
}
QCoro::Task<QString> SharedPref::getUserName() {
    return text("user_name");
}
QCoro::Task<void> SharedPref::setUserName(QString value) {
    return store("user_name", value);
}
// Has no getter of its own here; getSharedPreference with "user_email" reads it back. The same
// goes for the other setters that stand alone, each with its own key.
QCoro::Task<void> SharedPref::setUserEmail(QString value) {
    return store("user_email", value);
}
QCoro::Task<QString> SharedPref::getUserRole() {
    return text("user_role");
}
QCoro::Task<void> SharedPref::setUserRole(QString value) {
    return store("user_role", value);
}
QCoro::Task<QString> SharedPref::getUserId() {
    return text("user_id");
}
QCoro::Task<void> SharedPref::setUserId(QString value) {
    return store("user_id", value);
}
QCoro::Task<void> SharedPref::setUserPhone(QString value) {
    return store("user_phone", value);
}
QCoro::Task<void> SharedPref::setCompanyRole(QString value) {
    return store("company_role", value);
}
QCoro::Task<void> SharedPref::setUserCreated(QString value) {
    return store("user_created", value);
}
QCoro::Task<void> SharedPref::setUserModified(QString value) {
    return store("user_modified", value);
}

QCoro::Task<QString> SharedPref::getCurrentEventId() {
    return text("current_event_id");
}
QCoro::Task<void> SharedPref::setCurrentEventId(QString value) {
    return store("current_event_id", value);
}
QCoro::Task<QString> SharedPref::getActiveEventId() {
    return text("active_event_id");
}
QCoro::Task<void> SharedPref::setActiveEventId(QString value) {
    return store("active_event_id", value);
}
QCoro::Task<void> SharedPref::setActiveEventName(QString value) {
    return store("active_event_name", value);
}
QCoro::Task<QString> SharedPref::getEvents() {
    return text("events");
}
QCoro::Task<void> SharedPref::setEvents(QString value) {
    return store("events", value);
}
// The entry is called "user_branches", unlike the accessors; both must keep using that key or
// saved branches are no longer found.
QCoro::Task<QString> SharedPref::getBranches() {
    return text("user_branches");
}
QCoro::Task<void> SharedPref::setBranches(QString value) {
    return store("user_branches", value);
}
QCoro::Task<QString> SharedPref::getActiveBranchId() {
    return text("active_branch_id");
}
QCoro::Task<void> SharedPref::setActiveBranchId(QString value) {
    return store("active_branch_id", value);
}
QCoro::Task<QString> SharedPref::getActiveBranchName() {
    return text("active_branch_name");
}
QCoro::Task<void> SharedPref::setActiveBranchName(QString value) {
    return store("active_branch_name", value);
}
QCoro::Task<QString> SharedPref::getReportHeadData() {
    return text("report_head_data");
}
QCoro::Task<void> SharedPref::setReportHeadData(QString value) {
    return store("report_head_data", value);
}
QCoro::Task<QString> SharedPref::getCurrentOrderId() {
    return text("current_order_id");
}
QCoro::Task<void> SharedPref::setCurrentOrderId(QString value) {
    return store("current_order_id", value);
}

// Deletes the entry instead of storing an empty text; getCurrentOrderId returns "" either way.
QCoro::Task<void> SharedPref::removeCurrentOrderId() {
    drop(QStringLiteral("current_order_id"));
    co_return;
}

QCoro::Task<void> SharedPref::setSiteName(QString value) {
    return store("site_name", value);
}
QCoro::Task<void> SharedPref::setSiteLogo(QString value) {
    return store("site_logo", value);
}
QCoro::Task<QString> SharedPref::getSiteLogo() {
    return text("site_logo");
}
QCoro::Task<void> SharedPref::setInvoiceAddress(QString value) {
    return store("invoice_address", value);
}
QCoro::Task<void> SharedPref::setInvoicePhone(QString value) {
    return store("invoice_phone", value);
}
QCoro::Task<void> SharedPref::setInvoiceNote(QString value) {
    return store("invoice_note", value);
}
QCoro::Task<void> SharedPref::setMinimumAmount(QString value) {
    return store("minimum_amount", value);
}
QCoro::Task<void> SharedPref::setAdminLogo(QString value) {
    return store("admin_logo", value);
}
QCoro::Task<void> SharedPref::setFavicon(QString value) {
    return store("favicon", value);
}
QCoro::Task<void> SharedPref::setPosLogo(QString value) {
    return store("pos_logo", value);
}
QCoro::Task<void> SharedPref::setInvoiceLogo(QString value) {
    return store("invoice_logo", value);
}
QCoro::Task<void> SharedPref::setBannerImage(QString value) {
    return store("banner_image", value);
}
QCoro::Task<void> SharedPref::setIsNotification(QString value) {
    return store("is_notification", value);
}
QCoro::Task<void> SharedPref::setSiteInfoPhone(QString value) {
    return store("site_info_phone", value);
}
QCoro::Task<void> SharedPref::setSiteInfoMail(QString value) {
    return store("site_info_mail", value);
}
QCoro::Task<void> SharedPref::setInvoiceLogoShow(QString value) {
    return store("invoice_logo_show", value);
}
QCoro::Task<void> SharedPref::setInvoiceLogoShowWebsite(QString value) {
    return store("invoice_logo_show_website", value);
}
QCoro::Task<void> SharedPref::setBaseWebsiteUrl(QString value) {
    return store("base_website_url", value);
}
QCoro::Task<QString> SharedPref::getBaseWebsiteUrl() {
    return text("base_website_url");
}
QCoro::Task<void> SharedPref::setBaseMenusUrl(QString value) {
    return store("base_menus_url", value);
}
QCoro::Task<void> SharedPref::setBasePosUrl(QString value) {
    return store("base_pos_url", value);
}
QCoro::Task<void> SharedPref::setPlanPos(QString value) {
    return store("plan_pos", value);
}
QCoro::Task<void> SharedPref::setPlanArabic(QString value) {
    return store("plan_arabic", value);
}
QCoro::Task<void> SharedPref::setPlanTableQr(QString value) {
    return store("plan_tableqr", value);
}
QCoro::Task<void> SharedPref::setPlanEvents(QString value) {
    return store("plan_events", value);
}

// The tenant whose queued sales were still waiting when a session was cleared; none when no such
// mark exists.
QCoro::Task<std::optional<QString>> SharedPref::getOfflineQueueTenant() {
    co_return AppStorage::preferences().string(stdKey(offlineQueueTenantKey));
}

// Not a pure query, since a match removes the mark. With the mark "north", a session of "north"
// gets true and the mark goes, while a session of "south" gets false and the mark stays.
QCoro::Task<bool> SharedPref::offlineQueuesBelongToSession() {
    const auto owner = co_await getOfflineQueueTenant();
    // Without a mark the queues were not left behind by another session, so they count as this
    // one's.
    if (!owner)
        co_return true;
    // A session without a slug never equals a marked tenant, so it gets false as well.
    if (co_await getTenantSlug() != owner)
        co_return false;
    drop(offlineQueueTenantKey);
    co_return true;
}

// `tenant` is the slug of the session being ended. Callers read it beforehand, because the
// clearing may remove it from the store.
QCoro::Task<void> SharedPref::clearSession(QStringList keep, std::optional<QString> tenant) {
    auto &prefs = AppStorage::preferences();
    // Queued sales outlive the session: their tenant is remembered so they go only to that store.
    std::optional<bool> waiting;
    // Leaves `waiting` in one of three states: true, false, or unset when the check failed. A
    // failed check is logged and does not stop the clearing.
    try {
        waiting = co_await DatabaseHelper::instance().hasPendingOfflineWork();
    } catch (const std::exception &error) {
        qCWarning(lcUtils).noquote() << "Could not check the offline queues before clearing the session:"
                                     << errorText(error);
    }
    const bool owned = prefs.contains(stdKey(offlineQueueTenantKey));
    // An existing mark is never replaced by the current tenant, since the queues belong to the
    // earlier one. It is dropped only when the queues are known to be empty; an unknown state
    // keeps it.
    if (owned && waiting != false)
        keep << offlineQueueTenantKey;
    else if (!owned && waiting == true && kept(tenant)) {
        // A new mark needs certain pending work and a tenant to name. It is written before the
        // clearing and added to `keep`, or the next step would erase it.
        put(offlineQueueTenantKey, tenant->toStdString());
        keep << offlineQueueTenantKey;
    }

    std::vector<std::string> names;
    for (const QString &key : keep)
        names.push_back(stdKey(key));
    // A failure throws here, before the box and the tables are touched.
    check(prefs.clearExcept(names), "preferences store");

    auto &box = AppStorage::box();
    // Of the box only the locale entry survives, and only when it holds text.
    std::vector<std::string> boxKeep;
    if (kept(box.string(stdKey(currentLocaleKey))))
        boxKeep.push_back(stdKey(currentLocaleKey));
    check(box.clearExcept(boxKeep), "key-value box");

    co_await DatabaseHelper::instance().clearAllTables();
}

QCoro::Task<void> SharedPref::clearAll() {
    // Before the first wait, so a flow that resumes after this point sees its session gone.
    SessionGeneration::advance();
    auto &prefs = AppStorage::preferences();
    // Serves twice: the slug entry itself survives this clearing, and its value names the owner of
    // any queued sales. The master entries are not kept here.
    const auto tenant = prefs.string(stdKey(tenantSlugKey));
    QStringList keep;
    if (kept(tenant))
        keep << tenantSlugKey;
    co_await clearSession(keep, tenant);
}

QCoro::Task<void> SharedPref::clearStoreSession() {
    // Advanced before the wait on the master token below, so flows resuming in between already see
    // the old session as ended.
    SessionGeneration::advance();
    auto &prefs = AppStorage::preferences();
    QStringList keep;
    // The token is judged by its clear value; what stays is its sealed form, untouched.
    if (!(co_await getMasterToken()).isEmpty())
        keep << masterTokenKey;
    if (kept(prefs.string(stdKey(masterUserInfoKey))))
        keep << masterUserInfoKey;
    // Being present is enough, so a stored count of 0 is kept as well.
    if (prefs.integer(stdKey(storeCountKey)))
        keep << storeCountKey;
    // The slug is not added to `keep`, so it disappears with the session; its value is read first
    // so that clearSession can still mark queued sales with it.
    const auto tenant = prefs.string(stdKey(tenantSlugKey));
    co_await clearSession(keep, tenant);
}
