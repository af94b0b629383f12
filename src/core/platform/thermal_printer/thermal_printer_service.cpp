/*
 * Chooses the printer service behind current(): an installed one wins, otherwise the system
 * service is created on first need and kept until the process ends.
 */
#include "core/platform/thermal_printer/thermal_printer_service.h"

#include "core/platform/thermal_printer/system_thermal_printer_service.h"

namespace {
ThermalPrinterService *installedService = nullptr;
}

ThermalPrinterService &ThermalPrinterService::current() {
    if (installedService)
        return *installedService;
    static auto *system = new SystemThermalPrinterService;
    return *system;
}

void ThermalPrinterService::setCurrent(ThermalPrinterService *service) {
    installedService = service;
}
