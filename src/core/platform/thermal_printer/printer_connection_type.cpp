/*
 * Converts connection types to their text names and back.
 */
#include "core/platform/thermal_printer/printer_connection_type.h"

QString connectionTypeName(PrinterConnectionType type) {
    switch (type) {
    case PrinterConnectionType::USB:
        return QStringLiteral("USB");
    case PrinterConnectionType::BLE:
        return QStringLiteral("BLE");
    case PrinterConnectionType::NETWORK:
        break;
    }
    // Also the answer for a value outside the enum.
    return QStringLiteral("NETWORK");
}

// Compares against connectionTypeName, so both directions share one spelling; "usb" gives none. A
// new member must join this list to be found.
std::optional<PrinterConnectionType> connectionTypeFromName(const QString &name) {
    for (auto type :
         {PrinterConnectionType::USB, PrinterConnectionType::BLE, PrinterConnectionType::NETWORK}) {
        if (connectionTypeName(type) == name)
            return type;
    }
    return std::nullopt;
}
