/*
 * Looks both controllers up in the kit registry by type, which is why their full headers are
 * included here and only forward declarations in the header.
 */
#include "features/report/widgets/report_screens.h"

#include "features/report/controller/event_report_controller.h"
#include "features/report/controller/report_controller.h"
#include "kit/registry.h"

ReportController *ReportScreens::sales() {
    return kit::Registry::instance().find<ReportController>();
}

EventReportController *ReportScreens::events() {
    return kit::Registry::instance().find<EventReportController>();
}
