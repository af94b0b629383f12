#pragma once

#include "core/platform/camera_scanner/camera_scanner.h"

#include <QPointer>

// A camera the test drives: it reports the detections and errors the test sends, and counts
// what the dialog asked of it. Installed as the run's camera while it lives.
class FakeCameraScanner final : public CameraScanner {
    Q_OBJECT
public:
    struct Calls {
        int starts = 0;
        int stops = 0;
        int torchToggles = 0;
        int cameraSwitches = 0;
    };

    // Makes every camera the dialog asks for a fake; `latest()` is the last one made.
    class Installer {
    public:
        Installer();
        ~Installer();
        FakeCameraScanner *latest() const { return m_latest; }
        // Cameras made from now on report this error when they start.
        void failWith(QString error) { m_error = std::move(error); }

    private:
        QPointer<FakeCameraScanner> m_latest;
        QString m_error;
    };

    void start(QObject *preview) override;
    void stop() override;
    void toggleTorch() override;
    void switchCamera() override;

    void sendDetection(const QStringList &values) { emit detected(values); }
    const Calls &calls() const { return m_calls; }
    bool isRunning() const { return m_running; }

private:
    Calls m_calls;
    bool m_running = false;
    QString m_startError;
};
