/*
 * Mirrors the dashboard's active branch and event into properties, and passes a screen's requests
 * on to the dashboard. Changes come from the dashboard's subscription and from the translator, and
 * both lead to refresh(), which rereads everything. The dashboard is looked up anew for each use
 * and may be missing: the values are then empty and requests are only logged.
 */
#include "core/widgets/dashboard_status.h"

#include "core/services/dashboard_context.h"
#include "core/widgets/widgets_log.h"
#include "kit/registry.h"
#include "kit/translator.h"

DashboardStatus::DashboardStatus(QObject *parent)
    : QObject(parent) {
    if (auto *dashboard = context())
        m_subscription = dashboard->observe(this, [this] { refresh(); });
    // Event names follow the interface language, so a language change needs a reread even when the
    // dashboard itself has not changed.
    connect(&kit::Translator::instance(), &kit::Translator::languageChanged, this, &DashboardStatus::refresh);
    refresh();
}

DashboardStatus::~DashboardStatus() {
    disconnect(m_subscription);
}

DashboardContext *DashboardStatus::context() {
    return kit::Registry::instance().findImplementation<DashboardContext>();
}

void DashboardStatus::refresh() {
    const DashboardContext *dashboard = context();
    QString branch;
    QString eventId;
    QString eventName;
    QString knownName;
    if (dashboard) {
        branch = dashboard->activeBranchName();
        eventId = dashboard->activeEventId();
        eventName = QStringLiteral("Event");
        for (const auto &event : dashboard->eventEntries()) {
            if (event.id == eventId) {
                eventName = event.name;
                knownName = event.name;
                break;
            }
        }
    }
    // One signal serves all four properties, so it is sent only when at least one differs;
    // otherwise each notification would make the bindings evaluate again.
    if (branch == m_activeBranchName && eventId == m_activeEventId && eventName == m_activeEventName &&
        knownName == m_knownEventName)
        return;
    m_activeBranchName = branch;
    m_activeEventId = eventId;
    m_activeEventName = eventName;
    m_knownEventName = knownName;
    emit changed();
}

void DashboardStatus::showBranchSelection() {
    if (auto *dashboard = context())
        dashboard->showBranchSelection();
    else
        qCInfo(lcWidgets).noquote() << "No dashboard is registered; the branch chip has no picker to open.";
}

void DashboardStatus::showEventSelection() {
    if (auto *dashboard = context())
        dashboard->showEventSelection();
    else
        qCInfo(lcWidgets).noquote() << "No dashboard is registered; the event chip has no picker to open.";
}

void DashboardStatus::showNavigationDrawer() {
    if (auto *dashboard = context())
        dashboard->showNavigationDrawer();
    else
        qCInfo(lcWidgets).noquote() << "No dashboard is registered; the menu button has no drawer to open.";
}

void DashboardStatus::changeTabIndex(int index) {
    if (auto *dashboard = context())
        dashboard->changeTabIndex(index);
    else
        qCInfo(lcWidgets).noquote() << "No dashboard is registered; there is no tab" << index << "to show.";
}
