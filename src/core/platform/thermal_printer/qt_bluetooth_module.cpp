// The module "valdrin_bluetooth": Bluetooth LE printers through Qt Bluetooth, which the program maps
// only once it looks for or prints to one.
#include "core/platform/thermal_printer/bluetooth_module.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QHash>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <stdexcept>

namespace {

// Either kind of write will do; writePiece picks the mode to match.
bool isWritable(const QLowEnergyCharacteristic &characteristic) {
    const auto properties = characteristic.properties();
    return properties.testFlag(QLowEnergyCharacteristic::Write) ||
           properties.testFlag(QLowEnergyCharacteristic::WriteNoResponse);
}

// The result is the key of m_seen and m_links and the address callers pass back, so one device
// must give the same text each time.
QString addressOf(const QBluetoothDeviceInfo &info) {
    // Some platforms hide the hardware address and give a device id instead.
    return info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces)
                                   : info.address().toString();
}

// Whichever comes first of the signals connected to `settle` and the step's limit.
class StepWait : public QObject {
    Q_OBJECT
public:
    // Only the first outcome counts: a signal after the limit, or a second signal, changes
    // nothing. An error signal settles the wait as well, so settled means answered, not succeeded.
    void settle() {
        if (!m_over) {
            m_over = true;
            m_settled = true;
            emit done();
        }
    }

    QCoro::Task<bool> wait(std::chrono::milliseconds limit) {
        // A signal can arrive during the call that starts the step, before anyone waits. m_over
        // remembers it; waiting for done() then would last until the limit.
        if (!m_over) {
            QTimer::singleShot(limit, this, [this] {
                if (!m_over) {
                    m_over = true;
                    emit done();
                }
            });
            co_await qCoro(this, &StepWait::done);
        }
        co_return bool(m_settled);
    }

signals:
    void done();

private:
    bool m_over = false;
    bool m_settled = false;
};

// Keeps what discovery saw in m_seen and one Link per printer in m_links, both keyed by address.
// connectDevice needs an entry in m_seen and fills the Link in stages, first the controller, then
// the service and characteristic that writePiece uses. Its coroutines can be suspended while the
// radio is destroyed or the printer disconnected, so they check for both after waiting.
class QtBleRadio final : public QObject, public BleRadio {
public:
    // Only ends the connections; the controllers are children of this object and are deleted with
    // it.
    ~QtBleRadio() override {
        for (auto &link : m_links) {
            if (link.controller)
                link.controller->disconnectFromDevice();
        }
    }

    QString startDiscovery(std::function<void(const QString &, const QString &)> seen) override {
        if (QBluetoothLocalDevice::allDevices().isEmpty())
            return QStringLiteral("No Bluetooth adapter found");
        m_seenCallback = std::move(seen);
        // The agent and its connections are made once, so starting again replaces the callback
        // without reporting each device twice.
        if (!m_agent) {
            m_agent = new QBluetoothDeviceDiscoveryAgent(this);
            // Zero means no time limit: discovery runs until stopDiscovery.
            m_agent->setLowEnergyDiscoveryTimeout(0);
            connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &QtBleRadio::onSeen);
            connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                    [this](const QBluetoothDeviceInfo &info, QBluetoothDeviceInfo::Fields) { onSeen(info); });
        }
        m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
        if (m_agent->error() != QBluetoothDeviceDiscoveryAgent::NoError)
            return m_agent->errorString();
        return QString();
    }

    void stopDiscovery() override {
        if (m_agent && m_agent->isActive())
            m_agent->stop();
    }

    // Goes through three stages: connect, list the services, look for a writable characteristic.
    // The limit applies to each wait, not to the whole: with 10 s and three services it can take
    // up to about 50 s. The controller stays in m_links after a failure, and the next attempt uses
    // it again.
    QCoro::Task<bool> connectDevice(QString address, std::chrono::milliseconds stepLimit) override {
        const auto info = m_seen.constFind(address);
        if (info == m_seen.cend())
            throw std::runtime_error("Bluetooth device not found: " + address.toStdString());
        QPointer<QtBleRadio> alive(this);
        Link &link = m_links[address];
        if (link.controller && link.service && link.characteristic.isValid())
            co_return true;
        if (!link.controller)
            link.controller = QLowEnergyController::createCentral(*info, this);
        // `link` points into m_links, which may change during a wait, so from here on only this
        // guarded copy is used.
        QPointer<QLowEnergyController> controller = link.controller;
        {
            // The wait is the receiver of the connections, so they end with this block and a late
            // signal cannot reach the next step.
            StepWait wait;
            connect(controller, &QLowEnergyController::connected, &wait, &StepWait::settle);
            connect(controller, &QLowEnergyController::errorOccurred, &wait, &StepWait::settle);
            controller->connectToDevice();
            // The order matters: the controller may be read only once the radio and the controller
            // are known to exist. The state tells a connection from an error, as both settle the
            // wait.
            if (!co_await wait.wait(stepLimit) || !alive || !controller ||
                controller->state() == QLowEnergyController::UnconnectedState)
                co_return false;
        }
        {
            StepWait wait;
            connect(controller, &QLowEnergyController::discoveryFinished, &wait, &StepWait::settle);
            connect(controller, &QLowEnergyController::errorOccurred, &wait, &StepWait::settle);
            controller->discoverServices();
            if (!co_await wait.wait(stepLimit) || !alive || !controller)
                co_return false;
        }
        co_return co_await findWritableCharacteristic(address, controller, stepLimit);
    }

    // The entry goes first, so canWrite is false at once and a search still under way finds its
    // address gone. The service is a child of the controller and is deleted with it.
    void disconnectDevice(const QString &address) override {
        const Link link = m_links.take(address);
        if (link.controller) {
            link.controller->disconnectFromDevice();
            link.controller->deleteLater();
        }
    }

    // True only once the services are listed, not from the bare connection. A printer without a
    // writable characteristic can therefore be connected while canWrite is false.
    bool isConnected(const QString &address) const override {
        const auto link = m_links.constFind(address);
        return link != m_links.cend() && link->controller &&
               link->controller->state() == QLowEnergyController::DiscoveredState;
    }

    bool canWrite(const QString &address) const override {
        const auto link = m_links.constFind(address);
        return link != m_links.cend() && link->service && link->characteristic.isValid();
    }

    QString writePiece(const QString &address, const QByteArray &piece) override {
        const auto link = m_links.constFind(address);
        if (link == m_links.cend() || !link->service || !link->characteristic.isValid())
            return QStringLiteral("Bluetooth write failed");
        // writeCharacteristic returns before the transfer ends, so the failure of an earlier piece
        // shows up here, at the next one.
        if (link->service->error() != QLowEnergyService::NoError)
            return QStringLiteral("Bluetooth write failed");
        // A characteristic that offers both modes is written without response.
        const auto mode =
            link->characteristic.properties().testFlag(QLowEnergyCharacteristic::WriteNoResponse)
                ? QLowEnergyService::WriteWithoutResponse
                : QLowEnergyService::WriteWithResponse;
        link->service->writeCharacteristic(link->characteristic, piece, mode);
        return QString();
    }

private:
    // The guarded pointers turn null when Qt deletes the objects, which is why users of a Link
    // test them first.
    struct Link {
        QPointer<QLowEnergyController> controller;
        QPointer<QLowEnergyService> service;
        QLowEnergyCharacteristic characteristic;
    };

    void onSeen(const QBluetoothDeviceInfo &info) {
        // A bit test, so devices that speak both classic Bluetooth and LE pass as well.
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            return;
        const QString address = addressOf(info);
        // Stored before the callback runs, so an address can be connected to as soon as it is
        // reported.
        m_seen.insert(address, info);
        if (m_seenCallback)
            m_seenCallback(address, info.name());
    }

    // Tries the services in the order the controller lists them and keeps the first characteristic
    // that can be written, leaving the rest unexamined.
    QCoro::Task<bool> findWritableCharacteristic(QString address, QPointer<QLowEnergyController> controller,
                                                 std::chrono::milliseconds stepLimit) {
        QPointer<QtBleRadio> alive(this);
        const QList<QBluetoothUuid> services = controller->services();
        for (const QBluetoothUuid &uuid : services) {
            QLowEnergyService *service = controller->createServiceObject(uuid, controller);
            if (!service)
                continue;
            StepWait wait;
            // Other state changes, such as the start of the detail discovery, must not end the
            // wait.
            connect(service, &QLowEnergyService::stateChanged, &wait, [&wait, service] {
                if (service->state() == QLowEnergyService::RemoteServiceDiscovered)
                    wait.settle();
            });
            connect(service, &QLowEnergyService::errorOccurred, &wait, &StepWait::settle);
            service->discoverDetails();
            // The outcome is not looked at; the characteristics found below decide whether this
            // service will do.
            co_await wait.wait(stepLimit);
            // Without the m_links check, the assignments below would create a new entry for a
            // printer disconnected during the wait.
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

    QBluetoothDeviceDiscoveryAgent *m_agent = nullptr;
    std::function<void(const QString &, const QString &)> m_seenCallback;
    // Entries stay after discovery stops, so a printer can be connected to later.
    QHash<QString, QBluetoothDeviceInfo> m_seen;
    QHash<QString, Link> m_links;
};

class QtBluetoothModule final : public QObject, public BluetoothModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ValdrinBluetoothModule_iid)
    Q_INTERFACES(BluetoothModule)
public:
    // Each call makes a separate radio without a parent, owned by the caller.
    std::unique_ptr<BleRadio> newRadio() override { return std::make_unique<QtBleRadio>(); }
};

} // namespace

#include "qt_bluetooth_module.moc"
