/*
 * Opens the printer dialog and stays suspended until its state closes, then stops the scan and
 * removes the dialog. The state is created first and outlasts the dialog's use of it, being
 * deleted on a later turn of the event loop. The search for printers is tied to the window's first
 * frame, so the dialog gets on screen before scanning begins.
 */
#include "core/widgets/thermal_printer_settings_dialog.h"

#include "core/widgets/image_cropper_dialog.h"
#include "core/widgets/later_deleter.h"
#include "core/widgets/thermal_printer_settings_dialog_state.h"
#include "core/widgets/widgets_log.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <qcoro/qcorosignal.h>

#include <memory>

QCoro::Task<void> ThermalPrinterSettingsDialog::show() {
    QQuickWindow *window = ImageCropperDialog::hostWindow();
    QQmlEngine *engine = window ? qmlEngine(window) : nullptr;
    if (!engine) {
        qCWarning(lcWidgets).noquote() << "ThermalPrinterSettingsDialog: no window to open on";
        co_return;
    }

    std::unique_ptr<ThermalPrinterSettingsDialogState, LaterDeleter> state(
        new ThermalPrinterSettingsDialogState);
    QQmlComponent component(
        engine, QUrl(QStringLiteral("qrc:/Valdrin/Core/widgets/ThermalPrinterSettingsDialog.qml")));
    QPointer<QObject> dialog = component.createWithInitialProperties(
        {{QStringLiteral("printerState"), QVariant::fromValue(state.get())},
         {QStringLiteral("parent"), QVariant::fromValue(window->contentItem())}});
    if (!dialog) {
        qCWarning(lcWidgets).noquote() << "ThermalPrinterSettingsDialog:" << component.errorString();
        co_return;
    }
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setParent(window);
    // A dialog destroyed with its window closes the state, which ends the wait below.
    QObject::connect(dialog, &QObject::destroyed, state.get(), &ThermalPrinterSettingsDialogState::dismiss);
    // With Qt's threaded renderer frameSwapped comes from the render thread, so the call is queued
    // to the state's own thread. Single shot, because later frames must not start the scan again.
    QObject::connect(window, &QQuickWindow::frameSwapped, state.get(),
                     &ThermalPrinterSettingsDialogState::onFirstFrame,
                     static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QMetaObject::invokeMethod(dialog, "open");
    // Requests a frame, so that frameSwapped comes even if nothing else in the window needs
    // drawing.
    window->update();

    // A state that closed during opening has already sent its signal; waiting for another would
    // hang.
    if (!state->isClosed())
        co_await qCoro(state.get(), &ThermalPrinterSettingsDialogState::closed);
    // Stops the scan now, without waiting for the deferred deletion of the state.
    state->dispose();
    if (dialog) {
        QMetaObject::invokeMethod(dialog, "close");
        dialog->deleteLater();
    }
}
