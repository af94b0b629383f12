#pragma once

#include <qcoro/qcorotask.h>

// Opens the printer settings dialog over the application's window, where the receipt printer is
// found, chosen, tested and forgotten; completes when it has closed. The printer manager keeps
// the choice, so nothing is given back.
class ThermalPrinterSettingsDialog {
public:
    static QCoro::Task<void> show();
};
