/*
 * Registers a lazy factory for each of the two report controllers and skips a type already
 * registered, so a repeated call leaves the existing registration in place.
 */
#include "features/report/bindings/report_binding.h"

#include "features/report/controller/event_report_controller.h"
#include "features/report/controller/report_controller.h"
#include "kit/registry.h"

void ReportBinding::dependencies() {
    auto &registry = kit::Registry::instance();
    if (!registry.isRegistered<ReportController>())
        registry.lazyPut<ReportController>([] { return new ReportController; });
    if (!registry.isRegistered<EventReportController>())
        registry.lazyPut<EventReportController>([] { return new EventReportController; });
}
