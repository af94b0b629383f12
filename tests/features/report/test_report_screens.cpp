#include "core/localization/app_translations.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/records/role_tab_permission.h"
#include "core/services/dashboard_context.h"
#include "core/services/permission_service.h"
#include "core/utils/shared_prefrence/shared_pref.h"
#include "core/widgets/date_range_selection.h"
#include "features/report/bindings/report_binding.h"
#include "kit/dialogs.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "kit/units.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/memory_token_vault.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Valdrin_KitPlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_CorePlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_ReportPlugin)

using Json = FakeBackOffice::Json;
using Reply = FakeBackOffice::Reply;

namespace {

const QString reportsPath = QStringLiteral("/pos/api/mobile/reports");

Json line(const char *name, int quantity, const char *amount) {
    Json item = Json::object();
    item["trans_name"] = name;
    item["quantity"] = quantity;
    item["amount"] = amount;
    return item;
}

Json reportGroups() {
    Json sales = Json::object();
    sales["trans_name"] = "Sales Summary";
    sales["data"] =
        Json::array({line("Cash", 12, "45.250"), line("Refunded", 2, "-4.000"), line("refunded", 1, "1.000"),
                     line("Refunded ", 1, "2.000"), line("Total", 16, "44.250")});
    Json single = Json::object();
    single["trans_name"] = "Discounts";
    single["data"] = Json::array({line("Flat", 3, "0.000")});
    return Json::array({sales, single});
}

} // namespace

// The dashboard's branch and event, set by the screens' tests.
class TestDashboard : public kit::Controller, public DashboardContext {
    Q_OBJECT
public:
    QString branch = QStringLiteral("Main Branch");
    QString eventId;
    QList<EventEntry> events;

    QString activeBranchName() const override { return branch; }
    QString activeEventId() const override { return eventId; }
    QList<EventEntry> eventEntries() const override { return events; }
    QMetaObject::Connection observe(QObject *receiver, std::function<void()> onChange) override {
        return connect(this, &TestDashboard::changed, receiver, std::move(onChange));
    }
    void showBranchSelection() override {}
    void showEventSelection() override {}
    void showNavigationDrawer() override {}
    void changeTabIndex(int) override {}

    Q_INVOKABLE void set(const QString &branchName, const QString &activeEvent, const QVariantList &list) {
        branch = branchName;
        eventId = activeEvent;
        events.clear();
        for (const QVariant &entry : list)
            events.append({entry.toMap().value("id").toString(), entry.toMap().value("name").toString()});
        emit changed();
    }

signals:
    void changed();
};

// What the QML tests drive outside the screens: the back office, the network, rights, language.
class TestHelper : public QObject {
    Q_OBJECT
public:
    FakeBackOffice *office = nullptr;
    FakeConnectivitySource *network = nullptr;

    Q_INVOKABLE int reportRequests() const { return office->requests(reportsPath).size(); }
    Q_INVOKABLE QString lastReportBody() const {
        const auto request = office->lastRequest(reportsPath);
        return request ? QString::fromUtf8(request->body) : QString();
    }
    Q_INVOKABLE void answerWithGroups() { office->script("POST", reportsPath, Reply::json(reportGroups())); }
    Q_INVOKABLE void answerWithError() {
        office->script("POST", reportsPath, Reply::text("down for maintenance", "text/plain", 503));
    }
    Q_INVOKABLE void setOnline(bool online) {
        network->answer(ConnectivityResult{online ? ConnectionKind::wifi : ConnectionKind::none});
    }
    Q_INVOKABLE void setLanguage(const QString &locale) { kit::Translator::instance().setLanguage(locale); }
    // The rights of the modules given, and none of any other; an empty list removes the service.
    Q_INVOKABLE void grantOnly(const QVariantList &modules, bool withService) {
        kit::Registry::instance().remove<PermissionService>(true);
        AppStorage::box().remove(PermissionService::cacheKey);
        if (!withService)
            return;
        Json rows = Json::array();
        for (const QVariant &module : modules) {
            RoleTabPermission permission;
            permission.roleId = 1;
            permission.moduleId = module.toInt();
            permission.canView = true;
            rows.push_back(permission.toJson());
        }
        // A module that is held but not viewable keeps the rights "loaded" when the list is empty.
        RoleTabPermission placeholder;
        placeholder.roleId = 1;
        placeholder.moduleId = 1;
        rows.push_back(placeholder.toJson());
        AppStorage::box().setValue(PermissionService::cacheKey, rows.dump());
        auto *service = kit::Registry::instance().put(new PermissionService, true);
        testing_support::awaitTask(service->loadLocalPermissions());
    }
    Q_INVOKABLE void closeDialogs() { kit::Dialogs::instance().reset(); }
    Q_INVOKABLE int openDialogs() const { return kit::Dialogs::instance().openCount(); }
    Q_INVOKABLE QString screenshotPath(const QString &name) const {
        QString dir = qEnvironmentVariable("VALDRIN_SCREENSHOT_DIR");
        if (dir.isEmpty())
            dir = QDir::tempPath();
        QDir().mkpath(dir);
        return dir + QStringLiteral("/") + name + QStringLiteral(".png");
    }
    Q_INVOKABLE void setWindowSize(qreal width, qreal height) {
        kit::Units::instance().setWindowSize(width, height);
    }
};

class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeBackOffice> m_office;
    std::unique_ptr<FakeConnectivitySource> m_network;
    TestHelper m_helper;

public slots:
    void qmlEngineAvailable(QQmlEngine *engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        testing_support::installMemoryTokenVault();
        AppStorage::preferences().clearExcept();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        DateRangeSelection::setClock([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0)); });
        m_office = testing_support::startFakeBackOffice();
        m_network = std::make_unique<FakeConnectivitySource>();
        ConnectivitySource::setCurrent(m_network.get());
        m_helper.office = m_office.get();
        m_helper.network = m_network.get();
        m_helper.answerWithGroups();
        testing_support::awaitTask(SharedPref::setActiveBranchId(QStringLiteral("5")));
        auto *dashboard = kit::Registry::instance().put(new TestDashboard, true);
        kit::Registry::instance().implement<DashboardContext, TestDashboard>();
        ReportBinding::dependencies();
        engine->rootContext()->setContextProperty(QStringLiteral("testHelper"), &m_helper);
        engine->rootContext()->setContextProperty(QStringLiteral("testDashboard"), dashboard);
    }

    void cleanupTestCase() {
        ConnectivitySource::setCurrent(nullptr);
        kit::Registry::instance().reset();
        m_office.reset();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(report_screens, Setup)
#include "test_report_screens.moc"
