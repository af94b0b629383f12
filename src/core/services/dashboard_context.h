#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>

// What the report and history screens read of the dashboard: the active branch, the active event and
// the store's events. The dashboard's controller lives in a feature that core cannot see; it registers
// itself under this interface, and readers handle its absence (no chips, no events).
class DashboardContext {
public:
    struct EventEntry {
        QString id;
        // The event's name in the current interface language.
        QString name;
    };

    virtual ~DashboardContext() = default;

    // Empty when no branch is active.
    virtual QString activeBranchName() const = 0;
    // Empty in shop mode.
    virtual QString activeEventId() const = 0;
    // The store's events in their stored order.
    virtual QList<EventEntry> eventEntries() const = 0;
    // `onChange` runs after any of the three values changes, for as long as `receiver` lives.
    virtual QMetaObject::Connection observe(QObject *receiver, std::function<void()> onChange) = 0;

    // The dashboard's branch picker, its event picker in the wide form and its navigation drawer.
    virtual void showBranchSelection() = 0;
    virtual void showEventSelection() = 0;
    virtual void showNavigationDrawer() = 0;
    // Shows the tab when the user may see it (else the access-denied notice) and reloads its section.
    virtual void changeTabIndex(int index) = 0;
};
