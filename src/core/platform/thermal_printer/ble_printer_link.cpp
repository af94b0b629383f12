/*
 * Collects the LE devices a radio reports and passes connections and writes on to that radio.
 * Discovery or a connection makes the radio; the other calls work only with one that exists, so
 * stopping or listing never loads the module. Each sighting updates the names and emits
 * devicesChanged, after which devices() builds a fresh list.
 */
#include "core/platform/thermal_printer/ble_printer_link.h"

#include "core/platform/modules/platform_modules.h"
#include "core/platform/thermal_printer/bluetooth_module.h"
#include "kit/scheduler.h"
#include "kit/task.h"

#include <stdexcept>

namespace {
// Each step of a connection: the link, the services, one service's details.
constexpr std::chrono::milliseconds stepLimit{10000};
// Small writes fit the default ATT payload of every printer; long jobs pause between them so the
// printer's buffer keeps up.
constexpr qsizetype pieceSize = 180;
constexpr std::chrono::milliseconds piecePause{20};

std::unique_ptr<BleRadio> moduleRadio() {
    auto *bluetooth = PlatformModules::find<BluetoothModule>("valdrin_bluetooth");
    if (!bluetooth)
        throw std::runtime_error("Bluetooth is unavailable: its module could not be loaded");
    return bluetooth->newRadio();
}

} // namespace

BlePrinterLink::BlePrinterLink(QObject *parent)
    : BlePrinterLink(&moduleRadio, parent) {}

BlePrinterLink::BlePrinterLink(RadioSource radioSource, QObject *parent)
    : QObject(parent)
    , m_radioSource(std::move(radioSource)) {}

// Defined here because the header only declares BleRadio, and destroying m_radio needs the full
// type.
BlePrinterLink::~BlePrinterLink() = default;

// A source that raises leaves m_radio empty, so the next call tries again.
BleRadio &BlePrinterLink::radio() {
    if (!m_radio)
        m_radio = m_radioSource();
    return *m_radio;
}

void BlePrinterLink::startDiscovery() {
    const QString error = radio().startDiscovery([this](const QString &address, const QString &name) {
        // Tested before the insert below, which would make every address look known. A device seen
        // again may change its name but keeps its place: A, B, A lists as A, B.
        if (!m_names.contains(address))
            m_order.append(address);
        m_names.insert(address, name);
        emit devicesChanged();
    });
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

void BlePrinterLink::stopDiscovery() {
    if (m_radio)
        m_radio->stopDiscovery();
}

QList<ThermalPrinterDevice> BlePrinterLink::devices() const {
    QList<ThermalPrinterDevice> list;
    for (const QString &address : m_order) {
        ThermalPrinterDevice device;
        device.address = address;
        if (const QString name = m_names.value(address); !name.isEmpty())
            device.name = name;
        device.connectionType = PrinterConnectionType::BLE;
        device.isConnected = m_radio && m_radio->isConnected(address);
        list.append(device);
    }
    return list;
}

QCoro::Task<bool> BlePrinterLink::connectDevice(QString address) {
    co_return co_await radio().connectDevice(address, stepLimit);
}

QCoro::Task<void> BlePrinterLink::disconnectDevice(QString address) {
    if (m_radio)
        m_radio->disconnectDevice(address);
    co_return;
}

// Cuts the job into pieces of at most 180 bytes: 400 bytes go out as 180, 180 and 40, with three
// 20 ms pauses when paced. A refused piece raises and ends the job, though earlier pieces have
// already gone out.
QCoro::Task<void> BlePrinterLink::write(QString address, QByteArray bytes, bool paced) {
    if (!m_radio || !m_radio->canWrite(address))
        throw std::runtime_error("Bluetooth printer not connected: " + address.toStdString());
    kit::Liveness alive(this);
    for (qsizetype offset = 0; offset < bytes.size(); offset += pieceSize) {
        // This object may be gone after the pause, so this comes before m_radio is touched again.
        if (!alive)
            throw std::runtime_error("Bluetooth write failed");
        const QString error = m_radio->writePiece(address, bytes.mid(offset, pieceSize));
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        if (paced)
            co_await kit::Scheduler::current().sleep(piecePause);
    }
}
