/*
 * Keeps one selected receipt printer in memory and in the key-value box, and leaves the hardware
 * work to m_platform. At start the stored printer is restored at once, so callers have one to use,
 * and a coroutine then looks for a USB or Bluetooth printer and connects it. connect and
 * connectNetworkPrinter reach the printer before they select and store it, so one that cannot be
 * reached leaves the earlier choice in place. Coroutines that touch members after a wait check a
 * kit::Liveness first, because the manager may be destroyed while they are suspended.
 */
#include "core/platform/thermal_printer/thermal_printer_manager.h"

#include "core/platform/error_text.h"
#include "core/platform/platform_log.h"
#include "core/platform/storage/app_storage.h"
#include "core/platform/window/first_frame.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/signal_wait.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <stdexcept>

using kit::translated;

namespace {

// Both connect paths write the name, address and type. The two id keys are written only by connect
// and the port only by connectNetworkPrinter; disconnect removes all six. The double-print setting
// is separate and survives a disconnect.
const std::string nameKey = "thermal_printer_name";
const std::string addressKey = "thermal_printer_address";
const std::string typeKey = "thermal_printer_type";
const std::string vendorKey = "thermal_printer_vendor_id";
const std::string productKey = "thermal_printer_product_id";
const std::string portKey = "thermal_printer_port";
const std::string doublePrintKey = "thermal_server_double_print";

// Auto-connect gives discovery 3 s to find devices, then waits up to 5 s for the next list, so it
// can spend about 8 s before it gives up.
constexpr std::chrono::milliseconds discoverySettle{3000};
constexpr std::chrono::milliseconds firstListLimit{5000};

// NETWORK is left out because a LAN printer is not discovered here: its IP address is handed to
// connectNetworkPrinter.
QList<PrinterConnectionType> discoveryTypes() {
    return {PrinterConnectionType::USB, PrinterConnectionType::BLE};
}

void log(const QString &line) {
    qCDebug(lcPlatform).noquote() << "ThermalPrinterManager: " + line;
}

QString defaultLabel(const QString &storedAddress) {
    return QStringLiteral("Epson TM-T20III (") + storedAddress + QLatin1Char(')');
}

void notify(const QString &title, const QString &message, bool success, int durationMs = 3000) {
    kit::Notice notice;
    notice.title = title;
    notice.message = message;
    notice.background = success ? QColor(76, 175, 80) : QColor(244, 67, 54);
    notice.textColor = Qt::white;
    notice.position = kit::Notice::Position::Bottom;
    notice.durationMs = durationMs;
    kit::Notices::instance().show(notice);
}

std::optional<QString> storedText(const std::string &key) {
    return AppStorage::box().string(key);
}

// Absent fields are stored as no value, as a Bluetooth printer's ids are.
JsonFileStore::Json storable(const std::optional<QString> &text) {
    return text ? JsonFileStore::Json(text->toStdString()) : JsonFileStore::Json(nullptr);
}

// False when there is no printer, so a caller may dereference the optional once this has returned
// true.
bool isUsbOrBle(const std::optional<ThermalPrinterDevice> &printer) {
    return printer && printer->connectionType != PrinterConnectionType::NETWORK;
}

} // namespace

ThermalPrinterManager::~ThermalPrinterManager() = default;

// Registration is checked before the lookup, so asking for the manager does not create one;
// findOrCreate relies on the null result.
ThermalPrinterManager *ThermalPrinterManager::to() {
    auto &registry = kit::Registry::instance();
    return registry.isRegistered<ThermalPrinterManager>() ? registry.find<ThermalPrinterManager>() : nullptr;
}

ThermalPrinterManager &ThermalPrinterManager::findOrCreate() {
    if (auto *manager = to())
        return *manager;
    return *kit::Registry::instance().put(new ThermalPrinterManager, true);
}

// The stored printer is selected synchronously before the slower reconnect is spawned, so code
// that runs right after start already sees it.
void ThermalPrinterManager::onInit() {
    m_serverDoublePrinting = useServerDoublePrinting();
    activePrinter();
    kit::spawn(autoConnectSavedPrinter(), QStringLiteral("ThermalPrinterManager: Auto-connect error:"));
}

// Despite reading like a getter, the first call with a saved address changes the selection and
// emits selectedPrinterChanged. Later calls return the copy in memory and do not read the box
// again.
std::optional<ThermalPrinterDevice> ThermalPrinterManager::activePrinter() {
    if (m_selected)
        return m_selected;
    const std::optional<QString> address = storedText(addressKey);
    if (!address || address->trimmed().isEmpty())
        return std::nullopt;
    const std::optional<QString> type = storedText(typeKey);
    PrinterConnectionType connection = PrinterConnectionType::BLE;
    // A missing type or a dot in the address means LAN, whatever else is stored. Of the rest,
    // "USB" gives USB and any other text stays BLE: type "USB" with address "Receipts" gives USB,
    // while the same address with no type gives NETWORK.
    if (!type || *type == QLatin1String("NETWORK") || address->contains(QLatin1Char('.')))
        connection = PrinterConnectionType::NETWORK;
    else if (*type == QLatin1String("USB"))
        connection = PrinterConnectionType::USB;
    ThermalPrinterDevice printer;
    printer.address = address->trimmed();
    printer.connectionType = connection;
    // Marks the saved printer as usable; no connection has been tried at this point.
    printer.isConnected = true;
    printer.name = storedText(nameKey).value_or(defaultLabel(*address));
    setSelected(printer);
    log("Synchronously restored activePrinter from storage: " + printer.address + " (" +
        connectionTypeName(connection) + ")");
    return m_selected;
}

bool ThermalPrinterManager::isNetworkPrinter() {
    const auto printer = activePrinter();
    return printer && printer->connectionType == PrinterConnectionType::NETWORK;
}

QString ThermalPrinterManager::savedIp() {
    return storedText(addressKey).value_or(QString());
}

int ThermalPrinterManager::savedPort() {
    return static_cast<int>(AppStorage::box().integer(portKey).value_or(defaultPort));
}

// Reads the saved details before the first suspension, so the whole run works with one set of
// values even if the box changes meanwhile. A LAN printer is only selected; a USB or Bluetooth one
// has to appear in discovery before it is connected.
QCoro::Task<void> ThermalPrinterManager::autoConnectSavedPrinter() {
    kit::Liveness alive(this);
    const std::optional<QString> name = storedText(nameKey);
    const std::optional<QString> address = storedText(addressKey);
    const std::optional<QString> type = storedText(typeKey);
    const std::optional<QString> vendorId = storedText(vendorKey);
    const std::optional<QString> productId = storedText(productKey);
    const int port = savedPort();
    if (!name && !address) {
        log(QStringLiteral("No saved printer found"));
        co_return;
    }
    // An absent type compares unequal to the text, so it goes on to discovery. A LAN printer
    // returns here without a connection, since the LAN transport opens one for each job.
    if (type == QStringLiteral("NETWORK") && address) {
        log("Restoring saved LAN printer: " + *address + ":" + QString::number(port));
        ThermalPrinterDevice printer;
        printer.address = *address;
        printer.connectionType = PrinterConnectionType::NETWORK;
        printer.isConnected = true;
        printer.name = name.value_or(defaultLabel(*address));
        setSelected(printer);
        co_return;
    }
    log("Found saved printer details: " + name.value_or(QStringLiteral("null")) + " (" +
        address.value_or(QStringLiteral("null")) + ") Type: " + type.value_or(QStringLiteral("null")));
    // Set before the first-frame wait, so the connecting state also covers the time spent waiting
    // for the screen.
    setConnecting(true);
    // Discovery opens the spooler and the Bluetooth module, which the first screen does not need.
    co_await FirstFrame::instance().drawn();
    if (!alive)
        co_return;
    try {
        co_await m_platform.getPrinters(discoveryTypes());
    } catch (const std::exception &error) {
        // What did start still lists its printers: the USB queues when Bluetooth cannot.
        log("Auto-connect error: " + errorText(error));
    }
    if (!alive)
        co_return;
    try {
        co_await kit::Scheduler::current().sleep(discoverySettle);
        if (!alive)
            co_return;
        // Declared outside the inner block because the handler writes to it by reference and the
        // list is needed after the wait is gone. It stays empty when no list arrives in time,
        // which ends as "not found" below.
        QList<ThermalPrinterDevice> devices;
        {
            kit::SignalWait wait;
            // The wait is the connection's context object, so leaving the block also drops the
            // subscription and the handler cannot run with dangling references.
            QObject::connect(&m_platform.devicesStream(), &ThermalPrinterService::devicesChanged, &wait,
                             [&wait, &devices](const QList<ThermalPrinterDevice> &list) {
                                 // Only the first list is taken; one that arrives after the wait
                                 // has settled must not replace it.
                                 if (!wait.isSettled())
                                     devices = list;
                                 wait.settle();
                             });
            co_await wait.wait(firstListLimit);
        }
        if (!alive)
            co_return;
        // Both ids must have been saved. Without this test two absent ids would compare equal, and
        // a printer saved without ids would match the first Bluetooth device listed.
        const bool idsSaved = vendorId.has_value() && productId.has_value();
        const auto match =
            std::find_if(devices.cbegin(), devices.cend(), [&](const ThermalPrinterDevice &device) {
                // Any one of address, id pair or name is enough, so a printer whose address
                // changed can still be found by its name. The first device in list order that
                // passes wins.
                return (address && device.address == *address) ||
                       (idsSaved && device.vendorId == vendorId && device.productId == productId) ||
                       (name && device.name == name);
            });
        if (match == devices.cend()) {
            log(QStringLiteral("Saved printer not found in active scan"));
        } else {
            log(QStringLiteral("Found matching printer, auto-connecting..."));
            const ThermalPrinterDevice found = *match;
            co_await m_platform.connect(found);
            if (!alive)
                co_return;
            setSelected(found);
            log(QStringLiteral("Auto-connection successful!"));
        }
    } catch (const std::exception &error) {
        log("Auto-connect error: " + errorText(error));
    }
    if (!alive)
        co_return;
    // Reached after success, a missing printer and an error alike, so discovery does not keep
    // running and the connecting flag does not stay set.
    m_platform.stopScan();
    setConnecting(false);
}

// The scan outlasts this coroutine: getPrinters only starts discovery, and lists keep arriving
// through the subscription until stopScan. No liveness check follows the wait because nothing
// after it touches a member.
QCoro::Task<void> ThermalPrinterManager::startScan() {
    if (m_isScanning)
        co_return;
    // Cleared first so that rows from an earlier scan are not shown as results of this one.
    setDiscovered({});
    setScanning(true);
    log(QStringLiteral("Starting scan..."));
    // Subscribed first and kept when discovery raises: what did start still lists its printers (the
    // USB queues when Bluetooth cannot), and no list comes before the subscription.
    QObject::disconnect(m_scanSubscription);
    // The handle is kept so stopScan can end the subscription; having this as context also ends it
    // when the manager is destroyed.
    m_scanSubscription =
        QObject::connect(&m_platform.devicesStream(), &ThermalPrinterService::devicesChanged, this,
                         [this](const QList<ThermalPrinterDevice> &devices) {
                             if (!m_isScanning)
                                 return;
                             setDiscovered(devices);
                             log("Discovered " + QString::number(devices.size()) + " printers");
                         });
    try {
        co_await m_platform.getPrinters(discoveryTypes());
    } catch (const std::exception &error) {
        log("Scan error: " + errorText(error));
    }
}

// Does nothing unless startScan is active, so connect can call it unconditionally. The discovered
// printers are kept, and their rows stay until the next scan clears them.
void ThermalPrinterManager::stopScan() {
    if (!m_isScanning)
        return;
    m_platform.stopScan();
    QObject::disconnect(m_scanSubscription);
    setScanning(false);
    log(QStringLiteral("Scan stopped"));
}

// Returns true only after the printer has been selected and stored. A false answer is turned into
// an exception, so both kinds of failure share the log, the notice and the reset of the connecting
// flag at the end.
QCoro::Task<bool> ThermalPrinterManager::connect(ThermalPrinterDevice device) {
    kit::Liveness alive(this);
    setConnecting(true);
    log("Connecting to printer: " + device.displayName() + " (" + device.address + ")");
    stopScan();
    QString failure;
    try {
        // A service that could not reach the printer answers false; saving it would leave a
        // printer that never prints in place of the one that worked.
        if (!co_await m_platform.connect(device))
            throw std::runtime_error("the printer did not answer");
        if (!alive)
            co_return false;
        setSelected(device);
        auto &box = AppStorage::box();
        box.setValue(nameKey, storable(device.name));
        box.setValue(addressKey, device.address.toStdString());
        box.setValue(typeKey, connectionTypeName(device.connectionType).toStdString());
        // An absent id is written as null instead of being skipped; otherwise the ids of an
        // earlier USB printer would remain beside this printer's address.
        box.setValue(vendorKey, storable(device.vendorId));
        box.setValue(productKey, storable(device.productId));
        log(QStringLiteral("Successfully connected and saved printer!"));
        setConnecting(false);
        co_return true;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return false;
    log("Connection failed: " + failure);
    notify(QStringLiteral("Connection Failed"), "Could not connect to printer: " + failure, false);
    setConnecting(false);
    co_return false;
}

// Tests the new address, then releases the old USB or Bluetooth printer, then selects and stores
// the new one. In that order a mistyped address does not cost the user a working connection.
QCoro::Task<bool> ThermalPrinterManager::connectNetworkPrinter(QString ip, QString name, int port) {
    kit::Liveness alive(this);
    ip = ip.trimmed();
    if (ip.isEmpty()) {
        notify(translated(QStringLiteral("error")), QStringLiteral("Please enter a valid IP address"), false);
        co_return false;
    }
    setConnecting(true);
    const QString target = ip + ":" + QString::number(port);
    log("Testing LAN printer connection to " + target + "...");
    QString failure;
    try {
        // The result needs no check: the test either returns true or raises, and an error goes to
        // the catch below.
        co_await ThermalPrinterPlatform::testNetworkPrinterConnection(ip, port);
        if (!alive)
            co_return false;
        ThermalPrinterDevice printer;
        printer.address = ip;
        printer.connectionType = PrinterConnectionType::NETWORK;
        printer.isConnected = true;
        printer.name = name;
        if (isUsbOrBle(m_selected)) {
            // A failure to release the old printer is ignored, as it may be switched off already
            // and must not block the change to the new one.
            try {
                co_await m_platform.disconnect(*m_selected);
            } catch (const std::exception &) {
            }
            if (!alive)
                co_return false;
        }
        setSelected(printer);
        auto &box = AppStorage::box();
        box.setValue(nameKey, name.toStdString());
        box.setValue(addressKey, ip.toStdString());
        // Must stay the exact text that activePrinter and autoConnectSavedPrinter compare with, or
        // the printer would not be recognised by its type at the next start.
        box.setValue(typeKey, std::string("NETWORK"));
        box.setValue(portKey, port);
        log("LAN printer connected and saved: " + target);
        notify(translated(QStringLiteral("success")), "Connected to LAN printer (" + target + ")", true);
        setConnecting(false);
        co_return true;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return false;
    log("LAN connection error: " + failure);
    notify(QStringLiteral("Connection Failed"),
           "Could not connect to " + target + ": " + failure + ". Ensure iPad is on the same Wi-Fi network.",
           false, 4000);
    setConnecting(false);
    co_return false;
}

QCoro::Task<void> ThermalPrinterManager::disconnect() {
    kit::Liveness alive(this);
    // A selected LAN printer has no open connection to close, so only the selection and its stored
    // details are dropped.
    if (isUsbOrBle(m_selected)) {
        try {
            co_await m_platform.disconnect(*m_selected);
        } catch (const std::exception &error) {
            log("Error disconnecting: " + errorText(error));
        }
        if (!alive)
            co_return;
    }
    setSelected(std::nullopt);
    auto &box = AppStorage::box();
    // With the port removed too, savedPort answers 9100 again.
    for (const std::string &key : {nameKey, addressKey, typeKey, vendorKey, productKey, portKey})
        box.remove(key);
}

bool ThermalPrinterManager::useServerDoublePrinting() {
    return AppStorage::box().boolean(doublePrintKey).value_or(false);
}

void ThermalPrinterManager::setUseServerDoublePrinting(bool value) {
    AppStorage::box().setValue(doublePrintKey, value);
}

// The value is stored every time, but the signal is sent only when the copy in memory differs, so
// a repeated toggle does not disturb bindings.
void ThermalPrinterManager::toggleServerDoublePrinting(bool value) {
    setUseServerDoublePrinting(value);
    if (m_serverDoublePrinting != value) {
        m_serverDoublePrinting = value;
        emit serverDoublePrintingChanged();
    }
    log(QStringLiteral("useServerDoublePrinting set to ") + (value ? "true" : "false"));
}

QVariantList ThermalPrinterManager::discoveredPrinterList() const {
    QVariantList list;
    for (const ThermalPrinterDevice &device : m_discovered)
        list.append(QVariant::fromValue(device));
    return list;
}

// An invalid QVariant stands for no printer, which QML sees as undefined.
QVariant ThermalPrinterManager::selectedPrinterValue() const {
    return m_selected ? QVariant::fromValue(*m_selected) : QVariant();
}

void ThermalPrinterManager::setScanning(bool value) {
    if (m_isScanning == value)
        return;
    m_isScanning = value;
    emit isScanningChanged();
}

void ThermalPrinterManager::setConnecting(bool value) {
    if (m_isConnecting == value)
        return;
    m_isConnecting = value;
    emit isConnectingChanged();
}

void ThermalPrinterManager::setSelected(std::optional<ThermalPrinterDevice> printer) {
    // Compares every field, not just the address: a restored printer without ids and the same one
    // found with a vendor id differ, so the change is signalled.
    if (m_selected == printer)
        return;
    m_selected = std::move(printer);
    emit selectedPrinterChanged();
}

void ThermalPrinterManager::setDiscovered(const QList<ThermalPrinterDevice> &devices) {
    // Discovery repeats the whole list; an unchanged one leaves the rows on screen as they are.
    if (m_discovered == devices)
        return;
    m_discovered = devices;
    emit discoveredPrintersChanged();
}
