#include "core/platform/thermal_printer/system_thermal_printer_service.h"

#include "core/platform/desktop_print/spooler.h"
#include "kit/task.h"

#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

#include <qcoro/qcorofuture.h>

SystemThermalPrinterService::SystemThermalPrinterService(QObject *parent)
    : ThermalPrinterService(parent) {
    QObject::connect(&m_ble, &BlePrinterLink::devicesChanged, this, &SystemThermalPrinterService::publish);
}

QCoro::Task<void> SystemThermalPrinterService::getPrinters(QList<PrinterConnectionType> types) {
    kit::Liveness alive(this);
    if (types.contains(PrinterConnectionType::USB)) {
        const spooler::Listing listing = co_await QtConcurrent::run(&spooler::tryListQueues);
        if (!alive)
            co_return;
        if (!listing.error.isEmpty())
            throw std::runtime_error(listing.error.toStdString());
        const QList<PrintQueueInfo> &queues = listing.queues;
        m_usb.clear();
        for (const PrintQueueInfo &queue : queues) {
            ThermalPrinterDevice device;
            device.address = queue.name;
            device.name = queue.name;
            device.connectionType = PrinterConnectionType::USB;
            device.isConnected = true;
            device.vendorId = queue.name;
            device.productId = QStringLiteral("N/A");
            m_usb.append(device);
        }
        publish();
    }
    if (types.contains(PrinterConnectionType::BLE))
        m_ble.startDiscovery();
}

void SystemThermalPrinterService::publish() {
    emit devicesChanged(m_usb + m_ble.devices());
}

QCoro::Task<bool> SystemThermalPrinterService::connect(ThermalPrinterDevice device) {
    // A print queue needs no connection.
    if (device.connectionType != PrinterConnectionType::BLE)
        co_return true;
    co_return co_await m_ble.connectDevice(device.address);
}

QCoro::Task<void> SystemThermalPrinterService::disconnect(ThermalPrinterDevice device) {
    if (device.connectionType == PrinterConnectionType::BLE)
        co_await m_ble.disconnectDevice(device.address);
}

void SystemThermalPrinterService::stopScan() {
    m_ble.stopDiscovery();
}

QCoro::Task<bool> SystemThermalPrinterService::printData(ThermalPrinterDevice device, QByteArray bytes,
                                                         bool longData) {
    if (device.connectionType == PrinterConnectionType::BLE) {
        co_await m_ble.write(device.address, std::move(bytes), longData);
        co_return true;
    }
    const QString queue = device.address;
    const QString error = co_await QtConcurrent::run([queue, bytes] {
        return spooler::trySubmitJob(queue, QStringLiteral("Receipt"), spooler::Format::Raw, bytes);
    });
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    co_return true;
}
