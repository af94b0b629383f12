/*
 * Ties the media module's camera to the scanner's signals and stored state. The constructor hands
 * over callbacks that capture this; later calls are forwarded to the camera. Without one they do
 * nothing, except that start sets an error text.
 */
#include "core/platform/camera_scanner/qt_camera_scanner.h"

#include "core/platform/media/media_module.h"
#include "core/platform/modules/platform_modules.h"
#include "core/platform/platform_log.h"
#include "kit/scheduler.h"

QtCameraScanner::QtCameraScanner(QObject *parent)
    : CameraScanner(parent) {
    auto *media = PlatformModules::find<MediaModule>("valdrin_media");
    if (!media)
        return;
    CameraBackend::Events events;
    events.detected = [this](const QStringList &values) { emit detected(values); };
    events.torchChanged = [this](bool on) { setTorchOn(on); };
    events.failed = [this](const QString &text) {
        qCWarning(lcPlatform).noquote() << "Camera scanner:" << text;
        // hasError looks only at whether the text is empty, so an empty message needs a substitute
        // to count as an error.
        setErrorText(text.isEmpty() ? QStringLiteral("Camera error") : text);
    };
    events.noCamera = [this] { setErrorText(QStringLiteral("No camera found")); };
    events.frameDue = [this] { return frameDue(); };
    m_camera = media->newCamera(std::move(events));
}

QtCameraScanner::~QtCameraScanner() {
    stop();
}

void QtCameraScanner::start(QObject *preview) {
    if (!m_camera) {
        setErrorText(QStringLiteral("Camera unavailable"));
        return;
    }
    m_camera->start(preview);
}

void QtCameraScanner::stop() {
    if (m_camera)
        m_camera->stop();
}

void QtCameraScanner::toggleTorch() {
    if (m_camera)
        m_camera->toggleTorch();
}

void QtCameraScanner::switchCamera() {
    if (m_camera)
        m_camera->switchCamera();
}

bool QtCameraScanner::frameDue() {
    const qint64 now = kit::Scheduler::current().nowMs();
    // The first frame passes, as no time is stored yet. A refused frame leaves the time alone:
    // after a pass at 1000, 1249 is refused and 1250 passes.
    if (m_lastDecode && now - *m_lastDecode < detectionInterval.count())
        return false;
    m_lastDecode = now;
    return true;
}
