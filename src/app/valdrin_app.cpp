/*
 * Installs language, routes and the sign-out hook, then loads the root QML window and watches for
 * its first frame. The order matters: start calls install first, so translations and the login
 * route are set when the QML is loaded. The application font and the network access factory are
 * also in place before the load, since the QML may use both at once.
 */
#include "app/valdrin_app.h"

#include "app/app_pages.h"
#include "core/localization/app_translations.h"
#include "core/platform/network_image/network_image_cache_factory.h"
#include "core/platform/storage/app_storage.h"
#include "core/platform/window/first_frame.h"
#include "core/platform/window/quick_window_ops.h"
#include "core/services/currency_service.h"
#include "core/utils/app_routes.h"
#include "core/widgets/app_utils.h"
#include "features/login/repository/login_repository.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/translator.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

namespace {

// The first frame lets start-up work go on that waited for it. Launch benchmarks stop their clock on
// the line printed then, which only they ask for.
void noteFirstFrame(QQuickWindow *window) {
    // With no window there will be no frame, so the gate is opened here; work waiting on it would
    // otherwise stay held.
    if (!window) {
        FirstFrame::instance().pass();
        return;
    }
    const bool announce = !qEnvironmentVariableIsEmpty("VALDRIN_FIRST_FRAME_MARKER");
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [announce] {
            if (announce) {
                std::fputs("first-frame\n", stdout);
                // Output to a pipe is buffered, so without the flush a reader would see the line
                // late.
                std::fflush(stdout);
            }
            FirstFrame::instance().pass();
        },
        Qt::SingleShotConnection);
}

} // namespace

QString ValdrinApp::savedLocale(const JsonFileStore &box) {
    return box.string("current_locale") == QStringLiteral("ar") ? QStringLiteral("ar_SA")
                                                                : QStringLiteral("en_US");
}

void ValdrinApp::install() {
    auto *currency = kit::Registry::instance().find<CurrencyService>();
    // A program that registers no currency service, as a benchmark may, still gets a full
    // translation table.
    const QString code = currency ? currency->current() : QStringLiteral("KWD");
    kit::Translator::instance().install(AppTranslations::keys(code), savedLocale(AppStorage::box()));
    auto &navigator = kit::Navigator::instance();
    // The routes must be known before replaceAll opens one by name.
    navigator.setRoutes(AppPages::routes());
    AppUtils::setStoreSignOut([] { return LoginRepository::logout(); });
    navigator.replaceAll(AppRoutes::loginView);
}

QString ValdrinApp::fontFamily() {
    const QString poppins = QStringLiteral("Poppins");
    return QFontDatabase::families().contains(poppins) ? poppins : QGuiApplication::font().family();
}

void ValdrinApp::start(QQmlApplicationEngine &engine, QuickWindowOps &window) {
    install();
    // Pictures from the network are kept on disk between runs.
    static NetworkImageCacheFactory networkImages;
    // A factory already set on the engine is kept. The engine does not own the factory, hence the
    // static object that outlives it.
    if (!engine.networkAccessManagerFactory())
        engine.setNetworkAccessManagerFactory(&networkImages);
    kit::Translator::instance().attach(&engine);
    QFont font = QGuiApplication::font();
    font.setFamily(fontFamily());
    QGuiApplication::setFont(font);
    engine.load(QUrl(QStringLiteral("qrc:/Valdrin/App/ValdrinApp.qml")));
    const auto roots = engine.rootObjects();
    // A failed load leaves no root objects, and a root that is not a window casts to null; both
    // noteFirstFrame and setWindow are then given null.
    auto *root = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    noteFirstFrame(root);
    window.setWindow(root);
}
