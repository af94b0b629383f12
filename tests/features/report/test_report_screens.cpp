/*
 * Hosts the QML tests of the report screen and gives them a helper that scripts the fake back
 * office and reads back what the screen sent. Setup prepares the engine once, scripts a first
 * reply and registers the report's dependencies before the QML runs. The QML side then switches
 * between ready, held and failing replies through the helper's invokable methods.
 */
#include "features/report/bindings/report_binding.h"
#include "support/fake_back_office.h"
#include "support/screen_test_helper.h"

#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include <memory>

// Static QML plugins have to be referenced by name, or the linker may drop them and the imports
// fail at run time.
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

// The three refund names differ in case or a trailing blank, so matching by name can be told
// apart. The total fits its lines: 45.250 - 4.000 + 1.000 + 2.000 = 44.250, and 12 + 2 + 1 + 1 =
// 16.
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

// The report screen's own helpers besides the shared ones: its one call to the back office.
class TestHelper : public ScreenTestHelper {
    Q_OBJECT
public:
    Q_INVOKABLE int reportRequests() const { return office().requests(reportsPath).size(); }
    Q_INVOKABLE QString lastReportBody() const {
        const auto request = office().lastRequest(reportsPath);
        return request ? QString::fromUtf8(request->body) : QString();
    }
    Q_INVOKABLE void answerWithGroups() { office().script("POST", reportsPath, Reply::json(reportGroups())); }
    // The groups, held until released: a report on its way.
    Q_INVOKABLE void holdGroups() {
        office().script("POST", reportsPath, Reply::json(reportGroups()).held());
    }
    Q_INVOKABLE int heldCount() const { return office().heldCount(); }
    Q_INVOKABLE void releaseAll() { office().releaseAll(); }
    Q_INVOKABLE void answerWithError() {
        office().script("POST", reportsPath, Reply::text("down for maintenance", "text/plain", 503));
    }
};

class Setup : public QObject {
    Q_OBJECT
    TestHelper m_helper;

public slots:
    void qmlEngineAvailable(QQmlEngine *engine) {
        // A fixed day keeps texts and ranges derived from today the same on each run.
        m_helper.prepare(engine, QDate(2026, 12, 16));
        m_helper.answerWithGroups();
        ReportBinding::dependencies();
    }

    void cleanupTestCase() { m_helper.finish(); }
};

QUICK_TEST_MAIN_WITH_SETUP(report_screens, Setup)
#include "test_report_screens.moc"
