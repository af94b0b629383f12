/*
 * Connects the panel's switch to the stored preference and opens the printer dialog. The invokable
 * methods return at once and leave the work to spawned coroutines; both reading and toggling go
 * through setAutoPrintEnabled, so the change signal has a single source.
 */
#include "core/widgets/settings_panel_state.h"

#include "core/utils/preferences/shared_pref.h"
#include "core/widgets/thermal_printer_settings_dialog.h"
#include "kit/task.h"

void SettingsPanelState::loadSettings() {
    kit::spawn(_loadSettings(), QStringLiteral("Settings could not be read:"));
}

void SettingsPanelState::toggleAutoPrint(bool value) {
    kit::spawn(_toggleAutoPrint(value), QStringLiteral("Auto print setting could not be stored:"));
}

void SettingsPanelState::openPrinterSettings() {
    kit::spawn(ThermalPrinterSettingsDialog::show(), QStringLiteral("Printer settings could not be shown:"));
}

QCoro::Task<void> SettingsPanelState::_loadSettings() {
    kit::Liveness alive(this);
    const std::optional<bool> stored = co_await SharedPref::getSharedPreferenceBool(SharedPref::autoPrintKey);
    // The panel may have closed during the read, and the setter would then touch a deleted object.
    if (alive)
        setAutoPrintEnabled(stored.value_or(true));
}

QCoro::Task<void> SettingsPanelState::_toggleAutoPrint(bool value) {
    // The switch moves before the write starts and is not moved back here if storing fails.
    setAutoPrintEnabled(value);
    co_await SharedPref::setSharedPreferenceBool(SharedPref::autoPrintKey, value);
}

void SettingsPanelState::setAutoPrintEnabled(bool value) {
    // Loading a value equal to the one shown gives no signal.
    if (value != m_autoPrintEnabled) {
        m_autoPrintEnabled = value;
        emit autoPrintEnabledChanged();
    }
}
