#pragma once

#include "core/services/dashboard_context.h"
#include "kit/controller.h"

#include <QString>
#include <QVariantList>

// The dashboard as the history and report features read it, with values the test sets.
class FakeDashboard : public kit::Controller, public DashboardContext {
    Q_OBJECT
public:
    QString branch;
    QString eventId;
    QList<EventEntry> events;
    // Every tab asked for, in order.
    QList<int> tabChanges;

    QString activeBranchName() const override { return branch; }
    QString activeEventId() const override { return eventId; }
    QList<EventEntry> eventEntries() const override { return events; }
    QMetaObject::Connection observe(QObject *receiver, std::function<void()> onChange) override {
        return connect(this, &FakeDashboard::changed, receiver, std::move(onChange));
    }
    void showBranchSelection() override {}
    void showEventSelection() override {}
    void showNavigationDrawer() override {}
    void changeTabIndex(int index) override { tabChanges.append(index); }

    // Each entry of `list` as {id, name}.
    Q_INVOKABLE void set(const QString &branchName, const QString &activeEvent, const QVariantList &list);

signals:
    void changed();
};
