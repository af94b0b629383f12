#pragma once

#include "core/platform/thermal_printer/ble_printer_link.h"
#include "core/platform/thermal_printer/thermal_printer_service.h"
#include "kit/scheduler.h"

#include <chrono>

// The platform's thermal printer service: USB printers are the installed print queues, sent raw
// jobs through the spooler; Bluetooth LE printers go through QtBluetooth.
class SystemThermalPrinterService final : public ThermalPrinterService {
    Q_OBJECT
public:
    // While discovery runs the queues are read again this often, so a printer installed meanwhile
    // shows, and a listener that waits for the next list gets one.
    static constexpr std::chrono::milliseconds queueRereading{2000};

    explicit SystemThermalPrinterService(QObject *parent = nullptr);
    // Bluetooth through `radioSource` in place of the module's radio.
    explicit SystemThermalPrinterService(BlePrinterLink::RadioSource radioSource, QObject *parent = nullptr);
    ~SystemThermalPrinterService() override;

    // The lists follow the call's end, whether or not it raises: the queues are published even when
    // Bluetooth cannot start, and its error is raised once they are read.
    QCoro::Task<void> getPrinters(QList<PrinterConnectionType> types) override;
    QCoro::Task<bool> connect(ThermalPrinterDevice device) override;
    QCoro::Task<void> disconnect(ThermalPrinterDevice device) override;
    void stopScan() override;
    QCoro::Task<bool> printData(ThermalPrinterDevice device, QByteArray bytes, bool longData) override;

private:
    // Reads the queues into the USB list; the spooler's error, or "".
    QCoro::Task<QString> readQueues();
    QCoro::Task<void> rereadQueues(quint64 discovery);
    void scheduleRereading(quint64 discovery);
    void publish();

    BlePrinterLink m_ble;
    QList<ThermalPrinterDevice> m_usb;
    // Counts discoveries, so the work of one that was stopped or started again ends quietly.
    quint64 m_discovery = 0;
    kit::Scheduler::TimerId m_rereading = kit::Scheduler::NoTimer;
};
