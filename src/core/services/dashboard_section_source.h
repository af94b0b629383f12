#pragma once

#include <QUrl>

// A dashboard section whose screens belong to a feature the dashboard cannot see (the tables). The
// feature registers it under this interface; the dashboard hosts the screen and, in its phone frame,
// the section's top-bar actions, and leaves the tab empty when no feature provides it.
class DashboardSectionSource {
public:
    virtual ~DashboardSectionSource() = default;
    // The dashboard tab the section fills.
    virtual int dashboardTab() const = 0;
    // The section's own screen; it takes a tab-switch callback in its property `onNavigate`.
    virtual QUrl sectionScreen() const = 0;
    // The actions the dashboard's phone top bar shows for the section.
    virtual QUrl phoneBarActions() const = 0;
};
