#pragma once

#include "features/report/controller/report_controller_base.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The event report of the dashboard: the sales report's filters and an event filter sent with every
// request.
class EventReportController : public ReportControllerBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ReportBinding")
    Q_PROPERTY(QString selectedEventId READ selectedEventId NOTIFY selectedEventIdChanged)
    Q_PROPERTY(QVariantList eventItems READ buildEventDropdownItems NOTIFY eventsChanged)
public:
    explicit EventReportController(QObject *parent = nullptr);

    QString selectedEventId() const { return m_selectedEventId; }
    // "0" all with events, "" all without events, or an event's id.
    Q_INVOKABLE void setEventId(const QString &id);
    // The event menu as {"text", "value"} entries: both "all" entries, then the store's events.
    Q_INVOKABLE QVariantList buildEventDropdownItems() const;

    QString cacheKey(const QString &branchId) const override;

signals:
    void selectedEventIdChanged();
    // The store's events or the interface language changed, so the menu reads anew.
    void eventsChanged();

protected:
    ReportFilter currentFilter() const override;
    QStringList allowedFilters(const PermissionService &permissions) const override;
    QString reportNoun() const override { return QStringLiteral("event report"); }

private:
    QString m_selectedEventId = QStringLiteral("0");
};
