/*
 * Merges two sources into one device list: print queues, read on a worker thread and held in
 * m_usb, and Bluetooth printers, listed by m_ble. getPrinters starts a discovery, a timer keeps
 * reading the queues again, and publish sends the joined list after each change. m_discovery ties
 * this work together: a step that resumes under an older number stops. Connecting and printing
 * depend only on the device's connection type, not on a running discovery.
 */
#include "core/platform/thermal_printer/system_thermal_printer_service.h"

#include "core/platform/desktop_print/spooler.h"
#include "core/platform/error_text.h"
#include "core/platform/platform_log.h"
#include "kit/task.h"

#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

#include <qcoro/qcorofuture.h>

namespace {

// The queue name serves as the address, because printData hands the address to the spooler as the
// queue to print to.
QList<ThermalPrinterDevice> usbPrinters(const QList<PrintQueueInfo> &queues) {
    QList<ThermalPrinterDevice> devices;
    for (const PrintQueueInfo &queue : queues) {
        ThermalPrinterDevice device;
        device.address = queue.name;
        device.name = queue.name;
        device.connectionType = PrinterConnectionType::USB;
        device.isConnected = true;
        device.vendorId = queue.name;
        device.productId = QStringLiteral("N/A");
        devices.append(device);
    }
    return devices;
}

} // namespace

SystemThermalPrinterService::SystemThermalPrinterService(QObject *parent)
    : ThermalPrinterService(parent) {
    // Qualified because this class's own connect hides the one from QObject.
    QObject::connect(&m_ble, &BlePrinterLink::devicesChanged, this, &SystemThermalPrinterService::publish);
}

SystemThermalPrinterService::SystemThermalPrinterService(BlePrinterLink::RadioSource radioSource,
                                                         QObject *parent)
    : ThermalPrinterService(parent)
    , m_ble(std::move(radioSource)) {
    QObject::connect(&m_ble, &BlePrinterLink::devicesChanged, this, &SystemThermalPrinterService::publish);
}

SystemThermalPrinterService::~SystemThermalPrinterService() {
    kit::Scheduler::current().cancel(m_rereading);
}

QCoro::Task<void> SystemThermalPrinterService::getPrinters(QList<PrinterConnectionType> types) {
    kit::Liveness alive(this);
    // Each call takes a new number. If call 1 still waits for the queues when call 2 starts, it
    // resumes with 1 against 2 and ends without publishing or setting a timer.
    const quint64 discovery = ++m_discovery;
    kit::Scheduler::current().cancel(m_rereading);
    m_rereading = kit::Scheduler::NoTimer;
    QStringList failures;
    if (types.contains(PrinterConnectionType::USB)) {
        const QString failure = co_await readQueues();
        if (!alive || discovery != m_discovery)
            co_return;
        // A failure is kept for the end, so Bluetooth still gets its start and both errors can be
        // raised together. The timer is set regardless, so a failed listing is tried again.
        if (!failure.isEmpty())
            failures.append(failure);
        scheduleRereading(discovery);
    }
    // Bluetooth starts after the queues are read, so none of its lists comes before this call ends.
    if (types.contains(PrinterConnectionType::BLE)) {
        try {
            m_ble.startDiscovery();
        } catch (const std::exception &error) {
            failures.append(errorText(error));
        }
    }
    // Published once the caller, resumed by this call's end, has subscribed.
    QMetaObject::invokeMethod(this, &SystemThermalPrinterService::publish, Qt::QueuedConnection);
    if (!failures.isEmpty())
        throw std::runtime_error(failures.join(QStringLiteral("; ")).toStdString());
}

QCoro::Task<QString> SystemThermalPrinterService::readQueues() {
    kit::Liveness alive(this);
    // Listing runs on a pool thread, so a slow spooler does not hold up this one.
    const spooler::Listing listing = co_await QtConcurrent::run(&spooler::tryListQueues);
    // A failed listing leaves the previous m_usb in place.
    if (alive && listing.error.isEmpty())
        m_usb = usbPrinters(listing.queues);
    co_return listing.error;
}

void SystemThermalPrinterService::scheduleRereading(quint64 discovery) {
    m_rereading = kit::Scheduler::current().schedule(queueRereading, this, [this, discovery] {
        // The timer has fired, so its id is dropped before a later cancel could use it.
        m_rereading = kit::Scheduler::NoTimer;
        kit::spawn(rereadQueues(discovery), QStringLiteral("ThermalPrinterService: Queue listing error:"));
    });
}

QCoro::Task<void> SystemThermalPrinterService::rereadQueues(quint64 discovery) {
    kit::Liveness alive(this);
    const QString failure = co_await readQueues();
    if (!alive || discovery != m_discovery)
        co_return;
    // A queue list that could not be read again keeps the last one.
    if (failure.isEmpty())
        publish();
    else
        qCDebug(lcPlatform).noquote() << "ThermalPrinterService: Print queues not read again: " + failure;
    // Set only after the read has ended, so the rereads of one discovery never overlap. A read
    // that takes 500 ms makes the lists come about 2.5 s apart.
    scheduleRereading(discovery);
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

// The new number makes a read still under way end without publishing, which cancelling the timer
// alone would not do. Printers already connected stay connected.
void SystemThermalPrinterService::stopScan() {
    ++m_discovery;
    kit::Scheduler::current().cancel(m_rereading);
    m_rereading = kit::Scheduler::NoTimer;
    m_ble.stopDiscovery();
}

// Gives true or raises, never false. `longData` only sets the pauses between Bluetooth pieces; a
// queue gets the job whole.
QCoro::Task<bool> SystemThermalPrinterService::printData(ThermalPrinterDevice device, QByteArray bytes,
                                                         bool longData) {
    if (device.connectionType == PrinterConnectionType::BLE) {
        co_await m_ble.write(device.address, std::move(bytes), longData);
        co_return true;
    }
    const QString queue = device.address;
    // The worker gets copies and nothing of this object is used after the wait, so no liveness
    // check is needed here.
    const QString error = co_await QtConcurrent::run([queue, bytes] {
        return spooler::trySubmitJob(queue, QStringLiteral("Receipt"), spooler::Format::Raw, bytes);
    });
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    co_return true;
}
