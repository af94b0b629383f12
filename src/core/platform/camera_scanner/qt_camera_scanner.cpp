#include "core/platform/camera_scanner/qt_camera_scanner.h"

#include "core/platform/camera_scanner/barcode_image_decoder.h"
#include "core/platform/platform_log.h"
#include "kit/scheduler.h"

#include <QCamera>
#include <QMediaDevices>
#include <QVideoSink>

namespace {

const QString kNoCamera = QStringLiteral("No camera found");

std::optional<QCameraDevice> cameraFacing(QCameraDevice::Position position) {
    const auto inputs = QMediaDevices::videoInputs();
    for (const QCameraDevice &device : inputs) {
        if (device.position() == position)
            return device;
    }
    if (inputs.isEmpty())
        return std::nullopt;
    return QMediaDevices::defaultVideoInput();
}

} // namespace

QtCameraScanner::QtCameraScanner(QObject *parent)
    : CameraScanner(parent) {}

QtCameraScanner::~QtCameraScanner() {
    stop();
}

void QtCameraScanner::start(QVideoSink *preview) {
    const auto device = cameraFacing(QCameraDevice::BackFace);
    if (!device) {
        setErrorText(kNoCamera);
        return;
    }
    m_preview = preview;
    m_session.setVideoSink(preview);
    disconnect(m_frames);
    if (preview)
        m_frames = connect(preview, &QVideoSink::videoFrameChanged, this, &QtCameraScanner::onFrame,
                           Qt::QueuedConnection);
    useCamera(*device);
}

void QtCameraScanner::useCamera(const QCameraDevice &device) {
    if (m_camera)
        m_camera->stop();
    m_camera = std::make_unique<QCamera>(device);
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        qCWarning(lcPlatform).noquote() << "Camera scanner:" << text;
        setErrorText(text.isEmpty() ? QStringLiteral("Camera error") : text);
    });
    connect(m_camera.get(), &QCamera::torchModeChanged, this,
            [this] { setTorchOn(m_camera && m_camera->torchMode() == QCamera::TorchOn); });
    m_camera->setTorchMode(QCamera::TorchOff);
    m_session.setCamera(m_camera.get());
    m_camera->start();
}

void QtCameraScanner::stop() {
    disconnect(m_frames);
    if (m_camera) {
        m_camera->stop();
        m_session.setCamera(nullptr);
        m_camera.reset();
        m_session.setVideoSink(nullptr);
    }
}

void QtCameraScanner::toggleTorch() {
    if (!m_camera || !m_camera->isTorchModeSupported(QCamera::TorchOn))
        return;
    m_camera->setTorchMode(m_camera->torchMode() == QCamera::TorchOn ? QCamera::TorchOff : QCamera::TorchOn);
}

void QtCameraScanner::switchCamera() {
    if (!m_camera)
        return;
    const bool back = m_camera->cameraDevice().position() != QCameraDevice::FrontFace;
    const auto other = cameraFacing(back ? QCameraDevice::FrontFace : QCameraDevice::BackFace);
    if (other && *other != m_camera->cameraDevice())
        useCamera(*other);
}

void QtCameraScanner::onFrame(const QVideoFrame &frame) {
    const qint64 now = kit::Scheduler::current().nowMs();
    if (m_lastDecode && now - *m_lastDecode < detectionInterval.count())
        return;
    m_lastDecode = now;
    const QStringList values = BarcodeImageDecoder::decode(frame.toImage());
    if (!values.isEmpty())
        emit detected(values);
}
