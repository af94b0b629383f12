/*
 * Replays pending offline orders in a second process, which a test can kill midway. The parent
 * starts its own executable with a marker argument and a timeout; the child's main recognises the
 * marker, syncs against the database and reports through its exit status. The parent then kills
 * the child or waits for it in an event loop.
 */
#include "support/offline_replay_child.h"

#include "core/database/database_helper.h"
#include "core/platform/secure/token_vault.h"
#include "core/services/api/api_client.h"
#include "features/order/repository/order_repository_impl.h"
#include "support/await_task.h"
#include "support/memory_token_vault.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstring>

namespace testing_support {

namespace {

// Enough runs for any queue the tests make; a run that places nothing stops the child anyway.
constexpr int maximumRuns = 1000;

} // namespace

bool isOfflineReplayChild(int argc, char **argv) {
    return argc >= 2 && std::strcmp(argv[1], offlineReplayChildArgument) == 0;
}

int runOfflineReplayChild(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // A missing or non-numeric timeout becomes 0, which leaves the client's default in place.
    const int timeoutMs = arguments.size() > 2 ? arguments[2].toInt() : 0;
    // This vault starts empty in the new process, so handles sealed by the parent do not open
    // here.
    installMemoryTokenVault();
    if (timeoutMs > 0)
        ApiClient::setDefaultTimeout(std::chrono::milliseconds(timeoutMs));
    OrderRepositoryImpl repository(DatabaseHelper::instance());
    // The replay pause completes at once, so it adds no waiting.
    repository.setReplayPause([](int) -> QCoro::Task<void> { co_return; });
    std::size_t waiting = awaitTask(DatabaseHelper::instance().getPendingOfflineOrders()).size();
    // The pending orders are counted again after each run; any left after the last run give exit
    // status 1.
    for (int run = 0; run < maximumRuns && waiting > 0; ++run) {
        awaitTask(repository.syncOfflineOrders());
        waiting = awaitTask(DatabaseHelper::instance().getPendingOfflineOrders()).size();
    }
    return waiting == 0 ? 0 : 1;
}

OfflineReplayChild::OfflineReplayChild(std::chrono::milliseconds timeout)
    : m_timeout(timeout) {}

OfflineReplayChild::~OfflineReplayChild() {
    // The child is reaped here, so none outlives its owner when a test ends early.
    if (isRunning()) {
        kill();
        m_process->waitForFinished();
    }
}

void OfflineReplayChild::start() {
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(QCoreApplication::applicationFilePath());
    m_process->setArguments(
        {QString::fromLatin1(offlineReplayChildArgument), QString::number(m_timeout.count())});
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start();
    if (!m_process->waitForStarted())
        qFatal("the offline replay child did not start");
}

void OfflineReplayChild::kill() {
    if (isRunning())
        m_process->kill();
}

bool OfflineReplayChild::isRunning() const {
    return m_process && m_process->state() != QProcess::NotRunning;
}

// Needs an earlier start(), because the exit status is read from the process object. A killed
// child counts as a crash exit and gives false, even if it had placed every order.
bool OfflineReplayChild::waitUntilEnded() {
    if (isRunning()) {
        QEventLoop loop;
        QObject::connect(m_process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
        if (isRunning())
            loop.exec();
    }
    return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

} // namespace testing_support
