/*
 * Runs scripted checks as coroutines: each takes its answer before it waits, so answers set while
 * it is held do not change it, and an empty one throws.
 */
#include "support/fake_connectivity_source.h"

#include <qcoro/qcorosignal.h>

#include <stdexcept>

QCoro::Task<ConnectivityResult> FakeConnectivitySource::checkConnectivity() {
    ++m_checks;
    const auto result = m_answers.size() > 1 ? m_answers.takeFirst() : m_answers.value(0);
    if (m_holding)
        co_await qCoro(this, &FakeConnectivitySource::released);
    if (!result)
        throw std::runtime_error("scripted connectivity check failure");
    co_return *result;
}

void FakeConnectivitySource::release() {
    m_holding = false;
    emit released();
}
