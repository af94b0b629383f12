#include "core/platform/thermal_printer/ble_printer_link.h"

#include "kit/scheduler.h"
#include "kit/signal_wait.h"
#include "kit/task.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QLowEnergyController>
#include <QLowEnergyService>

#include <stdexcept>

namespace {
constexpr std::chrono::milliseconds connectLimit{10000};
constexpr std::chrono::milliseconds discoveryLimit{10000};
// Small writes fit the default ATT payload of every printer; long jobs pause between them so the
// printer's buffer keeps up.
constexpr qsizetype pieceSize = 180;
constexpr std::chrono::milliseconds piecePause{20};

bool isWritable(const QLowEnergyCharacteristic &characteristic) {
    const auto properties = characteristic.properties();
    return properties.testFlag(QLowEnergyCharacteristic::Write) ||
           properties.testFlag(QLowEnergyCharacteristic::WriteNoResponse);
}
} // namespace

BlePrinterLink::BlePrinterLink(QObject *parent)
    : QObject(parent) {}

BlePrinterLink::~BlePrinterLink() {
    for (auto &link : m_links) {
        if (link.controller)
            link.controller->disconnectFromDevice();
    }
}

QString BlePrinterLink::addressOf(const QBluetoothDeviceInfo &info) {
    // Some platforms hide the hardware address and give a device id instead.
    return info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces)
                                   : info.address().toString();
}

void BlePrinterLink::startDiscovery() {
    if (QBluetoothLocalDevice::allDevices().isEmpty())
        throw std::runtime_error("No Bluetooth adapter found");
    if (!m_agent) {
        m_agent = new QBluetoothDeviceDiscoveryAgent(this);
        m_agent->setLowEnergyDiscoveryTimeout(0);
        auto seen = [this](const QBluetoothDeviceInfo &info) {
            if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
                return;
            const QString address = addressOf(info);
            if (!m_seen.contains(address))
                m_order.append(address);
            m_seen.insert(address, info);
            emit devicesChanged();
        };
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, seen);
        QObject::connect(
            m_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
            [seen](const QBluetoothDeviceInfo &info, QBluetoothDeviceInfo::Fields) { seen(info); });
    }
    m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    if (m_agent->error() != QBluetoothDeviceDiscoveryAgent::NoError)
        throw std::runtime_error(m_agent->errorString().toStdString());
}

void BlePrinterLink::stopDiscovery() {
    if (m_agent && m_agent->isActive())
        m_agent->stop();
}

QList<ThermalPrinterDevice> BlePrinterLink::devices() const {
    QList<ThermalPrinterDevice> list;
    for (const QString &address : m_order) {
        const QBluetoothDeviceInfo &info = m_seen[address];
        ThermalPrinterDevice device;
        device.address = address;
        if (!info.name().isEmpty())
            device.name = info.name();
        device.connectionType = PrinterConnectionType::BLE;
        const auto link = m_links.constFind(address);
        device.isConnected = link != m_links.cend() && link->controller &&
                             link->controller->state() == QLowEnergyController::DiscoveredState;
        list.append(device);
    }
    return list;
}

QCoro::Task<bool> BlePrinterLink::connectDevice(QString address) {
    const auto info = m_seen.constFind(address);
    if (info == m_seen.cend())
        throw std::runtime_error("Bluetooth device not found: " + address.toStdString());
    kit::Liveness alive(this);
    Link &link = m_links[address];
    if (link.controller && link.service && link.characteristic.isValid())
        co_return true;
    if (!link.controller)
        link.controller = QLowEnergyController::createCentral(*info, this);
    QPointer<QLowEnergyController> controller = link.controller;
    {
        kit::SignalWait wait;
        QObject::connect(controller, &QLowEnergyController::connected, &wait, &kit::SignalWait::settle);
        QObject::connect(controller, &QLowEnergyController::errorOccurred, &wait, &kit::SignalWait::settle);
        controller->connectToDevice();
        if (!co_await wait.wait(connectLimit) || !alive || !controller ||
            controller->state() == QLowEnergyController::UnconnectedState)
            co_return false;
    }
    {
        kit::SignalWait wait;
        QObject::connect(controller, &QLowEnergyController::discoveryFinished, &wait,
                         &kit::SignalWait::settle);
        QObject::connect(controller, &QLowEnergyController::errorOccurred, &wait, &kit::SignalWait::settle);
        controller->discoverServices();
        if (!co_await wait.wait(discoveryLimit) || !alive || !controller)
            co_return false;
    }
    co_return co_await findWritableCharacteristic(address, controller);
}

QCoro::Task<bool> BlePrinterLink::findWritableCharacteristic(QString address,
                                                             QPointer<QLowEnergyController> controller) {
    kit::Liveness alive(this);
    const QList<QBluetoothUuid> services = controller->services();
    for (const QBluetoothUuid &uuid : services) {
        QLowEnergyService *service = controller->createServiceObject(uuid, controller);
        if (!service)
            continue;
        kit::SignalWait wait;
        QObject::connect(service, &QLowEnergyService::stateChanged, &wait, [&wait, service] {
            if (service->state() == QLowEnergyService::RemoteServiceDiscovered)
                wait.settle();
        });
        QObject::connect(service, &QLowEnergyService::errorOccurred, &wait, &kit::SignalWait::settle);
        service->discoverDetails();
        co_await wait.wait(discoveryLimit);
        if (!alive || !controller || !m_links.contains(address))
            co_return false;
        for (const QLowEnergyCharacteristic &characteristic : service->characteristics()) {
            if (isWritable(characteristic)) {
                m_links[address].service = service;
                m_links[address].characteristic = characteristic;
                co_return true;
            }
        }
        service->deleteLater();
    }
    co_return false;
}

QCoro::Task<void> BlePrinterLink::disconnectDevice(QString address) {
    const Link link = m_links.take(address);
    if (link.controller) {
        link.controller->disconnectFromDevice();
        link.controller->deleteLater();
    }
    co_return;
}

QCoro::Task<void> BlePrinterLink::write(QString address, QByteArray bytes, bool paced) {
    auto found = m_links.constFind(address);
    if (found == m_links.cend() || !found->service || !found->characteristic.isValid())
        throw std::runtime_error("Bluetooth printer not connected: " + address.toStdString());
    QPointer<QLowEnergyService> service = found->service;
    const QLowEnergyCharacteristic characteristic = found->characteristic;
    const auto mode = characteristic.properties().testFlag(QLowEnergyCharacteristic::WriteNoResponse)
                          ? QLowEnergyService::WriteWithoutResponse
                          : QLowEnergyService::WriteWithResponse;
    for (qsizetype offset = 0; offset < bytes.size(); offset += pieceSize) {
        if (!service || service->error() != QLowEnergyService::NoError)
            throw std::runtime_error("Bluetooth write failed");
        service->writeCharacteristic(characteristic, bytes.mid(offset, pieceSize), mode);
        if (paced)
            co_await kit::Scheduler::current().sleep(piecePause);
    }
}
