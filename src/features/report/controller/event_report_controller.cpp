/*
 * Adds an event choice to the shared report loading. The chosen id goes into both the request
 * filter and the cache key, so two events neither share a cached report nor pass for the same load
 * in flight. The menu is rebuilt on each read, and eventsChanged tells the screens when to read it
 * again.
 */
#include "features/report/controller/event_report_controller.h"

#include "core/services/dashboard_context.h"
#include "core/services/permission_service.h"
#include "kit/registry.h"
#include "kit/translator.h"

#include <QVariantMap>

namespace {

QVariantMap entry(const QString &text, const QString &value) {
    QVariantMap item;
    item.insert(QStringLiteral("text"), text);
    item.insert(QStringLiteral("value"), value);
    return item;
}

} // namespace

EventReportController::EventReportController(QObject *parent)
    : ReportControllerBase(parent) {
    if (auto *dashboard = kit::Registry::instance().findImplementation<DashboardContext>())
        dashboard->observe(this, [this] { emit eventsChanged(); });
    connect(&kit::Translator::instance(), &kit::Translator::languageChanged, this,
            &EventReportController::eventsChanged);
}

void EventReportController::setEventId(const QString &id) {
    if (id != m_selectedEventId) {
        m_selectedEventId = id;
        emit selectedEventIdChanged();
    }
    // Runs for an unchanged id too, so picking the same event again refreshes the report.
    fetchReports();
}

QVariantList EventReportController::buildEventDropdownItems() const {
    const auto &translator = kit::Translator::instance();
    QVariantList items;
    items.append(entry(translator.text(QStringLiteral("all_with_events")), QStringLiteral("0")));
    items.append(entry(translator.text(QStringLiteral("all_without_events")), QString()));
    // Without a dashboard the menu is just the two entries above.
    if (auto *dashboard = kit::Registry::instance().findImplementation<DashboardContext>()) {
        for (const auto &event : dashboard->eventEntries())
            items.append(entry(event.name, event.id));
    }
    return items;
}

QString EventReportController::cacheKey(const QString &branchId) const {
    // Branch "3", event "0", filter "today" and order type "all" give
    // "event_report_3_0_today_all___".
    return QStringLiteral("event_report_") + branchId + u'_' + m_selectedEventId + u'_' + sharedKeyTail();
}

ReportFilter EventReportController::currentFilter() const {
    ReportFilter filter = ReportControllerBase::currentFilter();
    filter.eventId = m_selectedEventId;
    return filter;
}

QStringList EventReportController::allowedFilters(const PermissionService &permissions) const {
    return permissions.getAllowedEventReportFilters();
}
