#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Opens the camera scanner dialog over the application's window and gives the trimmed code read
// or typed, or none when it was closed. Its openers look the code up.
class CameraBarcodeScannerDialog {
public:
    static QCoro::Task<std::optional<QString>> show();
};
