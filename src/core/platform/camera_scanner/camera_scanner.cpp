/*
 * Picks which camera scanner is built, and holds back the base class's torch and error signals
 * until a value really changes.
 */
#include "core/platform/camera_scanner/camera_scanner.h"

#include "core/platform/camera_scanner/qt_camera_scanner.h"

namespace {

CameraScanner::Factory &installedFactory() {
    // Local to the function, so it exists by the first call even when that comes from another
    // static's initialisation.
    static CameraScanner::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<CameraScanner> CameraScanner::create() {
    if (const auto &factory = installedFactory())
        return factory();
    return std::make_unique<QtCameraScanner>();
}

void CameraScanner::setFactory(Factory factory) {
    installedFactory() = std::move(factory);
}

void CameraScanner::setTorchOn(bool on) {
    if (m_torchOn == on)
        return;
    m_torchOn = on;
    emit torchOnChanged();
}

void CameraScanner::setErrorText(const QString &text) {
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorChanged();
}
