/*
 * Sets the process-wide state a screen reads (translator, preferences, registry, connectivity
 * source, date clock) and lets QML change it during a test. prepare comes first, since setOnline
 * and the accessors use the fakes it makes; finish takes those fakes out of the global slots
 * again.
 */
#include "support/screen_test_helper.h"

#include "core/localization/app_translations.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/permission_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/widgets/date_range_selection.h"
#include "kit/dialogs.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "kit/units.h"
#include "support/await_task.h"
#include "support/fake_back_office_session.h"
#include "support/fake_dashboard.h"
#include "support/granted_rights.h"
#include "support/memory_token_vault.h"
#include "support/quick_screen.h"

#include <QQmlContext>
#include <QQmlEngine>

ScreenTestHelper::ScreenTestHelper() = default;

ScreenTestHelper::~ScreenTestHelper() = default;

void ScreenTestHelper::prepare(QQmlEngine *engine, const QDate &today) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    testing_support::installMemoryTokenVaultOnce();
    AppStorage::preferences().clearExcept();
    kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                        QStringLiteral("en_US"));
    // The clock stands at 10:00 of the given day; `today` is captured by value because the clock
    // is read after prepare has returned.
    DateRangeSelection::setClock([today] { return QDateTime(today, QTime(10, 0)); });
    m_office = testing_support::startFakeBackOffice();
    m_network = std::make_unique<FakeConnectivitySource>();
    // The global slot gets a bare pointer; the helper keeps ownership.
    ConnectivitySource::setCurrent(m_network.get());
    testing_support::awaitTask(SharedPref::setActiveBranchId(QStringLiteral("5")));
    m_dashboard = kit::Registry::instance().put(new FakeDashboard, true);
    m_dashboard->branch = QStringLiteral("Main Branch");
    kit::Registry::instance().implement<DashboardContext, FakeDashboard>();
    engine->rootContext()->setContextProperty(QStringLiteral("testHelper"), this);
    engine->rootContext()->setContextProperty(QStringLiteral("testDashboard"), m_dashboard);
}

void ScreenTestHelper::finish() {
    // Emptied here so that the slot does not dangle once this helper and its fake network go.
    ConnectivitySource::setCurrent(nullptr);
    kit::Registry::instance().reset();
    m_dashboard = nullptr;
    m_office.reset();
}

void ScreenTestHelper::setOnline(bool online) {
    m_network->answer(ConnectivityResult{online ? ConnectionKind::wifi : ConnectionKind::none});
}

void ScreenTestHelper::setLanguage(const QString &locale) {
    kit::Translator::instance().setLanguage(locale);
}

void ScreenTestHelper::grantOnly(const QVariantList &modules, bool withService) {
    // The live service and the cached rights both go, or rights from an earlier call could come
    // back. Without the service the function stops there, leaving none registered.
    kit::Registry::instance().remove<PermissionService>(true);
    AppStorage::box().remove(PermissionService::cacheKey);
    if (!withService)
        return;
    QList<int> granted;
    for (const QVariant &module : modules)
        granted.append(module.toInt());
    testing_support::grantOnly(granted);
}

void ScreenTestHelper::closeDialogs() {
    kit::Dialogs::instance().reset();
}

int ScreenTestHelper::openDialogs() const {
    return kit::Dialogs::instance().openCount();
}

QString ScreenTestHelper::screenshotPath(const QString &name) const {
    return testing_support::QuickScreen::screenshotPath(name);
}

void ScreenTestHelper::setWindowSize(qreal width, qreal height) {
    // Only the design units change; the window keeps its size.
    kit::Units::instance().setWindowSize(width, height);
}
