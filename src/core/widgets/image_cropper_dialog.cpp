/*
 * Builds the QML dialog over a host window, hands it a state object and suspends until that state
 * reports that it has closed. Dialog and coroutine meet only in the state: the dialog is given it
 * as a property, and the answer is read from it after the wait. If the window takes the dialog
 * down, the dialog's destruction closes the state too, so the waiting caller is resumed.
 */
#include "core/widgets/image_cropper_dialog.h"

#include "core/widgets/image_cropper_dialog_state.h"
#include "core/widgets/later_deleter.h"
#include "core/widgets/widgets_log.h"
#include "kit/task.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <qcoro/qcorosignal.h>

#include <memory>

QQuickWindow *ImageCropperDialog::hostWindow() {
    // There is no focus window while the application is inactive, and the focused one need not be
    // a Quick window; both cases fall through to the search.
    if (auto *focused = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow()))
        return focused;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (quick && quick->isVisible())
            return quick;
    }
    return nullptr;
}

QCoro::Task<std::optional<QString>> ImageCropperDialog::show(QString imagePath, QString title) {
    QQuickWindow *window = hostWindow();
    QQmlEngine *engine = window ? qmlEngine(window) : nullptr;
    // A window not created from QML has no engine to build the dialog with. The caller gets none,
    // the same answer as for a cancelled dialog.
    if (!engine)
        co_return std::nullopt;

    std::unique_ptr<ImageCropperDialogState, LaterDeleter> state(new ImageCropperDialogState(imagePath));
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Valdrin/Core/widgets/ImageCropperDialog.qml")));
    QPointer<QObject> dialog = component.createWithInitialProperties(
        {{QStringLiteral("cropper"), QVariant::fromValue(state.get())},
         {QStringLiteral("title"), title},
         {QStringLiteral("parent"), QVariant::fromValue(window->contentItem())}});
    if (!dialog) {
        qCWarning(lcWidgets).noquote() << "ImageCropperDialog:" << component.errorString();
        co_return std::nullopt;
    }
    // Keeps the QML garbage collector from deleting the dialog while it is open; its life is
    // bounded by the window as parent and by deleteLater below.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setParent(window);
    // A dialog that goes with its window answers none.
    QObject::connect(dialog, &QObject::destroyed, state.get(), &ImageCropperDialogState::dismiss);
    // Not awaited, so the dialog opens at once and shows its loading state while the picture is
    // fetched.
    kit::spawn(state->resolveImage(), QStringLiteral("ImageCropperDialog:"));
    QMetaObject::invokeMethod(dialog, "open");

    // If the state has closed already, its signal has passed and waiting for it would never end.
    if (!state->isClosed())
        co_await qCoro(state.get(), &ImageCropperDialogState::closed);
    const std::optional<QString> result = state->result();
    // The pointer is null when the dialog was destroyed together with its window.
    if (dialog) {
        QMetaObject::invokeMethod(dialog, "close");
        dialog->deleteLater();
    }
    co_return result;
}
