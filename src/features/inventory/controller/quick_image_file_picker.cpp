#include "features/inventory/controller/quick_image_file_picker.h"

#include "core/widgets/image_cropper_dialog.h"
#include "features/inventory/inventory_log.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>

#include <qcoro/qcorosignal.h>

namespace {

// A window of its own, as the system's file dialogs are: the keys typed into it (a path, say) are
// its own and not the barcode scanner's, which reads the main window alone.
const QByteArray dialogSource = R"qml(
import QtQuick
import QtQuick.Dialogs
Window {
    id: window
    property url startFolder
    readonly property FileDialog dialog: picker
    title: "Choose a picture"
    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    width: 720
    height: 560
    color: palette.window
    onClosing: picker.reject()
    FileDialog {
        id: picker
        parentWindow: window
        fileMode: FileDialog.OpenFile
        nameFilters: ["Images (*.bmp *.gif *.jpeg *.jpg *.png *.webp)"]
        Component.onCompleted: currentFolder = window.startFolder
    }
}
)qml";

// The user's Pictures folder, or the home folder when there is none.
QUrl startFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QUrl::fromLocalFile(pictures);
    return QUrl::fromLocalFile(QDir::homePath());
}

// Where the platform has no file dialog of its own, Qt Quick draws one as a popup inside the window
// it is given: that popup fills the window, which shows only then. A platform dialog has a window of
// its own and the given one stays hidden.
void showDrawnDialog(QQuickWindow *window) {
    QObject *drawn = nullptr;
    for (QObject *child : window->findChildren<QObject *>()) {
        if (child->inherits("QQuickPopup")) {
            drawn = child;
            break;
        }
    }
    if (!drawn)
        return;
    const auto fill = [window, popup = QPointer<QObject>(drawn)] {
        if (popup) {
            popup->setProperty("width", window->width());
            popup->setProperty("height", window->height());
        }
    };
    fill();
    QObject::connect(window, &QWindow::widthChanged, drawn, fill);
    QObject::connect(window, &QWindow::heightChanged, drawn, fill);
    window->show();
}

// Made outside the coroutine (the GCC 12 rule, docs/ARCHITECTURE.md).
QVariantMap startProperties() {
    QVariantMap properties;
    properties.insert(QStringLiteral("startFolder"), startFolder());
    return properties;
}

} // namespace

void FileDialogAnswer::accept() {
    m_accepted = true;
    m_done = true;
    emit done();
}

void FileDialogAnswer::reject() {
    m_done = true;
    emit done();
}

QCoro::Task<std::optional<PickedFile>> QuickImageFilePicker::pickImage() {
    QQuickWindow *window = ImageCropperDialog::hostWindow();
    QQmlEngine *engine = window ? qmlEngine(window) : nullptr;
    if (!engine)
        co_return std::nullopt;
    QQmlComponent component(engine);
    component.setData(dialogSource, QUrl());
    QPointer<QQuickWindow> shown =
        qobject_cast<QQuickWindow *>(component.createWithInitialProperties(startProperties()));
    QPointer<QObject> dialog = shown ? shown->property("dialog").value<QObject *>() : nullptr;
    if (!dialog) {
        qCWarning(lcInventory).noquote() << "Image file dialog:" << component.errorString();
        delete shown;
        co_return std::nullopt;
    }
    QQmlEngine::setObjectOwnership(shown, QQmlEngine::CppOwnership);
    shown->setTransientParent(window);
    std::unique_ptr<FileDialogAnswer> answer = std::make_unique<FileDialogAnswer>();
    QObject::connect(dialog, SIGNAL(accepted()), answer.get(), SLOT(accept()));
    QObject::connect(dialog, SIGNAL(rejected()), answer.get(), SLOT(reject()));
    QObject::connect(dialog, SIGNAL(destroyed()), answer.get(), SLOT(reject()));
    QMetaObject::invokeMethod(dialog, "open");
    showDrawnDialog(shown);
    if (!answer->isDone())
        co_await qCoro(answer.get(), &FileDialogAnswer::done);
    std::optional<PickedFile> picked;
    if (answer->isAccepted() && dialog) {
        const QUrl file = dialog->property("selectedFile").toUrl();
        if (!file.isEmpty())
            picked = PickedFile{file.toString(), std::nullopt, QFileInfo(file.path()).suffix()};
    }
    if (shown)
        shown->deleteLater();
    co_return picked;
}
