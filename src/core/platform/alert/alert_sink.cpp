/*
 * Chooses the sink that alerts go to and rings the system's own, through MessageBeep on Windows
 * and the media module elsewhere. A failure to play ends in a log warning.
 */
#include "core/platform/alert/alert_sink.h"
#include "core/platform/platform_log.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include "core/platform/media/media_module.h"
#include "core/platform/modules/platform_modules.h"
#endif

namespace {

AlertSink *installed = nullptr;

} // namespace

AlertSink &AlertSink::current() {
    // Built on the first call and kept, so the returned reference stays valid.
    static SystemAlertSink system;
    return installed ? *installed : system;
}

// Put nullptr back before the installed sink is destroyed, or current() returns a dangling
// reference.
void AlertSink::setCurrent(AlertSink *sink) {
    installed = sink;
}

void SystemAlertSink::ringAlert() {
#ifdef Q_OS_WIN
    if (!MessageBeep(MB_ICONEXCLAMATION))
        qCWarning(lcPlatform).noquote()
            << "⚠️ Could not play alert chime: MessageBeep failed with" << GetLastError();
#else
    auto *media = PlatformModules::find<MediaModule>("valdrin_media");
    if (!media) {
        qCWarning(lcPlatform).noquote() << "⚠️ Could not play alert chime: no sound module";
        return;
    }
    media->playSound(QUrl(QStringLiteral("qrc:/Valdrin/Core/assets/sounds/alert_chime.wav")), [] {
        qCWarning(lcPlatform).noquote() << "⚠️ Could not play alert chime: the sound could not be loaded";
    });
#endif
}
