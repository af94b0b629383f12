/*
 * Holds the signed-in user's merged rights and answers yes-or-no questions about them, to C++
 * callers directly and to QML through properties and invokable methods. The named "can" getters,
 * like canAdd, canEdit and canDelete, end in hasPermission, so a rule changed there reaches them
 * together. Rights change through the methods that return a task. One signal, permissionsChanged,
 * announces rights, roles and admin access, while the fetching flag has a signal of its own. A new
 * named right needs a Module value, a getter and a property notified by permissionsChanged.
 */
#pragma once

#include "core/records/role_tab_permission.h"
#include "core/services/permissions/permission_repository.h"
#include "kit/controller.h"

#include <QList>
#include <QStringList>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

// What the signed-in user may do, per module, merged over all the user's roles. Until rights have
// loaded every question is answered yes, except those of products (69) and categories (68), which
// also need the store's admin access.
class PermissionService : public kit::Controller {
    Q_OBJECT
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY permissionsChanged)
    Q_PROPERTY(bool isFetching READ isFetching NOTIFY isFetchingChanged)
    Q_PROPERTY(int adminAccess READ adminAccess NOTIFY permissionsChanged)
    Q_PROPERTY(bool hasAdminAccess READ hasAdminAccess NOTIFY permissionsChanged)
    Q_PROPERTY(int roleId READ roleId NOTIFY permissionsChanged)
    Q_PROPERTY(QString roleName READ roleName NOTIFY permissionsChanged)
    Q_PROPERTY(QList<int> roleIds READ roleIds NOTIFY permissionsChanged)
    Q_PROPERTY(QStringList roleNames READ roleNames NOTIFY permissionsChanged)
    Q_PROPERTY(bool canViewPosOrder READ canViewPosOrder NOTIFY permissionsChanged)
    Q_PROPERTY(bool canViewOrderHistory READ canViewOrderHistory NOTIFY permissionsChanged)
    Q_PROPERTY(
        bool canFilterOrderHistoryDateRange READ canFilterOrderHistoryDateRange NOTIFY permissionsChanged)
    Q_PROPERTY(bool canExportOrderHistoryExcel READ canExportOrderHistoryExcel NOTIFY permissionsChanged)
    Q_PROPERTY(bool canPrintOrderHistoryInvoice READ canPrintOrderHistoryInvoice NOTIFY permissionsChanged)
    Q_PROPERTY(bool canViewArchivedOrderHistory READ canViewArchivedOrderHistory NOTIFY permissionsChanged)
    Q_PROPERTY(bool canFilterArchivedDateRange READ canFilterArchivedDateRange NOTIFY permissionsChanged)
    Q_PROPERTY(bool canRefundOrder READ canRefundOrder NOTIFY permissionsChanged)
    Q_PROPERTY(bool canViewReport READ canViewReport NOTIFY permissionsChanged)
    Q_PROPERTY(bool canExportReportExcel READ canExportReportExcel NOTIFY permissionsChanged)
    Q_PROPERTY(bool canPrintReport READ canPrintReport NOTIFY permissionsChanged)
    Q_PROPERTY(bool canFilterReportYesterday READ canFilterReportYesterday NOTIFY permissionsChanged)
    Q_PROPERTY(bool canFilterReportWeekly READ canFilterReportWeekly NOTIFY permissionsChanged)
    Q_PROPERTY(bool canFilterReportMonthly READ canFilterReportMonthly NOTIFY permissionsChanged)
    Q_PROPERTY(bool canFilterReportDateRange READ canFilterReportDateRange NOTIFY permissionsChanged)
    Q_PROPERTY(
        bool canFilterReportCustomDateTime READ canFilterReportCustomDateTime NOTIFY permissionsChanged)
    Q_PROPERTY(bool canViewEventReport READ canViewEventReport NOTIFY permissionsChanged)
    Q_PROPERTY(bool canExportEventReportExcel READ canExportEventReportExcel NOTIFY permissionsChanged)
    Q_PROPERTY(bool canPrintEventReport READ canPrintEventReport NOTIFY permissionsChanged)
    Q_PROPERTY(
        bool canFilterEventReportYesterday READ canFilterEventReportYesterday NOTIFY permissionsChanged)
    Q_PROPERTY(bool canFilterEventReportWeekly READ canFilterEventReportWeekly NOTIFY permissionsChanged)
    Q_PROPERTY(bool canFilterEventReportMonthly READ canFilterEventReportMonthly NOTIFY permissionsChanged)
    Q_PROPERTY(
        bool canFilterEventReportDateRange READ canFilterEventReportDateRange NOTIFY permissionsChanged)
    Q_PROPERTY(bool canFilterEventReportCustomDateTime READ canFilterEventReportCustomDateTime NOTIFY
                   permissionsChanged)
    Q_PROPERTY(bool canSwitchEvents READ canSwitchEvents NOTIFY permissionsChanged)
    Q_PROPERTY(bool canViewExpiredEvents READ canViewExpiredEvents NOTIFY permissionsChanged)
    Q_PROPERTY(bool canViewTable READ canViewTable NOTIFY permissionsChanged)
    Q_PROPERTY(bool canManageCategory READ canManageCategory NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAddCategory READ canAddCategory NOTIFY permissionsChanged)
    Q_PROPERTY(bool canEditCategory READ canEditCategory NOTIFY permissionsChanged)
    Q_PROPERTY(bool canDeleteCategory READ canDeleteCategory NOTIFY permissionsChanged)
    Q_PROPERTY(bool canManageProduct READ canManageProduct NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAddProduct READ canAddProduct NOTIFY permissionsChanged)
    Q_PROPERTY(bool canEditProduct READ canEditProduct NOTIFY permissionsChanged)
    Q_PROPERTY(bool canDeleteProduct READ canDeleteProduct NOTIFY permissionsChanged)
public:
    using Json = nlohmann::ordered_json;

    // Module ids of the back office's rights.
    enum Module {
        // Records are matched to these values by number, so each value is written out. Do not
        // renumber them or close the gaps (40, 44 to 46, 50 and 59): a value inserted without its
        // number would shift the ones after it onto other rights.
        PosOrder = 35,
        OrderHistory = 36,
        OrderHistoryDateRange = 37,
        OrderHistoryExcel = 38,
        OrderHistoryInvoice = 39,
        ArchivedOrderHistory = 41,
        ArchivedDateRange = 42,
        RefundOrder = 43,
        Report = 47,
        ReportExcel = 48,
        ReportPrint = 49,
        ReportYesterday = 51,
        ReportWeekly = 52,
        ReportMonthly = 53,
        ReportDateRange = 54,
        ReportCustomDateTime = 55,
        // The event report ids run parallel to the report ids, nine higher: Report 47 and
        // EventReport 56, ReportCustomDateTime 55 and EventReportCustomDateTime 64. The getters do
        // not calculate with that distance; each names its own value.
        EventReport = 56,
        EventReportExcel = 57,
        EventReportPrint = 58,
        EventReportYesterday = 60,
        EventReportWeekly = 61,
        EventReportMonthly = 62,
        EventReportDateRange = 63,
        EventReportCustomDateTime = 64,
        SwitchEvents = 65,
        ExpiredEvents = 66,
        Table = 67,
        // Category and Product are the two modules whose add, edit and delete rights have named
        // getters. For another module, pass its id to canAdd, canEdit or canDelete.
        Category = 68,
        Product = 69,
    };
    // Puts the names into the meta-object, so Qt's debug output prints "Product" instead of 69. It
    // has to come after the enum it registers.
    Q_ENUM(Module)

    static inline const std::string cacheKey = "cached_user_permissions";

    explicit PermissionService(QObject *parent = nullptr);

    // The registered service.
    static PermissionService *to();

    void onInit() override;

    // Products and categories answer no without admin access, whoever asks.
    Q_INVOKABLE bool hasPermission(int moduleId, bool requireAdd = false, bool requireEdit = false,
                                   bool requireDelete = false) const;
    // The flags are positional, in the order add, edit, delete: canAdd(69) becomes
    // hasPermission(69, true, false, false).
    Q_INVOKABLE bool canAdd(int moduleId) const { return hasPermission(moduleId, true); }
    // The false for add must stay in front; without it the true would land on the add flag and ask
    // for the wrong right.
    Q_INVOKABLE bool canEdit(int moduleId) const { return hasPermission(moduleId, false, true); }
    // canDelete(68) becomes hasPermission(68, false, false, true), so neither the add nor the edit
    // right is requested along with it.
    Q_INVOKABLE bool canDelete(int moduleId) const { return hasPermission(moduleId, false, false, true); }

    // Takes a position among the tabs, not a module id. Both are plain integers and a Module
    // converts silently, so passing PosOrder would compile and ask about tab 35.
    Q_INVOKABLE bool isTabIndexAllowed(int tabIndex) const;
    Q_INVOKABLE int getFirstAllowedTabIndex() const;
    Q_INVOKABLE QStringList getAllowedReportFilters() const;
    Q_INVOKABLE QStringList getAllowedEventReportFilters() const;

    // 1 for the number 1, true, or the text "1" / "true" in any letter case with blanks around; else 0.
    static int parseAdminPanelFlag(const Json &value);

    // This and the next four methods return tasks: a caller that relies on their result must
    // co_await them first, because the call can return while the work is still going on. The
    // getters answer from whatever the members hold at that moment.
    QCoro::Task<void> setAdminAccess(int value);
    QCoro::Task<void> loadLocalPermissions();
    // True when rights came back; a failed or empty answer leaves the rights in force.
    QCoro::Task<bool> fetchRemotePermissions();
    QCoro::Task<void> loadAndSyncPermissions();
    // SessionService awaits this on sign-out, on leaving a store and before a sign-in. It logs a
    // std::exception raised here and carries on, so a failure does not keep the user signed in.
    QCoro::Task<void> clearPermissions();

    bool isLoaded() const { return m_isLoaded; }
    // Has its own notify signal so that a progress indicator can follow a fetch without every
    // binding on a right being evaluated again.
    bool isFetching() const { return m_isFetching; }
    int adminAccess() const { return m_adminAccess; }
    // Exactly 1 means access; 0 and any other number, such as 2 or -1, mean none.
    // parseAdminPanelFlag answers with 1 or 0, which fits this test.
    bool hasAdminAccess() const { return m_adminAccess == 1; }
    int roleId() const { return m_roleId; }
    QString roleName() const { return m_roleName; }
    // Returned by value: Qt lists share their data until one is changed, so the copy is cheap and
    // a caller's edits do not reach the service.
    QList<int> roleIds() const { return m_roleIds; }
    QStringList roleNames() const { return m_roleNames; }
    // The merged record of each module, in the order the modules first came.
    const QList<RoleTabPermission> &permissions() const { return m_permissions; }

    // Passing the id alone leaves the three flags false, so the plain right is asked for: this is
    // hasPermission(35, false, false, false).
    bool canViewPosOrder() const { return hasPermission(PosOrder); }
    bool canViewOrderHistory() const { return hasPermission(OrderHistory); }
    bool canFilterOrderHistoryDateRange() const { return hasPermission(OrderHistoryDateRange); }
    // Exporting and printing are modules with ids of their own, not flags on OrderHistory, so they
    // are asked for without add, edit or delete.
    bool canExportOrderHistoryExcel() const { return hasPermission(OrderHistoryExcel); }
    bool canPrintOrderHistoryInvoice() const { return hasPermission(OrderHistoryInvoice); }
    bool canViewArchivedOrderHistory() const { return hasPermission(ArchivedOrderHistory); }
    bool canFilterArchivedDateRange() const { return hasPermission(ArchivedDateRange); }
    bool canRefundOrder() const { return hasPermission(RefundOrder); }
    bool canViewReport() const { return hasPermission(Report); }
    bool canExportReportExcel() const { return hasPermission(ReportExcel); }
    bool canPrintReport() const { return hasPermission(ReportPrint); }
    // The five report filters have one id each, 51 to 55, so a role can be given yesterday without
    // also being given monthly.
    bool canFilterReportYesterday() const { return hasPermission(ReportYesterday); }
    bool canFilterReportWeekly() const { return hasPermission(ReportWeekly); }
    bool canFilterReportMonthly() const { return hasPermission(ReportMonthly); }
    bool canFilterReportDateRange() const { return hasPermission(ReportDateRange); }
    bool canFilterReportCustomDateTime() const { return hasPermission(ReportCustomDateTime); }
    bool canViewEventReport() const { return hasPermission(EventReport); }
    bool canExportEventReportExcel() const { return hasPermission(EventReportExcel); }
    bool canPrintEventReport() const { return hasPermission(EventReportPrint); }
    // Event report filters use ids 60 to 64, apart from the report filters, so a right to one set
    // is no right to the other.
    bool canFilterEventReportYesterday() const { return hasPermission(EventReportYesterday); }
    bool canFilterEventReportWeekly() const { return hasPermission(EventReportWeekly); }
    bool canFilterEventReportMonthly() const { return hasPermission(EventReportMonthly); }
    bool canFilterEventReportDateRange() const { return hasPermission(EventReportDateRange); }
    bool canFilterEventReportCustomDateTime() const { return hasPermission(EventReportCustomDateTime); }
    bool canSwitchEvents() const { return hasPermission(SwitchEvents); }
    bool canViewExpiredEvents() const { return hasPermission(ExpiredEvents); }
    bool canViewTable() const { return hasPermission(Table); }
    // A yes here says nothing about adding, editing or deleting, since no flag is passed; a button
    // for one of those needs its own getter.
    bool canManageCategory() const { return hasPermission(Category); }
    bool canAddCategory() const { return canAdd(Category); }
    bool canEditCategory() const { return canEdit(Category); }
    bool canDeleteCategory() const { return canDelete(Category); }
    bool canManageProduct() const { return hasPermission(Product); }
    // Goes through canAdd, so it ends as hasPermission(69, true) and follows the same rule as a
    // direct call from QML.
    bool canAddProduct() const { return canAdd(Product); }
    bool canEditProduct() const { return canEdit(Product); }
    bool canDeleteProduct() const { return canDelete(Product); }

signals:
    // Carries no values: listeners read the getters again. Emit it after the members are updated,
    // because a directly connected binding reads at once and would otherwise keep the old answer.
    // It also covers isLoaded, the roles and admin access, so a change to those needs it too.
    void permissionsChanged();
    void isFetchingChanged();

private:
    // Rows merged per module (held record first), in the order each module first comes.
    static QList<RoleTabPermission> mergeByModule(const QList<RoleTabPermission> &rows);
    // Use the pointer at once and do not keep it across a co_await or a change of the rights:
    // changing a QList can move or remove its elements.
    const RoleTabPermission *record(int moduleId) const;
    void setFetching(bool fetching);

    bool m_adminAccessExplicit = false;
    // Reports a failed fetch as an empty optional, which is not the same as a response that
    // arrived with an empty permissions list.
    PermissionRepository m_repository;
    // One record per module, so a search by id can stop at the first match. Rows from several
    // roles have to be merged before they are stored here.
    QList<RoleTabPermission> m_permissions;
    // 0 stands for no role; the reply's reader likewise leaves a role id of 0 out of its list.
    int m_roleId = 0;
    QString m_roleName;
    QList<int> m_roleIds;
    QStringList m_roleNames;
    bool m_isFetching = false;
    // Kept apart from the list because an empty list cannot tell rights that have not loaded from
    // rights that loaded with nothing granted.
    bool m_isLoaded = false;
    // Starts at 0, so hasAdminAccess is false until a value of 1 has been set.
    int m_adminAccess = 0;
};
