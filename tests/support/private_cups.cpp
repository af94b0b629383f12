/*
 * Runs a CUPS daemon confined to a temporary folder. The constructor finds the daemon, writes its
 * three settings files and starts it; the first step that fails leaves its reason in m_failure and
 * ends the set-up. A started daemon may not have opened its socket yet, so callers check failure()
 * first and then poll isAccepting() before printing.
 */
#include "support/private_cups.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// Compares the count of UTF-8 bytes, not characters, so a short write is reported as a failure.
bool write(const QString &path, const QString &text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

PrivateCups::PrivateCups(const QStringList &queues) {
    // The daemon lives in /usr/sbin, which is not on an ordinary user's path.
    const QString daemon = QStandardPaths::findExecutable(
        QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (daemon.isEmpty()) {
        m_failure = QStringLiteral("cupsd is not installed (scripts/install-deps.sh installs cups-daemon)");
        return;
    }
    if (!m_folder.isValid()) {
        m_failure = QStringLiteral("no folder for the spooler: ") + m_folder.errorString();
        return;
    }
    const QDir root(m_folder.path());
    // mkpath makes parents too, so "spool/tmp" also creates the spool folder.
    for (const char *folder : {"spool/tmp", "cache", "state", "log"})
        root.mkpath(QString::fromLatin1(folder));
    // Every file the daemon writes stays in its folder, the printcap too; nothing listens on a port.
    const QString files = QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                         "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/log/error_log\n"
                                         "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                                         "Printcap %1/printcap\nFileDevice Yes\nSandboxing Relaxed\n")
                              .arg(root.path());
    const QString daemonSettings = QStringLiteral("Listen %1\nBrowsing No\nWebInterface No\nLogLevel warn\n"
                                                  "<Location />\nOrder allow,deny\nAllow all\n</Location>\n")
                                       .arg(socketPath());
    QString printers;
    // Each queue becomes one block whose device is /dev/null, so jobs are accepted and their
    // output is discarded. Names go in unescaped and must be valid CUPS queue names. An empty list
    // gives an empty file and a spooler without queues.
    for (const QString &queue : queues)
        printers += QStringLiteral("<Printer %1>\nDeviceURI file:///dev/null\nState Idle\nAccepting Yes\n"
                                   "Shared No\n</Printer>\n")
                        .arg(queue);
    if (!write(root.filePath(QStringLiteral("cups-files.conf")), files) ||
        !write(root.filePath(QStringLiteral("cupsd.conf")), daemonSettings) ||
        !write(root.filePath(QStringLiteral("printers.conf")), printers)) {
        m_failure = QStringLiteral("the spooler's settings could not be written");
        return;
    }
    // Merged so that log() gets the daemon's error output along with its standard output.
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // With -f the daemon stays in the foreground as this process's child; if it detached, m_daemon
    // could neither follow nor stop it.
    m_daemon.start(daemon,
                   {QStringLiteral("-f"), QStringLiteral("-c"), root.filePath(QStringLiteral("cupsd.conf")),
                    QStringLiteral("-s"), root.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_daemon.waitForStarted())
        m_failure = QStringLiteral("cupsd did not start: ") + m_daemon.errorString();
}

PrivateCups::~PrivateCups() {
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    // Gives the daemon ten seconds to end by itself before it is killed. It has to be gone before
    // m_folder is destroyed, since its files and socket live there.
    if (!m_daemon.waitForFinished(10000)) {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
}

QString PrivateCups::socketPath() const {
    return m_folder.filePath(QStringLiteral("cups.sock"));
}

bool PrivateCups::isAccepting() const {
    if (m_daemon.state() != QProcess::Running)
        return false;
    QLocalSocket probe;
    // A fresh connection for each check, waiting up to one second; the probe closes when it goes
    // out of scope.
    probe.connectToServer(socketPath());
    return probe.waitForConnected(1000);
}

QString PrivateCups::log() {
    QFile errors(m_folder.filePath(QStringLiteral("log/error_log")));
    const QString written =
        errors.open(QIODevice::ReadOnly) ? QString::fromUtf8(errors.readAll()) : QString();
    // The log file is read from its start on each call, but the process output is consumed: a
    // second call returns only what has been written since.
    return written + m_daemon.readAll();
}
