/*
 * Runs the network half of ThermalPrinterPlatform against a loopback listener, and against a
 * socket that never connects. The loopback tests look at both ends: the awaited task tells when
 * sending finished, while LoopbackPrinter records the bytes and the opening and closing times it
 * saw. Pacing is measured in real time; the failure tests put a VirtualClock in place, so limits
 * of seconds pass at once. The socket factory and the timing are static settings of the platform
 * class, which is why cleanup puts both back.
 */
#include "core/platform/thermal_printer/thermal_printer_platform.h"
#include "support/await_task.h"
#include "support/loopback_printer.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <stdexcept>

using testing_support::awaitTask;

namespace {

// A socket whose connection attempt never completes: a host that does not answer.
class SilentHostSocket : public QTcpSocket {
public:
    // Only the state changes and no request goes out, so neither a connection nor an error follows
    // and just a time limit can end the wait.
    void connectToHost(const QString &, quint16, OpenMode, NetworkLayerProtocol) override {
        setSocketState(QAbstractSocket::ConnectingState);
    }
};

QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, '\0');
    // The values run 3, 10, 17 and wrap at 256, so neighbouring bytes differ and a shifted or
    // altered byte shows in the comparison.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// Gives the message of the exception the task ends with, or an empty string when it ends normally.
QString errorOf(QCoro::Task<void> task) {
    try {
        awaitTask(std::move(task));
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

} // namespace

class TestThermalPrinterPlatform : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, failed ones too. A factory left in place would still
    // hold a reference to a local variable of the finished test.
    void cleanup() {
        ThermalPrinterPlatform::setSocketFactory({});
        ThermalPrinterPlatform::setNetworkTiming({});
    }

    void sendArrivesWholeOnOneConnectionTheClientCloses_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        // With chunks of 2048 bytes, 2049 leaves one byte for a second chunk and 6145 leaves one
        // for a fourth.
        QTest::newRow("one chunk and a byte") << 2049;
        QTest::newRow("three chunks and a byte") << 6145;
    }

    void sendArrivesWholeOnOneConnectionTheClientCloses() {
        QFETCH(int, size);
        LoopbackPrinter printer;
        const QByteArray bytes = pattern(size);
        awaitTask(
            ThermalPrinterPlatform::sendToNetworkPrinter(QStringLiteral("127.0.0.1"), printer.port(), bytes));
        // The task can end before the listener has handled the close, so the count is polled.
        QTRY_COMPARE(printer.closedCount(), 1);
        QCOMPARE(printer.connections().size(), 1);
        QCOMPARE(printer.connections().first().bytes, bytes);
    }

    void sendIsPacedPerChunkAndBeforeClosing() {
        LoopbackPrinter printer;
        QElapsedTimer clock;
        clock.start();
        awaitTask(ThermalPrinterPlatform::sendToNetworkPrinter(QStringLiteral("127.0.0.1"), printer.port(),
                                                               pattern(6145)));
        // Four chunks of 12 ms and 150 ms before closing.
        QVERIFY2(clock.elapsed() >= 198, qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE(printer.closedCount(), 1);
        const auto &connection = printer.connections().first();
        // The printer's own time stamps get 8 ms of slack below the 198 ms measured by the sender.
        QVERIFY(connection.closedMs - connection.openedMs >= 190);
    }

    void refusedPortFailsAtOnce() {
        QTcpServer placeholder;
        placeholder.listen(QHostAddress::LocalHost, 0);
        const int port = placeholder.serverPort();
        // Closing the listener frees a port the system has just handed out, so a connection to it
        // is refused.
        placeholder.close();
        VirtualClock clock;
        const QString sendError =
            errorOf(ThermalPrinterPlatform::sendToNetworkPrinter(QStringLiteral("127.0.0.1"), port, "x"));
        QVERIFY2(sendError.contains(QStringLiteral("refused")), qPrintable(sendError));
        // Virtual time has not moved, so the refusal was reported without waiting for a limit.
        QCOMPARE(clock.nowMs(), 0);
        QString testError;
        try {
            awaitTask(
                ThermalPrinterPlatform::testNetworkPrinterConnection(QStringLiteral("127.0.0.1"), port));
        } catch (const std::exception &error) {
            testError = QString::fromUtf8(error.what());
        }
        QVERIFY2(testError.contains(QStringLiteral("refused")), qPrintable(testError));
        QCOMPARE(clock.nowMs(), 0);
    }

    void silentHostFailsAfterItsLimitAndLeavesNoConnection_data() {
        QTest::addColumn<bool>("connectionTest");
        QTest::addColumn<int>("limitMs");
        QTest::newRow("send") << false << 5000;
        QTest::newRow("connection test") << true << 4000;
    }

    void silentHostFailsAfterItsLimitAndLeavesNoConnection() {
        QFETCH(bool, connectionTest);
        QFETCH(int, limitMs);
        VirtualClock clock;
        // QPointer turns null when the socket is destroyed, which lets the last check see that the
        // connection object is gone.
        QPointer<QTcpSocket> socket;
        ThermalPrinterPlatform::setSocketFactory([&socket] {
            auto *created = new SilentHostSocket;
            socket = created;
            return created;
        });
        // No value means still running, an empty string means success, and text is the failure.
        std::optional<QString> error;
        // The lambda needs a name that outlives the task: the coroutine reads its captures through
        // the lambda object after it has been suspended.
        auto run = [&]() -> QCoro::Task<void> {
            try {
                if (connectionTest)
                    co_await ThermalPrinterPlatform::testNetworkPrinterConnection(QStringLiteral("127.0.0.1"),
                                                                                  9100);
                else
                    co_await ThermalPrinterPlatform::sendToNetworkPrinter(QStringLiteral("127.0.0.1"), 9100,
                                                                          "x");
                error = QString();
            } catch (const std::exception &caught) {
                error = QString::fromUtf8(caught.what());
            }
        };
        auto task = run();
        // For the send row this stops at 4999 ms, where nothing may have ended yet; the next
        // millisecond reaches 5000 and must end it.
        clock.advance(std::chrono::milliseconds(limitMs - 1));
        QVERIFY(!error.has_value());
        clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(error, std::optional<QString>(QStringLiteral("Connection timed out")));
        QTRY_VERIFY(socket.isNull());
    }
};

QTEST_GUILESS_MAIN(TestThermalPrinterPlatform)
#include "test_thermal_printer_platform.moc"
