#pragma once

// The machine's alert for something that needs a person now (a customer's QR order waiting on a table):
// the system's alert sound, and haptic feedback where the machine has it. The program plays the system's;
// tests install one that counts.
class AlertSink {
public:
    virtual ~AlertSink() = default;
    // Returns at once; a sound that cannot play is logged, never raised.
    virtual void ringAlert() = 0;

    // The sink of the run: the system's unless a test installed another.
    static AlertSink &current();
    // Tests: install `sink` (not owned); nullptr goes back to the system's.
    static void setCurrent(AlertSink *sink);
};

// Windows plays its exclamation sound; elsewhere the bundled chime plays through Qt Multimedia (the
// module "valdrin_media", opened on the first alert).
class SystemAlertSink final : public AlertSink {
public:
    void ringAlert() override;
};
