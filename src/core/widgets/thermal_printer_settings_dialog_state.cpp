/*
 * Stands between the printer dialog and the shared printer manager: taps become calls on the
 * manager, and the manager's change signals become the dialog's own. Scanning, connecting and the
 * chosen printer are read from the manager each time and not copied, so the dialog cannot show a
 * stale value; only the tab, the two text fields, the busy flag and the LAN button are kept here.
 * Slow work runs in spawned coroutines. dismiss ends the dialog's wait, and dispose then stops the
 * scan.
 */
#include "core/widgets/thermal_printer_settings_dialog_state.h"

#include "core/platform/error_text.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "core/printing/thermal_invoice_printer.h"
#include "core/services/sample_receipt_source.h"
#include "core/widgets/widgets_log.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QVariantMap>

#include <stdexcept>

using kit::translated;

namespace {

void showError(const QString &message) {
    kit::Notice notice;
    notice.title = translated(QStringLiteral("error"));
    notice.message = message;
    notice.background = QColor(244, 67, 54);
    notice.textColor = Qt::white;
    notice.position = kit::Notice::Position::Bottom;
    kit::Notices::instance().show(notice);
}

void showTestPrintFailure(const QString &error) {
    showError(translated(QStringLiteral("test_print_failed")) + ": " + error);
}

} // namespace

// Fills the fields from the saved address and port, picks the tab, and only then listens to the
// manager. The last call gives the LAN button its first label, since no signal has come yet.
ThermalPrinterSettingsDialogState::ThermalPrinterSettingsDialogState(QObject *parent)
    : QObject(parent)
    , m_manager(&ThermalPrinterManager::findOrCreate()) {
    const QString savedIp = ThermalPrinterManager::savedIp();
    m_ipText = savedIp.isEmpty() ? defaultIp : savedIp;
    m_portText = QString::number(ThermalPrinterManager::savedPort());
    // Asking first restores the saved printer, so a saved USB or Bluetooth printer opens its tab even
    // before the start-up reconnect has found it.
    if (m_manager->isNetworkPrinter())
        m_selectedTab = lanTab;
    else
        m_selectedTab = m_manager->hasSelectedPrinter() ? usbBleTab : lanTab;

    connect(m_manager, &ThermalPrinterManager::isScanningChanged, this,
            &ThermalPrinterSettingsDialogState::scanningChanged);
    connect(m_manager, &ThermalPrinterManager::isConnectingChanged, this, [this] {
        emit connectingChanged();
        refreshLanButton();
    });
    connect(m_manager, &ThermalPrinterManager::serverDoublePrintingChanged, this,
            &ThermalPrinterSettingsDialogState::serverDoublePrintingChanged);
    // Each row carries its own selected mark, so a change of printer makes the rows stale as well
    // as the printer line.
    connect(m_manager, &ThermalPrinterManager::selectedPrinterChanged, this, [this] {
        emit printerChanged();
        emit printerRowsChanged();
        refreshLanButton();
    });
    connect(m_manager, &ThermalPrinterManager::discoveredPrintersChanged, this,
            &ThermalPrinterSettingsDialogState::printerRowsChanged);
    refreshLanButton();
}

// Covers a state deleted without dispose having been called; after an earlier dispose it does
// nothing.
ThermalPrinterSettingsDialogState::~ThermalPrinterSettingsDialogState() {
    dispose();
}

int ThermalPrinterSettingsDialogState::portFromText(const QString &text) {
    bool whole = false;
    const int port = text.trimmed().toInt(&whole);
    // A port beyond 16 bits would wrap round to another printer's port.
    if (!whole || port < 1 || port > 65535)
        return ThermalPrinterManager::defaultPort;
    return port;
}

// The call is queued, so it can arrive after the dialog has closed; the disposed check keeps it
// from starting a scan that nobody would stop.
void ThermalPrinterSettingsDialogState::onFirstFrame() {
    if (m_selectedTab == usbBleTab && !m_disposed)
        startScan();
}

// Only the other tab lists scanned printers, so the search ends on leaving it.
void ThermalPrinterSettingsDialogState::selectLanTab() {
    setSelectedTab(lanTab);
    stopScan();
}

// Tapping the tab that is already open asks for a scan again, as the tab check sits in
// setSelectedTab alone.
void ThermalPrinterSettingsDialogState::selectUsbBleTab() {
    setSelectedTab(usbBleTab);
    startScan();
}

// Returns before the scan has found anything; printers reach the dialog through
// discoveredPrintersChanged.
void ThermalPrinterSettingsDialogState::startScan() {
    if (m_manager)
        kit::spawn(m_manager->startScan(), QStringLiteral("ThermalPrinterManager: Scan error:"));
}

void ThermalPrinterSettingsDialogState::stopScan() {
    if (m_manager)
        m_manager->stopScan();
}

// `index` counts in the manager's list, in the order printerRows gives. The list can change
// between drawing and tapping, hence the range check. A tap during a connection attempt is
// dropped.
void ThermalPrinterSettingsDialogState::connectPrinter(int index) {
    if (!m_manager || m_manager->isConnecting())
        return;
    const auto &devices = m_manager->discoveredPrinters();
    if (index < 0 || index >= devices.size())
        return;
    kit::spawn(m_manager->connect(devices.at(index)),
               QStringLiteral("ThermalPrinterManager: Connection failed:"));
}

void ThermalPrinterSettingsDialogState::connectLanPrinter() {
    if (!m_manager || m_manager->isConnecting())
        return;
    // The name ends in the address in brackets, the form printerLine looks for so as not to add it
    // twice.
    const QString name = "Epson TM-T20III (" + m_ipText.trimmed() + ")";
    kit::spawn(m_manager->connectNetworkPrinter(m_ipText, name, portFromText(m_portText)),
               QStringLiteral("ThermalPrinterManager: LAN connection error:"));
}

void ThermalPrinterSettingsDialogState::disconnectPrinter() {
    if (m_manager)
        kit::spawn(m_manager->disconnect(), QStringLiteral("ThermalPrinterManager: Error disconnecting:"));
}

void ThermalPrinterSettingsDialogState::toggleServerDoublePrinting(bool value) {
    if (m_manager)
        m_manager->toggleServerDoublePrinting(value);
}

// The printer is fixed at the tap: the coroutine holds its own copy, so choosing another one
// meanwhile does not redirect the slip. The busy flag is shared with printTestPage, so one test
// runs at a time.
void ThermalPrinterSettingsDialogState::printRawTest() {
    const auto printer = selected();
    if (printer && !m_busy)
        kit::spawn(_printRawTest(*printer), QStringLiteral("ThermalPrinterSettingsDialog: test slip:"));
}

void ThermalPrinterSettingsDialogState::printTestPage() {
    const auto printer = selected();
    if (printer && !m_busy)
        kit::spawn(_printTestPage(*printer), QStringLiteral("ThermalPrinterSettingsDialog: test page:"));
}

// Only ends the wait in show; stopping the scan is left to dispose.
void ThermalPrinterSettingsDialogState::dismiss() {
    if (m_closed)
        return;
    m_closed = true;
    emit closed();
}

void ThermalPrinterSettingsDialogState::dispose() {
    if (m_disposed)
        return;
    // Once set, this also blocks a first-frame call that is still queued.
    m_disposed = true;
    stopScan();
}

QCoro::Task<void> ThermalPrinterSettingsDialogState::_printRawTest(ThermalPrinterDevice printer) {
    kit::Liveness alive(this);
    setBusy(true);
    // The failure is kept as text and shown after the try block. Showing it uses no member, so the
    // user learns of it even if the dialog has closed; only the busy flag needs a living object.
    std::optional<QString> failure;
    try {
        auto printing = ThermalInvoicePrinter::printRawTestSlip(printer);
        co_await std::move(printing);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (failure)
        showTestPrintFailure(*failure);
    if (alive)
        setBusy(false);
}

QCoro::Task<void> ThermalPrinterSettingsDialogState::_printTestPage(ThermalPrinterDevice printer) {
    kit::Liveness alive(this);
    SampleReceiptSource *source = kit::Registry::instance().findImplementation<SampleReceiptSource>();
    setBusy(true);
    std::optional<QString> failure;
    try {
        if (!source) {
            qCWarning(lcWidgets).noquote()
                << "ThermalPrinterSettingsDialog: nothing builds the sample receipt";
            // Thrown inside the try block so that a missing source takes the same route as a
            // failed print: one notice, and the busy flag cleared.
            throw std::runtime_error("no sample receipt is available");
        }
        auto building = source->sampleReceiptPdf();
        const QByteArray pdf = co_await std::move(building);
        // An empty document is no exception, so it gets its own message and nothing is sent to the
        // printer.
        if (pdf.isEmpty()) {
            showError(translated(QStringLiteral("failed_to_generate_test_layout")));
        } else {
            auto printing = ThermalInvoicePrinter::printPdfBytes(pdf, printer, 1);
            co_await std::move(printing);
        }
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (failure)
        showTestPrintFailure(*failure);
    if (alive)
        setBusy(false);
}

void ThermalPrinterSettingsDialogState::setIpText(const QString &text) {
    // Stops the loop in which a text field writes back the value it has just been given.
    if (text == m_ipText)
        return;
    m_ipText = text;
    emit ipTextChanged();
}

void ThermalPrinterSettingsDialogState::setPortText(const QString &text) {
    if (text == m_portText)
        return;
    m_portText = text;
    emit portTextChanged();
}

bool ThermalPrinterSettingsDialogState::scanning() const {
    // Without a manager this reads as false, as do the two getters below.
    return m_manager && m_manager->isScanning();
}

bool ThermalPrinterSettingsDialogState::connecting() const {
    return m_manager && m_manager->isConnecting();
}

bool ThermalPrinterSettingsDialogState::serverDoublePrinting() const {
    return m_manager && m_manager->serverDoublePrinting();
}

bool ThermalPrinterSettingsDialogState::hasPrinter() const {
    return selected().has_value();
}

QString ThermalPrinterSettingsDialogState::printerType() const {
    const auto printer = selected();
    return printer ? printer->typeName() : QString();
}

QString ThermalPrinterSettingsDialogState::printerLine() const {
    const auto printer = selected();
    if (!printer)
        return QStringLiteral("No thermal printer configured. Connect via LAN IP or USB.");
    const QString name = printer->hasName() ? *printer->name : QStringLiteral("Thermal Printer");
    // A LAN printer's stored name, and the label of one restored without a name, already end in it.
    const QString address = " (" + printer->address + ")";
    // With address A1, "Kitchen" becomes "Kitchen (A1)", while "Kitchen (A1)" stays as it is.
    return name.endsWith(address) ? name : name + address;
}

bool ThermalPrinterSettingsDialogState::networkPrinterSelected() const {
    const auto printer = selected();
    return printer && printer->connectionType == PrinterConnectionType::NETWORK;
}

// Built anew on each read, in the manager's order, so a row's position is the index connectPrinter
// expects. A device without a name gives an empty string and leaves the wording to the dialog.
QVariantList ThermalPrinterSettingsDialogState::printerRows() const {
    QVariantList rows;
    if (!m_manager)
        return rows;
    for (const ThermalPrinterDevice &device : m_manager->discoveredPrinters()) {
        QVariantMap row;
        row.insert(QStringLiteral("name"), device.hasName() ? *device.name : QString());
        row.insert(QStringLiteral("subtitle"), device.typeName() + " | " + device.address);
        row.insert(QStringLiteral("usb"), device.connectionType == PrinterConnectionType::USB);
        row.insert(QStringLiteral("selected"), isSelectedRow(device));
        rows.append(row);
    }
    return rows;
}

void ThermalPrinterSettingsDialogState::setSelectedTab(int tab) {
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    emit selectedTabChanged();
}

void ThermalPrinterSettingsDialogState::setBusy(bool value) {
    if (value == m_busy)
        return;
    m_busy = value;
    emit busyChanged();
}

// Runs on each change of connection or chosen printer. A connection in progress takes precedence;
// "connected" needs a chosen network printer whose address equals the typed one without
// surrounding spaces, so a USB printer leaves the button at "connect".
void ThermalPrinterSettingsDialogState::refreshLanButton() {
    const QString ip = m_ipText.trimmed();
    const auto printer = selected();
    LanButton button = LanButton::Connect;
    QString label = QStringLiteral("Connect LAN Printer");
    if (connecting()) {
        button = LanButton::Connecting;
        label = "Connecting to " + ip + "...";
    } else if (printer && printer->connectionType == PrinterConnectionType::NETWORK &&
               printer->address == ip) {
        button = LanButton::Connected;
        label = QStringLiteral("Connected (Tap to Reconnect)");
    }
    // The label is compared too, because it contains the address: connecting to a different one
    // changes the text while the button's state stays the same.
    if (button == m_lanButton && label == m_lanButtonLabel)
        return;
    m_lanButton = button;
    m_lanButtonLabel = label;
    emit lanButtonChanged();
}

std::optional<ThermalPrinterDevice> ThermalPrinterSettingsDialogState::selected() const {
    return m_manager ? m_manager->selectedPrinter() : std::nullopt;
}

// The address decides first. If it differs, the device still counts as the chosen one when vendor
// and product ids both match: 5 and 7 on each side mark the row, 5 and 7 against 5 and 8 do not.
bool ThermalPrinterSettingsDialogState::isSelectedRow(const ThermalPrinterDevice &device) const {
    const auto printer = selected();
    if (!printer)
        return false;
    if (device.address == printer->address)
        return true;
    // All four ids must be present before they are read. Otherwise two devices that both lack ids
    // would be compared through empty optionals.
    const bool idsOnBoth = printer->vendorId && printer->productId && device.vendorId && device.productId;
    return idsOnBoth && *device.vendorId == *printer->vendorId && *device.productId == *printer->productId;
}
