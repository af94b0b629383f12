/*
 * Gives the dashboard's screens what the registry holds: the controller by its type, and for a tab
 * number the addresses offered by the matching section.
 */
#include "features/home/views/home_screens.h"

#include "core/services/dashboard_section_source.h"
#include "features/home/controller/home_controller.h"
#include "features/home/home_log.h"
#include "kit/registry.h"

namespace {

// The first section claiming the tab wins; with none, the miss is logged and the callers turn null
// into an empty address.
DashboardSectionSource *sectionOf(int tab) {
    for (auto *section : kit::Registry::instance().findImplementations<DashboardSectionSource>())
        if (section->dashboardTab() == tab)
            return section;
    qCInfo(lcHome).noquote() << "No feature provides the dashboard's tab" << tab << "; it stays empty.";
    return nullptr;
}

} // namespace

HomeController *HomeScreens::controller() {
    return kit::Registry::instance().find<HomeController>();
}

QUrl HomeScreens::sectionScreen(int tab) {
    const DashboardSectionSource *section = sectionOf(tab);
    return section ? section->sectionScreen() : QUrl();
}

QUrl HomeScreens::sectionBarActions(int tab) {
    const DashboardSectionSource *section = sectionOf(tab);
    return section ? section->phoneBarActions() : QUrl();
}
