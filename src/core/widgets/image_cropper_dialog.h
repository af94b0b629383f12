#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QQuickWindow;

// Opens the cropper dialog over the application's window and gives what it closed with: the
// exported PNG's path, the source's path unchanged, or none.
class ImageCropperDialog {
public:
    static QCoro::Task<std::optional<QString>> show(QString imagePath, QString title);

    // The window the dialog opens over: the focused one, else the first one shown; none without.
    static QQuickWindow *hostWindow();
};
