#pragma once

#include "core/services/dashboard_section_source.h"
#include "core/services/dashboard_tab.h"

#include <QObject>

// The tables as the dashboard's tab 11: the overview screen and, in the phone frame's top bar, the
// branch drop-down with a refresh.
class TablesDashboardSection : public QObject, public DashboardSectionSource {
    Q_OBJECT
public:
    using QObject::QObject;

    int dashboardTab() const override { return dashboard::TablesTab; }
    QUrl sectionScreen() const override;
    QUrl phoneBarActions() const override;
};
