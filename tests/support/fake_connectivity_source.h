#pragma once

#include "core/platform/connectivity/connectivity_source.h"

#include <optional>

// A connectivity source the test scripts: what the next checks answer (none makes a check fail),
// whether checks wait for release(), and change events sent at will.
class FakeConnectivitySource : public ConnectivitySource {
    Q_OBJECT
public:
    using ConnectivitySource::ConnectivitySource;

    QCoro::Task<ConnectivityResult> checkConnectivity() override;

    // Answers of the coming checks in order; the last one stays for every later check.
    void answer(std::optional<ConnectivityResult> result) { m_answers = {std::move(result)}; }
    void answerInTurn(QList<std::optional<ConnectivityResult>> results) { m_answers = std::move(results); }
    void holdChecks() { m_holding = true; }
    void release();

    void sendEvent(const ConnectivityResult &result) { emit connectivityChanged(result); }
    int checks() const { return m_checks; }

signals:
    void released();

private:
    QList<std::optional<ConnectivityResult>> m_answers{ConnectivityResult{ConnectionKind::wifi}};
    bool m_holding = false;
    int m_checks = 0;
};
