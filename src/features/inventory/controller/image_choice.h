#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// A file the open-file dialog gave: a path (possibly a file URI), or only the file's bytes, with the
// extension of its name.
struct PickedFile {
    std::optional<QString> path;
    std::optional<QByteArray> bytes;
    QString extension;
};

// The system's open-file dialog for one image file; none when the user cancelled.
class ImageFilePicker {
public:
    virtual ~ImageFilePicker() = default;
    virtual QCoro::Task<std::optional<PickedFile>> pickImage() = 0;
};

// The crop dialog: the path to take, or none for "Cancel".
class ImageCropper {
public:
    virtual ~ImageCropper() = default;
    virtual QCoro::Task<std::optional<QString>> crop(QString path, QString title) = 0;
};
