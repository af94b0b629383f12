#include "core/platform/storage/app_storage.h"
#include "core/platform/thermal_printer/bluetooth_module.h"
#include "core/platform/thermal_printer/system_thermal_printer_service.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/private_cups.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using testing_support::awaitTask;
using namespace std::chrono_literals;

namespace {

// The order counts, as whole lists are compared with this one.
const QStringList queues = {QStringLiteral("Counter_Thermal"), QStringLiteral("Kitchen_Thermal")};
const QString barPrinter = QStringLiteral("AA:BB:CC:DD:EE:01");

// The Bluetooth a till may have: none (the radio then answers as the module's does without an
// adapter), or an adapter that finds one printer soon after discovery starts.
class StandInRadio final : public QObject, public BleRadio {
public:
    explicit StandInRadio(bool adapter)
        : m_adapter(adapter) {}

    // An empty answer means that discovery has started; any other text is the reason why it has
    // not.
    QString startDiscovery(std::function<void(const QString &, const QString &)> seen) override {
        if (!m_adapter)
            return QStringLiteral("No Bluetooth adapter found");
        // The report comes from the event loop, after this call has returned, as with a real
        // radio. Passing this as the context drops the report if the radio is destroyed first, and
        // the callback is copied because the parameter is gone by then.
        QTimer::singleShot(0, this, [seen] { seen(barPrinter, QStringLiteral("Bar Printer")); });
        return QString();
    }
    void stopDiscovery() override {}
    // Finishes at once without connecting; these tests need Bluetooth only for discovery.
    QCoro::Task<bool> connectDevice(QString, std::chrono::milliseconds) override { co_return false; }
    void disconnectDevice(const QString &) override {}
    bool isConnected(const QString &) const override { return false; }
    bool canWrite(const QString &) const override { return false; }
    QString writePiece(const QString &, const QByteArray &) override {
        return QStringLiteral("not connected");
    }

private:
    bool m_adapter;
};

// Keeps the order of the devices, so the result can be compared with an expected list directly.
QStringList addressesOf(const QList<ThermalPrinterDevice> &devices, PrinterConnectionType type) {
    QStringList addresses;
    for (const ThermalPrinterDevice &device : devices) {
        if (device.connectionType == type)
            addresses.append(device.address);
    }
    return addresses;
}

// Each signal is stored as a list of arguments, and the devices are the first one. Before the
// first signal this gives an empty list, so it can be polled while waiting.
QList<ThermalPrinterDevice> lastList(const QSignalSpy &lists) {
    return lists.isEmpty() ? QList<ThermalPrinterDevice>()
                           : lists.last().first().value<QList<ThermalPrinterDevice>>();
}

} // namespace

// The real service's discovery over a real spooler: the daemon's raw queues are the USB printers,
// listed after discovery has started whatever Bluetooth does, and a saved one is found again at
// start-up. Rows: no adapter, an adapter with a printer in reach, and the machine's own module.
class TestSystemThermalPrinterService : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateCups> m_cups;

    static std::unique_ptr<SystemThermalPrinterService> service(const QString &bluetooth) {
        if (bluetooth == QLatin1String("module"))
            return std::make_unique<SystemThermalPrinterService>();
        const bool adapter = bluetooth == QLatin1String("adapter");
        return std::make_unique<SystemThermalPrinterService>(
            [adapter]() -> std::unique_ptr<BleRadio> { return std::make_unique<StandInRadio>(adapter); });
    }

    static void bluetoothRows() {
        QTest::addColumn<QString>("bluetooth");
        // The texts in the second column are what service() tests for, and a text it does not know
        // counts as no adapter.
        QTest::newRow("no Bluetooth adapter") << "none";
        QTest::newRow("an adapter with a printer in reach") << "adapter";
        QTest::newRow("this machine's Bluetooth module") << "module";
    }

    // Registered on an empty box, so its own start-up reconnect finds nothing.
    static ThermalPrinterManager *manager() {
        auto *manager = new ThermalPrinterManager;
        kit::Registry::instance().put(manager, true);
        return manager;
    }

private slots:
    void initTestCase() {
        m_cups = std::make_unique<PrivateCups>(queues);
        QVERIFY2(m_cups->failure().isEmpty(), qPrintable(m_cups->failure()));
        // The CUPS library takes its server from this variable, and a socket path is accepted
        // there. It keeps the tests away from the machine's own spooler.
        qputenv("CUPS_SERVER", m_cups->socketPath().toLocal8Bit());
        // The daemon needs time before it answers, so starting it is not enough; its log is shown
        // if 20 seconds pass.
        QTRY_VERIFY2_WITH_TIMEOUT(m_cups->isAccepting(), qPrintable(m_cups->log()), 20000);
    }

    void cleanupTestCase() { m_cups.reset(); }

    void init() {
        testing_support::resetKit();
        // Called with no names to keep, so the box is emptied and no printer saved by an earlier
        // row is restored.
        AppStorage::box().clearExcept();
    }

    void cleanup() {
        // The service belonged to the test function and is already destroyed here, so the pointer
        // to it is cleared before the kit is reset.
        ThermalPrinterService::setCurrent(nullptr);
        testing_support::resetKit();
    }

    void theQueuesFollowTheStartOfDiscovery_data() { bluetoothRows(); }
    void theQueuesFollowTheStartOfDiscovery() {
        QFETCH(QString, bluetooth);
        auto printers = service(bluetooth);
        QString failure;
        // Without an adapter the call throws although the queues are still to come. The text is
        // kept and checked later, so that the list is tested in that case too.
        try {
            awaitTask(printers->getPrinters({PrinterConnectionType::USB, PrinterConnectionType::BLE}));
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        // Subscribed once discovery has started, as the Part's listeners do.
        QSignalSpy lists(printers.get(), &ThermalPrinterService::devicesChanged);
        // Signals sent before the spy existed are not counted, so this shows that a list still
        // comes after the start.
        QTRY_VERIFY(!lists.isEmpty());
        const auto first = lists.first().first().value<QList<ThermalPrinterDevice>>();
        // The first list must already be complete for USB, without waiting for Bluetooth.
        QCOMPARE(addressesOf(first, PrinterConnectionType::USB), queues);
        const ThermalPrinterDevice &counter = first.first();
        QCOMPARE(counter.name, std::optional<QString>(queues.first()));
        // A queue has no USB ids, so its name is used as the vendor id and N/A as the product id.
        // The reconnect can later match on these two.
        QCOMPARE(counter.vendorId, std::optional<QString>(queues.first()));
        QCOMPARE(counter.productId, std::optional<QString>("N/A"));
        // Nothing is expected of the failure text in the module row, since it depends on the
        // machine.
        if (bluetooth == QLatin1String("none"))
            QCOMPARE(failure, QStringLiteral("No Bluetooth adapter found"));
        if (bluetooth == QLatin1String("adapter")) {
            QCOMPARE(failure, QString());
            // The Bluetooth printer may come in a later list than the queues, hence the wait on
            // the last one.
            QTRY_COMPARE(addressesOf(lastList(lists), PrinterConnectionType::BLE), QStringList{barPrinter});
            // The later list must still hold the queues, as each list replaces the one before.
            QCOMPARE(addressesOf(lastList(lists), PrinterConnectionType::USB), queues);
        }
        printers->stopScan();
    }

    // The printer dialog's scan: the queues are listed, and Bluetooth's failure is logged as a scan
    // error while the scan stays on.
    void theScanListsTheQueues_data() { bluetoothRows(); }
    void theScanListsTheQueues() {
        QFETCH(QString, bluetooth);
        auto printers = service(bluetooth);
        ThermalPrinterService::setCurrent(printers.get());
        auto *scanning = manager();
        testing_support::LogCapture log;
        // Not wrapped in a try block as above: the manager logs a Bluetooth failure and does not
        // pass it on.
        awaitTask(scanning->startScan());
        QTRY_COMPARE(addressesOf(scanning->discoveredPrinters(), PrinterConnectionType::USB), queues);
        if (bluetooth == QLatin1String("none"))
            QVERIFY(log.contains(
                QStringLiteral("ThermalPrinterManager: Scan error: No Bluetooth adapter found")));
        if (bluetooth == QLatin1String("adapter")) {
            QTRY_COMPARE(addressesOf(scanning->discoveredPrinters(), PrinterConnectionType::BLE),
                         QStringList{barPrinter});
            QVERIFY(!log.contains(QStringLiteral("Scan error")));
        }
        // Holds in all three rows, so a Bluetooth failure does not end the scan.
        QVERIFY(scanning->isScanning());
        scanning->stopScan();
    }

    void aSavedUsbPrinterIsFoundAgainAtStartUp_data() { bluetoothRows(); }
    void aSavedUsbPrinterIsFoundAgainAtStartUp() {
        QFETCH(QString, bluetooth);
        // Time stands still unless the test moves it, so the three second wait can be stepped
        // through exactly.
        VirtualClock clock;
        auto printers = service(bluetooth);
        ThermalPrinterService::setCurrent(printers.get());
        auto *reconnecting = manager();
        auto &box = AppStorage::box();
        // The second queue is the saved one, so taking simply the first printer of the list would
        // fail.
        box.setValue("thermal_printer_name", std::string("Kitchen_Thermal"));
        box.setValue("thermal_printer_address", std::string("Kitchen_Thermal"));
        box.setValue("thermal_printer_type", std::string("USB"));
        box.setValue("thermal_printer_vendor_id", std::string("Kitchen_Thermal"));
        box.setValue("thermal_printer_product_id", std::string("N/A"));
        testing_support::LogCapture log;
        QSignalSpy lists(printers.get(), &ThermalPrinterService::devicesChanged);
        // Not awaited, because it waits for time that only the lines below move on.
        auto task = reconnecting->autoConnectSavedPrinter();
        clock.runDue();
        // Waits in real time, as the spooler's answer does not depend on the virtual clock.
        QTRY_COMPARE(addressesOf(lastList(lists), PrinterConnectionType::USB), queues);
        QVERIFY(reconnecting->isConnecting());
        // The reconnect takes the first list after three seconds; the queues are read again every two.
        const auto listed = lists.count();
        clock.advance(SystemThermalPrinterService::queueRereading);
        QTRY_VERIFY(lists.count() > listed);
        // At two seconds a fresh list has arrived with the saved printer in it, and it must not be
        // used yet.
        QVERIFY(reconnecting->isConnecting());
        // Two steps, to three and then four seconds: at three the reconnect begins to accept a
        // list, at four the next rereading supplies one. Going in steps lets the first finish
        // before the second is due.
        clock.advance(1000ms);
        clock.advance(1000ms);
        QTRY_VERIFY(!reconnecting->isConnecting());
        QVERIFY2(log.contains(QStringLiteral("Auto-connection successful!")),
                 qPrintable(log.lines().join('\n')));
        // Checked first because the lines below read through the optional value.
        QVERIFY(reconnecting->selectedPrinter());
        QCOMPARE(reconnecting->selectedPrinter()->address, QStringLiteral("Kitchen_Thermal"));
        QCOMPARE(reconnecting->selectedPrinter()->connectionType, PrinterConnectionType::USB);
        QCOMPARE(reconnecting->selectedPrinter()->productId, std::optional<QString>("N/A"));
    }
};

QTEST_GUILESS_MAIN(TestSystemThermalPrinterService)
#include "test_system_thermal_printer_service.moc"
