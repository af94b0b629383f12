#include "core/platform/alert/alert_sink.h"
#include "core/platform/platform_log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QSoundEffect>
#endif

namespace {

AlertSink *installed = nullptr;

} // namespace

AlertSink &AlertSink::current() {
    static SystemAlertSink system;
    return installed ? *installed : system;
}

void AlertSink::setCurrent(AlertSink *sink) {
    installed = sink;
}

void SystemAlertSink::ringAlert() {
#ifdef Q_OS_WIN
    if (!MessageBeep(MB_ICONEXCLAMATION))
        qCWarning(lcPlatform).noquote()
            << "⚠️ Could not play alert chime: MessageBeep failed with" << GetLastError();
#else
    // Made on the first alert and owned by the application, so it goes before the audio system does.
    static QPointer<QSoundEffect> effect;
    if (!effect) {
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl(QStringLiteral("qrc:/Valdrin/Core/assets/sounds/alert_chime.wav")));
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [] {
            if (effect && effect->status() == QSoundEffect::Error)
                qCWarning(lcPlatform).noquote()
                    << "⚠️ Could not play alert chime: the sound could not be loaded";
        });
    }
    effect->play();
#endif
}
