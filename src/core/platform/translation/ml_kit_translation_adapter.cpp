/*
 * Logs at start which desktop system is running and that translation goes through the MyMemory web
 * service; no model is loaded, so both callbacks are ignored and close has nothing to release.
 */
#include "core/platform/translation/ml_kit_translation_adapter.h"
#include "core/platform/platform_log.h"

namespace {

QString platformName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    return QStringLiteral("desktop");
#endif
}

} // namespace

void MlKitTranslationAdapter::init(ModelState, ModelState) {
    qCInfo(lcPlatform).noquote()
        << QStringLiteral("🌐 Desktop platform detected (%1). Translation will use MyMemory API.")
               .arg(platformName());
}

void MlKitTranslationAdapter::close() {}
