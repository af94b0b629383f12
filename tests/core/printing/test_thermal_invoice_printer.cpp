/*
 * Checks the way from a receipt, as PDF or HTML, to the bytes a printer receives and the notice
 * the user sees. Network printing ends at a real loopback listener, while USB and Bluetooth
 * printing ends at a fake service that records each print. The captured bytes are decoded back
 * into commands and page images, so that sizes and ink can be compared with the PDF that went in.
 * Address, type and port come partly from AppStorage, which init clears before each test, so a
 * test must save what it needs before it prints.
 */
#include "core/localization/app_translations.h"
#include "core/platform/storage/app_storage.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "core/printing/esc_pos_builder.h"
#include "core/printing/html_pdf_converter.h"
#include "core/printing/pdf_page_renderer.h"
#include "core/printing/server_invoice_printer.h"
#include "core/printing/thermal_invoice_printer.h"
#include "kit/notices.h"
#include "kit/translator.h"
#include "support/await_task.h"
#include "support/esc_pos_decoder.h"
#include "support/fake_receipt_calls.h"
#include "support/fake_thermal_printer_service.h"
#include "support/loopback_printer.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using testing_support::awaitTask;

namespace {

// An 80 mm page per entry of `inkHeightsMm`: a black bar from the top down to that depth.
QByteArray receiptPdf(const QList<double> &inkHeightsMm, double pageHeightMm = 150) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 203 dots per inch the painter's units are the printer's dots, so the bar below can be
    // given in dots.
    writer.setResolution(203);
    writer.setPageSize(QPageSize(QSizeF(80, pageHeightMm), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int i = 0; i < inkHeightsMm.size(); ++i) {
        // The painter has already begun the first page, so a break is needed only before the later
        // ones.
        if (i > 0)
            writer.newPage();
        // The bar covers dots 40 to 440 across. Its depth goes from millimetres to dots: 20 mm is
        // 20 / 25.4 * 203, about 160.
        painter.fillRect(QRectF(40, 0, 400, inkHeightsMm[i] / 25.4 * 203), Qt::black);
    }
    painter.end();
    return bytes;
}

// Carries no port: the tests save that under thermal_printer_port. An empty address makes the
// printing code look for the saved one.
ThermalPrinterDevice lanPrinter(const QString &address) {
    ThermalPrinterDevice device;
    device.address = address;
    device.connectionType = PrinterConnectionType::NETWORK;
    return device;
}

QString runTool(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    // A tool that cannot start gives empty output, so a missing tool shows up as a failed check of
    // the text in the caller.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray command(const char *hex) {
    return QByteArray::fromHex(hex);
}

// The hardware test slip as the printer must receive it, split around its date line.
struct ExpectedSlip {
    QByteArray beforeDate;
    QByteArray afterDate;
};

ExpectedSlip expectedSlip(const QString &connection, const QString &ipLine) {
    ExpectedSlip slip;
    // The commands stand in the order of the style changes: initialise, centre, bold and double
    // size for the title, then normal size with bold kept for the next line. A style is not
    // repeated while it stays in force, so an extra command fails the comparison even if the paper
    // would look the same.
    slip.beforeDate = command("1b40") + command("1b6131") + command("1b4501") + command("1d2111") +
                      "VALDRIN POS\n" + command("1b6401") + command("1d2100") +
                      "*** HARDWARE TEST SLIP ***\n" + command("1b4500") + "Model: Epson TM-T20III\n" +
                      "Connection: " + connection.toLatin1() + "\n" + ipLine.toLatin1() + "\n" +
                      command("1b6130") + QByteArray(48, '-') + "\n" + command("1b6131") + command("1b4501") +
                      "Status: CONNECTED & PRINTING OK\n" + command("1b4500");
    // The first newline ends the date line. The feed and the blank lines come before the cut,
    // which moves the last text past the blade.
    slip.afterDate = "\n" + command("1b6403") + "\n\n\n\n\n" + command("1d5630");
    return slip;
}

// Whole seconds of local time, never a fraction, close to now.
void verifySlip(const QByteArray &bytes, const ExpectedSlip &expected) {
    // A failed check returns from this function only; the calling test is marked as failed but
    // runs on.
    QVERIFY2(bytes.startsWith(expected.beforeDate), bytes.toHex(' ').constData());
    QVERIFY2(bytes.endsWith(expected.afterDate), bytes.toHex(' ').constData());
    // What remains between the two known parts must be the date alone, so stray bytes on either
    // side of it fail the pattern.
    const QByteArray date = bytes.mid(expected.beforeDate.size(),
                                      bytes.size() - expected.beforeDate.size() - expected.afterDate.size());
    QVERIFY2(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$").match(date).hasMatch(),
             date.constData());
    const QDateTime printed = QDateTime::fromString(QString::fromLatin1(date), "yyyy-MM-dd HH:mm:ss");
    // A minute of tolerance covers the time between printing and checking, including a change of
    // second or minute.
    QVERIFY(qAbs(printed.secsTo(QDateTime::currentDateTime())) < 60);
}

int refusedPort() {
    QTcpServer placeholder;
    placeholder.listen(QHostAddress::LocalHost, 0);
    // The listener is destroyed on return, which frees the port, so a later connection to it is
    // refused.
    return placeholder.serverPort();
}

} // namespace

class TestThermalInvoicePrinter : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeThermalPrinterService> m_service;
    // Both fakes are made anew for each test and data row, so the recorded prints and connections
    // start empty.
    std::unique_ptr<LoopbackPrinter> m_printer;

    // An empty result means that nothing was shown, or that the last notice had no text.
    QString lastNotice() const {
        const auto &shown = kit::Notices::instance().shown();
        return shown.empty() ? QString() : shown.back().message;
    }

    // Saves the loopback listener as the chosen printer. Needs m_printer, whose port differs from
    // run to run.
    void chooseLoopbackPrinter() {
        AppStorage::box().setValue("thermal_printer_address", "127.0.0.1");
        AppStorage::box().setValue("thermal_printer_type", "NETWORK");
        AppStorage::box().setValue("thermal_printer_port", m_printer->port());
    }

private slots:
    // The tests compare notices as English text, so the en_US translations must be in place before
    // anything prints. Clearing the storage keeps an address or port saved by one test out of the
    // next.
    void init() {
        testing_support::resetKit();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        AppStorage::box().clearExcept();
        m_service = std::make_unique<FakeThermalPrinterService>();
        m_printer = std::make_unique<LoopbackPrinter>();
    }

    void cleanup() {
        testing_support::resetKit();
        m_printer.reset();
        m_service.reset();
    }

    void validPdf_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        // The rows fix two limits: at least 50 bytes, and a mark that starts at an offset below
        // 100.
        QTest::newRow("49 bytes") << QByteArray("%PDF-").append(44, 'x') << false;
        QTest::newRow("50 bytes") << QByteArray("%PDF-").append(45, 'x') << true;
        QTest::newRow("at 95 of 100") << QByteArray(95, ' ').append("%PDF-") << true;
        // Only four bytes are left after offset 96, so the mark is cut short and does not count.
        QTest::newRow("at 96 of 100") << QByteArray(96, ' ').append("%PDF") << false;
        // Only the start of the mark has to lie within the first 100 bytes: here it runs from 99
        // to 103 and still counts, while one place later it does not.
        QTest::newRow("at 99 of 200") << QByteArray(99, ' ').append("%PDF-").append(96, ' ') << true;
        QTest::newRow("at 100 of 200") << QByteArray(100, ' ').append("%PDF-").append(95, ' ') << false;
    }

    void validPdf() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(ServerInvoicePrinter::isValidPdf(bytes), valid);
    }

    void sanitize_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("found");
        const QByteArray pdf = "%PDF-1.4 body %%EOF";
        QTest::newRow("9 bytes") << QByteArray("%PDF-1234") << QByteArray() << false;
        // The start is looked for at offsets below 4096, so 4095 is the last one that counts and
        // everything before it is dropped.
        QTest::newRow("start at 4095 of 5000") << QByteArray(4095, ' ').append("%PDF-").append(900, 'x')
                                               << QByteArray("%PDF-").append(900, 'x') << true;
        QTest::newRow("start at 4096 of 5000")
            << QByteArray(4096, ' ').append("%PDF-").append(899, 'x') << QByteArray() << false;
        // White space right after the end mark is kept, and the cut comes at the first other byte,
        // here the < of the tag.
        QTest::newRow("junk around") << "abc" + pdf + "\r\n \n<html>" << pdf + "\r\n \n" << true;
        // Without an end mark there is no place to cut, so only the two bytes before the start go
        // and the tag stays.
        QTest::newRow("no end mark keeps the tail")
            << "ab" + QByteArray("%PDF-1.4 tail<html>") << QByteArray("%PDF-1.4 tail<html>") << true;
        // The end mark at offset 0 comes before the start at offset 6. Taking it as the end would
        // leave nothing to print.
        QTest::newRow("an end mark before the start is not the end")
            << QByteArray("%%EOF %PDF-1.4 data") << QByteArray("%PDF-1.4 data") << true;
    }

    void sanitize() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QFETCH(bool, found);
        const auto result = ThermalInvoicePrinter::sanitizePdfBytes(bytes);
        QCOMPARE(result.has_value(), found);
        // The check above has returned on a mismatch, so the optional holds a value whenever it is
        // read here.
        if (found)
            QCOMPARE(*result, expected);
    }

    void cleanPdfComesBackUntouched() {
        const QByteArray pdf = receiptPdf({20});
        const auto result = ThermalInvoicePrinter::sanitizePdfBytes(pdf);
        QVERIFY(result);
        QCOMPARE(result->constData(), pdf.constData());
    }

    void copiesShareOneRenderAndArriveApart() {
        chooseLoopbackPrinter();
        // The capture has to exist before printing starts, or the log line counted below would be
        // missed.
        testing_support::LogCapture log;
        // The empty address makes the print use the saved loopback printer, and the 3 is the
        // number of copies.
        awaitTask(ThermalInvoicePrinter::printPdfBytes(receiptPdf({20, 30}), lanPrinter(QString()), 3));
        QTRY_COMPARE(m_printer->closedCount(), 3);
        const auto &connections = m_printer->connections();
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(connections[i].bytes, connections[0].bytes);
            // The next copy may open its connection only after the printer has seen the last one
            // close and about 300 ms have passed; 10 ms are allowed for timing.
            QVERIFY(connections[i].openedMs - connections[i - 1].closedMs >= 290);
        }
        // Two pages go out three times, yet page 1 is logged once, so the copies reuse one
        // rendering.
        QCOMPARE(log.lines().filter(QStringLiteral("Page 1 size")).size(), 1);
        const auto commands = EscPosDecoder::decode(connections[0].bytes);
        const QString outline = EscPosDecoder::outline(commands);
        // The same run of commands occurs twice, once per page, so each page is started and cut on
        // its own.
        QVERIFY2(QRegularExpression("^ICB+FXICB+FX$").match(outline).hasMatch(), qPrintable(outline));
        // The 80 mm page renders 639 dots wide and is scaled to 576; the ink ends 20 rows above the cut.
        const auto inkRows = [](double mm) { return mm / 25.4 * 203 * 576 / 639; };
        const QList<QImage> pages = EscPosDecoder::pages(commands);
        QCOMPARE(pages.size(), 2);
        // For 20 mm the sum is 20 / 25.4 * 203 * 576 / 639, about 144 rows, plus 20 makes 164; the
        // blank rest of the 150 mm page must be gone.
        QVERIFY2(qAbs(pages[0].height() - (inkRows(20) + 20)) <= 2,
                 qPrintable(QString::number(pages[0].height())));
        QVERIFY2(qAbs(pages[1].height() - (inkRows(30) + 20)) <= 2,
                 qPrintable(QString::number(pages[1].height())));
        // Scaling moves the bar from dots 40 to 440 to about 36 to 397, so column 288 lies in the
        // ink and column 550 beside it.
        QCOMPARE(pages[0].pixelColor(288, 20), QColor(Qt::black));
        QCOMPARE(pages[0].pixelColor(550, 20), QColor(Qt::white));
    }

    void refusedPortIsShownAndNothingMoreIsSent() {
        // Only the port is saved, as the address comes with the device.
        AppStorage::box().setValue("thermal_printer_port", refusedPort());
        awaitTask(ThermalInvoicePrinter::printPdfBytes(receiptPdf({20}), lanPrinter("127.0.0.1"), 2));
        // Only the start is compared, because the rest of the message is the text of the network
        // error.
        QVERIFY2(lastNotice().startsWith(QStringLiteral("Could not print invoice: Print error: ")),
                 qPrintable(lastNotice()));
        QCOMPARE(kit::Notices::instance().shown().back().title, QStringLiteral("Error"));
    }

    void refusedPortReachesACallerThatAsks() {
        AppStorage::box().setValue("thermal_printer_port", refusedPort());
        bool raised = false;
        try {
            // The last argument asks for the exception itself. The caller then reports the
            // failure, so no notice may appear as well.
            awaitTask(
                ThermalInvoicePrinter::printPdfBytes(receiptPdf({20}), lanPrinter("127.0.0.1"), 1, true));
        } catch (const std::exception &) {
            raised = true;
        }
        QVERIFY(raised);
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    void refusalsEndTheCallWithANotice_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("notice");
        // A page without size renders to nothing, so no band is made.
        const QByteArray emptyPage = "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                     "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                                     "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 0.001 0.001]>>endobj\n"
                                     "trailer<</Root 1 0 R>>\n%%EOF\n";
        QTest::newRow("no band") << emptyPage << "127.0.0.1"
                                 << "Could not print invoice: Failed to generate printer commands from PDF.";
        // The PDF is good here, so the empty address alone causes the refusal.
        QTest::newRow("no LAN address") << receiptPdf({20}) << ""
                                        << "Could not print invoice: Invalid LAN printer IP address";
    }

    void refusalsEndTheCallWithANotice() {
        QFETCH(QByteArray, pdf);
        QFETCH(QString, address);
        QFETCH(QString, notice);
        chooseLoopbackPrinter();
        // The saved address would otherwise stand in for the empty one, and the second row would
        // print.
        AppStorage::box().remove("thermal_printer_address");
        // Even with the last argument set, these refusals end the task normally with a notice,
        // unlike a failed connection, which raises.
        awaitTask(ThermalInvoicePrinter::printPdfBytes(pdf, lanPrinter(address), 1, true));
        QCOMPARE(lastNotice(), notice);
        // The wait gives a connection made by mistake time to reach the listener before the list
        // is checked.
        QTest::qWait(50);
        QVERIFY(m_printer->connections().isEmpty());
    }

    void documentThatWillNotOpenRaisesWhenAsked() {
        // These 69 bytes start with the mark and are long enough for isValidPdf, so the fault
        // shows only when the document is opened.
        const QByteArray broken = QByteArray("%PDF-1.4 ").append(60, 'z');
        QVERIFY_THROWS_EXCEPTION(std::exception, ThermalInvoicePrinter::escPosForPdf(broken));
        // The same document through printPdfBytes, without asking for the exception, must end in a
        // notice instead.
        awaitTask(ThermalInvoicePrinter::printPdfBytes(broken, lanPrinter("127.0.0.1")));
        QVERIFY(
            lastNotice().startsWith(QStringLiteral("Could not print invoice: Print error: Could not open")));
    }

    void usbAndBluetoothGoThroughTheServiceAsLongData() {
        ThermalPrinterDevice usb;
        usb.address = QStringLiteral("Counter");
        usb.connectionType = PrinterConnectionType::USB;
        awaitTask(ThermalInvoicePrinter::printPdfBytes(receiptPdf({20}), usb));
        QCOMPARE(m_service->prints.size(), 1);
        // Receipts are sent with the long data flag set, while the raw test slip further down must
        // go without it.
        QVERIFY(m_service->prints.first().longData);
        QVERIFY(
            EscPosDecoder::outline(EscPosDecoder::decode(m_service->prints.first().bytes)).startsWith("ICB"));
    }

    void textLinesAreLatin1WithOnlyTheStyleChanges() {
        EscPosBuilder builder;
        // The builder remembers the style in force and writes only what changes. The second bold
        // line therefore adds no command, and the empty line still writes its newline.
        builder.initialise()
            .textLine(QStringLiteral("Caf\u00e9 \u2615 \U0001F600"), {.bold = true})
            .textLine(QStringLiteral("plain"), {.bold = true})
            .textLine(QString(), {.centred = true, .doubleSize = true})
            .initialise()
            .textLine(QStringLiteral("x"));
        // A character outside Latin-1 becomes one question mark, even the last one, which takes
        // two UTF-16 units. After the second initialise the x needs no commands to end centring or
        // double size, since the remembered style is reset too.
        QCOMPARE(builder.bytes(), command("1b40") + command("1b4501") + "Caf\xe9 ? ?\n" + "plain\n" +
                                      command("1b6131") + command("1b4500") + command("1d2111") + "\n" +
                                      command("1b40") + "x\n");
    }

    void rawTestSlipGoesToTheLanPrinter_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("its own address") << "127.0.0.1";
        // Both rows must give the same slip, so the IP line shows the address really used, not the
        // empty one of the device.
        QTest::newRow("no address: the saved one") << "";
    }

    void rawTestSlipGoesToTheLanPrinter() {
        QFETCH(QString, address);
        chooseLoopbackPrinter();
        awaitTask(ThermalInvoicePrinter::printRawTestSlip(lanPrinter(address)));
        // The listener may still be reading when the task ends. Its bytes are complete once the
        // connection has closed.
        QTRY_COMPARE(m_printer->closedCount(), 1);
        QCOMPARE(m_printer->connections().size(), 1);
        verifySlip(m_printer->connections().first().bytes,
                   expectedSlip("NETWORK", "IP: 127.0.0.1 : " + QString::number(m_printer->port())));
        // A network slip must bypass the service, or it would be printed twice.
        QVERIFY(m_service->prints.isEmpty());
        const auto &shown = kit::Notices::instance().shown();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown.back().title, QStringLiteral("Success"));
        QCOMPARE(shown.back().message, QStringLiteral("Test slip printed successfully!"));
        QCOMPARE(shown.back().background, QColor(76, 175, 80));
        QCOMPARE(shown.back().textColor, QColor(Qt::white));
        QVERIFY(shown.back().position == kit::Notice::Position::Bottom);
    }

    void rawTestSlipOnARefusedPortSaysWhy() {
        testing_support::LogCapture log;
        AppStorage::box().setValue("thermal_printer_port", refusedPort());
        awaitTask(ThermalInvoicePrinter::printRawTestSlip(lanPrinter("127.0.0.1")));
        QVERIFY2(lastNotice().startsWith(QStringLiteral("Could not print invoice: Test slip failed: ")),
                 qPrintable(lastNotice()));
        // Something has to follow the fixed words, or the user would not learn the reason.
        QVERIFY(lastNotice().size() > QStringLiteral("Could not print invoice: Test slip failed: ").size());
        QCOMPARE(kit::Notices::instance().shown().back().title, QStringLiteral("Error"));
        QCOMPARE(kit::Notices::instance().shown().back().background, QColor(244, 67, 54));
        QVERIFY(log.contains(QStringLiteral("Raw test slip error: ")));
    }

    void rawTestSlipOfServicePrintersGoesThroughTheService_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QVariant>("savedPort");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("ipLine");
        // An invalid QVariant stands for no saved port, and the slip then shows 9100. The IP line
        // carries the device's address even when that is a printer name.
        QTest::newRow("USB, no port saved")
            << int(PrinterConnectionType::USB) << "Counter_TM20" << QVariant() << "USB"
            << "IP: Counter_TM20 : 9100";
        // The saved port is printed for a USB printer too, so 9101 from an earlier network printer
        // appears on its slip.
        QTest::newRow("USB after a LAN printer")
            << int(PrinterConnectionType::USB) << "Counter_TM20" << QVariant(9101) << "USB"
            << "IP: Counter_TM20 : 9101";
        QTest::newRow("Bluetooth") << int(PrinterConnectionType::BLE) << "66:22:B3:01:9F:10" << QVariant()
                                   << "BLE"
                                   << "IP: 66:22:B3:01:9F:10 : 9100";
    }

    void rawTestSlipOfServicePrintersGoesThroughTheService() {
        QFETCH(int, type);
        QFETCH(QString, address);
        QFETCH(QVariant, savedPort);
        QFETCH(QString, connection);
        QFETCH(QString, ipLine);
        // With no port in the row the setting stays absent, which is not the same as saving 0.
        if (savedPort.isValid())
            AppStorage::box().setValue("thermal_printer_port", savedPort.toInt());
        ThermalPrinterDevice printer;
        printer.address = address;
        printer.connectionType = static_cast<PrinterConnectionType>(type);
        awaitTask(ThermalInvoicePrinter::printRawTestSlip(printer));
        QCOMPARE(m_service->prints.size(), 1);
        QCOMPARE(m_service->prints.first().device, printer);
        // The slip is sent as ordinary data, and to the very device that was passed in.
        QVERIFY(!m_service->prints.first().longData);
        verifySlip(m_service->prints.first().bytes, expectedSlip(connection, ipLine));
        QCOMPARE(lastNotice(), QStringLiteral("Test slip printed successfully!"));
        QVERIFY(m_printer->connections().isEmpty());
    }

    void rawTestSlipServiceFailureIsShown() {
        // Makes the fake service fail its next print with this text, which must reach the notice
        // unchanged.
        m_service->printError = QStringLiteral("printer is offline");
        ThermalPrinterDevice printer;
        printer.address = QStringLiteral("Counter_TM20");
        printer.connectionType = PrinterConnectionType::USB;
        awaitTask(ThermalInvoicePrinter::printRawTestSlip(printer));
        QCOMPARE(lastNotice(),
                 QStringLiteral("Could not print invoice: Test slip failed: printer is offline"));
        // One failure gives one notice, with no success message beside it.
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
    }

    // Every page of the thermal route is the paper's 80 x 400 mm, not that rounded to whole points,
    // so it renders no dot wider than the paper's 639.4 at the printer's resolution.
    void thermalHtmlReceiptPagesAreExactly80By400_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::newRow("a short receipt") << 1 << 1;
        // Sixty paragraphs do not fit on 400 mm, so this row also checks the size of a page that
        // the overflow created.
        QTest::newRow("one longer than a page") << 60 << 2;
    }

    void thermalHtmlReceiptPagesAreExactly80By400() {
        QFETCH(int, lines);
        QFETCH(int, pages);
        QString fragment;
        // Numbered lines let the text check below tell the first from the last.
        for (int i = 1; i <= lines; ++i)
            fragment += QStringLiteral("<p>Order 4711 line %1 Latte</p>").arg(i);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("receipt.pdf"));
        const QByteArray pdf = HtmlPdfConverter::convert(ServerInvoicePrinter::receiptHtmlPage(fragment),
                                                         HtmlPdfConverter::thermalFormat());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        file.close();
        // With a page range pdfinfo prints a size line for each page in it, not one for the whole
        // document.
        const QString info =
            runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                QStringLiteral("-l"), QString::number(pages), path});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
                 qPrintable(info));
        const QRegularExpression sizeLine(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"));
        int sized = 0;
        // Each size is turned from points into millimetres: 226.772 * 25.4 / 72 is 80.000, while a
        // rounded 227 gives 80.08 and misses the 0.01 limit.
        for (auto match = sizeLine.globalMatch(info); match.hasNext(); ++sized) {
            const auto page = match.next();
            const double widthMm = page.captured(1).toDouble() * 25.4 / 72;
            const double heightMm = page.captured(2).toDouble() * 25.4 / 72;
            QVERIFY2(std::abs(widthMm - 80) < 0.01 && std::abs(heightMm - 400) < 0.01, qPrintable(info));
        }
        // Without this count the loop would pass when no size line matched at all.
        QCOMPARE(sized, pages);
        // The renderer the thermal route rasterises with.
        PdfPageRenderer renderer;
        // An empty string from open means success; otherwise it holds the error text, which the
        // failed comparison prints.
        QCOMPARE(renderer.open(pdf), QString());
        // At 203 dots per inch 80 mm is 639.4 dots, cut to 639. A page rounded to 227 points would
        // come to 640.
        QCOMPARE(renderer.renderPage(0, ThermalInvoicePrinter::renderDpi).width(), 639);
        // The dash makes pdftotext write to standard output, the only stream runTool returns.
        const QString text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY(text.contains(QStringLiteral("Order 4711 line 1 Latte")));
        // The last line must be there too, so nothing was lost at the page break.
        QVERIFY(text.contains(QStringLiteral("Order 4711 line %1 Latte").arg(lines)));
    }

    void receiptPageWrapsTheFragmentExactly() {
        const QString page = ServerInvoicePrinter::receiptHtmlPage(QStringLiteral("<b>x</b>"));
        // The fixed offset pins the length of everything before the fragment, so a change of
        // length in the head or its styles fails here.
        QCOMPARE(page.indexOf(QStringLiteral("<b>x</b>")), 1064);
        QVERIFY(page.endsWith(QStringLiteral("<b>x</b>\n</body>\n</html>\n")));
        QVERIFY(
            page.startsWith(QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n  <meta charset=\"utf-8\">\n")));
    }

    void serverPdfThatWillNotOpenFallsBackToTheFragment() {
        chooseLoopbackPrinter();
        FakeReceiptCalls calls;
        // The mark at offset 4 lets these bytes through as a PDF with junk before it, so the
        // failure comes from opening the document.
        calls.pdf = QByteArray("junk%PDF-1.7 ").append(80, 'z');
        calls.fragment = QStringLiteral("<p>Fallback receipt</p>");
        awaitTask(ThermalInvoicePrinter::printPdf(QStringLiteral("A7"), &calls));
        // The order matters: the PDF is asked for first, and the HTML only after it has proved
        // unusable.
        QCOMPARE(calls.calls, (QStringList{"pdf A7", "html A7"}));
        QTRY_COMPARE(m_printer->closedCount(), 1);
        QVERIFY(EscPosDecoder::outline(EscPosDecoder::decode(m_printer->connections().first().bytes))
                    .startsWith("ICB"));
        // The fallback worked, so the user must not be told about the broken PDF.
        QCOMPARE(lastNotice(), QString());
    }

    // No printer is saved here, since init has cleared the storage and chooseLoopbackPrinter is
    // not called.
    void thermalFlowsWithoutAPrinterSaySo() {
        FakeReceiptCalls calls;
        awaitTask(ThermalInvoicePrinter::printPdf(QStringLiteral("A7"), &calls));
        QCOMPARE(
            lastNotice(),
            QStringLiteral(
                "Could not print invoice: No thermal printer connected. Open settings to scan & connect."));
        // The printer is looked up before the receipt is fetched, so the server is not asked for
        // something that cannot be printed.
        QVERIFY(calls.calls.isEmpty());
    }

    void htmlFlowFailures_data() {
        QTest::addColumn<QVariant>("fragment");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no fragment") << QVariant() << ""
                                     << "Could not print invoice: Empty HTML content received from server";
        // QVariant("") is valid and QVariant() is not, so this row sets an empty fragment where
        // the row above leaves it unset. Both must give the same notice.
        QTest::newRow("empty fragment") << QVariant("") << ""
                                        << "Could not print invoice: Empty HTML content received from server";
        // A refusal by the server keeps its own text and is not reported as empty content.
        QTest::newRow("refused") << QVariant() << "Failed to print (500): down"
                                 << "Could not print invoice: Failed to print (500): down";
    }

    void htmlFlowFailures() {
        QFETCH(QVariant, fragment);
        QFETCH(QString, refusal);
        QFETCH(QString, notice);
        chooseLoopbackPrinter();
        FakeReceiptCalls calls;
        // Leaving a field of the fake untouched is a case of its own, so only what the row really
        // gives is set.
        if (fragment.isValid())
            calls.fragment = fragment.toString();
        if (!refusal.isEmpty())
            calls.refusal = refusal;
        awaitTask(ThermalInvoicePrinter::printHtml(QStringLiteral("A7"), &calls));
        QCOMPARE(lastNotice(), notice);
        // A working printer is saved, so the missing connection shows that the flow stopped at the
        // content.
        QVERIFY(m_printer->connections().isEmpty());
    }
};

// QPdfWriter needs a GUI application object, which this macro creates.
QTEST_MAIN(TestThermalInvoicePrinter)
#include "test_thermal_invoice_printer.moc"
