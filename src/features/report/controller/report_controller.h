/*
 * Takes loading, printing and exporting unchanged from the base class and overrides three hooks:
 * the cache key, the permitted filters and the noun used in log texts.
 */
#pragma once

#include "features/report/controller/report_controller_base.h"

#include <QtQml/qqmlregistration.h>

// The sales report of the dashboard.
class ReportController : public ReportControllerBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ReportBinding")
public:
    using ReportControllerBase::ReportControllerBase;

    QString cacheKey(const QString &branchId) const override;

protected:
    QStringList allowedFilters(const PermissionService &permissions) const override;
    QString reportNoun() const override { return QStringLiteral("report"); }
};
