/*
 * Tests the printer manager against a fake service that records its calls and delivers device
 * lists when told to. The saved printer lives in the storage box: the tests fill it, let the
 * manager restore or reconnect, then compare the selected printer, the box, the notices and the
 * order of service calls. Timed tests run on a virtual clock, where discovery takes three seconds
 * before a list is accepted and the wait for that list lasts five more. LAN printers are tried
 * over a local socket and need no discovery.
 */
#include "core/platform/storage/app_storage.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "core/platform/thermal_printer/thermal_printer_service.h"
#include "core/platform/window/first_frame.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/fake_thermal_printer_service.h"
#include "support/loopback_printer.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QtTest>

#include <memory>

using testing_support::awaitTask;
using namespace std::chrono_literals;

namespace {

// Has the same form as a queue found by the real service: the queue name is address, name and
// vendor id at once. Two calls with the same name give equal devices, which the comparisons below
// depend on.
ThermalPrinterDevice usbPrinter(const QString &queue) {
    ThermalPrinterDevice device;
    device.address = queue;
    device.name = queue;
    device.connectionType = PrinterConnectionType::USB;
    device.isConnected = true;
    device.vendorId = queue;
    device.productId = QStringLiteral("N/A");
    return device;
}

void store(const std::string &key, const QVariant &value) {
    // An invalid value leaves the key out of the box altogether, which is not the same as storing
    // an empty text.
    if (value.isValid())
        AppStorage::box().setValue(key, value.toString().toStdString());
}

} // namespace

class TestThermalPrinterManager : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeThermalPrinterService> m_service;
    ThermalPrinterManager *m_printers = nullptr;

    // Registered on an empty box, so its own start-up reconnect finds nothing; the tests then
    // store what they need and drive the manager themselves.
    ThermalPrinterManager *manager() {
        auto *manager = new ThermalPrinterManager;
        kit::Registry::instance().put(manager, true);
        return manager;
    }

private slots:
    void init() {
        // The order matters: the box is emptied before the manager is made, or its own reconnect
        // could find a printer from the test before.
        testing_support::resetKit();
        AppStorage::box().clearExcept();
        m_service = std::make_unique<FakeThermalPrinterService>();
        m_printers = manager();
    }

    void cleanup() {
        // The reverse of init: the kit is reset while the fake service still exists, and the
        // service goes last.
        testing_support::resetKit();
        m_service.reset();
    }

    void restoreDecidesTheConnectionType_data() {
        QTest::addColumn<QVariant>("address");
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QString>("expectedType");
        QTest::addColumn<QString>("expectedName");
        // The address outweighs the saved type: four dotted numbers make it a LAN printer even
        // though USB was stored.
        QTest::newRow("USB type with a dotted address")
            << QVariant("127.0.0.9") << QVariant("USB") << QVariant("Bar") << "NETWORK"
            << "Bar";
        // The printer's address is trimmed but the made-up name uses the text as stored, which is
        // why the spaces remain inside the brackets.
        QTest::newRow("no type, no name") << QVariant(" 127.0.0.9 ") << QVariant() << QVariant() << "NETWORK"
                                          << "Epson TM-T20III ( 127.0.0.9 )";
        QTest::newRow("USB queue") << QVariant("Kitchen_TM20") << QVariant("USB") << QVariant("Kitchen")
                                   << "USB"
                                   << "Kitchen";
        QTest::newRow("Bluetooth device id")
            << QVariant("AA:BB:CC:DD:EE:FF") << QVariant("BLE") << QVariant("Mini") << "BLE"
            << "Mini";
        // A type that is not recognised, with an address that is not dotted, ends up as BLE.
        QTest::newRow("unknown type") << QVariant("device-1") << QVariant("serial") << QVariant("X") << "BLE"
                                      << "X";
    }

    void restoreDecidesTheConnectionType() {
        QFETCH(QVariant, address);
        QFETCH(QVariant, type);
        QFETCH(QVariant, name);
        QFETCH(QString, expectedType);
        QFETCH(QString, expectedName);
        store("thermal_printer_address", address);
        store("thermal_printer_type", type);
        store("thermal_printer_name", name);
        auto *printers = m_printers;
        // Reads the box and builds the printer from it; the last check shows that this also makes
        // it the selected one.
        const auto printer = printers->activePrinter();
        QVERIFY(printer);
        QCOMPARE(printer->typeName(), expectedType);
        QCOMPARE(printer->address, address.toString().trimmed());
        QCOMPARE(printer->displayName(), expectedName);
        QVERIFY(printers->selectedPrinter());
    }

    void nothingSavedGivesNoPrinterAndDefaults() {
        auto *printers = m_printers;
        // An address of spaces counts as none, in line with the trimming shown above.
        store("thermal_printer_address", QVariant("   "));
        QVERIFY(!printers->activePrinter());
        AppStorage::box().remove("thermal_printer_address");
        QCOMPARE(ThermalPrinterManager::savedIp(), QString());
        // The port used when none has been saved.
        QCOMPARE(ThermalPrinterManager::savedPort(), 9100);
        testing_support::LogCapture log;
        awaitTask(printers->autoConnectSavedPrinter());
        QVERIFY(log.contains(QStringLiteral("No saved printer found")));
        // Without a saved printer no discovery is started at all.
        QVERIFY(m_service->calls.isEmpty());
    }

    void reconnectMatchesByIdsOnTheFirstListAfterThreeSeconds() {
        VirtualClock clock;
        // No list below contains this address, so only the vendor and product ids can lead to the
        // printer.
        store("thermal_printer_address", QVariant("OldQueueName"));
        store("thermal_printer_type", QVariant("USB"));
        store("thermal_printer_name", QVariant("Front"));
        store("thermal_printer_vendor_id", QVariant("Counter"));
        store("thermal_printer_product_id", QVariant("N/A"));
        auto *printers = m_printers;
        printers->activePrinter();
        auto task = printers->autoConnectSavedPrinter();
        // Runs what is due without moving time, which is enough to start discovery but not to end
        // the three seconds.
        clock.runDue();
        QVERIFY(printers->isConnecting());
        // A list before the 3 s are up is not the one the reconnect takes.
        m_service->deliver({usbPrinter(QStringLiteral("Counter"))});
        // One millisecond short. The early list already held the right printer, yet only
        // getPrinters has been called.
        clock.advance(2999ms);
        QCOMPARE(m_service->calls, QStringList{"getPrinters"});
        clock.advance(1ms);
        // The wanted printer comes second, so a match by position would pick the wrong one.
        m_service->deliver({usbPrinter(QStringLiteral("Other")), usbPrinter(QStringLiteral("Counter"))});
        clock.runDue();
        QTRY_VERIFY(!printers->isConnecting());
        // The scan is stopped only after the connect, and the address used is the one from the
        // list, not the saved one.
        QCOMPARE(m_service->calls, (QStringList{"getPrinters", "connect Counter", "stopScan"}));
        QCOMPARE(printers->selectedPrinter()->address, QStringLiteral("Counter"));
        // Nothing is written back.
        QCOMPARE(AppStorage::box().string("thermal_printer_address"), std::optional<QString>("OldQueueName"));
    }

    // A till's start-up: the saved USB or Bluetooth printer is looked for once the first frame is drawn.
    void reconnectWaitsForTheFirstFrame() {
        VirtualClock clock;
        store("thermal_printer_address", QVariant("AA:BB"));
        store("thermal_printer_type", QVariant("BLE"));
        auto *printers = m_printers;
        printers->activePrinter();
        // Holds back the first frame, as if the window had not been drawn yet.
        FirstFrame::instance().hold();
        auto task = printers->autoConnectSavedPrinter();
        // Ten seconds are more than the whole reconnect takes, so the three and five seconds
        // cannot have been running before the frame.
        clock.advance(10000ms);
        QVERIFY(printers->isConnecting());
        QCOMPARE(m_service->calls, QStringList());
        FirstFrame::instance().pass();
        clock.runDue();
        QCOMPARE(m_service->calls, QStringList{"getPrinters"});
        // Three seconds of discovery and five of waiting. No list is delivered, so the attempt
        // ends by itself and nothing is left running at the end of the test.
        clock.advance(8000ms);
        QTRY_VERIFY(!printers->isConnecting());
    }

    void reconnectWithoutAListKeepsTheRestoredRecord() {
        VirtualClock clock;
        store("thermal_printer_address", QVariant("AA:BB"));
        store("thermal_printer_type", QVariant("BLE"));
        auto *printers = m_printers;
        const auto restored = printers->activePrinter();
        testing_support::LogCapture log;
        auto task = printers->autoConnectSavedPrinter();
        // One millisecond before the limit of 3000 + 5000, so the reconnect must still be under
        // way.
        clock.advance(3000ms + 4999ms);
        QVERIFY(printers->isConnecting());
        clock.advance(1ms);
        QTRY_VERIFY(!printers->isConnecting());
        QVERIFY(log.contains(QStringLiteral("Saved printer not found in active scan")));
        // Giving up does not clear the selection: the printer restored from the box can still be
        // used.
        QCOMPARE(printers->selectedPrinter(), restored);
        // No connect was tried, but the scan is stopped on this path as well.
        QCOMPARE(m_service->calls, (QStringList{"getPrinters", "stopScan"}));
    }

    void savedLanPrinterIsRestoredWithoutDiscovery() {
        store("thermal_printer_address", QVariant("127.0.0.9"));
        store("thermal_printer_type", QVariant("NETWORK"));
        auto *printers = m_printers;
        // Can be awaited without a virtual clock, because a LAN printer is taken straight from the
        // box.
        awaitTask(printers->autoConnectSavedPrinter());
        QVERIFY(m_service->calls.isEmpty());
        QCOMPARE(printers->selectedPrinter()->displayName(), QStringLiteral("Epson TM-T20III (127.0.0.9)"));
        QVERIFY(printers->isNetworkPrinter());
    }

    void connectSavesTheDeviceAndStopsTheScan() {
        auto *printers = m_printers;
        awaitTask(printers->startScan());
        // Delivered after the scan has started, so the list goes to the manager's own
        // subscription.
        m_service->deliver({usbPrinter(QStringLiteral("Counter"))});
        QCOMPARE(printers->discoveredPrinters().size(), 1);
        QVERIFY(awaitTask(printers->connect(usbPrinter(QStringLiteral("Counter")))));
        // The test never stops the scan itself; a successful connect does it.
        QVERIFY(!printers->isScanning());
        auto &box = AppStorage::box();
        QCOMPARE(box.string("thermal_printer_type"), std::optional<QString>("USB"));
        // These ids are what a later reconnect matches on when the queue name has changed.
        QCOMPARE(box.string("thermal_printer_vendor_id"), std::optional<QString>("Counter"));
        QCOMPARE(box.string("thermal_printer_product_id"), std::optional<QString>("N/A"));
        QCOMPARE(printers->selectedPrinter()->address, QStringLiteral("Counter"));
    }

    void failedServiceConnectKeepsThePreviousPrinter_data() {
        // A service can fail in two ways, by raising an error or by answering false, and both must
        // end the same.
        QTest::addColumn<bool>("raises");
        QTest::newRow("raises") << true;
        QTest::newRow("answers false") << false;
    }

    void failedServiceConnectKeepsThePreviousPrinter() {
        QFETCH(bool, raises);
        store("thermal_printer_address", QVariant("127.0.0.9"));
        store("thermal_printer_type", QVariant("NETWORK"));
        auto *printers = m_printers;
        // Restores the LAN printer first, so there is a selection that the failed attempt could
        // damage.
        const auto previous = printers->activePrinter();
        if (raises)
            m_service->connectError = QStringLiteral("Device busy");
        else
            m_service->connectAnswer = false;
        // An error raised by the service comes out as false and does not reach the caller.
        QVERIFY(!awaitTask(printers->connect(usbPrinter(QStringLiteral("Counter")))));
        QCOMPARE(printers->selectedPrinter(), previous);
        QVERIFY(!printers->isConnecting());
        QCOMPARE(AppStorage::box().string("thermal_printer_type"), std::optional<QString>("NETWORK"));
        // A USB connect that succeeds writes this key, so its absence shows that nothing was saved
        // halfway.
        QVERIFY(!AppStorage::box().contains("thermal_printer_vendor_id"));
        const auto &shown = kit::Notices::instance().shown();
        // Exactly one notice per failure, and the reads of back() below depend on there being one.
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown.back().title, QStringLiteral("Connection Failed"));
        QVERIFY(shown.back().message.startsWith(QStringLiteral("Could not connect to printer: ")));
    }

    void lanConnectTestsTheAddressThenReplacesAUsbPrinter() {
        LoopbackPrinter lan;
        auto *printers = m_printers;
        QVERIFY(awaitTask(printers->connect(usbPrinter(QStringLiteral("Counter")))));
        // The spaces around the address must be gone before it is used and saved, as the check of
        // savedIp shows.
        QVERIFY(awaitTask(printers->connectNetworkPrinter(QStringLiteral(" 127.0.0.1 "),
                                                          QStringLiteral("Bar"), lan.port())));
        // The attempt opens one connection and closes it again; the wait is for the other end to
        // notice.
        QTRY_COMPARE(lan.closedCount(), 1);
        // Nothing may be sent while testing, or each connect could make the printer print.
        QVERIFY(lan.connections().first().bytes.isEmpty());
        // The USB printer is let go, so that two printers are not held at once.
        QVERIFY(m_service->calls.contains(QStringLiteral("disconnect Counter")));
        QVERIFY(printers->isNetworkPrinter());
        QCOMPARE(ThermalPrinterManager::savedIp(), QStringLiteral("127.0.0.1"));
        QCOMPARE(ThermalPrinterManager::savedPort(), lan.port());
        QCOMPARE(kit::Notices::instance().shown().back().message,
                 QStringLiteral("Connected to LAN printer (127.0.0.1:%1)").arg(lan.port()));
    }

    void lanConnectRefusedStoresNothing() {
        // Listening on port 0 makes the system pick a free port. Once the server is closed nobody
        // answers there, so the connection is refused quickly without a fixed port number.
        QTcpServer placeholder;
        placeholder.listen(QHostAddress::LocalHost, 0);
        const int port = placeholder.serverPort();
        placeholder.close();
        auto *printers = m_printers;
        QVERIFY(!awaitTask(
            printers->connectNetworkPrinter(QStringLiteral("127.0.0.1"), QStringLiteral("Bar"), port)));
        QVERIFY(!printers->selectedPrinter());
        // The address is saved only after the connection has been tried.
        QVERIFY(!AppStorage::box().contains("thermal_printer_address"));
        const auto &notice = kit::Notices::instance().shown().back();
        QCOMPARE(notice.durationMs, 4000);
        QVERIFY(notice.message.endsWith(QStringLiteral(". Ensure iPad is on the same Wi-Fi network.")));
        QVERIFY(
            !awaitTask(printers->connectNetworkPrinter(QStringLiteral("  "), QStringLiteral("Bar"), port)));
        QCOMPARE(kit::Notices::instance().shown().back().message,
                 QStringLiteral("Please enter a valid IP address"));
    }

    void disconnectForgetsEveryPrinterKeyButTheDoublePrintSwitch() {
        auto *printers = m_printers;
        printers->toggleServerDoublePrinting(true);
        QVERIFY(awaitTask(printers->connect(usbPrinter(QStringLiteral("Counter")))));
        // Connecting over USB is not what sets a port, so one is stored by hand to show that it is
        // forgotten too.
        AppStorage::box().setValue("thermal_printer_port", 9101);
        // The printer is forgotten even when the service reports an error on disconnecting.
        m_service->disconnectError = QStringLiteral("gone");
        awaitTask(printers->disconnect());
        QVERIFY(!printers->selectedPrinter());
        // The whole list of keys is compared, so a printer key added later and not forgotten will
        // fail here.
        QCOMPARE(AppStorage::box().keys(), std::vector<std::string>{"thermal_server_double_print"});
        QVERIFY(ThermalPrinterManager::useServerDoublePrinting());
        // Asks again because activePrinter restores from the box, and a leftover address would
        // bring the printer back.
        QVERIFY(!printers->activePrinter());
    }

    // What did start still lists its printers: the USB queues when Bluetooth is off.
    void scanThatCannotStartIsLoggedAndStaysOn() {
        // Makes the start of discovery fail while the fake can still deliver lists, as when only
        // one part has not started.
        m_service->discoveryError = QStringLiteral("Bluetooth is off");
        auto *printers = m_printers;
        testing_support::LogCapture log;
        awaitTask(printers->startScan());
        QVERIFY(log.contains(QStringLiteral("ThermalPrinterManager: Scan error: Bluetooth is off")));
        // The manager logs the error but keeps scanning, so the list delivered next is still taken
        // up.
        QVERIFY(printers->isScanning());
        m_service->deliver({usbPrinter(QStringLiteral("Counter"))});
        QCOMPARE(printers->discoveredPrinters(),
                 QList<ThermalPrinterDevice>{usbPrinter(QStringLiteral("Counter"))});
        printers->stopScan();
        QVERIFY(!printers->isScanning());
    }

    void reconnectGoesOnWhenPartOfDiscoveryCannotStart() {
        VirtualClock clock;
        m_service->discoveryError = QStringLiteral("Bluetooth is off");
        store("thermal_printer_address", QVariant("Counter"));
        store("thermal_printer_type", QVariant("USB"));
        auto *printers = m_printers;
        testing_support::LogCapture log;
        auto task = printers->autoConnectSavedPrinter();
        clock.runDue();
        // Logged as soon as discovery fails, before the three seconds are over; the reconnect does
        // not end with it.
        QVERIFY(log.contains(QStringLiteral("ThermalPrinterManager: Auto-connect error: Bluetooth is off")));
        clock.advance(3000ms);
        // Comes after the three seconds, so this is the list that the reconnect accepts.
        m_service->deliver({usbPrinter(QStringLiteral("Counter"))});
        QTRY_VERIFY(!printers->isConnecting());
        QCOMPARE(m_service->calls, (QStringList{"getPrinters", "connect Counter", "stopScan"}));
        // Compares the whole device, so it must be the one from the list and not the record
        // restored from the box, which has no ids.
        QCOMPARE(printers->selectedPrinter(),
                 std::optional<ThermalPrinterDevice>(usbPrinter(QStringLiteral("Counter"))));
    }

    void realBluetoothLayerWithoutAnAdapterReportsAScanError() {
        // The fake goes before the scan starts, so it cannot answer for the Bluetooth layer.
        // cleanup then resets a pointer that is already empty, which does nothing.
        m_service.reset();
        auto *printers = m_printers;
        testing_support::LogCapture log;
        awaitTask(printers->startScan());
        // Only the prefix is looked for, because the reason after it comes from the system and can
        // differ.
        const QStringList lines = log.lines().filter(QStringLiteral("Scan error: "));
        QVERIFY2(!lines.isEmpty(), qPrintable(log.lines().join('\n')));
        printers->stopScan();
    }
};

QTEST_GUILESS_MAIN(TestThermalPrinterManager)
#include "test_thermal_printer_manager.moc"
