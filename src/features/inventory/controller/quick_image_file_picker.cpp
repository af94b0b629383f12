#include "features/inventory/controller/quick_image_file_picker.h"

#include "core/widgets/image_cropper_dialog.h"
#include "features/inventory/inventory_log.h"

#include <QFileInfo>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <qcoro/qcorosignal.h>

namespace {

const QByteArray dialogSource = R"qml(
import QtQuick
import QtQuick.Dialogs
FileDialog {
    fileMode: FileDialog.OpenFile
    nameFilters: ["Images (*.bmp *.gif *.jpeg *.jpg *.png *.webp)"]
}
)qml";

// Made outside the coroutine (the GCC 12 rule, docs/ARCHITECTURE.md).
QVariantMap propertiesOver(QQuickWindow *window) {
    QVariantMap properties;
    properties.insert(QStringLiteral("parentWindow"), QVariant::fromValue(window));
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
    QPointer<QObject> dialog = component.createWithInitialProperties(propertiesOver(window));
    if (!dialog) {
        qCWarning(lcInventory).noquote() << "Image file dialog:" << component.errorString();
        co_return std::nullopt;
    }
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setParent(window);
    std::unique_ptr<FileDialogAnswer> answer = std::make_unique<FileDialogAnswer>();
    QObject::connect(dialog, SIGNAL(accepted()), answer.get(), SLOT(accept()));
    QObject::connect(dialog, SIGNAL(rejected()), answer.get(), SLOT(reject()));
    QObject::connect(dialog, SIGNAL(destroyed()), answer.get(), SLOT(reject()));
    QMetaObject::invokeMethod(dialog, "open");
    if (!answer->isDone())
        co_await qCoro(answer.get(), &FileDialogAnswer::done);
    std::optional<PickedFile> picked;
    if (answer->isAccepted() && dialog) {
        const QUrl file = dialog->property("selectedFile").toUrl();
        if (!file.isEmpty())
            picked = PickedFile{file.toString(), std::nullopt, QFileInfo(file.path()).suffix()};
    }
    if (dialog)
        dialog->deleteLater();
    co_return picked;
}
