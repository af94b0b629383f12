/*
 * Passes USB and Bluetooth work to the current ThermalPrinterService and talks to LAN printers
 * itself over TCP. A LAN job opens a socket, sends the bytes in paced pieces and closes it; the
 * connection test does the same without sending. Signals are turned into waits, and after each
 * wake the socket's state decides between success and an error. The timing and the socket factory
 * are shared by all LAN calls.
 */
#include "core/platform/thermal_printer/thermal_printer_platform.h"

#include "core/platform/platform_log.h"
#include "kit/signal_wait.h"

#include <QTcpSocket>

#include <memory>
#include <stdexcept>

namespace {

ThermalPrinterPlatform::NetworkTiming timing;
std::function<QTcpSocket *()> socketFactory;

// abort drops whatever is still open when a step raises. deleteLater is used because the handle
// may be released while the socket is still delivering the signal that resumed the coroutine.
struct SocketDeleter {
    void operator()(QTcpSocket *socket) const {
        socket->abort();
        socket->deleteLater();
    }
};
using SocketHandle = std::unique_ptr<QTcpSocket, SocketDeleter>;

SocketHandle newSocket() {
    return SocketHandle(socketFactory ? socketFactory() : new QTcpSocket);
}

std::runtime_error socketError(const QTcpSocket &socket) {
    return std::runtime_error(socket.errorString().toStdString());
}

// Both signals settle the same wait, so waking does not prove success. No wake within the limit is
// a timeout; a wake without ConnectedState raises the socket's own error.
QCoro::Task<void> openConnection(QTcpSocket &socket, QString ip, int port, std::chrono::milliseconds limit) {
    kit::SignalWait wait;
    QObject::connect(&socket, &QTcpSocket::connected, &wait, &kit::SignalWait::settle);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &wait, &kit::SignalWait::settle);
    socket.connectToHost(ip, static_cast<quint16>(port));
    if (socket.state() != QAbstractSocket::ConnectedState && !co_await wait.wait(limit))
        throw std::runtime_error("Connection timed out");
    if (socket.state() != QAbstractSocket::ConnectedState)
        throw socketError(socket);
}

QCoro::Task<void> flush(QTcpSocket &socket) {
    // bytesWritten may report only part of the data, so the loop waits again, with a fresh wait
    // each round, until the buffer is empty.
    while (socket.bytesToWrite() > 0) {
        kit::SignalWait wait;
        QObject::connect(&socket, &QTcpSocket::bytesWritten, &wait, &kit::SignalWait::settle);
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &wait, &kit::SignalWait::settle);
        // Losing the connection also has to wake the loop, so that the state check below can
        // raise.
        QObject::connect(&socket, &QTcpSocket::disconnected, &wait, &kit::SignalWait::settle);
        co_await wait.wait(std::chrono::milliseconds(-1));
        if (socket.state() != QAbstractSocket::ConnectedState)
            throw socketError(socket);
    }
}

QCoro::Task<void> closeConnection(QTcpSocket &socket) {
    kit::SignalWait wait;
    QObject::connect(&socket, &QTcpSocket::disconnected, &wait, &kit::SignalWait::settle);
    socket.disconnectFromHost();
    // With nothing left to send the socket can close at once, and then there is nothing to wait
    // for. A close that takes too long is not an error; SocketDeleter aborts it.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        co_await wait.wait(timing.connectTimeout);
}

} // namespace

ThermalPrinterPlatform &ThermalPrinterPlatform::instance() {
    static ThermalPrinterPlatform platform;
    return platform;
}

QCoro::Task<void> ThermalPrinterPlatform::getPrinters(QList<PrinterConnectionType> types) {
    co_await ThermalPrinterService::current().getPrinters(std::move(types));
}

ThermalPrinterService &ThermalPrinterPlatform::devicesStream() {
    return ThermalPrinterService::current();
}

QCoro::Task<bool> ThermalPrinterPlatform::connect(ThermalPrinterDevice device) {
    co_return co_await ThermalPrinterService::current().connect(std::move(device));
}

QCoro::Task<void> ThermalPrinterPlatform::disconnect(ThermalPrinterDevice device) {
    co_await ThermalPrinterService::current().disconnect(std::move(device));
}

void ThermalPrinterPlatform::stopScan() {
    ThermalPrinterService::current().stopScan();
}

QCoro::Task<bool> ThermalPrinterPlatform::printData(ThermalPrinterDevice device, QByteArray bytes,
                                                    bool longData) {
    co_await ThermalPrinterService::current().printData(std::move(device), std::move(bytes), longData);
    co_return true;
}

QCoro::Task<void> ThermalPrinterPlatform::sendToNetworkPrinter(QString ip, int port, QByteArray bytes) {
    qCDebug(lcPlatform).noquote() << "ThermalPrinterPlatform: Connecting to LAN printer at " + ip + ":" +
                                         QString::number(port) + "...";
    // Copied so that setNetworkTiming during a job does not change its connection limit or pauses
    // halfway.
    const NetworkTiming pacing = timing;
    SocketHandle socket = newSocket();
    co_await openConnection(*socket, ip, port, pacing.connectTimeout);
    // With 2048-byte pieces, 5000 bytes go out as 2048, 2048 and 904, each flushed and followed by
    // the 12 ms default pause. Empty data still opens and closes a connection.
    for (qsizetype offset = 0; offset < bytes.size(); offset += chunkSize) {
        if (socket->write(bytes.mid(offset, chunkSize)) < 0)
            throw socketError(*socket);
        co_await flush(*socket);
        co_await kit::Scheduler::current().sleep(pacing.chunkPause);
    }
    co_await kit::Scheduler::current().sleep(pacing.closingPause);
    co_await closeConnection(*socket);
}

QCoro::Task<bool> ThermalPrinterPlatform::testNetworkPrinterConnection(QString ip, int port) {
    SocketHandle socket = newSocket();
    co_await openConnection(*socket, ip, port, timing.testTimeout);
    co_await closeConnection(*socket);
    co_return true;
}

ThermalPrinterPlatform::NetworkTiming ThermalPrinterPlatform::networkTiming() {
    return timing;
}

void ThermalPrinterPlatform::setNetworkTiming(NetworkTiming value) {
    timing = value;
}

void ThermalPrinterPlatform::setSocketFactory(std::function<QTcpSocket *()> factory) {
    socketFactory = std::move(factory);
}
