/*
 * Supplies the cache key prefix "report_" and the permitted filters; the base class does the
 * loading, printing and exporting.
 */
#include "features/report/controller/report_controller.h"

#include "core/services/permission_service.h"

QString ReportController::cacheKey(const QString &branchId) const {
    return QStringLiteral("report_") + branchId + u'_' + sharedKeyTail();
}

QStringList ReportController::allowedFilters(const PermissionService &permissions) const {
    return permissions.getAllowedReportFilters();
}
