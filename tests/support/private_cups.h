#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A print spooler of the test's own: the system's CUPS daemon run in the foreground on a folder of
// its own, listening only on a socket in that folder, with raw queues that print to nothing. It stops
// with this object. Clients reach it once CUPS_SERVER names `socketPath()`.
class PrivateCups {
public:
    explicit PrivateCups(const QStringList &queues);
    ~PrivateCups();
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    // Empty once the daemon runs, else why it does not (not installed, could not start).
    QString failure() const { return m_failure; }
    QString socketPath() const;
    // The daemon answers on its socket.
    bool isAccepting() const;
    // What the daemon wrote to its log and its error output.
    QString log();

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_failure;
};
