#pragma once

#include "core/platform/thermal_printer/printer_connection_type.h"

#include <QMetaType>
#include <QString>

#include <optional>

// One receipt printer as discovery reports it, or as the manager builds it for a LAN or restored
// printer. USB: the address and vendor id are the installed printer's queue name, the product id
// "N/A"; Bluetooth LE: the address is the device id and there are no ids; LAN: the IP address.
struct ThermalPrinterDevice {
    Q_GADGET
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(QString name READ displayName)
    Q_PROPERTY(QString connectionTypeName READ typeName)
    Q_PROPERTY(bool hasName READ hasName)
public:
    QString address;
    std::optional<QString> name;
    PrinterConnectionType connectionType = PrinterConnectionType::NETWORK;
    std::optional<bool> isConnected;
    std::optional<QString> vendorId;
    std::optional<QString> productId;

    QString displayName() const { return name.value_or(QString()); }
    bool hasName() const { return name.has_value() && !name->isEmpty(); }
    QString typeName() const { return connectionTypeName(connectionType); }
    bool operator==(const ThermalPrinterDevice &) const = default;
};

Q_DECLARE_METATYPE(ThermalPrinterDevice)
