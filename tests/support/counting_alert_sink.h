#pragma once

#include "core/platform/alert/alert_sink.h"

// An alert that only counts how often it rang. Installed as the run's sink while it lives.
class CountingAlertSink final : public AlertSink {
public:
    CountingAlertSink() { AlertSink::setCurrent(this); }
    ~CountingAlertSink() override { AlertSink::setCurrent(nullptr); }
    CountingAlertSink(const CountingAlertSink &) = delete;
    CountingAlertSink &operator=(const CountingAlertSink &) = delete;

    void ringAlert() override { ++m_rings; }
    int rings() const { return m_rings; }

private:
    int m_rings = 0;
};
