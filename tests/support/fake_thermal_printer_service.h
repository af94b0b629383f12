#pragma once

#include "core/platform/thermal_printer/thermal_printer_service.h"

#include <QStringList>

#include <optional>

// A scripted thermal printer service: installed as the run's service while it lives; records
// every call and answers as the test sets.
class FakeThermalPrinterService final : public ThermalPrinterService {
    Q_OBJECT
public:
    struct Print {
        ThermalPrinterDevice device;
        QByteArray bytes;
        bool longData = false;
    };

    FakeThermalPrinterService();
    ~FakeThermalPrinterService() override;

    QCoro::Task<void> getPrinters(QList<PrinterConnectionType> types) override;
    QCoro::Task<bool> connect(ThermalPrinterDevice device) override;
    QCoro::Task<void> disconnect(ThermalPrinterDevice device) override;
    void stopScan() override;
    QCoro::Task<bool> printData(ThermalPrinterDevice device, QByteArray bytes, bool longData) override;

    void deliver(const QList<ThermalPrinterDevice> &devices) { emit devicesChanged(devices); }

    // Script.
    std::optional<QString> discoveryError;
    std::optional<QString> connectError;
    bool connectAnswer = true;
    std::optional<QString> disconnectError;
    std::optional<QString> printError;

    // Record: "getPrinters", "connect <address>", "disconnect <address>", "stopScan", "print <address>".
    QStringList calls;
    QList<Print> prints;
};
