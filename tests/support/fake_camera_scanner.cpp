/*
 * Replaces the factory through which CameraScanner makes its cameras; the factory captures the
 * Installer's address, so the Installer's destructor puts an empty factory in its place before
 * that address goes stale.
 */
#include "support/fake_camera_scanner.h"

FakeCameraScanner::Installer::Installer() {
    CameraScanner::setFactory([this] {
        auto camera = std::make_unique<FakeCameraScanner>();
        // The error is copied here, so a later failWith leaves cameras already made unchanged.
        camera->m_startError = m_error;
        m_latest = camera.get();
        return camera;
    });
}

FakeCameraScanner::Installer::~Installer() {
    CameraScanner::setFactory({});
}

void FakeCameraScanner::start(QObject *) {
    ++m_calls.starts;
    if (!m_startError.isEmpty()) {
        setErrorText(m_startError);
        return;
    }
    m_running = true;
}

void FakeCameraScanner::stop() {
    ++m_calls.stops;
    m_running = false;
}

void FakeCameraScanner::toggleTorch() {
    ++m_calls.torchToggles;
    setTorchOn(!torchOn());
}

void FakeCameraScanner::switchCamera() {
    ++m_calls.cameraSwitches;
}
