#pragma once

#include "features/inventory/controller/image_choice.h"

#include <QObject>

// The open-file dialog, in a window of its own over the application's, offering the image types.
class QuickImageFilePicker final : public ImageFilePicker {
public:
    QCoro::Task<std::optional<PickedFile>> pickImage() override;
};

// Where the dialog's answer lands: its signals are QML's, so they are connected by name.
class FileDialogAnswer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isAccepted() const { return m_accepted; }
    bool isDone() const { return m_done; }

public slots:
    void accept();
    void reject();

signals:
    void done();

private:
    bool m_accepted = false;
    bool m_done = false;
};
