#pragma once

#include "core/platform/thermal_printer/thermal_printer_device.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

// The platform's thermal printer service: discovery of USB printers (the installed print queues)
// and Bluetooth LE printers, connection, and raw bytes to a printer. Errors are raised as
// std::exception. Tests put a scripted service in place of the platform's.
class ThermalPrinterService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts discovery; device lists then arrive as devicesChanged. Raises when it cannot start
    // (no Bluetooth adapter, Bluetooth off).
    virtual QCoro::Task<void> getPrinters(QList<PrinterConnectionType> types) = 0;
    // False when the device is still not connected after the service's own wait.
    virtual QCoro::Task<bool> connect(ThermalPrinterDevice device) = 0;
    virtual QCoro::Task<void> disconnect(ThermalPrinterDevice device) = 0;
    virtual void stopScan() = 0;
    // USB: one raw print job on the printer's queue; Bluetooth LE: written to the device, paced
    // between pieces when `longData` is set.
    virtual QCoro::Task<bool> printData(ThermalPrinterDevice device, QByteArray bytes, bool longData) = 0;

    // The service every caller uses: the platform's unless another one was set.
    static ThermalPrinterService &current();
    // Not owned; nullptr brings the platform's service back.
    static void setCurrent(ThermalPrinterService *service);

signals:
    // The whole current device list.
    void devicesChanged(const QList<ThermalPrinterDevice> &devices);
};
