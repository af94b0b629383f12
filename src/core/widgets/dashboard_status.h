#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class DashboardContext;

// The dashboard's active branch and event for a screen's chips, kept current while the screen lives
// (the event's name in the interface language), and the dashboard's entries a screen of another
// feature opens. Without a registered dashboard every value is empty and the chips stay hidden.
class DashboardStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString activeBranchName READ activeBranchName NOTIFY changed)
    Q_PROPERTY(QString activeEventId READ activeEventId NOTIFY changed)
    Q_PROPERTY(QString activeEventName READ activeEventName NOTIFY changed)
    Q_PROPERTY(QString knownEventName READ knownEventName NOTIFY changed)
public:
    explicit DashboardStatus(QObject *parent = nullptr);
    ~DashboardStatus() override;

    QString activeBranchName() const { return m_activeBranchName; }
    QString activeEventId() const { return m_activeEventId; }
    // The active event's name, or "Event" when the store's events do not hold it.
    QString activeEventName() const { return m_activeEventName; }
    // The active event's name, empty when the store's events do not hold it.
    QString knownEventName() const { return m_knownEventName; }

    Q_INVOKABLE void showBranchSelection();
    Q_INVOKABLE void showEventSelection();
    Q_INVOKABLE void showNavigationDrawer();
    // Shows the dashboard's tab when the user may see it; nothing without a dashboard.
    Q_INVOKABLE void changeTabIndex(int index);

signals:
    void changed();

private:
    static DashboardContext *context();
    void refresh();

    QString m_activeBranchName;
    QString m_activeEventId;
    QString m_activeEventName;
    QString m_knownEventName;
    QMetaObject::Connection m_subscription;
};
