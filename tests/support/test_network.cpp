/*
 * Swaps in a scripted connectivity source for the object's lifetime and uses it to drive the
 * connectivity service to a wanted state.
 */
#include "support/test_network.h"

#include "core/services/connectivity_service.h"
#include "kit/registry.h"
#include "support/await_task.h"

#include <QtTest>

TestNetwork::TestNetwork() {
    ConnectivitySource::setCurrent(&m_source);
}

TestNetwork::~TestNetwork() {
    ConnectivitySource::setCurrent(nullptr);
}

void TestNetwork::setOnline(bool online) {
    auto &registry = kit::Registry::instance();
    if (!registry.isRegistered<ConnectivityService>())
        registry.put(new ConnectivityService, true);
    // The answer has to be set before isConnected() is called, because that check is meant to
    // receive it.
    m_source.answer(ConnectivityResult{online ? ConnectionKind::wifi : ConnectionKind::none});
    const bool told = testing_support::awaitTask(ConnectivityService::isConnected());
    QTest::qVerify(told == online, "ConnectivityService::isConnected() == online", "", __FILE__, __LINE__);
}
