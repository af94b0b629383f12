#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTcpServer>

// A network receipt printer on 127.0.0.1: records every connection's bytes, when it opened and
// when the client closed it.
class LoopbackPrinter : public QObject {
    Q_OBJECT
public:
    struct Connection {
        QByteArray bytes;
        qint64 openedMs = -1;
        qint64 closedMs = -1;
        bool closedByClient = false;
    };

    explicit LoopbackPrinter(QObject *parent = nullptr);
    int port() const { return m_server.serverPort(); }
    const QList<Connection> &connections() const { return m_connections; }
    // Connections the client has closed.
    int closedCount() const;

private:
    QTcpServer m_server;
    QElapsedTimer m_clock;
    QList<Connection> m_connections;
};
