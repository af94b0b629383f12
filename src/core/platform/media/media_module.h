#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <memory>

class QObject;

// The back camera feeding a preview, its frames read for barcodes.
class CameraBackend {
public:
    struct Events {
        std::function<void(const QStringList &)> detected;
        std::function<void(bool)> torchChanged;
        // The camera's own error; logged by the scanner, then shown.
        std::function<void(const QString &)> failed;
        // No camera on the machine: shown, not logged.
        std::function<void()> noCamera;
        // Whether a frame is due for decoding, by the run's clock.
        std::function<bool()> frameDue;
    };

    virtual ~CameraBackend() = default;
    // `preview` is the preview's QVideoSink.
    virtual void start(QObject *preview) = 0;
    virtual void stop() = 0;
    virtual void toggleTorch() = 0;
    virtual void switchCamera() = 0;
};

// The module "valdrin_media" over Qt Multimedia and zxing-cpp (see PlatformModules).
class MediaModule {
public:
    virtual ~MediaModule() = default;
    virtual std::unique_ptr<CameraBackend> newCamera(CameraBackend::Events events) = 0;
    // The barcodes of one picture, every format zxing-cpp knows, dark codes on light ground only, in the
    // order found.
    virtual QStringList decodeBarcodes(const QImage &image) = 0;
    // Plays the sound at `source` (made on the first call); `failed` runs when it cannot be loaded.
    virtual void playSound(const QUrl &source, std::function<void()> failed) = 0;
};

#define ValdrinMediaModule_iid "com.valdrin.pos.MediaModule/1"
Q_DECLARE_INTERFACE(MediaModule, ValdrinMediaModule_iid)
