/*
 * Sets up the process-wide pieces that must exist before any screen, then leaves the rest of
 * start-up to a coroutine that goes on while the event loop runs.
 */
#include "app/startup.h"
#include "core/platform/database/db_platform_service.h"
#include "core/platform/window/quick_window_ops.h"
#include "core/utils/launch_address.h"
#include "kit/task.h"

#include <QGuiApplication>
#include <QPixmapCache>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char *argv[]) {
    DbPlatformService::initialize();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Valdrin POS"));
    QGuiApplication::setOrganizationName(QStringLiteral("Valdrin"));
    // The limit is in kilobytes: 50 * 1024 is 51200 KB, which is 50 MB.
    QPixmapCache::setCacheLimit(50 * 1024);
    LaunchAddress::set(LaunchAddress::fromArguments(QGuiApplication::arguments()));
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
        QQuickStyle::setStyle(QStringLiteral("Basic"));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QuickWindowOps window;
    // The coroutine holds references to `engine` and `window`, which stay alive because exec
    // blocks here.
    kit::spawn(Startup::run(engine, window), QStringLiteral("Start-up failed:"));
    return QGuiApplication::exec();
}
