/*
 * Answers what the user may open or change, from a list of permission rows, one per module, and an
 * admin flag. loadLocalPermissions fills the list from the key-value box, or from the database
 * when the box yields none; fetchRemotePermissions replaces it with the server's answer and writes
 * both stores. Both finish the in-memory state before emitting permissionsChanged, so listeners
 * see a consistent set. The questions read memory only and never wait. After a wait, the
 * coroutines check that the service still exists before touching its members.
 */
#include "core/services/permission_service.h"

#include "core/database/database_helper.h"
#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/dashboard_tab.h"
#include "core/services/services_log.h"
#include "core/utils/preferences/shared_pref.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <QPointer>

#include <exception>

namespace {

// Module ids of the tabs, in the order the first allowed tab is looked for.
struct FirstTab {
    int tab;
    int module;
};

// "today" needs no permission. The rest pair up by index, so modules[i] has to be the permission
// for names[i]: with only the weekly and date range modules allowed, the result is today, weekly,
// range.
QStringList filtersOf(const PermissionService &service, const int (&modules)[5]) {
    static const char *const names[] = {"yesterday", "weekly", "monthly", "range", "custom_datetime"};
    QStringList filters{QStringLiteral("today")};
    for (int i = 0; i < 5; ++i) {
        if (service.hasPermission(modules[i]))
            filters.append(QString::fromLatin1(names[i]));
    }
    return filters;
}

} // namespace

PermissionService::PermissionService(QObject *parent)
    : kit::Controller(parent) {}

// Only looks the service up; unlike LocalImageService::to(), it makes none.
PermissionService *PermissionService::to() {
    return kit::Registry::instance().find<PermissionService>();
}

// Not waited for, so questions can be asked before the stored rows are in; hasPermission has an
// answer for that time.
void PermissionService::onInit() {
    kit::spawn(loadLocalPermissions(), QStringLiteral("❌ Error loading local permissions:"));
}

// The first match is enough because mergeByModule leaves one row per module. The pointer goes into
// m_permissions and is valid only until that list changes.
const RoleTabPermission *PermissionService::record(int moduleId) const {
    for (const auto &permission : m_permissions) {
        if (permission.moduleId == moduleId)
            return &permission;
    }
    return nullptr;
}

// The order of the checks matters. Category and Product need admin access first, so they stay
// closed even while nothing is loaded; other modules are allowed during that time. Once rows are
// there, a module without one is refused. Viewing is required on top of the add, edit and delete
// flags: a row with canAdd but no canView gives false even for requireAdd.
bool PermissionService::hasPermission(int moduleId, bool requireAdd, bool requireEdit,
                                      bool requireDelete) const {
    if ((moduleId == Category || moduleId == Product) && !hasAdminAccess())
        return false;
    if (!m_isLoaded && m_permissions.isEmpty())
        return true;
    const RoleTabPermission *permission = record(moduleId);
    if (!permission)
        return false;
    if ((requireDelete && !permission->canDelete) || (requireEdit && !permission->canEdit) ||
        (requireAdd && !permission->canAdd))
        return false;
    return permission->canView;
}

// Drafts open with either the order or the history permission, and the two form tabs need the
// right to add as well as to view. A tab without a case here is open to everyone, so a new tab
// that needs a permission has to be listed.
bool PermissionService::isTabIndexAllowed(int tabIndex) const {
    using namespace dashboard;
    switch (tabIndex) {
    case OrderTab:
        return hasPermission(PosOrder);
    case HistoryTab:
        return hasPermission(OrderHistory);
    case SalesReportTab:
        return hasPermission(Report);
    case ArchivedOrdersTab:
        return hasPermission(ArchivedOrderHistory);
    case EventReportTab:
        return hasPermission(EventReport);
    case DraftOrdersTab:
        return hasPermission(PosOrder) || hasPermission(OrderHistory);
    case ProductListTab:
    case AddonsTab:
        return hasAdminAccess() && hasPermission(Product);
    case ProductFormTab:
        return hasAdminAccess() && hasPermission(Product) && canAdd(Product);
    case CategoryListingTab:
        return hasAdminAccess() && hasPermission(Category);
    case CategoryFormTab:
        return hasAdminAccess() && hasPermission(Category) && canAdd(Category);
    case TablesTab:
        return hasPermission(Table);
    default:
        return true;
    }
}

// The table's order is the priority: with only Report and Table allowed, the sales report tab
// wins. The draft, add-on and form tabs are not candidates. OrderTab is also the answer when
// nothing is allowed, so the result alone does not prove access.
int PermissionService::getFirstAllowedTabIndex() const {
    using namespace dashboard;
    static constexpr FirstTab order[] = {
        {OrderTab, PosOrder},           {HistoryTab, OrderHistory},
        {SalesReportTab, Report},       {ArchivedOrdersTab, ArchivedOrderHistory},
        {EventReportTab, EventReport},  {ProductListTab, Product},
        {CategoryListingTab, Category}, {TablesTab, Table}};
    for (const auto &[tab, module] : order) {
        if (hasPermission(module))
            return tab;
    }
    return OrderTab;
}

QStringList PermissionService::getAllowedReportFilters() const {
    // In the order of the names in filtersOf: yesterday, weekly, monthly, range, custom date and
    // time.
    static constexpr int modules[5] = {ReportYesterday, ReportWeekly, ReportMonthly, ReportDateRange,
                                       ReportCustomDateTime};
    return filtersOf(*this, modules);
}

QStringList PermissionService::getAllowedEventReportFilters() const {
    static constexpr int modules[5] = {EventReportYesterday, EventReportWeekly, EventReportMonthly,
                                       EventReportDateRange, EventReportCustomDateTime};
    return filtersOf(*this, modules);
}

// Accepts the flag in several JSON types: true, 1, 1.0, "1" and " TRUE " give 1, while null, 2 and
// "yes" give 0.
int PermissionService::parseAdminPanelFlag(const Json &value) {
    if (value.is_null())
        return 0;
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number())
        return value.get<double>() == 1.0 ? 1 : 0;
    const QString text = json_fields::textForm(value).trimmed();
    return text == QLatin1String("1") || text.toLower() == QLatin1String("true") ? 1 : 0;
}

// Rows for the same module are folded into the first one, and modules keep the order in which they
// first appear: rows for modules 5, 7, 5 become two entries, 5 and then 7, the third row merged
// into the first.
QList<RoleTabPermission> PermissionService::mergeByModule(const QList<RoleTabPermission> &rows) {
    QList<RoleTabPermission> merged;
    for (const auto &row : rows) {
        auto held = std::find_if(merged.begin(), merged.end(), [&](const RoleTabPermission &permission) {
            return permission.moduleId == row.moduleId;
        });
        if (held == merged.end())
            merged.append(row);
        else
            *held = held->merge(row);
    }
    return merged;
}

// Emits only on a real change, so repeated calls with the same value do not wake listeners.
void PermissionService::setFetching(bool fetching) {
    if (m_isFetching == fetching)
        return;
    m_isFetching = fetching;
    emit isFetchingChanged();
}

QCoro::Task<void> PermissionService::setAdminAccess(int value) {
    kit::Liveness self(this);
    // Set before the wait below, so a local load still reading the stored flag does not put the
    // old value over this one.
    m_adminAccessExplicit = true;
    // Anything but 1 means no admin access. Listeners are told before the value is stored, so
    // screens do not wait for the write.
    m_adminAccess = value == 1 ? 1 : 0;
    emit permissionsChanged();
    co_await SharedPref::setAdminAccess(m_adminAccess);
    if (!self)
        co_return;
    qCInfo(lcServices).noquote() << QStringLiteral(
                                        "🔐 PermissionService: adminAccess set to %1 (hasAdminAccess: %2)")
                                        .arg(value)
                                        .arg(hasAdminAccess() ? QStringLiteral("true")
                                                              : QStringLiteral("false"));
}

QCoro::Task<void> PermissionService::loadLocalPermissions() {
    kit::Liveness self(this);
    try {
        const int savedAdminAccess = co_await SharedPref::getAdminAccess();
        if (!self)
            co_return;
        // A flag set explicitly while the stored one was being read wins.
        if (!m_adminAccessExplicit && m_adminAccess != savedAdminAccess) {
            m_adminAccess = savedAdminAccess;
            emit permissionsChanged();
        }

        QList<RoleTabPermission> rows;
        // The box has its own handler, so unreadable cached data still leads to the database
        // instead of ending the load.
        try {
            const auto cached = AppStorage::box().string(cacheKey);
            if (cached && !cached->isEmpty()) {
                const Json list = json_fields::parseReply(cached->toStdString());
                if (!list.is_array())
                    throw std::runtime_error("the cached permissions are not a list");
                for (const auto &element : list)
                    rows.append(RoleTabPermission::fromMap(element));
            }
        } catch (const std::exception &error) {
            qCWarning(lcServices).noquote() << "Box read error (permissions):" << errorText(error);
            // Parsing may have failed halfway; the rows read so far are dropped, so a partial list
            // is never applied.
            rows.clear();
        }

        if (rows.isEmpty()) {
            try {
                rows = co_await DatabaseHelper::instance().getUserPermissions();
            } catch (const std::exception &error) {
                qCWarning(lcServices).noquote()
                    << QStringLiteral("SQLite load permissions error: ") + errorText(error);
                rows.clear();
            }
            if (!self)
                co_return;
        }
        // With nothing stored, the present permissions and m_isLoaded stay as they are.
        if (rows.isEmpty())
            co_return;

        // Collects the distinct roles in order of appearance. One row can name several, separated
        // by commas: "Cashier, Manager" followed by "Manager" gives Cashier and Manager. Role id 0
        // is skipped.
        QList<int> ids;
        QStringList names;
        for (const auto &row : std::as_const(rows)) {
            if (row.roleId != 0 && !ids.contains(int(row.roleId)))
                ids.append(int(row.roleId));
            for (const QString &piece : row.roleName.split(QLatin1Char(','))) {
                const QString name = piece.trimmed();
                if (!name.isEmpty() && !names.contains(name))
                    names.append(name);
            }
        }
        m_permissions = mergeByModule(rows);
        m_roleIds = ids;
        m_roleNames = names;
        // The single id and name are summaries of the lists; without a usable entry they fall back
        // to the first row's own values.
        m_roleId = ids.isEmpty() ? int(rows.first().roleId) : ids.first();
        m_roleName = names.isEmpty() ? rows.first().roleName : names.join(QLatin1String(", "));
        m_isLoaded = true;
        emit permissionsChanged();
        qCInfo(lcServices).noquote() << QStringLiteral(
                                            "📦 Loaded %1 merged permissions for roles [%2] from cache.")
                                            .arg(m_permissions.size())
                                            .arg(m_roleName);
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote()
            << QStringLiteral("❌ Error loading local permissions: ") + errorText(error);
    }
}

// True means the fetched rows were applied, even if storing them failed. The stores matter only to
// later local loads, so their errors are just logged.
QCoro::Task<bool> PermissionService::fetchRemotePermissions() {
    kit::Liveness self(this);
    setFetching(true);
    try {
        const std::optional<UserPermissionResponse> response = co_await m_repository.fetchUserPermissions();
        if (!self)
            co_return false;
        // A missing or empty answer changes nothing: the permissions already held remain in force.
        if (!response || response->permissions.isEmpty()) {
            setFetching(false);
            co_return false;
        }

        // Memory is replaced and announced before anything is written, so screens follow the new
        // rights without waiting for storage.
        m_permissions = mergeByModule(response->permissions);
        m_roleIds = response->roleIds;
        m_roleNames = response->roleNames;
        m_roleId = m_roleIds.isEmpty() ? int(response->permissions.first().roleId) : m_roleIds.first();
        m_roleName = m_roleNames.isEmpty() ? response->permissions.first().roleName
                                           : m_roleNames.join(QLatin1String(", "));
        m_isLoaded = true;
        emit permissionsChanged();

        // Only a present, non-null flag changes admin access; otherwise the current value is kept.
        if (response->user && response->user->contains("admin_panel") &&
            !response->user->at("admin_panel").is_null()) {
            co_await setAdminAccess(parseAdminPanelFlag(response->user->at("admin_panel")));
            if (!self)
                co_return false;
        }

        // The merged rows are cached, not the raw ones, so the next start reads one row per
        // module.
        Json cache = Json::array();
        for (const auto &permission : std::as_const(m_permissions))
            cache.push_back(permission.toJson());
        if (!AppStorage::box().setValue(cacheKey, cache.dump()))
            qCWarning(lcServices).noquote()
                << "Box write error (permissions): the key-value box could not be written";

        // Copies, because the members may change or disappear with the service during the save,
        // and the log line after it still needs the role name.
        const QList<RoleTabPermission> saved = m_permissions;
        const QString roleName = m_roleName;
        try {
            co_await DatabaseHelper::instance().saveUserPermissions(saved);
            qCInfo(lcServices).noquote()
                << QStringLiteral("✅ Synced & saved %1 merged permissions for roles [%2] to local SQLite.")
                       .arg(saved.size())
                       .arg(roleName);
        } catch (const std::exception &error) {
            qCWarning(lcServices).noquote()
                << QStringLiteral("SQLite save permissions error: ") + errorText(error);
        }
        // The rows were applied, so the answer is true even though the service has gone; only the
        // fetching flag can no longer be reset.
        if (!self)
            co_return true;
        setFetching(false);
        co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote()
            << QStringLiteral("❌ Error fetching remote permissions: ") + errorText(error);
        if (self)
            setFetching(false);
        co_return false;
    }
}

// Local rows come first so that there is something to go by during the request. If the fetch
// fails, its result is ignored and the local rows stay.
QCoro::Task<void> PermissionService::loadAndSyncPermissions() {
    kit::Liveness self(this);
    co_await loadLocalPermissions();
    if (!self)
        co_return;
    co_await fetchRemotePermissions();
}

QCoro::Task<void> PermissionService::clearPermissions() {
    kit::Liveness self(this);
    m_permissions.clear();
    m_roleId = 0;
    m_roleName.clear();
    m_roleIds.clear();
    m_roleNames.clear();
    m_adminAccess = 0;
    // Counts as an explicit choice, so a local load still waiting for the stored flag cannot bring
    // the former admin access back.
    m_adminAccessExplicit = true;
    m_isLoaded = false;
    emit permissionsChanged();

    // Memory is already cleared and announced. The admin flags, the box and the database are then
    // cleared separately, so a failure in one is logged and does not keep the next from being
    // cleared.
    try {
        co_await SharedPref::setAdminAccess(0);
        co_await SharedPref::setAdminPanel(QStringLiteral("0"));
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote() << "Could not reset the admin flag:" << errorText(error);
    }
    if (!AppStorage::box().remove(cacheKey))
        qCWarning(lcServices).noquote() << "Could not remove the cached permissions from the key-value box";
    try {
        co_await DatabaseHelper::instance().clearUserPermissions();
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote() << "Could not clear the saved permissions:" << errorText(error);
    }
    if (!self)
        co_return;
    qCInfo(lcServices).noquote() << QStringLiteral("🧹 Cleared all permissions from memory & SQLite.");
}
