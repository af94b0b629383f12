#include "core/platform/thermal_printer/thermal_printer_manager.h"

#include "core/platform/storage/app_storage.h"

void ThermalPrinterManager::onInit() {
    auto &box = AppStorage::box();
    m_doublePrint = box.boolean("thermal_server_double_print").value_or(false);
    m_name = box.string("thermal_printer_name").value_or(QString());
    m_address = box.string("thermal_printer_address").value_or(QString());
    m_type = box.string("thermal_printer_type").value_or(QString());
    emit settingsChanged();
}
