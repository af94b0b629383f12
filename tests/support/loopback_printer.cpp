/*
 * Listens on a free local port and keeps one record per accepted connection, with times in
 * milliseconds since construction. Everything runs from socket signals, so the event loop must
 * turn for records to fill.
 */
#include "support/loopback_printer.h"

#include <QTcpSocket>

LoopbackPrinter::LoopbackPrinter(QObject *parent)
    : QObject(parent) {
    m_clock.start();
    // Port 0 lets the system pick a free one, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // The handlers keep an index, not a reference, because a later append may move the
            // list's elements.
            const auto index = m_connections.size();
            m_connections.append({QByteArray(), m_clock.elapsed(), -1, false});
            connect(socket, &QTcpSocket::readyRead, this,
                    [this, socket, index] { m_connections[index].bytes += socket->readAll(); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket, index] {
                // Takes bytes that arrived together with the close.
                m_connections[index].bytes += socket->readAll();
                m_connections[index].closedMs = m_clock.elapsed();
                m_connections[index].closedByClient = true;
                socket->deleteLater();
            });
        }
    });
}

int LoopbackPrinter::closedCount() const {
    return static_cast<int>(std::count_if(m_connections.cbegin(), m_connections.cend(),
                                          [](const Connection &c) { return c.closedByClient; }));
}
