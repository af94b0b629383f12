/*
 * Checks how platform modules are opened by name: a good one gives its root object, which is then
 * cast to the interface expected of it, and a failure gives null plus one logged warning. Results
 * are remembered per name, for failures as well as successes, so the tests open the same name
 * twice. The damaged module is a file that the test writes beside its own program and takes away
 * again.
 */
#include "core/platform/media/media_module.h"
#include "core/platform/modules/platform_modules.h"
#include "core/platform/pdf/pdf_reader_module.h"
#include "core/platform/secure/key_store_module.h"
#include "core/platform/thermal_printer/bluetooth_module.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

// The heavy adapters are opened from the build's module folder on first use; a module that is missing,
// damaged or of another kind gives nothing, with one warning, and the program goes on.
class TestPlatformModules : public QObject {
    Q_OBJECT

private slots:
    void eachModuleOpensAsItsInterfaceOnce_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("media") << "valdrin_media";
        QTest::newRow("bluetooth") << "valdrin_bluetooth";
        QTest::newRow("pdf reader") << "valdrin_pdf_reader";
        QTest::newRow("key store") << "valdrin_key_store";
    }

    void eachModuleOpensAsItsInterfaceOnce() {
        QFETCH(QString, name);
        // Must outlive both calls below, which are given a pointer into its bytes.
        const QByteArray file = name.toLatin1();
        QObject *root = PlatformModules::open(file.constData());
        QVERIFY(root);
        // The same pointer shows that the second call reuses the root object.
        QCOMPARE(PlatformModules::open(file.constData()), root);
        // A new row needs its own branch here, since a name not listed falls through to the key
        // store cast.
        const bool asItsInterface =
            name == "valdrin_media"        ? qobject_cast<MediaModule *>(root) != nullptr
            : name == "valdrin_bluetooth"  ? qobject_cast<BluetoothModule *>(root) != nullptr
            : name == "valdrin_pdf_reader" ? qobject_cast<PdfReaderModule *>(root) != nullptr
                                           : qobject_cast<KeyStoreModule *>(root) != nullptr;
        QVERIFY(asItsInterface);
    }

    void aModuleOfAnotherKindIsNotTakenForTheOneAskedFor() {
        // Proves that the module itself opens, so the null below comes from the wrong interface
        // and not from a missing file.
        QVERIFY(PlatformModules::open("valdrin_media"));
        QCOMPARE(PlatformModules::find<PdfReaderModule>("valdrin_media"), nullptr);
    }

    void aMissingModuleIsReportedOnceAndGivesNothing() {
        // Capturing starts before the first call, the only one that logs.
        testing_support::LogCapture log;
        QCOMPARE(PlatformModules::open("valdrin_absent"), nullptr);
        QCOMPARE(PlatformModules::open("valdrin_absent"), nullptr);
        const QStringList warnings = log.lines().filter(QStringLiteral("valdrin_absent"));
        // Also guards the first() below, as a failed comparison leaves the test here.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("is missing from")), qPrintable(warnings.first()));
    }

    // The folder beside the program comes first, as on an installed till.
    void aDamagedModuleBesideTheProgramIsReportedAndGivesNothing() {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/modules");
        QVERIFY(QDir().mkpath(folder));
        QFile damaged(folder + QStringLiteral("/valdrin_damaged.so"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a module");
        damaged.close();
        testing_support::LogCapture log;
        QObject *root = PlatformModules::open("valdrin_damaged");
        // The file and folder go before any result is checked, because a failed check returns at
        // once and would leave them for the next run. The folder is removed only if it is empty.
        damaged.remove();
        QDir().rmdir(folder);
        QCOMPARE(root, nullptr);
        const QStringList warnings = log.lines().filter(QStringLiteral("could not be loaded"));
        // The filter looks for the message and not the name, so a load warning about another
        // module would be counted too.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("valdrin_damaged.so")),
                 qPrintable(warnings.first()));
    }
};

QTEST_GUILESS_MAIN(TestPlatformModules)
#include "test_platform_modules.moc"
