#pragma once

#include "core/localization/app_translations.h"
#include "features/inventory/controller/inventory_controller.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/app_screen.h"
#include "support/granted_rights.h"
#include "support/test_support.h"

#include "../inventory_test_session.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// What the inventory screen tests share: the program's root window over one session of back office,
// network and local database, the catalogue the back office answers, and the store's website on the
// fake back office, so pictures load (or fail) from it.
namespace inventory_testing {

struct InventoryScreenSession {
    std::unique_ptr<testing_support::LogCapture> log;
    std::unique_ptr<InventorySession> session;
    testing_support::AppScreen screen;

    bool start() {
        log = std::make_unique<testing_support::LogCapture>();
        session = std::make_unique<InventorySession>();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        if (!screen.start())
            return false;
        // The sign-in screen the program opens on clears the session, rights included, on its own.
        return QTest::qWaitFor(
            [] { return AppStorage::preferences().boolean("IsLoggedIn") == std::optional<bool>(false); });
    }
    void finish() {
        screen.close();
        session.reset();
    }
    FakeBackOffice &office() const { return *session->office; }

    // A clean slate for the next test: the rights given, English, the wide window.
    void reset(bool add = true, bool edit = true, bool remove = true) {
        kit::Dialogs::instance().reset();
        office().clearScript();
        office().clearRequests();
        kit::Notices::instance().reset();
        testing_support::grantModuleRights(68, add, edit, remove);
        auto &registry = kit::Registry::instance();
        if (!registry.isRegistered<FakeWebsite>()) {
            registry.put(new FakeWebsite(office().baseUrl()), true);
            registry.implement<WebsiteBaseSource, FakeWebsite>();
        }
        kit::Translator::instance().setLanguage(QStringLiteral("en_US"));
        screen.resize(QSize(1280, 800));
    }

    InventoryController *controller() const { return kit::Registry::instance().find<InventoryController>(); }
    QQuickItem *item(const QString &name) const { return screen.item(name); }
    bool shown(const QString &name) const { return screen.shown(name); }

    // The route shown, once its controller's first full load is over.
    bool open(const QString &route, const QString &view) {
        kit::Navigator::instance().replaceAll(route);
        // A loaded machine may take a while over the first full load.
        constexpr int patience = 20000;
        if (!QTest::qWaitFor([&] { return shown(view); }, patience))
            return false;
        return QTest::qWaitFor(
            [&] {
                InventoryController *inventory = controller();
                return inventory && !inventory->isLoading() && !inventory->isLoadingAddons();
            },
            patience);
    }

    QStringList qmlWarnings() const { return testing_support::QuickScreen::qmlWarnings(log->lines()); }
};

} // namespace inventory_testing
