#pragma once

#include "support/fake_connectivity_source.h"

// The network of one test: a scripted connectivity source that is the current one while this
// lives, and the connectivity service brought online or offline on demand.
class TestNetwork {
public:
    TestNetwork();
    ~TestNetwork();
    TestNetwork(const TestNetwork &) = delete;
    TestNetwork &operator=(const TestNetwork &) = delete;

    FakeConnectivitySource &source() { return m_source; }
    // Registers the connectivity service when it is not, and has its next check answer `online`;
    // the test fails when the service does not then tell that state.
    void setOnline(bool online);

private:
    FakeConnectivitySource m_source;
};
