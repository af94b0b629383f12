#pragma once

#include "core/platform/thermal_printer/ble_printer_link.h"
#include "core/platform/thermal_printer/thermal_printer_service.h"

// The platform's thermal printer service: USB printers are the installed print queues, sent raw
// jobs through the spooler; Bluetooth LE printers go through QtBluetooth.
class SystemThermalPrinterService final : public ThermalPrinterService {
    Q_OBJECT
public:
    explicit SystemThermalPrinterService(QObject *parent = nullptr);

    QCoro::Task<void> getPrinters(QList<PrinterConnectionType> types) override;
    QCoro::Task<bool> connect(ThermalPrinterDevice device) override;
    QCoro::Task<void> disconnect(ThermalPrinterDevice device) override;
    void stopScan() override;
    QCoro::Task<bool> printData(ThermalPrinterDevice device, QByteArray bytes, bool longData) override;

private:
    void publish();

    BlePrinterLink m_ble;
    QList<ThermalPrinterDevice> m_usb;
};
