#pragma once

#include <QProcess>
#include <QString>

#include <chrono>
#include <memory>

namespace testing_support {

// A test or benchmark program that is started with this argument first replays the offline orders
// of the database it shares with its parent, and nothing else: see OfflineReplayChild.
inline constexpr const char *offlineReplayChildArgument = "--offline-replay-child";

bool isOfflineReplayChild(int argc, char **argv);
// The child's own main: replays until no order is pending (or the parent kills it); 0 when done.
int runOfflineReplayChild(int argc, char **argv);

// This same program run as a replay child, with the parent's home, database and back-office address.
// The parent's event loop must run meanwhile, for the fake back office to answer.
class OfflineReplayChild {
public:
    explicit OfflineReplayChild(std::chrono::milliseconds timeout);
    ~OfflineReplayChild();
    OfflineReplayChild(const OfflineReplayChild &) = delete;
    OfflineReplayChild &operator=(const OfflineReplayChild &) = delete;

    void start();
    // SIGKILL: the child gets no chance to finish anything it was doing.
    void kill();
    bool isRunning() const;
    // Runs the event loop until the child has ended; true when it ended on its own with status 0.
    bool waitUntilEnded();

private:
    std::chrono::milliseconds m_timeout;
    std::unique_ptr<QProcess> m_process;
};

} // namespace testing_support
