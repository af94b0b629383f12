/*
 * Builds the scanner dialog from QML over the host window, suspends until its state object reports
 * that it closed, and returns the answer. The state is made first because the dialog receives it
 * as an initial property. Without a window or an engine, or when the component cannot be created,
 * the answer is none, the same as for a dismissed dialog.
 */
#include "core/widgets/camera_barcode_scanner_dialog.h"

#include "core/widgets/camera_barcode_scanner_dialog_state.h"
#include "core/widgets/image_cropper_dialog.h"
#include "core/widgets/later_deleter.h"
#include "core/widgets/widgets_log.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <qcoro/qcorosignal.h>

#include <memory>

QCoro::Task<std::optional<QString>> CameraBarcodeScannerDialog::show() {
    QQuickWindow *window = ImageCropperDialog::hostWindow();
    QQmlEngine *engine = window ? qmlEngine(window) : nullptr;
    if (!engine)
        co_return std::nullopt;

    std::unique_ptr<CameraBarcodeScannerDialogState, LaterDeleter> state(new CameraBarcodeScannerDialogState);
    QQmlComponent component(engine,
                            QUrl(QStringLiteral("qrc:/Valdrin/Core/widgets/CameraBarcodeScannerDialog.qml")));
    QPointer<QObject> dialog = component.createWithInitialProperties(
        {{QStringLiteral("scannerState"), QVariant::fromValue(state.get())},
         {QStringLiteral("parent"), QVariant::fromValue(window->contentItem())}});
    if (!dialog) {
        qCWarning(lcWidgets).noquote() << "CameraBarcodeScannerDialog:" << component.errorString();
        co_return std::nullopt;
    }
    // Keeps the QML garbage collector off the dialog; it is deleted below, or by the window as its
    // parent.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setParent(window);
    // A dialog that goes with its window answers none.
    QObject::connect(dialog, &QObject::destroyed, state.get(), &CameraBarcodeScannerDialogState::dismiss);
    QMetaObject::invokeMethod(dialog, "open");

    // The dialog may already have closed while opening; waiting for a signal that has gone by
    // would never end.
    if (!state->isClosed())
        co_await qCoro(state.get(), &CameraBarcodeScannerDialogState::closed);
    const std::optional<QString> result = state->result();
    state->dispose();
    // Null when the window took the dialog with it during the wait.
    if (dialog) {
        QMetaObject::invokeMethod(dialog, "close");
        dialog->deleteLater();
    }
    co_return result;
}
