/*
 * Brings up the program's window for a test and performs a cashier's gestures on it: typing,
 * signing in and finding a product card. Both ways of starting install the in-memory token vault
 * before any program code runs. Waits run the event loop up to eventBound, and a step that does
 * not come ends in false or null instead of blocking the test.
 */
#include "support/app_screen.h"

#include "app/startup.h"
#include "app/valdrin_app.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/barcode_scanner_service.h"
#include "kit/navigator.h"
#include "kit/scheduler.h"
#include "kit/task.h"
#include "support/memory_token_vault.h"
#include "support/virtual_clock.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace testing_support {

bool AppScreen::start() {
    installMemoryTokenVaultOnce();
    AppStorage::box().setValue("current_locale", "en");
    ValdrinApp::start(engine(), m_windowOps);
    return showEngineWindow();
}

bool AppScreen::startProgram() {
    installMemoryTokenVaultOnce();
    QQmlApplicationEngine &programEngine = engine();
    // Nothing awaits this coroutine here; the waits below run the event loop until it has made a
    // root object.
    kit::spawn(Startup::run(programEngine, m_windowOps), QStringLiteral("Start-up failed:"));
    if (!QTest::qWaitFor([&] { return !programEngine.rootObjects().isEmpty(); }, eventBound)) {
        qWarning("The program's start-up made no window");
        return false;
    }
    auto *root = qobject_cast<QQuickWindow *>(programEngine.rootObjects().first());
    // The cast gives null when the first root object is not a window, which counts as a failed
    // start.
    if (!root || !QTest::qWaitFor([&] { return root->isVisible(); }, eventBound))
        return false;
    setWindow(root);
    return QTest::qWaitForWindowExposed(root, eventBound);
}

void AppScreen::typeAtPersonsPace(const QString &text) const {
    // Read before the virtual clock is made, then added to its ten-minute advance, so that the
    // first key does not seem to follow closely on an earlier one.
    const qint64 realNow = kit::Scheduler::current().nowMs();
    VirtualClock clock;
    clock.advance(std::chrono::minutes(10) + std::chrono::milliseconds(realNow));
    for (const QChar c : text) {
        type(QString(c));
        clock.advance(std::chrono::milliseconds(120));
    }
    // Lets the scanner's burst gap pass after the last key, so that a key typed next is not joined
    // to this text.
    clock.advance(BarcodeScannerService::burstGap);
}

bool AppScreen::typeInto(QQuickItem *field, const QString &text) const {
    if (!field || !click(field) || !QTest::qWaitFor([field] { return field->hasActiveFocus(); }, eventBound))
        return false;
    typeAtPersonsPace(text);
    // The whole text must match, so a field that already held something fails here.
    return QTest::qWaitFor([&] { return field->property("text").toString() == text; }, eventBound);
}

bool AppScreen::signInTo(const QString &storeSlug) {
    const QString store = QStringLiteral("storeCard_") + storeSlug;
    // The steps are joined with &&, so the first one that fails ends the sign-in, and each item is
    // looked up only after the steps before it succeeded.
    return QTest::qWaitFor([this] { return shown(QStringLiteral("loginView")); }, eventBound) &&
           typeInto(item(QStringLiteral("userIdField")), QStringLiteral("cashier")) &&
           typeInto(item(QStringLiteral("passwordField")), QStringLiteral("secret")) &&
           click(item(QStringLiteral("signInButton"))) &&
           QTest::qWaitFor([&] { return shown(store); }, eventBound) && click(item(store)) &&
           QTest::qWaitFor(
               [] { return kit::Navigator::instance().currentRoute() == QStringLiteral("/dashboard"); },
               eventBound) &&
           QTest::qWaitFor([this] { return shown(QStringLiteral("tabletOrderView")); }, eventBound);
}

QQuickItem *AppScreen::productCard(const QString &title) const {
    for (auto *card : visibleItems(QStringLiteral("productCard"), item(QStringLiteral("productGrid")))) {
        // Card and window are compared in scene coordinates; a visible card cut by the window's
        // edge is passed over, and null means no card qualified.
        const QRectF window(QPointF(0, 0), card->window()->size());
        if (card->property("title").toString() == title &&
            window.contains(card->mapRectToScene(card->boundingRect())))
            return card;
    }
    return nullptr;
}

} // namespace testing_support
