#pragma once

#include "core/services/dashboard_context.h"
#include "core/services/dashboard_store_info.h"
#include "kit/controller.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

// The dashboard: which section it shows and the store values the sections read (the plan category
// that decides garment mode, the active event and branch the wide top bar shows).
class HomeController : public kit::Controller, public DashboardContext, public DashboardStoreInfo {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by HomeBinding")
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY tabIndexChanged)
    Q_PROPERTY(QString planCategory READ planCategory WRITE setPlanCategory NOTIFY planCategoryChanged)
    Q_PROPERTY(QString activeEventId READ activeEventId WRITE setActiveEventId NOTIFY activeEventIdChanged)
    Q_PROPERTY(QVariantList events READ events WRITE setEvents NOTIFY eventsChanged)
    Q_PROPERTY(QString activeBranchName READ activeBranchName WRITE setActiveBranchName NOTIFY
                   activeBranchNameChanged)
    Q_PROPERTY(QString posName READ posName NOTIFY posNameChanged)
public:
    static constexpr int orderTab = 0;
    static constexpr int historyTab = 1;
    static constexpr int salesReportTab = 2;
    static constexpr int archivedOrdersTab = 3;
    static constexpr int eventReportTab = 4;
    static constexpr int draftOrdersTab = 5;
    static constexpr int productListTab = 6;
    static constexpr int productFormTab = 7;
    static constexpr int categoryListingTab = 8;
    static constexpr int categoryFormTab = 9;
    static constexpr int addonsTab = 10;
    static constexpr int tablesTab = 11;
    static inline const QString defaultPlanCategory = QStringLiteral("restaurant");

    using kit::Controller::Controller;

    void onInit() override;

    int tabIndex() const { return m_tabIndex; }
    QString planCategory() const { return m_planCategory; }
    void setPlanCategory(const QString &category);
    QString activeEventId() const override { return m_activeEventId; }
    void setActiveEventId(const QString &id);
    // The store's events in stored order, each an EventModel as a map ("id", "name", "name_ar").
    QVariantList events() const { return m_events; }
    void setEvents(const QVariantList &events);
    QString activeBranchName() const override { return m_activeBranchName; }
    void setActiveBranchName(const QString &name);

    // The event chip's text: the active event's name in the interface language, "Event" when the
    // active id names no known event.
    Q_INVOKABLE QString activeEventName() const;

    QList<EventEntry> eventEntries() const override;
    QMetaObject::Connection observe(QObject *receiver, std::function<void()> onChange) override;
    // The pickers come with the dashboard's own screens; until then they only log.
    void showBranchSelection() override;
    void showEventSelection() override;
    void showNavigationDrawer() override;

    // Shows the tab when the dashboard hosts it and the user may see it (else the access-denied notice),
    // then reloads a history tab's list; any other tab changes nothing.
    Q_INVOKABLE void changeTabIndex(int index) override;

    // Reads the stored store values again.
    QCoro::Task<void> loadStoreValues();

    QString posPlanCategory() const override { return m_planCategory; }
    // The name the dashboard shows: the active event's in the interface language, else the store's
    // from the print header saved at sign-in.
    QString posName() const { return m_posName; }
    void fetchPosName() override;
    QCoro::Task<void> loadPosName();

signals:
    void tabIndexChanged();
    void planCategoryChanged();
    void activeEventIdChanged();
    void eventsChanged();
    void activeBranchNameChanged();
    void posNameChanged();
    // Any of the branch name, the active event or the events changed.
    void dashboardContextChanged();
    // A section screen's menu button asks for the drawer of the form shown.
    void navigationDrawerRequested();

private:
    // The inventory tabs' reloads; nothing when the dashboard has no inventory controller.
    void reloadInventoryTab(int index);
    int m_tabIndex = orderTab;
    QString m_planCategory = defaultPlanCategory;
    QString m_activeEventId;
    QVariantList m_events;
    QString m_activeBranchName;
    QString m_posName;
};
