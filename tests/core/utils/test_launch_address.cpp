/*
 * Feeds whole argument lists, program name first, to the address search and compares the result as
 * text; an empty text stands for no address found.
 */
#include "core/utils/launch_address.h"

#include <QtTest>

class TestLaunchAddress : public QObject {
    Q_OBJECT

private slots:
    void takesTheFirstAbsoluteAddress_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("address");
        QTest::newRow("none") << QStringList{"valdrin-pos"} << "";
        QTest::newRow("address") << QStringList{"valdrin-pos", "https://pos.example/app?token=t&slug=s"}
                                 << "https://pos.example/app?token=t&slug=s";
        // A custom scheme counts as much as https, and the option before it is passed over instead
        // of ending the search.
        QTest::newRow("options skipped")
            << QStringList{"valdrin-pos", "--verbose", "valdrin://open#/?sso_token=x"}
            << "valdrin://open#/?sso_token=x";
        QTest::newRow("plain words are no address") << QStringList{"valdrin-pos", "notes.txt", "hello"} << "";
        // The drive letter and its colon could be read as a one-letter URL scheme, so having a
        // scheme is not enough.
        QTest::newRow("windows path is no address") << QStringList{"valdrin-pos", "C:\\pos\\x"} << "";
        QTest::newRow("first one wins")
            << QStringList{"valdrin-pos", "https://a.example/?x=1", "https://b.example/"}
            << "https://a.example/?x=1";
    }

    void takesTheFirstAbsoluteAddress() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, address);
        QCOMPARE(LaunchAddress::fromArguments(arguments).toString(), address);
    }
};

QTEST_APPLESS_MAIN(TestLaunchAddress)
#include "test_launch_address.moc"
