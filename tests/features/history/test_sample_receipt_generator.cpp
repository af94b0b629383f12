#include "core/localization/app_translations.h"
#include "core/platform/app_settings.h"
#include "core/platform/storage/app_storage.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/widgets/thermal_printer_settings_dialog_state.h"
#include "features/history/utils/sample_receipt_generator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/await_task.h"
#include "support/esc_pos_decoder.h"
#include "support/fake_thermal_printer_service.h"
#include "support/loopback_printer.h"
#include "support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using testing_support::awaitTask;

// The printer test page: the sample order under the store's header or the built-in one, laid out
// by the real receipt generator and printed through the real raster path to a loopback printer.
class TestSampleReceiptGenerator : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Both are made anew in init and dropped in cleanup, so the connections counted in one test
    // cannot include those of another.
    std::unique_ptr<FakeThermalPrinterService> m_service;
    std::unique_ptr<LoopbackPrinter> m_printer;

    QString pdfText(const QByteArray &pdf) {
        const QString path = m_dir.filePath(QStringLiteral("sample.pdf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
            qFatal("cannot write %s", qPrintable(path));
        // Closing flushes the bytes; the tool started next is a separate process and would
        // otherwise see an incomplete file.
        file.close();
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            qFatal("pdftotext failed");
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The generator is a local object, so its task is awaited to the end before the function
    // returns and destroys it.
    QByteArray samplePdf() {
        SampleReceiptGenerator generator;
        return awaitTask(generator.sampleReceiptPdf());
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Storage can hold values from an earlier test, so it is cleared and the stored header is set
    // to empty text, which makes the default header the starting point. Installing the English
    // labels for KWD fixes the language of the receipt.
    void init() {
        testing_support::resetKit();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        AppStorage::box().clearExcept();
        awaitTask(SharedPref::setReportHeadData(QString()));
        m_service = std::make_unique<FakeThermalPrinterService>();
        m_printer = std::make_unique<LoopbackPrinter>();
    }

    void cleanup() {
        testing_support::resetKit();
        qunsetenv("VALDRIN_DEFAULT_STORE_NAME");
        m_printer.reset();
        m_service.reset();
    }

    void theSampleOrderIsTwoDrinks() {
        // A fixed UTC moment is passed in, which lets createdAt be compared exactly, down to the
        // milliseconds and the closing Z.
        const QDateTime at(QDate(2026, 3, 1), QTime(10, 15, 0), Qt::UTC);
        const OrderHistoryItem order = SampleReceiptGenerator::sampleOrder(at);
        QCOMPARE(order.id, 26031);
        QCOMPARE(order.uniqueId, QStringLiteral("26031"));
        QCOMPARE(order.total, 3.25);
        QCOMPARE(order.paymentType, QStringLiteral("Online"));
        QCOMPARE(order.createdAt, QStringLiteral("2026-03-01T10:15:00.000Z"));
        QVERIFY(order.splitPayments.isEmpty());
        QCOMPARE(order.deliveryAddress, AppSettings::sampleDeliveryAddress());
        const QList<OrderDetailsItemModel> lines = SampleReceiptGenerator::sampleLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].productName, QStringLiteral("Iced Rose Lemonade"));
        QCOMPARE(lines[1].productName, QStringLiteral("Iced Rose Latte"));
        // The order's total must be the sum of its lines, 3.25, so the printed page adds up.
        QCOMPARE(lines[0].total + lines[1].total, order.total);
        QCOMPARE(lines[0].image, QString());
    }

    // Empty text, valid JSON that is not an object, and text that is not JSON must all lead to the
    // default header. None of them may raise a notice for the user.
    void withoutAStoredHeaderTheDefaultOneIsPrinted_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("nothing stored") << "";
        QTest::newRow("a JSON list") << R"([{"name":"Not a header"}])";
        QTest::newRow("not JSON") << "{name";
    }

    void withoutAStoredHeaderTheDefaultOneIsPrinted() {
        QFETCH(QString, stored);
        awaitTask(SharedPref::setReportHeadData(stored));
        // The name is set before the PDF is made and differs from the built-in one, so finding it
        // shows that the default header takes its name from this setting.
        qputenv("VALDRIN_DEFAULT_STORE_NAME", "Rose Garden Test Cafe");
        const QString text = pdfText(samplePdf());
        for (const QString &expected :
             {QStringLiteral("Rose Garden Test Cafe"), QStringLiteral("Thank you for visiting"),
              QStringLiteral("3.250"), QStringLiteral("Iced Rose Lemonade"),
              QStringLiteral("Iced Rose Latte"), AppSettings::defaultStorePhone()})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
        QVERIFY(!text.contains(QStringLiteral("Not a header")));
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    // The stored name and closing words must take the place of the default ones, not stand beside
    // them, so the test also checks that the default texts are gone.
    void aStoredHeaderReplacesTheDefault() {
        awaitTask(SharedPref::setReportHeadData(
            QStringLiteral(R"({"name":"Harbour Roastery","thankyou":"See you again","mobile":"96550001"})")));
        const QString text = pdfText(samplePdf());
        QVERIFY2(text.contains(QStringLiteral("Harbour Roastery")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("See you again")));
        QVERIFY(!text.contains(QStringLiteral("Thank you for visiting")));
        QVERIFY(!text.contains(AppSettings::defaultStoreName()));
    }

    // The dialog's test page, as the program wires it: the generator found through its interface.
    void theTestPageIsSentAsRasterBands() {
        auto &registry = kit::Registry::instance();
        registry.put(new SampleReceiptGenerator, true);
        // The interface is bound to the generator registered one line above; the dialog state is
        // made only after both steps, so that it can find the source when it prints.
        registry.implement<SampleReceiptSource, SampleReceiptGenerator>();
        // The loopback printer supplies its own port, so it has to be stored before the test page
        // is sent, or the job would go elsewhere.
        AppStorage::box().setValue("thermal_printer_port", m_printer->port());
        ThermalPrinterSettingsDialogState state;
        ThermalPrinterDevice printer;
        printer.address = QStringLiteral("127.0.0.1");
        printer.connectionType = PrinterConnectionType::NETWORK;
        awaitTask(state._printTestPage(printer));
        // Waits until the connection is closed, because bytes read earlier could be only part of
        // the job.
        QTRY_COMPARE(m_printer->closedCount(), 1);
        const auto commands = EscPosDecoder::decode(m_printer->connections().first().bytes);
        const QString outline = EscPosDecoder::outline(commands);
        // The whole job must be I, C, one or more B, then F and X. The number of B entries is left
        // open, while a missing, repeated or misplaced step around them fails.
        QVERIFY2(QRegularExpression(QStringLiteral("^ICB+FX$")).match(outline).hasMatch(),
                 qPrintable(outline));
        const QList<QImage> pages = EscPosDecoder::pages(commands);
        QCOMPARE(pages.size(), 1);
        // A minimum height rules out an empty or cut-off page without tying the test to the exact
        // layout.
        QVERIFY(pages.first().height() > 400);
        QVERIFY(kit::Notices::instance().shown().empty());
        // The busy state must be cleared once printing is done, or the dialog would remain busy
        // after a successful page.
        QVERIFY(!state.busy());
    }
};

QTEST_MAIN(TestSampleReceiptGenerator)
#include "test_sample_receipt_generator.moc"
