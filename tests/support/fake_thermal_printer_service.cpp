/*
 * Stands in as the current thermal printer service from construction to destruction. Each call is
 * written to calls first and only then fails or answers, so the order of calls can be checked even
 * when one throws.
 */
#include "support/fake_thermal_printer_service.h"

#include <stdexcept>

FakeThermalPrinterService::FakeThermalPrinterService() {
    ThermalPrinterService::setCurrent(this);
}

FakeThermalPrinterService::~FakeThermalPrinterService() {
    ThermalPrinterService::setCurrent(nullptr);
}

QCoro::Task<void> FakeThermalPrinterService::getPrinters(QList<PrinterConnectionType>) {
    calls << QStringLiteral("getPrinters");
    if (discoveryError)
        throw std::runtime_error(discoveryError->toStdString());
    co_return;
}

QCoro::Task<bool> FakeThermalPrinterService::connect(ThermalPrinterDevice device) {
    calls << "connect " + device.address;
    // The error comes before connectAnswer: a throw plays a broken connection, while a false
    // answer plays a printer that refuses.
    if (connectError)
        throw std::runtime_error(connectError->toStdString());
    co_return connectAnswer;
}

QCoro::Task<void> FakeThermalPrinterService::disconnect(ThermalPrinterDevice device) {
    calls << "disconnect " + device.address;
    if (disconnectError)
        throw std::runtime_error(disconnectError->toStdString());
    co_return;
}

void FakeThermalPrinterService::stopScan() {
    calls << QStringLiteral("stopScan");
}

QCoro::Task<bool> FakeThermalPrinterService::printData(ThermalPrinterDevice device, QByteArray bytes,
                                                       bool longData) {
    calls << "print " + device.address;
    if (printError)
        throw std::runtime_error(printError->toStdString());
    // Reached only without an error, so a failed print shows in calls but not in prints.
    prints.append({device, bytes, longData});
    co_return true;
}
