#include "core/platform/thermal_printer/thermal_printer_service.h"

#include "core/platform/thermal_printer/system_thermal_printer_service.h"

namespace {
ThermalPrinterService *installed = nullptr;
}

ThermalPrinterService &ThermalPrinterService::current() {
    if (installed)
        return *installed;
    static auto *system = new SystemThermalPrinterService;
    return *system;
}

void ThermalPrinterService::setCurrent(ThermalPrinterService *service) {
    installed = service;
}
