#pragma once

#include "core/platform/camera_scanner/camera_scanner.h"

#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QPointer>
#include <QVideoFrame>

#include <chrono>
#include <memory>
#include <optional>

class QCamera;

// The camera scanner on QtMultimedia: a QCamera feeding the preview's video sink, whose frames
// are decoded by zxing-cpp at most once per detection interval.
class QtCameraScanner final : public CameraScanner {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds detectionInterval{250};

    explicit QtCameraScanner(QObject *parent = nullptr);
    ~QtCameraScanner() override;

    void start(QVideoSink *preview) override;
    void stop() override;
    void toggleTorch() override;
    void switchCamera() override;

private:
    void useCamera(const QCameraDevice &device);
    void onFrame(const QVideoFrame &frame);

    QMediaCaptureSession m_session;
    std::unique_ptr<QCamera> m_camera;
    QPointer<QVideoSink> m_preview;
    QMetaObject::Connection m_frames;
    std::optional<qint64> m_lastDecode;
};
