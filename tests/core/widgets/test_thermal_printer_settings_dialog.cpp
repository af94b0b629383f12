/*
 * Drives the printer settings dialog the way a user would and checks what comes of it: visible
 * texts, stored settings, notices, and the bytes a loopback printer receives. Before a test,
 * init() empties the settings box and makes a new fake service and printer; the test then seeds
 * the box, opens the dialog, and acts on items found by object name. Seeding has to come before
 * openDialog(), which creates the manager from those settings. The dialog works asynchronously, so
 * results are awaited with the QTRY macros, and fixed waits are kept mostly for showing that
 * nothing happens or for letting the picture settle. cleanup() takes the dialog, window, printer
 * and fake service down in that order.
 */
#include "core/localization/app_translations.h"
#include "core/platform/storage/app_storage.h"
#include "core/platform/thermal_printer/system_thermal_printer_service.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "core/platform/thermal_printer/thermal_printer_platform.h"
#include "core/services/sample_receipt_source.h"
#include "core/widgets/thermal_printer_settings_dialog.h"
#include "core/widgets/thermal_printer_settings_dialog_state.h"
#include "kit/controller.h"
#include "kit/dialogs.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "kit/units.h"
#include "support/core_qml_modules.h"
#include "support/esc_pos_decoder.h"
#include "support/fake_thermal_printer_service.h"
#include "support/loopback_printer.h"
#include "support/private_cups.h"
#include "support/quick_screen.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpSocket>
#include <QtTest>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// A printer address that never answers; it remembers the port it was asked for.
class SilentHostSocket : public QTcpSocket {
public:
    // The list belongs to the test and is only borrowed here, so it has to outlive the socket.
    explicit SilentHostSocket(QList<int> *ports)
        : m_ports(ports) {}
    // The base class is not called, so no traffic leaves the machine. The state moves to
    // connecting and neither a connected nor an error signal follows, which leaves the caller
    // waiting until its own time limit ends the attempt.
    void connectToHost(const QString &, quint16 port, OpenMode, NetworkLayerProtocol) override {
        m_ports->append(port);
        setSocketState(QAbstractSocket::ConnectingState);
    }

private:
    QList<int> *m_ports;
};

// The test page's builder as the dialog finds it; answers as the test sets, or holds until released.
class FakeSampleReceipt : public kit::Controller, public SampleReceiptSource {
    Q_OBJECT
public:
    // Handed back as it is; left unset, it gives the case of an empty PDF.
    QByteArray pdf;
    // When set, it wins over pdf: the call throws this text and returns nothing.
    std::optional<QString> error;
    // Read once, as a call starts. Setting it to false later does not free a call already waiting;
    // only released() does.
    bool hold = false;
    // Counted before the hold, so a test can tell that a call has started while it is still
    // waiting.
    int calls = 0;

    // error and pdf are read after the hold, so a test may still change them until it emits
    // released(). The exception is kept in the task and comes out where the dialog's code awaits
    // it.
    QCoro::Task<QByteArray> sampleReceiptPdf() override {
        ++calls;
        // A signal emitted before this wait begins would be lost. Tests therefore wait for calls
        // to reach 1 before they emit released(); by then the coroutine has run on to this point.
        if (hold)
            co_await qCoro(this, &FakeSampleReceipt::released);
        if (error)
            throw std::runtime_error(error->toStdString());
        co_return pdf;
    }

signals:
    void released();
};

// Builds a small PDF in memory with one black bar on a white page, so that a test print has
// something to put on paper.
QByteArray onePagePdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Painting is in dots at this resolution: 80 mm is 80 / 25.4 * 203, about 639 dots across, and
    // 60 mm is about 479 down. The bar below, from 40 to 440 across and 120 high, lies well inside
    // the page.
    writer.setResolution(203);
    writer.setPageSize(QPageSize(QSizeF(80, 60), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.fillRect(QRectF(40, 0, 400, 120), Qt::black);
    // Ending the painter completes the PDF in the buffer. Left to the destructor, that would
    // happen only after the return value had been taken, and the caller could get an unfinished
    // document.
    painter.end();
    return bytes;
}

// The queue name serves as both address and vendor id, with "N/A" as product id, the same shape
// that the saved USB printer in the tests below has.
ThermalPrinterDevice usbPrinter(const QString &queue, const QString &name) {
    ThermalPrinterDevice device;
    device.address = queue;
    device.name = name;
    device.connectionType = PrinterConnectionType::USB;
    device.isConnected = true;
    device.vendorId = queue;
    device.productId = QStringLiteral("N/A");
    return device;
}

// A missing name is allowed and shows in the list as "Unknown Printer". Vendor and product ids
// keep their defaults, so the address is what tells two of these devices apart.
ThermalPrinterDevice blePrinter(const QString &id, std::optional<QString> name) {
    ThermalPrinterDevice device;
    device.address = id;
    device.name = std::move(name);
    device.connectionType = PrinterConnectionType::BLE;
    return device;
}

// The six keys that describe the chosen printer, all of which a disconnect has to remove. The
// double print switch is left out on purpose, since it must survive.
const std::vector<std::string> printerKeys{"thermal_printer_name",       "thermal_printer_address",
                                           "thermal_printer_type",       "thermal_printer_vendor_id",
                                           "thermal_printer_product_id", "thermal_printer_port"};

} // namespace

// The printer dialog on a real window, offscreen, over a fake printer service and a printer on a
// loopback port; nothing dials beyond 127.0.0.1.
class TestThermalPrinterSettingsDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeThermalPrinterService> m_service;
    // Used by the spooler test alone. It is a member and not a local because cleanup() closes the
    // dialog after the test body has returned; the next init() destroys it.
    std::unique_ptr<SystemThermalPrinterService> m_systemService;
    // Neither init() nor cleanup() touches it, so it stays up from one data row to the next.
    std::unique_ptr<PrivateCups> m_cups;
    std::unique_ptr<LoopbackPrinter> m_printer;
    testing_support::QuickScreen m_screen;
    // Comes from m_screen. cleanup() sets it to null and takes null to mean that the test opened
    // no window.
    QQuickWindow *m_window = nullptr;
    // Turns true once the awaited show() has finished, which is how tests see that the dialog
    // reported its closing to the caller.
    bool m_done = false;

    // The program's root holds the notices beside the dialogs.
    void openWindow(QSize size = {1280, 800}) {
        QVERIFY(m_screen.openWindow(
            "import QtQuick\nimport Valdrin.Kit\n"
            "Window { visible: true; color: \"#cccccc\"; DialogHost {} NoticeOverlay {} }",
            size));
        m_window = m_screen.window();
        // Done on every opening, because a test may close the screen and open it a second time.
        kit::Translator::instance().attach(&m_screen.engine());
    }

    // Starts show() and comes back at its first suspension, without waiting for the dialog to
    // close. The end of show() is reported through m_done.
    void open() {
        m_done = false;
        // The test is passed as a parameter and not captured: the lambda object is gone at the end
        // of this statement, while the coroutine keeps its parameters for as long as it runs.
        [](TestThermalPrinterSettingsDialog *test) -> QCoro::Task<void> {
            co_await ThermalPrinterSettingsDialog::show();
            test->m_done = true;
        }(this);
    }

    // The window with the dialog open on it, the manager made first from what the box holds.
    void openDialog(QSize size = {1280, 800}) {
        ThermalPrinterManager::findOrCreate();
        openWindow(size);
        open();
        QTRY_VERIFY(dialog());
        // The dialog object can exist before its contents are on screen, and click() insists on
        // visible items, so the close button is awaited as well.
        QTRY_VERIFY(item("printerDialogClose") && item("printerDialogClose")->isVisible());
    }

    // Null when no dialog is open; the tests take that as the sign that it has closed and been
    // removed.
    QObject *dialog() const { return m_window->findChild<QObject *>("thermalPrinterSettingsDialog"); }
    // The state object behind the open dialog, read from its QML property. It is null when there
    // is no dialog, which cleanup() relies on.
    ThermalPrinterSettingsDialogState *state() const {
        auto *found = dialog();
        return found ? found->property("printerState").value<ThermalPrinterSettingsDialogState *>() : nullptr;
    }
    ThermalPrinterManager *manager() const { return ThermalPrinterManager::to(); }
    // Delegates of views and repeaters have no object parent: they are found through the item tree.
    QQuickItem *item(const QString &name) const {
        // The object tree is tried first; the walk below is for items that are missing from it.
        if (auto *found = m_window->findChild<QQuickItem *>(name))
            return found;
        QQuickItem *root = m_window->contentItem();
        // Climbs to the topmost item so that the walk covers the whole scene and not just the
        // branch under the content item.
        while (root->parentItem())
            root = root->parentItem();
        QList<QQuickItem *> pending{root};
        // Items are taken from the front and children added at the back, so the walk goes level by
        // level, and of two items with one name the one nearer the root is found.
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            if (next->objectName() == name)
                return next;
            pending.append(next->childItems());
        }
        return nullptr;
    }
    // A missing item yields a marker such as "<no printerRowTitle2>", so a failed comparison names
    // the item instead of crashing on a null pointer.
    QString text(const QString &name) const {
        auto *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }
    // False for a missing item as well as a hidden one. Qt counts an item as visible only if its
    // ancestors are too, so a button on a hidden tab is not shown.
    bool shown(const QString &name) const {
        auto *found = item(name);
        return found && found->isVisible();
    }
    // Sends a real mouse press and release to the window at the middle of the item. Whatever lies
    // on top there gets it, so an overlay can swallow the click, and a disabled button can be
    // clicked to show that nothing happens. Only existence and visibility are required.
    void click(const QString &name) {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QVERIFY2(target->isVisible(), qPrintable(name));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    // Replaces the contents of a field through key events, so the field's own input handling takes
    // part. Characters pass through Latin-1, which limits what can be typed here.
    void typeInto(const QString &name, const QString &typed) {
        QQuickItem *field = item(name);
        QVERIFY2(field, qPrintable(name));
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        // With everything selected, the first key replaces the default text instead of adding to
        // it. An empty text sends no character, hence the Backspace that removes the selection.
        QMetaObject::invokeMethod(field, "selectAll");
        if (typed.isEmpty())
            QTest::keyClick(m_window, Qt::Key_Backspace);
        else
            for (const QChar c : typed)
                QTest::keyClick(m_window, c.toLatin1());
        // The field has to hold the text exactly as typed, blanks and letters included. What is
        // made of it is decided later, when the dialog connects.
        QCOMPARE(field->property("text").toString(), typed);
    }
    // Gives an empty string when there is no notice, so a comparison fails in the normal way
    // instead of reading the back of an empty container.
    QString lastNotice() const {
        const auto &notices = kit::Notices::instance().shown();
        return notices.empty() ? QString() : notices.back().message;
    }
    // Stores a LAN printer as the selected one. Call it before openDialog(), as the manager is
    // made there. The vendor and product keys are left alone.
    void saveLanPrinter(int port) {
        auto &box = AppStorage::box();
        box.setValue("thermal_printer_name", std::string("Front counter"));
        box.setValue("thermal_printer_address", std::string("127.0.0.1"));
        box.setValue("thermal_printer_type", std::string("NETWORK"));
        box.setValue("thermal_printer_port", port);
    }
    void screenshot(const QString &name) {
        // Runs the event loop for a moment so that pending changes are drawn before the picture is
        // taken.
        QTest::qWait(150);
        QVERIFY(m_screen.shoot(name));
    }

private slots:
    // Runs before every data row too, so no row sees settings or notices left by the one before.
    void init() {
        testing_support::resetKit();
        kit::Dialogs::instance().reset();
        kit::Translator::instance().install(AppTranslations::keys("KWD"), "en_US");
        AppStorage::box().clearExcept();
        // A platform service left by the spooler test goes before the new fake takes over.
        m_systemService.reset();
        m_service = std::make_unique<FakeThermalPrinterService>();
        m_printer = std::make_unique<LoopbackPrinter>();
    }

    // Runs after a failed test too, so it can assume neither a window nor an open dialog.
    void cleanup() {
        // A dialog closes before its window goes, as in the program.
        if (m_window && state()) {
            // dismiss() may only begin the closing, so the dialog object is awaited until it is
            // gone.
            state()->dismiss();
            QTRY_VERIFY(!dialog());
        }
        m_screen.close();
        m_window = nullptr;
        testing_support::resetKit();
        kit::Dialogs::instance().reset();
        // The factory set by the silent host test captures a local list of that test, so it must
        // not be left for the next one.
        ThermalPrinterPlatform::setSocketFactory({});
        // The printer and the service go last, once the window and the kit objects that may still
        // use them have been dealt with.
        m_printer.reset();
        m_service.reset();
    }

    // Ports from 1 to 65535 are taken, with blanks around them ignored; anything else gives 9100.
    // Oversized numbers must not wrap: cut to 16 bits, 70000 would become 70000 - 65536 = 4464,
    // and 65536 would become 0. Nor is a leading number salvaged, so "91oo" does not give 91.
    void portFieldTakesOnlyRealPorts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("port");
        QTest::newRow("a port") << "9101" << 9101;
        QTest::newRow("blanks around it") << " 515 " << 515;
        QTest::newRow("the lowest") << "1" << 1;
        QTest::newRow("the highest") << "65535" << 65535;
        QTest::newRow("letters") << "abc" << 9100;
        QTest::newRow("empty") << "" << 9100;
        QTest::newRow("beyond 16 bits") << "70000" << 9100;
        QTest::newRow("one past the highest") << "65536" << 9100;
        QTest::newRow("zero") << "0" << 9100;
        QTest::newRow("negative") << "-9100" << 9100;
        QTest::newRow("a fraction") << "9100.5" << 9100;
        QTest::newRow("digits and letters") << "91oo" << 9100;
    }

    // Calls the static conversion directly and opens no window.
    void portFieldTakesOnlyRealPorts() {
        QFETCH(QString, typed);
        QFETCH(int, port);
        QCOMPARE(ThermalPrinterSettingsDialogState::portFromText(typed), port);
    }

    void nothingSavedOpensTheLanTabWithItsDefaults() {
        openDialog();
        QCOMPARE(text("printerDialogTitle"), QStringLiteral("Select Default Printer"));
        QVERIFY(shown("lanPrinterView"));
        QVERIFY(!shown("usbBlePrinterView"));
        QCOMPARE(text("printerIpField"), QStringLiteral("192.168.1.78"));
        QCOMPARE(text("printerPortField"), QStringLiteral("9100"));
        QCOMPARE(text("printerStatusText"), QStringLiteral("Status: Disconnected"));
        QCOMPARE(text("printerStatusLine"),
                 QStringLiteral("No thermal printer configured. Connect via LAN IP or USB."));
        QCOMPARE(text("lanConnectButton"), QStringLiteral("Connect LAN Printer"));
        // These make sense only with a printer selected, so all of them stay hidden.
        for (const char *button : {"statusRawTestButton", "statusTestPageButton", "statusDisconnectButton",
                                   "lanRawTestButton", "lanTestPageButton", "printerStatusChip"})
            QVERIFY2(!shown(button), button);
        // Gives an unwanted scan the time to start; that nothing happens cannot be shown by
        // polling. The fake's call log is then checked too, so that a request for the printer list
        // would not go unnoticed.
        QTest::qWait(100);
        QVERIFY(!manager()->isScanning());
        QVERIFY(!m_service->calls.contains(QStringLiteral("getPrinters")));
    }

    void typedLanPrinterConnectsAndIsSaved() {
        openDialog();
        // The blanks around the address are dropped on connecting: the notice and the stored
        // address below are both compared without them.
        typeInto("printerIpField", " 127.0.0.1 ");
        typeInto("printerPortField", QString::number(m_printer->port()));
        click("lanConnectButton");
        QTRY_COMPARE(text("lanConnectButton"), QStringLiteral("Connected (Tap to Reconnect)"));
        const QString target = "127.0.0.1:" + QString::number(m_printer->port());
        QCOMPARE(lastNotice(), "Connected to LAN printer (" + target + ")");
        QCOMPARE(text("printerStatusText"), QStringLiteral("Status: Connected"));
        QVERIFY(shown("printerStatusChip"));
        // No name was typed, so the printer gets the default label with its address in brackets,
        // and the same text is stored as its name.
        QCOMPARE(text("printerStatusLine"), QStringLiteral("Epson TM-T20III (127.0.0.1)"));
        QVERIFY(shown("lanRawTestButton") && shown("lanTestPageButton") && shown("statusRawTestButton"));
        auto &box = AppStorage::box();
        QCOMPARE(box.string("thermal_printer_address"), std::optional<QString>("127.0.0.1"));
        QCOMPARE(box.string("thermal_printer_type"), std::optional<QString>("NETWORK"));
        // The port is stored as a number, unlike the other keys, which are strings.
        QCOMPARE(box.integer("thermal_printer_port"), std::optional<qint64>(m_printer->port()));
        QCOMPARE(box.string("thermal_printer_name"), std::optional<QString>("Epson TM-T20III (127.0.0.1)"));
    }

    void savedLanPrinterShowsConnectedUntilTheStateChanges() {
        saveLanPrinter(m_printer->port());
        openDialog();
        QVERIFY(shown("lanPrinterView"));
        QCOMPARE(text("printerIpField"), QStringLiteral("127.0.0.1"));
        QCOMPARE(text("printerPortField"), QString::number(m_printer->port()));
        QCOMPARE(text("lanConnectButton"), QStringLiteral("Connected (Tap to Reconnect)"));
        QCOMPARE(text("printerStatusLine"), QStringLiteral("Front counter (127.0.0.1)"));
        for (const char *button : {"statusRawTestButton", "statusTestPageButton", "statusDisconnectButton",
                                   "lanRawTestButton", "lanTestPageButton"})
            QVERIFY2(shown(button), button);
        typeInto("printerIpField", "127.0.0.2");
        // Typing alone does not recompute the label: it still speaks of the saved printer although
        // the field now holds another address.
        QCOMPARE(text("lanConnectButton"), QStringLiteral("Connected (Tap to Reconnect)"));
        // The loopback printer listens on 127.0.0.1 only: the other address refuses, and the refusal
        // is the state change that brings the label up to date.
        click("lanConnectButton");
        QTRY_COMPARE(kit::Notices::instance().shown().size(), size_t(1));
        QCOMPARE(kit::Notices::instance().shown().back().title, QStringLiteral("Connection Failed"));
        QTRY_COMPARE(text("lanConnectButton"), QStringLiteral("Connect LAN Printer"));
        // The failed try does not replace the selection; the saved printer stays the chosen one.
        QCOMPARE(manager()->selectedPrinter()->address, QStringLiteral("127.0.0.1"));
    }

    // A refused address stays typed for the next try, and the refusal shows over the dialog, its title
    // readable, in both forms.
    void aFailedConnectKeepsTheAddressAndShowsOverTheDialog_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 800);
        QTest::newRow("phone") << QSize(360, 690);
    }

    void aFailedConnectKeepsTheAddressAndShowsOverTheDialog() {
        QFETCH(QSize, size);
        openDialog(size);
        // Nothing listens on the loopback printer's port once it has gone.
        const QString port = QString::number(m_printer->port());
        // The port number is copied before this, since the printer can no longer be asked for it
        // afterwards.
        m_printer.reset();
        typeInto("printerIpField", "127.0.0.1");
        typeInto("printerPortField", port);
        click("lanConnectButton");
        QTRY_COMPARE(kit::Notices::instance().shown().size(), size_t(1));
        QCOMPARE(kit::Notices::instance().shown().back().title, QStringLiteral("Connection Failed"));
        QTRY_COMPARE(text("lanConnectButton"), QStringLiteral("Connect LAN Printer"));
        QCOMPARE(text("printerIpField"), QStringLiteral("127.0.0.1"));
        QCOMPARE(text("printerPortField"), port);
        // The state object must hold the address as well, not just the field on screen.
        QCOMPARE(state()->ipText(), QStringLiteral("127.0.0.1"));

        QTRY_VERIFY(shown("noticeBar"));
        // Gives the notice time to settle before its pixels are read.
        QTest::qWait(100);
        QQuickItem *bar = item("noticeBar");
        // An item can count as visible while something covers it. Reading the drawn pixels shows
        // that the bar really lies over the dialog.
        const QImage picture = m_window->grabWindow();
        // A point 4 units in from the left edge at half height, where the bar's own red is
        // expected and not its text. Scene units and picture pixels agree at a device pixel ratio
        // of 1.
        const QPointF corner = bar->mapToScene(QPointF(4, bar->height() / 2));
        QCOMPARE(picture.pixelColor(corner.toPoint()), QColor(244, 67, 54));
        QQuickItem *title = item("noticeTitle");
        QVERIFY(title && title->isVisible());
        QCOMPARE(title->property("text").toString(), QStringLiteral("Connection Failed"));
        screenshot(QStringLiteral("printer-dialog-connect-failed-") +
                   QString::fromLatin1(QTest::currentDataTag()));
        // A tap on the notice puts it away and leaves the dialog, with what was typed, open.
        click("noticeBar");
        QTRY_VERIFY(!kit::Notices::instance().visible());
        QTest::qWait(50);
        QVERIFY(dialog());
        QCOMPARE(text("printerIpField"), QStringLiteral("127.0.0.1"));
    }

    // The shown name carries the printer's address once, whether or not the stored name holds it.
    void theStatusLineNamesTheAddressOnce_data() {
        // An invalid QVariant means that no name is stored at all.
        QTest::addColumn<QVariant>("storedName");
        QTest::addColumn<QString>("line");
        QTest::newRow("a LAN printer's name")
            << QVariant("Epson TM-T20III (127.0.0.1)") << "Epson TM-T20III (127.0.0.1)";
        QTest::newRow("no name: the default label") << QVariant() << "Epson TM-T20III (127.0.0.1)";
        QTest::newRow("a name of its own") << QVariant("Front counter") << "Front counter (127.0.0.1)";
        // The brackets here hold a different address, so the printer's own is still added after
        // them. Only the printer's own address counts as already present.
        QTest::newRow("a name holding another address")
            << QVariant("Bar (10.0.0.5)") << "Bar (10.0.0.5) (127.0.0.1)";
    }

    // The key is removed when the row gives no name, because saveLanPrinter() has just stored one.
    void theStatusLineNamesTheAddressOnce() {
        QFETCH(QVariant, storedName);
        QFETCH(QString, line);
        saveLanPrinter(m_printer->port());
        if (storedName.isValid())
            AppStorage::box().setValue("thermal_printer_name", storedName.toString().toStdString());
        else
            AppStorage::box().remove("thermal_printer_name");
        openDialog();
        QCOMPARE(text("printerStatusLine"), line);
    }

    void lettersOrAnOversizedPortConnectOn9100_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << "abc";
        QTest::newRow("beyond 16 bits") << "70000";
    }

    // Follows a bad port from the field through to the socket. The silent socket records the port
    // it is asked for, and the virtual clock ends the attempt without a real wait.
    void lettersOrAnOversizedPortConnectOn9100() {
        QFETCH(QString, typed);
        VirtualClock clock;
        QList<int> ports;
        // From here on, connections get the silent socket. This has to be set before the connect
        // button is pressed.
        ThermalPrinterPlatform::setSocketFactory([&ports] { return new SilentHostSocket(&ports); });
        openDialog();
        typeInto("printerIpField", "127.0.0.1");
        typeInto("printerPortField", typed);
        click("lanConnectButton");
        QTRY_COMPARE(ports, QList<int>{9100});
        QTRY_COMPARE(text("lanConnectButton"), QStringLiteral("Connecting to 127.0.0.1..."));
        QVERIFY(!item("lanConnectButton")->isEnabled());
        // Disabled while it runs: a second press starts nothing.
        click("lanConnectButton");
        // Time for a second attempt to show up in the list, if the press had started one.
        QTest::qWait(50);
        QCOMPARE(ports.size(), 1);
        // Takes the clock past the attempt's time limit, which turns the silence into a failure.
        clock.advance(4000ms);
        QTRY_COMPARE(text("lanConnectButton"), QStringLiteral("Connect LAN Printer"));
        QVERIFY(item("lanConnectButton")->isEnabled());
        QVERIFY2(lastNotice().startsWith(QStringLiteral("Could not connect to 127.0.0.1:9100: ")),
                 qPrintable(lastNotice()));
        // A printer that could not be reached is not saved.
        QVERIFY(!AppStorage::box().contains("thermal_printer_address"));
    }

    // An address of blanks counts as none. The notice is titled "Error" and not "Connection
    // Failed", and the button is ready for another try at once.
    void blankIpIsRefusedByTheManager() {
        openDialog();
        typeInto("printerIpField", "   ");
        click("lanConnectButton");
        QTRY_COMPARE(lastNotice(), QStringLiteral("Please enter a valid IP address"));
        QCOMPARE(kit::Notices::instance().shown().back().title, QStringLiteral("Error"));
        QVERIFY(item("lanConnectButton")->isEnabled());
        QCOMPARE(text("lanConnectButton"), QStringLiteral("Connect LAN Printer"));
    }

    void savedUsbPrinterOpensItsTabScansAndIsChecked() {
        VirtualClock clock;
        auto &box = AppStorage::box();
        box.setValue("thermal_printer_name", std::string("Counter TM-T20"));
        box.setValue("thermal_printer_address", std::string("Counter_TM20"));
        box.setValue("thermal_printer_type", std::string("USB"));
        box.setValue("thermal_printer_vendor_id", std::string("Counter_TM20"));
        box.setValue("thermal_printer_product_id", std::string("N/A"));
        openDialog();
        QVERIFY(shown("usbBlePrinterView"));
        QVERIFY(!shown("lanPrinterView"));
        QCOMPARE(text("printerStatusText"), QStringLiteral("Status: Connected"));
        // The icon follows the connection type: "usb" here, "printer" for the Bluetooth device in
        // the next test.
        QCOMPARE(item("printerStatusIcon")->property("name").toString(), QStringLiteral("usb"));
        // Opening on this tab starts a scan without a click, unlike opening on the LAN tab.
        QTRY_VERIFY(manager()->isScanning());
        QCOMPARE(text("scanButtonText"), QStringLiteral("Stop Scan"));
        QCOMPARE(text("printerListEmptyText"), QStringLiteral("Scanning for thermal printers..."));
        m_service->deliver({usbPrinter("Counter_TM20", "Counter TM-T20"),
                            usbPrinter("Kitchen_TM20", "Kitchen"),
                            blePrinter("66:22:B3:01:9F:10", std::nullopt)});
        // Rows are numbered in the order delivered, so once the last is there the other two can be
        // checked as well.
        QTRY_VERIFY(item("printerRow2"));
        // The first device has the saved address Counter_TM20, so its row shows the check in place
        // of the connect button.
        QVERIFY(shown("printerRowCheck0"));
        QVERIFY(!shown("printerRowConnect0"));
        QVERIFY(!shown("printerRowCheck1"));
        QVERIFY(shown("printerRowConnect1"));
        QCOMPARE(text("printerRowTitle2"), QStringLiteral("Unknown Printer"));
        // The start-up reconnect of the saved printer is still under way.
        QVERIFY(manager()->isConnecting());
        QVERIFY(!item("printerRowConnect1")->isEnabled());
        // The 8000 ms in all let the reconnect run out. Until then the connect buttons of the
        // other rows are disabled and a click would do nothing.
        clock.advance(3000ms + 5000ms);
        QTRY_VERIFY(!manager()->isConnecting());
        QTRY_VERIFY(item("printerRowConnect1")->isEnabled());
        click("printerRowConnect1");
        // Choosing another printer moves the check, replaces the stored address and stops the
        // scan.
        QTRY_VERIFY(shown("printerRowCheck1"));
        QVERIFY(!shown("printerRowCheck0"));
        QVERIFY(m_service->calls.contains(QStringLiteral("connect Kitchen_TM20")));
        QCOMPARE(box.string("thermal_printer_address"), std::optional<QString>("Kitchen_TM20"));
        QVERIFY(!manager()->isScanning());
        QCOMPARE(text("printerStatusLine"), QStringLiteral("Kitchen (Kitchen_TM20)"));
    }

    // Neither device has a vendor or product id, so a comparison that let two missing ids count as
    // a match would check both rows.
    void bluetoothRowsAreCheckedOnlyByTheirOwnAddress() {
        openDialog();
        auto *printers = manager();
        click("usbBleTabButton");
        QTRY_VERIFY(printers->isScanning());
        const ThermalPrinterDevice chosen = blePrinter("66:22:B3:01:9F:10", QStringLiteral("Bar printer"));
        m_service->deliver({blePrinter("11:22:33:44:55:66", QStringLiteral("Other")), chosen});
        QTRY_VERIFY(item("printerRow1"));
        // Nothing is selected yet, so both rows offer to connect.
        QVERIFY(shown("printerRowConnect0") && shown("printerRowConnect1"));
        click("printerRowConnect1");
        QTRY_VERIFY(printers->hasSelectedPrinter());
        QTRY_VERIFY(shown("printerRowCheck1"));
        QVERIFY(shown("printerRowConnect0"));
        QCOMPARE(item("printerStatusIcon")->property("name").toString(), QStringLiteral("printer"));
        QCOMPARE(text("printerStatusLine"), QStringLiteral("Bar printer (66:22:B3:01:9F:10)"));
    }

    // Goes through the ways a scan ends: changing to the LAN tab, pressing the scan button, and
    // closing the dialog while it runs.
    void theLanTabAndClosingStopTheScan() {
        openDialog();
        // Kept in a local because the manager is asked again after the dialog has closed.
        auto *printers = manager();
        click("usbBleTabButton");
        QTRY_VERIFY(printers->isScanning());
        QVERIFY(shown("usbBlePrinterView"));
        QCOMPARE(text("printerListEmptyText"), QStringLiteral("Scanning for thermal printers..."));
        click("lanTabButton");
        QTRY_VERIFY(!printers->isScanning());
        QVERIFY(shown("lanPrinterView"));
        // One change of tab must reach the service as exactly one stop.
        QCOMPARE(m_service->calls.count(QStringLiteral("stopScan")), 1);
        click("usbBleTabButton");
        QTRY_VERIFY(printers->isScanning());
        click("scanButton");
        QTRY_VERIFY(!printers->isScanning());
        QCOMPARE(text("printerListEmptyText"),
                 QStringLiteral("No printers found. Start scan to discover devices."));
        click("scanButton");
        QTRY_VERIFY(printers->isScanning());
        click("printerDialogClose");
        QTRY_VERIFY(m_done);
        QVERIFY(!printers->isScanning());
        QTRY_VERIFY(!dialog());
    }

    void theBackdropClosesTheDialog() {
        openDialog();
        // A point near the window's corner, outside the dialog's own panel at 1280 by 800.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(m_done);
        QTRY_VERIFY(!dialog());
    }

    void disconnectForgetsEveryPrinterKeyButTheDoublePrintSwitch() {
        saveLanPrinter(m_printer->port());
        // saveLanPrinter() writes four of the six printer keys. These two complete the set, so the
        // check below finds each of them removed and not merely absent from the start.
        AppStorage::box().setValue("thermal_printer_vendor_id", std::string("Counter_TM20"));
        AppStorage::box().setValue("thermal_printer_product_id", std::string("N/A"));
        AppStorage::box().setValue("thermal_server_double_print", true);
        openDialog();
        click("statusDisconnectButton");
        QTRY_COMPARE(text("printerStatusText"), QStringLiteral("Status: Disconnected"));
        QVERIFY(!shown("statusRawTestButton"));
        QVERIFY(!shown("lanRawTestButton"));
        QCOMPARE(text("lanConnectButton"), QStringLiteral("Connect LAN Printer"));
        for (const std::string &key : printerKeys)
            QVERIFY2(!AppStorage::box().contains(key), key.c_str());
        QCOMPARE(AppStorage::box().boolean("thermal_server_double_print"), std::optional<bool>(true));
        // Disconnecting is silent: the changed status is the only feedback.
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    void doublePrintSwitchIsStoredAndSurvivesANewManager() {
        openDialog();
        QCOMPARE(text("doublePrintSubtitle"),
                 QStringLiteral("App prints 2 separate slips with paper cut between them"));
        click("doublePrintSwitch");
        QTRY_COMPARE(text("doublePrintSubtitle"),
                     QStringLiteral("Server generates 2 copies in 1 file (single long print)"));
        QCOMPARE(AppStorage::box().boolean("thermal_server_double_print"), std::optional<bool>(true));
        click("printerDialogClose");
        QTRY_VERIFY(!dialog());
        // The window goes before the registry is reset, so that the old page is not left using a
        // manager that has been dropped.
        m_screen.close();
        // Drops the old manager, so the one made by openDialog() can know the switch only from the
        // settings box.
        kit::Registry::instance().reset();
        openDialog();
        QVERIFY(manager()->serverDoublePrinting());
        QVERIFY(item("doublePrintSwitch")->property("checked").toBool());
        QCOMPARE(text("doublePrintSubtitle"),
                 QStringLiteral("Server generates 2 copies in 1 file (single long print)"));
    }

    void instantTestSlipsReachTheSavedPrinter_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("status card") << "statusRawTestButton";
        QTest::newRow("LAN tab") << "lanRawTestButton";
    }

    void instantTestSlipsReachTheSavedPrinter() {
        QFETCH(QString, button);
        saveLanPrinter(m_printer->port());
        openDialog();
        click(button);
        QTRY_COMPARE(lastNotice(), QStringLiteral("Test slip printed successfully!"));
        QTRY_VERIFY(!state()->busy());
        // A closed connection means the printer has received all there was, so the bytes can be
        // read without catching half a slip.
        QTRY_COMPARE(m_printer->closedCount(), 1);
        const QByteArray bytes = m_printer->connections().first().bytes;
        QVERIFY(bytes.contains("*** HARDWARE TEST SLIP ***\n"));
        // The slip carries the port actually saved, so it also shows that the stored value was
        // used and not the default.
        QVERIFY(bytes.contains("IP: 127.0.0.1 : " + QByteArray::number(m_printer->port()) + "\n"));
    }

    void testPageOutcomes_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("printed");
        // The rows pass these as plain integers and the test compares them with 0, 2 and 3, so the
        // order of the names matters.
        enum { None, Empty, Raising, Receipt };
        QTest::newRow("no builder registered")
            << "lanTestPageButton" << int(None) << "Test print failed: no sample receipt is available"
            << false;
        QTest::newRow("empty PDF") << "statusTestPageButton" << int(Empty) << "Failed to generate test layout"
                                   << false;
        QTest::newRow("the builder raises")
            << "statusTestPageButton" << int(Raising) << "Test print failed: no receipt fonts" << false;
        // The empty notice is not compared in this row; a successful print must leave no notice at
        // all.
        QTest::newRow("a receipt") << "lanTestPageButton" << int(Receipt) << "" << true;
    }

    void testPageOutcomes() {
        QFETCH(QString, button);
        QFETCH(int, source);
        QFETCH(QString, notice);
        QFETCH(bool, printed);
        FakeSampleReceipt *builder = nullptr;
        if (source != 0) {
            // Registered before the dialog opens. The next line makes it the answer when a
            // SampleReceiptSource is asked for, while with None nothing is registered and the
            // print has to fail by itself.
            builder = kit::Registry::instance().put(new FakeSampleReceipt, true);
            kit::Registry::instance().implement<SampleReceiptSource, FakeSampleReceipt>();
            // Without the hold the builder would answer at once, and the busy state could pass
            // before it was seen.
            builder->hold = true;
            if (source == 2)
                builder->error = QStringLiteral("no receipt fonts");
            if (source == 3)
                builder->pdf = onePagePdf();
        }
        saveLanPrinter(m_printer->port());
        openDialog();
        QObject *overlay = m_window->findChild<QObject *>("printerBusyOverlay");
        QVERIFY(overlay);
        QVERIFY(!overlay->property("visible").toBool());
        click(button);
        if (builder) {
            // The builder is now known to be waiting, so the released() below cannot come too
            // early.
            QTRY_COMPARE(builder->calls, 1);
            QVERIFY(state()->busy());
            QTRY_VERIFY(overlay->property("visible").toBool());
            // The overlay holds the screen: a second test print cannot start.
            state()->printTestPage();
            QCOMPARE(builder->calls, 1);
            emit builder->released();
        }
        QTRY_VERIFY(!state()->busy());
        QTRY_VERIFY(!overlay->property("visible").toBool());
        if (printed) {
            QTRY_COMPARE(m_printer->closedCount(), 1);
            const QString outline =
                EscPosDecoder::outline(EscPosDecoder::decode(m_printer->connections()[0].bytes));
            // Only both ends of the decoded outline are fixed; what lies between depends on how
            // the page was turned into printer data.
            QVERIFY2(outline.startsWith(QStringLiteral("ICB")) && outline.endsWith(QStringLiteral("FX")),
                     qPrintable(outline));
            QVERIFY(kit::Notices::instance().shown().empty());
        } else {
            QCOMPARE(lastNotice(), notice);
            QCOMPARE(kit::Notices::instance().shown().back().title, QStringLiteral("Error"));
            QCOMPARE(kit::Notices::instance().shown().back().background, QColor(244, 67, 54));
            // Allows a stray connection to appear before it is claimed that nothing reached the
            // printer.
            QTest::qWait(50);
            QVERIFY(m_printer->connections().isEmpty());
        }
    }

    // The print must not depend on the dialog once it has begun: the dialog closes while the
    // builder is held, and the receipt still comes out.
    void aTestPrintRunsOnAfterTheDialogCloses() {
        auto *builder = kit::Registry::instance().put(new FakeSampleReceipt, true);
        kit::Registry::instance().implement<SampleReceiptSource, FakeSampleReceipt>();
        builder->hold = true;
        builder->pdf = onePagePdf();
        saveLanPrinter(m_printer->port());
        openDialog();
        click("statusTestPageButton");
        QTRY_COMPARE(builder->calls, 1);
        // The busy overlay holds the close button; the dialog can still go, with its window say.
        click("printerDialogClose");
        // Time for the close to go through if the overlay had let the click pass.
        QTest::qWait(50);
        QVERIFY(!m_done);
        state()->dismiss();
        QTRY_VERIFY(m_done);
        QTRY_VERIFY(!dialog());
        // Released only after the dialog object is gone, so the rest of the print runs without it.
        emit builder->released();
        QTRY_COMPARE(m_printer->closedCount(), 1);
    }

    void theSettingsEntryClosesTheSettingsAndOpensTheDialog_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("bottomSheet");
        QTest::newRow("dialog") << "SettingsDialog.qml" << false;
        QTest::newRow("sheet") << "SettingsBottomSheet.qml" << true;
    }

    // Starts from a bare window, with no manager made first, so the settings row has to bring up
    // the printer dialog by itself.
    void theSettingsEntryClosesTheSettingsAndOpensTheDialog() {
        QFETCH(QString, page);
        QFETCH(bool, bottomSheet);
        openWindow();
        const QUrl url("qrc:/Valdrin/Core/widgets/" + page);
        auto &dialogs = kit::Dialogs::instance();
        if (bottomSheet)
            dialogs.openBottomSheet(url);
        else
            dialogs.openDialog(url);
        QTRY_VERIFY(shown("selectDefaultPrinterRow"));
        // click() works out the position once, so the page should have stopped moving by then.
        QTest::qWait(100);
        click("selectDefaultPrinterRow");
        // The settings page has to go away, not stay open beneath the printer dialog.
        QTRY_COMPARE(dialogs.openCount(), 0);
        QTRY_VERIFY(dialog());
        QTRY_VERIFY(shown("printerDialogTitle"));
        QCOMPARE(text("printerDialogTitle"), QStringLiteral("Select Default Printer"));
    }

    // The platform's own service over a spooler of the test's own, with this machine's Bluetooth: a
    // saved USB printer opens the USB / Bluetooth tab, whose scan lists the spooler's queues and marks
    // the saved one.
    void theUsbTabListsTheSpoolersQueues_data() {
        // Two languages in two window sizes give four rows. The picture is named after both, for
        // instance "printer_dialog_usb_spooler_phone_ar".
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shot");
        for (const QString &language : {QStringLiteral("en_US"), QStringLiteral("ar_SA")}) {
            const QString lang = language.left(2);
            QTest::addRow("wide %s", qPrintable(lang))
                << QSize(1280, 800) << language << "printer_dialog_usb_spooler_wide_" + lang;
            QTest::addRow("phone %s", qPrintable(lang))
                << QSize(360, 690) << language << "printer_dialog_usb_spooler_phone_" + lang;
        }
    }
    void theUsbTabListsTheSpoolersQueues() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(QString, shot);
        // One spooler for every row: the client keeps the server it first reached for each thread.
        if (!m_cups) {
            m_cups = std::make_unique<PrivateCups>(
                QStringList{QStringLiteral("Counter_Thermal"), QStringLiteral("Kitchen_Thermal")});
            // The CUPS client reads its server from the environment, so this has to be set before
            // the first call to it; otherwise it would turn to the machine's own spooler.
            qputenv("CUPS_SERVER", m_cups->socketPath().toLocal8Bit());
        }
        QVERIFY2(m_cups->failure().isEmpty(), qPrintable(m_cups->failure()));
        // The spooler needs time to start, so the limit is longer than usual, and its log is shown
        // if it does not come up.
        QTRY_VERIFY2_WITH_TIMEOUT(m_cups->isAccepting(), qPrintable(m_cups->log()), 20000);
        // The fake goes first, then the platform's service is made and set as the current one.
        m_service.reset();
        m_systemService = std::make_unique<SystemThermalPrinterService>();
        ThermalPrinterService::setCurrent(m_systemService.get());
        VirtualClock clock;
        kit::Translator::instance().setLanguage(language);
        auto &box = AppStorage::box();
        box.setValue("thermal_printer_name", std::string("Kitchen_Thermal"));
        box.setValue("thermal_printer_address", std::string("Kitchen_Thermal"));
        box.setValue("thermal_printer_type", std::string("USB"));
        openDialog(size);
        QTRY_VERIFY(manager()->isScanning());
        QTRY_VERIFY(shown("printerRow1"));
        QCOMPARE(text("printerRowTitle0"), QStringLiteral("Counter_Thermal"));
        QCOMPARE(text("printerRowTitle1"), QStringLiteral("Kitchen_Thermal"));
        QVERIFY(shown("printerRowConnect0"));
        QVERIFY(shown("printerRowCheck1"));
        screenshot(shot);
        // The scan is stopped while its service is still in place.
        manager()->stopScan();
        // The service was handed over as a raw pointer, so it is withdrawn here, before the next
        // init() destroys the object.
        ThermalPrinterService::setCurrent(nullptr);
    }

    void screenshots_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("usbTab");
        QTest::addColumn<QString>("shot");
        // Two tabs, two languages and two sizes give eight rows, each with a picture of its own,
        // such as "printer_dialog_lan_wide_en".
        for (const bool usb : {false, true}) {
            const QString tab = usb ? "usb" : "lan";
            for (const QString &language : {QStringLiteral("en_US"), QStringLiteral("ar_SA")}) {
                const QString lang = language.left(2);
                QTest::addRow("wide %s %s", qPrintable(tab), qPrintable(lang))
                    << QSize(1280, 800) << language << usb << "printer_dialog_" + tab + "_wide_" + lang;
                QTest::addRow("phone %s %s", qPrintable(tab), qPrintable(lang))
                    << QSize(360, 690) << language << usb << "printer_dialog_" + tab + "_phone_" + lang;
            }
        }
    }

    void screenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(bool, usbTab);
        QFETCH(QString, shot);
        // Time is held by the virtual clock, so a start-up reconnect or a scan does not run out
        // while the picture is being prepared.
        VirtualClock clock;
        kit::Translator::instance().setLanguage(language);
        auto &box = AppStorage::box();
        if (usbTab) {
            box.setValue("thermal_printer_name", std::string("Counter TM-T20"));
            box.setValue("thermal_printer_address", std::string("Counter_TM20"));
            box.setValue("thermal_printer_type", std::string("USB"));
        } else {
            saveLanPrinter(9100);
        }
        openDialog(size);
        if (usbTab) {
            QTRY_VERIFY(manager()->isScanning());
            // The three devices show the kinds of row in one picture: the saved printer with its
            // check, another that can be connected, and one without a name.
            m_service->deliver({usbPrinter("Counter_TM20", "Counter TM-T20"),
                                usbPrinter("Kitchen_TM20", "Kitchen"),
                                blePrinter("66:22:B3:01:9F:10", std::nullopt)});
            QTRY_VERIFY(shown("printerRow2"));
            QVERIFY(shown("printerRowCheck0"));
        } else {
            QVERIFY(shown("lanTestButtons"));
        }
        const bool arabic = language == QStringLiteral("ar_SA");
        // Checking title and status first makes sure that the language has taken effect, so a
        // picture is not saved under the wrong one.
        QCOMPARE(text("printerDialogTitle"), arabic ? QStringLiteral("اختر الطابعة الافتراضية")
                                                    : QStringLiteral("Select Default Printer"));
        QCOMPARE(text("printerStatusText"),
                 arabic ? QStringLiteral("الحالة: متصل") : QStringLiteral("Status: Connected"));
        screenshot(shot);
    }
};

// Supplies main() with the application object the window needs. The include after it brings in the
// generated code for the Q_OBJECT classes, which are declared in this source and not in a header.
QTEST_MAIN(TestThermalPrinterSettingsDialog)
#include "test_thermal_printer_settings_dialog.moc"
