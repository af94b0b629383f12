#pragma once

#include "core/platform/camera_scanner/camera_scanner.h"

#include <chrono>
#include <memory>
#include <optional>

class CameraBackend;

// The camera scanner on Qt Multimedia (the module "valdrin_media", opened with the first scanner):
// a camera feeding the preview's video sink, whose frames are decoded by zxing-cpp at most once per
// detection interval.
class QtCameraScanner final : public CameraScanner {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds detectionInterval{250};

    explicit QtCameraScanner(QObject *parent = nullptr);
    ~QtCameraScanner() override;

    void start(QObject *preview) override;
    void stop() override;
    void toggleTorch() override;
    void switchCamera() override;

private:
    bool frameDue();

    std::unique_ptr<CameraBackend> m_camera;
    std::optional<qint64> m_lastDecode;
};
