// The module "valdrin_media": the camera, barcode decoding and the alert sound through Qt Multimedia
// and zxing-cpp, which the program maps only once it scans or rings.
#include "core/platform/media/media_module.h"

#include <QCamera>
#include <QCoreApplication>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QVideoFrame>
#include <QVideoSink>

#include <optional>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace {

// Serves both the camera frames and single pictures. The result is empty for a null image and when
// nothing is found, so callers cannot tell the two apart.
QStringList decode(const QImage &image) {
    if (image.isNull())
        return {};
    // Gives one byte per pixel, which is what the Lum format below expects. The view only points
    // into these pixels, so `grey` has to live until ReadBarcodes returns.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // The row stride is passed on its own because QImage pads rows to four bytes: a picture 101
    // pixels wide takes 104 bytes a row, and without the stride each row would be read shifted.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    // An empty set of formats puts no limit on what is looked for.
    hints.setFormats(ZXing::BarcodeFormats{});
    QStringList values;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (result.isValid())
            values.append(QString::fromStdString(result.text()));
    }
    return values;
}

// Takes the first camera with the wanted position, else the system's default one; nullopt comes
// back only when there is no camera. A machine whose single webcam reports no position gets that
// webcam for both back and front.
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

class QtCameraBackend final : public QObject, public CameraBackend {
public:
    explicit QtCameraBackend(Events events)
        : m_events(std::move(events)) {}
    ~QtCameraBackend() override { stop(); }

    // Without a camera this reports noCamera and returns before it touches the session. Otherwise
    // the sink is connected before the camera starts, so the first frames are not missed.
    void start(QObject *preview) override {
        const auto device = cameraFacing(QCameraDevice::BackFace);
        if (!device) {
            m_events.noCamera();
            return;
        }
        auto *sink = qobject_cast<QVideoSink *>(preview);
        m_preview = sink;
        m_session.setVideoSink(sink);
        // A second start would otherwise leave the old connection in place and handle each frame
        // twice.
        disconnect(m_frames);
        if (sink)
            m_frames = connect(sink, &QVideoSink::videoFrameChanged, this, &QtCameraBackend::onFrame,
                               Qt::QueuedConnection);
        useCamera(*device);
    }

    // Can be called repeatedly, and from the destructor: without a camera just the frame
    // connection is dropped. The session lets go of the camera before the camera is destroyed.
    void stop() override {
        disconnect(m_frames);
        if (m_camera) {
            m_camera->stop();
            m_session.setCamera(nullptr);
            m_camera.reset();
            m_session.setVideoSink(nullptr);
        }
    }

    void toggleTorch() override {
        if (!m_camera || !m_camera->isTorchModeSupported(QCamera::TorchOn))
            return;
        m_camera->setTorchMode(m_camera->torchMode() == QCamera::TorchOn ? QCamera::TorchOff
                                                                         : QCamera::TorchOn);
    }

    void switchCamera() override {
        if (!m_camera)
            return;
        // A camera of unspecified position counts as a back one, so the first switch looks for a
        // front camera.
        const bool back = m_camera->cameraDevice().position() != QCameraDevice::FrontFace;
        const auto other = cameraFacing(back ? QCameraDevice::FrontFace : QCameraDevice::BackFace);
        // With a single camera the fallback in cameraFacing returns the one already running, and
        // the comparison keeps it from being restarted for nothing.
        if (other && *other != m_camera->cameraDevice())
            useCamera(*other);
    }

private:
    // Shared by start and switchCamera. The running camera is stopped first, then replaced; the
    // session and its sink stay, so the preview and the frame connection carry over to the new
    // camera.
    void useCamera(const QCameraDevice &device) {
        if (m_camera)
            m_camera->stop();
        m_camera = std::make_unique<QCamera>(device);
        connect(m_camera.get(), &QCamera::errorOccurred, this,
                [this](QCamera::Error, const QString &text) { m_events.failed(text); });
        // The pointer is checked because the signal could come while stop() is resetting the
        // camera.
        connect(m_camera.get(), &QCamera::torchModeChanged, this,
                [this] { m_events.torchChanged(m_camera && m_camera->torchMode() == QCamera::TorchOn); });
        m_camera->setTorchMode(QCamera::TorchOff);
        m_session.setCamera(m_camera.get());
        m_camera->start();
    }

    void onFrame(const QVideoFrame &frame) {
        // Asked before toImage, since converting and decoding a frame is the costly part; a frame
        // that is not due costs almost nothing.
        if (!m_events.frameDue())
            return;
        const QStringList values = decode(frame.toImage());
        if (!values.isEmpty())
            m_events.detected(values);
    }

    Events m_events;
    QMediaCaptureSession m_session;
    std::unique_ptr<QCamera> m_camera;
    QPointer<QVideoSink> m_preview;
    QMetaObject::Connection m_frames;
};

class QtMediaModule final : public QObject, public MediaModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ValdrinMediaModule_iid)
    Q_INTERFACES(MediaModule)
public:
    std::unique_ptr<CameraBackend> newCamera(CameraBackend::Events events) override {
        return std::make_unique<QtCameraBackend>(std::move(events));
    }

    QStringList decodeBarcodes(const QImage &image) override { return decode(image); }

    void playSound(const QUrl &source, std::function<void()> failed) override {
        // Owned by the application, so it goes before the audio system does.
        if (!m_sound) {
            // `source` and `failed` are taken up here, when the effect is made; while it lives,
            // later calls just play it again.
            m_sound = new QSoundEffect(QCoreApplication::instance());
            m_sound->setSource(source);
            QObject::connect(m_sound, &QSoundEffect::statusChanged, m_sound, [this, failed] {
                if (m_sound && m_sound->status() == QSoundEffect::Error)
                    failed();
            });
        }
        m_sound->play();
    }

private:
    // Becomes null when the application deletes the effect, which the checks above rely on.
    QPointer<QSoundEffect> m_sound;
};

} // namespace

#include "qt_media_module.moc"
