#pragma once

#include <QString>

#include <optional>

// How a receipt printer is reached. The member names are the stored and shown text forms.
enum class PrinterConnectionType { USB, BLE, NETWORK };

QString connectionTypeName(PrinterConnectionType type);
// The member of that exact name, or none.
std::optional<PrinterConnectionType> connectionTypeFromName(const QString &name);
