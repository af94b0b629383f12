#pragma once

#include "core/services/dashboard_context.h"
#include "core/services/dashboard_store_info.h"
#include "core/services/dashboard_tab.h"
#include "core/services/store_count_listener.h"
#include "features/home/models/branch_model.h"
#include "features/home/models/event_model.h"
#include "kit/controller.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class PermissionService;

// The dashboard: which section it shows (every switch passes the permission gate and reloads the
// section), the store's branches and events with the active ones, the store count and plan, the POS
// name, and what the phone back key does.
class HomeController : public kit::Controller,
                       public DashboardContext,
                       public DashboardStoreInfo,
                       public StoreCountListener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by HomeBinding")
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY tabIndexChanged)
    Q_PROPERTY(QString posName READ posName NOTIFY posNameChanged)
    Q_PROPERTY(QVariantList events READ events NOTIFY eventsChanged)
    Q_PROPERTY(QVariantList activeEvents READ activeEvents NOTIFY eventsChanged)
    Q_PROPERTY(QVariantList expiredEvents READ expiredEvents NOTIFY eventsChanged)
    Q_PROPERTY(QString activeEventId READ activeEventId NOTIFY activeEventIdChanged)
    Q_PROPERTY(QString planCategory READ planCategory NOTIFY planCategoryChanged)
    Q_PROPERTY(bool isGarmentMode READ isGarmentMode NOTIFY planCategoryChanged)
    Q_PROPERTY(int storeCount READ storeCount NOTIFY storeCountChanged)
    Q_PROPERTY(bool hasMultipleStores READ hasMultipleStores NOTIFY storeCountChanged)
    Q_PROPERTY(QVariantList branches READ branchList NOTIFY branchesChanged)
    Q_PROPERTY(bool isLoadingBranches READ isLoadingBranches NOTIFY isLoadingBranchesChanged)
    Q_PROPERTY(QString activeBranchId READ activeBranchId NOTIFY activeBranchChanged)
    Q_PROPERTY(QString activeBranchName READ activeBranchName NOTIFY activeBranchChanged)
    Q_PROPERTY(bool showExpiredEvents READ showExpiredEvents WRITE setShowExpiredEvents NOTIFY
                   showExpiredEventsChanged)
    Q_PROPERTY(bool canSwitchEvents READ canSwitchEvents NOTIFY permissionsChanged)
    Q_PROPERTY(bool canViewExpiredEvents READ canViewExpiredEvents NOTIFY permissionsChanged)
    // Written by the phone frame as its drawer opens and closes; the back key closes an open one.
    Q_PROPERTY(
        bool phoneDrawerOpen READ phoneDrawerOpen WRITE setPhoneDrawerOpen NOTIFY phoneDrawerOpenChanged)
public:
    // A second back press within this window leaves the application.
    static constexpr qint64 exitWindowMs = 2000;
    static inline const QString defaultPlanCategory = QStringLiteral("restaurant");

    using ExitHandler = std::function<void()>;

    explicit HomeController(QObject *parent = nullptr);

    void onInit() override;
    // The start-up, each step waited for: permissions, plan, active event, events, active branch,
    // branches, store count; then the POS name, not waited for.
    QCoro::Task<void> initData();

    int tabIndex() const { return m_tabIndex; }
    // Shows the tab when the user may see it (else the access-denied notice), then starts its
    // section's reload; a tab already shown reloads again.
    Q_INVOKABLE void changeTabIndex(int index) override;

    QString posName() const { return m_posName; }
    void fetchPosName() override;
    QCoro::Task<void> loadPosName();

    const QList<EventModel> &eventList() const { return m_events; }
    QVariantList events() const;
    QVariantList activeEvents() const;
    QVariantList expiredEvents() const;
    void setEvents(const QList<EventModel> &events);
    QString activeEventId() const override { return m_activeEventId; }
    void setActiveEventId(const QString &id);
    // The event chip's text: the active event's name in the interface language, "Event" when the
    // active id names no known event.
    Q_INVOKABLE QString activeEventName() const;

    QString planCategory() const { return m_planCategory; }
    QString posPlanCategory() const override { return m_planCategory; }
    void setPlanCategory(const QString &category);
    bool isGarmentMode() const;

    int storeCount() const { return m_storeCount; }
    bool hasMultipleStores() const { return m_storeCount > 1; }
    void setStoreCount(int count) override;

    const QList<BranchModel> &branches() const { return m_branches; }
    QVariantList branchList() const;
    bool isLoadingBranches() const { return m_isLoadingBranches; }
    QString activeBranchId() const { return m_activeBranchId; }
    QString activeBranchName() const override { return m_activeBranchName; }

    bool showExpiredEvents() const { return m_showExpiredEvents; }
    void setShowExpiredEvents(bool shown);
    Q_INVOKABLE void toggleExpiredEvents() { setShowExpiredEvents(!m_showExpiredEvents); }

    bool canSwitchEvents() const;
    bool canViewExpiredEvents() const;

    // Reloads the branch list from the back office; an empty answer keeps the list shown.
    Q_INVOKABLE void fetchBranches();
    QCoro::Task<void> setActiveBranch(BranchModel branch);
    // The branch picker's choice, by the branch's id: the active one only closes the picker.
    Q_INVOKABLE void switchBranch(qint64 branchId);
    QCoro::Task<void> switchBranchTask(BranchModel branch);
    // The event picker's choice: ("shop", "") for shop mode, ("event", id) for an event.
    Q_INVOKABLE void switchAccount(const QString &type, const QString &id = {});
    QCoro::Task<void> switchAccountTask(QString type, std::optional<QString> id);

    QList<EventEntry> eventEntries() const override;
    QMetaObject::Connection observe(QObject *receiver, std::function<void()> onChange) override;
    // The branch picker, as a dialog on a tablet and a bottom sheet on a phone.
    Q_INVOKABLE void showBranchSelection() override;
    // The event picker by the screen's form; nothing without the right to switch events.
    Q_INVOKABLE void showEventSelection() override;
    // The event picker in the given form (the drawers choose it themselves).
    Q_INVOKABLE void showEventSelectionAs(bool tablet);
    // Asks the shown frame to open its navigation drawer.
    Q_INVOKABLE void showNavigationDrawer() override;

    bool phoneDrawerOpen() const { return m_phoneDrawerOpen; }
    void setPhoneDrawerOpen(bool open);
    // The phone back key: closes the drawer, a dialog or a sheet, returns to the order tab, or leaves
    // the application on a second press within the exit window.
    Q_INVOKABLE void handleMobileBackPress();
    std::optional<qint64> lastBackPressTime() const { return m_lastBackPressTime; }
    // How the application is left; quits the application unless replaced (tests).
    void setExitHandler(ExitHandler handler) { m_exitHandler = std::move(handler); }

signals:
    void tabIndexChanged();
    void posNameChanged();
    void eventsChanged();
    void activeEventIdChanged();
    void planCategoryChanged();
    void storeCountChanged();
    void branchesChanged();
    void isLoadingBranchesChanged();
    void activeBranchChanged();
    void showExpiredEventsChanged();
    void permissionsChanged();
    void phoneDrawerOpenChanged();
    // The shown frame opens its navigation drawer.
    void navigationDrawerRequested();
    // The phone frame closes its drawer.
    void phoneDrawerCloseRequested();
    // Any of the branch name, the active event or the events changed.
    void dashboardContextChanged();

private:
    QCoro::Task<void> fetchBranchesTask();
    QCoro::Task<void> initPermissions();
    QCoro::Task<void> loadLocalEvents();
    QCoro::Task<void> loadLocalBranches();
    void setSelectedTab(int index);
    void setIsLoadingBranches(bool loading);
    void setBranches(const QList<BranchModel> &branches);
    bool isListed(const QString &branchId) const;
    void reloadSection(int index);
    void reloadOrderTab();
    void reloadHistoryTab(int index);
    void reloadReportTab(int index);
    void reloadInventoryTab(int index);
    // The section refreshes of a branch or account switch, none waited for.
    void refreshSectionsAfterSwitch();
    // Offline sales go out before a switch; false (with the notice) while any is still waiting.
    QCoro::Task<bool> sendUnsentSales();
    void closePickers();
    void watchPermissions();

    int m_tabIndex = dashboard::OrderTab;
    QString m_posName;
    QList<EventModel> m_events;
    QString m_activeEventId;
    QString m_planCategory = defaultPlanCategory;
    int m_storeCount = 0;
    QList<BranchModel> m_branches;
    bool m_isLoadingBranches = false;
    QString m_activeBranchId;
    QString m_activeBranchName;
    bool m_showExpiredEvents = false;
    std::optional<qint64> m_lastBackPressTime;
    bool m_phoneDrawerOpen = false;
    ExitHandler m_exitHandler;
    QPointer<PermissionService> m_watchedPermissions;
};
