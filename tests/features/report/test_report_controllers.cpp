/*
 * Drives the sales and event report controllers against a scripted back office and checks what
 * they request, cache, show, print and export. Before each test a new till session and print
 * backend are built and a default one-group report is scripted, so a test body only scripts where
 * it needs something else, and does so before the load concerned. Tests then look at the recorded
 * requests, the rows of reports_cache, the notices, the open dialogs and the print jobs. Tasks are
 * awaited to their end, while setters that start a load by themselves are followed by polling
 * checks.
 */
#include "core/database/database_helper.h"
#include "core/database/database_test_support.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/desktop_print/desktop_printer_service.h"
#include "core/platform/secure/token_vault.h"
#include "core/services/dashboard_context.h"
#include "core/services/permission_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/report/bindings/report_binding.h"
#include "features/report/controller/event_report_controller.h"
#include "features/report/controller/report_controller.h"
#include "kit/dialogs.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_dashboard.h"
#include "support/fake_print_backend.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"
#include "support/till_session.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using testing_support::awaitTask;

namespace {

// Report data and the printable PDF both come from this path; only the query reportspdf=1 tells
// them apart. Request counts on it therefore include prints as well as loads.
const QString reportsPath = QStringLiteral("/pos/api/mobile/reports");
const QString exportPath = QStringLiteral("/pos/api/mobile/exportreport");

// One group holding one row, so a size of 1 in the tests means this report is shown. The amount is
// text, which lets a test check that the trailing zeros of "12.500" survive parsing.
Json salesGroups() {
    Json item = Json::object();
    item["trans_name"] = "Cash";
    item["quantity"] = 3;
    item["amount"] = "12.500";
    Json group = Json::object();
    group["trans_name"] = "Sales";
    group["data"] = Json::array({item});
    return Json::array({group});
}

// Ending the painter finishes the document in the buffer. This has to come before the return,
// because the locals are destroyed only after the return value is formed, and a copy made earlier
// could lack the end of the PDF.
QByteArray realPdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("Sales report"));
    painter.end();
    return bytes;
}

} // namespace

// Qt Test runs the private slots as tests and leaves the helpers above them alone. A slot ending
// in _data supplies rows to the test of the same name, and init and cleanup run around each row,
// so rows share no session or printer.
class TestReportControllers : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::TillSession> m_session;
    // Tests steer it through its printer list and printError and read the outcome from jobs, which
    // starts afresh with the new object made in init.
    std::unique_ptr<FakePrintBackend> m_printers;

    // A request without readable JSON still adds a default value instead of being skipped, so
    // positions in the list match the order of the requests.
    QList<Json> reportBodies(const QString &path = reportsPath) const {
        QList<Json> bodies;
        for (const auto &request : m_session->office->requests(path))
            bodies.append(request.json().value_or(Json()));
        return bodies;
    }

    // Returns the raw text rather than parsed JSON, so comparisons also pin the order of the
    // fields. With no request recorded the result is a null string.
    QString lastBody() const {
        const auto request = m_session->office->lastRequest(reportsPath);
        return request ? QString::fromUtf8(request->body) : QString();
    }

    // Reads the table by SQL instead of asking a controller, so it shows what was really stored.
    // Skipping empty parts turns the output of an empty table into an empty list, not a list with
    // one empty key.
    static QStringList cachedKeys() {
        return database_testing::sqliteTool(
                   QStringLiteral("SELECT cache_key FROM reports_cache ORDER BY cache_key;"))
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // Null when nothing has been shown. Otherwise it points into the list of notices, so read it
    // before anything adds to that list.
    static const kit::Notice *lastNotice() {
        const auto &shown = kit::Notices::instance().shown();
        return shown.empty() ? nullptr : &shown.back();
    }

    void goOffline() { m_session->network->answer(ConnectivityResult{ConnectionKind::none}); }

    // A controller as the dashboard makes it, without its first load.
    template <class C> std::unique_ptr<C> make() { return std::make_unique<C>(); }

    // Returns once the load has finished, so results can be checked straight away. Calls such as
    // setFilter or fetchReports only start a load and need QTRY checks after them.
    template <class C> void load(C &controller) { awaitTask(controller.loadReports()); }

private slots:
    // Runs once, ahead of the first init, so the vault is in place before any TillSession is
    // built.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        m_session = std::make_unique<testing_support::TillSession>();
        m_printers = std::make_unique<FakePrintBackend>();
        m_printers->printers = {{QStringLiteral("Capture"), true}};
        // This branch id comes back in the tests as "branch_id":"5" in the request and as the 5 in
        // cache keys such as report_5_today_all___.
        awaitTask(SharedPref::setActiveBranchId(QStringLiteral("5")));
        // The default reply for report loads. A test that scripts the same path again replaces it,
        // while one that adds a query leaves it in force for plain loads.
        m_session->office->script("POST", reportsPath, Reply::json(salesGroups()));
    }

    // Qt Test calls this after a failed test too, so a test that stops early does not leave its
    // session to the next one.
    void cleanup() {
        m_session.reset();
        m_printers.reset();
    }

    void freshEventReportAsksForTodayWithAllEvents() {
        auto controller = make<EventReportController>();
        // A controller counts as loading before any load has begun. Waiting for isLoading to turn
        // false right after a setter thus cannot succeed merely because the load has yet to start.
        QVERIFY(controller->isLoading());
        load(*controller);
        QCOMPARE(
            lastBody(),
            QStringLiteral(R"({"filter_by":"today","order_from":"all","branch_id":"5","event_id":"0"})"));
        // The key is made of prefix, branch, event, filter, order type, dates, from and to, joined
        // by underscores. With the last three empty, "all" is followed by three bare underscores.
        QCOMPARE(cachedKeys(), QStringList{QStringLiteral("event_report_5_0_today_all___")});
        QVERIFY(!controller->isLoading());
        QCOMPARE(controller->reportGroups().size(), 1);
        QCOMPARE(controller->reportGroups().first().data.first().amount, QStringLiteral("12.500"));

        // An empty event id is a choice of its own, distinct from "0": it is sent as "" and leaves
        // a gap in the key, as in 5__today. The setter starts the load itself.
        controller->setEventId(QString());
        QTRY_COMPARE(m_session->office->requests(reportsPath).size(), 2);
        QCOMPARE(lastBody(),
                 QStringLiteral(R"({"filter_by":"today","order_from":"all","branch_id":"5","event_id":""})"));
        QTRY_COMPARE(cachedKeys().size(), 2);
        QVERIFY(cachedKeys().contains(QStringLiteral("event_report_5__today_all___")));
    }

    // The same expected texts serve both rows, because dates in requests and cache keys must not
    // follow the display language. Localised month names or digits would change what the back
    // office receives and split the cache.
    void salesRequestTexts_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("english") << QStringLiteral("en_US");
        QTest::newRow("arabic") << QStringLiteral("ar_SA");
    }
    void salesRequestTexts() {
        QFETCH(QString, language);
        kit::Translator::instance().setLanguage(language);
        auto controller = make<ReportController>();

        // Setting the days also selects the range filter and loads, so no separate setFilter call
        // is needed.
        controller->setRangeDates(QDate(2026, 12, 1), QDate(2026, 12, 14));
        QTRY_VERIFY(!controller->isLoading());
        QCOMPARE(reportBodies().last()["dates"], Json("01/Dec/2026 to 14/Dec/2026"));
        QCOMPARE(reportBodies().last()["filter_by"], Json("range"));
        QVERIFY(!reportBodies().last().contains("event_id"));
        QTRY_COMPARE(cachedKeys(),
                     QStringList{QStringLiteral("report_5_range_all_01/Dec/2026 to 14/Dec/2026__")});

        // A null end date falls back to the start, so both ends become 2027/02/03 12:00. The dates
        // text of the earlier range must be gone, and its empty place shows as the double
        // underscore after "all" in the key.
        controller->setCustomDatetime(QDate(2027, 2, 3), QDate());
        QTRY_COMPARE(m_session->office->requests(reportsPath).size(), 2);
        const Json custom = reportBodies().last();
        QCOMPARE(custom["from_datetime"], Json("2027/02/03 12:00"));
        QCOMPARE(custom["to_datetime"], Json("2027/02/03 12:00"));
        QVERIFY(!custom.contains("dates"));
        QTRY_VERIFY(cachedKeys().contains(
            QStringLiteral("report_5_custom_datetime_all__2027/02/03 12:00_2027/02/03 12:00")));
    }

    void rangeWithoutEndSendsTheStartTwice() {
        auto controller = make<ReportController>();
        controller->setRangeDates(QDate(2026, 3, 9), QDate());
        // Asks the text helpers directly, without waiting for the load: 9 March 2026 with no end
        // gives the same day on both sides of "to", and the from text stays unset under a range.
        QCOMPARE(controller->_getDatesString(),
                 std::optional<QString>(QStringLiteral("09/Mar/2026 to 09/Mar/2026")));
        QCOMPARE(controller->_getFromDatetimeString(), std::nullopt);
    }

    void dialogFiltersLoadOnlyWithTheirDays() {
        auto controller = make<ReportController>();
        // These two filters need days before they mean anything, so choosing them only records the
        // choice. The request follows from setRangeDates or setCustomDatetime.
        controller->setFilter(QStringLiteral("range"));
        controller->setFilter(QStringLiteral("custom_datetime"));
        QCOMPARE(controller->selectedFilter(), QStringLiteral("custom_datetime"));
        // Lets the event loop run, so a load started by mistake would have time to reach the back
        // office before the zero is checked.
        QTest::qWait(50);
        QCOMPARE(m_session->office->requests(reportsPath).size(), 0);

        controller->setFilter(QStringLiteral("weekly"));
        QTRY_COMPARE(m_session->office->requests(reportsPath).size(), 1);
        QCOMPARE(reportBodies().last()["filter_by"], Json("weekly"));
    }

    void sameOrderTypeStillReloads() {
        auto controller = make<ReportController>();
        controller->selectOrderType(QStringLiteral("menus"));
        QTRY_COMPARE(m_session->office->requests(reportsPath).size(), 1);
        // A second choice while the first report is on its way is answered by it (one request an
        // action); once it has come, the same choice asks again.
        QTRY_VERIFY(!controller->isLoading());
        controller->selectOrderType(QStringLiteral("menus"));
        QTRY_COMPARE(m_session->office->requests(reportsPath).size(), 2);
        QCOMPARE(reportBodies().last()["order_from"], Json("menus"));
        QTRY_VERIFY(cachedKeys().contains(QStringLiteral("report_5_today_menus___")));
    }

    void filtersFollowThePermissions() {
        // With no PermissionService registered, custom_datetime is left out and five filters
        // remain.
        auto controller = make<ReportController>();
        QCOMPARE(controller->filterOptions(),
                 (QStringList{"today", "yesterday", "weekly", "monthly", "range"}));
        QCOMPARE(controller->getDisplayFilterName(QStringLiteral("range")), QStringLiteral("Custom Range"));
        QCOMPARE(controller->getDisplayFilterName(QStringLiteral("custom_datetime")),
                 QStringLiteral("Custom Date & Time"));
        // A name without a text of its own is shown with its first letter raised and the rest
        // lowered, so qUARTER becomes Quarter.
        QCOMPARE(controller->getDisplayFilterName(QStringLiteral("qUARTER")), QStringLiteral("Quarter"));

        // Until rights have loaded the service allows every filter, custom date and time included.
        kit::Registry::instance().put(new PermissionService, true);
        // The same controller now offers six filters instead of five, so the options are worked
        // out at each call and not fixed when it is made.
        QCOMPARE(controller->filterOptions(),
                 (QStringList{"today", "yesterday", "weekly", "monthly", "range", "custom_datetime"}));
        QCOMPARE(make<EventReportController>()->filterOptions().size(), 6);
    }

    // The columns say whether a successful load comes first, whether that load is empty, whether
    // the failing load is offline or gets a 500, and what must then be shown. A cached report
    // hides both kinds of failure: one group and no error text. An earlier empty report counts as
    // nothing cached, so the offline message appears.
    void fallbacks_data() {
        QTest::addColumn<bool>("cacheFirst");
        QTest::addColumn<bool>("emptyFirst");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("groups");
        QTest::addColumn<QString>("error");
        const QString offline = QString::fromLatin1(ReportControllerBase::offlineMessage);
        QTest::newRow("offline with a cached report") << true << false << true << 1 << QString();
        QTest::newRow("offline with nothing cached") << false << false << true << 0 << offline;
        QTest::newRow("offline after an empty report") << true << true << true << 0 << offline;
        QTest::newRow("server error with a cached report") << true << false << false << 1 << QString();
        QTest::newRow("server error with nothing cached")
            << false << false << false << 0
            << QStringLiteral("Exception: Failed to load reports (500): boom");
    }
    void fallbacks() {
        QFETCH(bool, cacheFirst);
        QFETCH(bool, emptyFirst);
        QFETCH(bool, offline);
        QFETCH(int, groups);
        QFETCH(QString, error);
        auto controller = make<ReportController>();
        if (cacheFirst) {
            // Only looked at when a first load takes place; in rows without one emptyFirst has no
            // effect.
            if (emptyFirst)
                m_session->office->script("POST", reportsPath, Reply::json(Json::array()));
            load(*controller);
            QCOMPARE(controller->errorMessage(), QString());
        }
        if (offline)
            goOffline();
        else
            m_session->office->script("POST", reportsPath, Reply::text("boom", "text/plain", 500));
        // Counted just before the second load, since some rows have already sent one request.
        // Offline must add none, as the connection is checked before sending; the server error
        // must add exactly one.
        const int sent = m_session->office->requests(reportsPath).size();
        load(*controller);
        QCOMPARE(m_session->office->requests(reportsPath).size(), offline ? sent : sent + 1);
        QCOMPARE(controller->reportGroups().size(), groups);
        QCOMPARE(controller->errorMessage(), error);
        QVERIFY(!controller->isLoading());
    }

    void failingCacheReadKeepsTheShownGroups() {
        auto controller = make<ReportController>();
        load(*controller);
        QCOMPARE(controller->reportGroups().size(), 1);
        // Dropping the table makes the next cache read fail, and going offline forces the load to
        // turn to the cache. The groups from the first load must stay on screen, with no error and
        // no endless loading state.
        QCOMPARE(database_testing::sqliteTool(QStringLiteral("DROP TABLE reports_cache;")), QString());
        goOffline();
        load(*controller);
        QVERIFY(!controller->isLoading());
        QCOMPARE(controller->reportGroups().size(), 1);
        QCOMPARE(controller->errorMessage(), QString());
    }

    void overlappingLoadsSettleOnTheLater() {
        // Queued replies are handed out one per request in order: the first request gets the held
        // Sales report, the second the Weekly one at once.
        m_session->office->enqueue("POST", reportsPath, Reply::json(salesGroups()).held());
        Json weekly = salesGroups();
        weekly[0]["trans_name"] = "Weekly";
        m_session->office->enqueue("POST", reportsPath, Reply::json(weekly));
        auto controller = make<ReportController>();
        controller->fetchReports();
        // Waits until the first request has taken the held reply. Changing the filter sooner could
        // let the two requests swap replies.
        QTRY_COMPARE(m_session->office->heldCount(), 1);
        controller->setFilter(QStringLiteral("weekly"));
        QTRY_VERIFY(!controller->isLoading());
        QCOMPARE(controller->reportGroups().first().name, QStringLiteral("Weekly"));

        // Emptying the list makes a late overwrite visible: if the older reply were still applied,
        // one group would reappear.
        controller->clearData();
        QVERIFY(controller->reportGroups().isEmpty());
        m_session->office->releaseAll();
        // The older reply is still kept under its own key, but no longer shown.
        QTRY_VERIFY(cachedKeys().contains(QStringLiteral("report_5_today_all___")));
        // The cache row may be written before the reply would be shown, so a little more time is
        // given before checking that the list is still empty.
        QTest::qWait(50);
        QVERIFY(controller->reportGroups().isEmpty());
        QVERIFY(!controller->isLoading());
        QCOMPARE(controller->errorMessage(), QString());
    }

    void bindingMakesBothAndEachLoadsOnce() {
        ReportBinding::dependencies();
        auto *sales = kit::Registry::instance().find<ReportController>();
        auto *events = kit::Registry::instance().find<EventReportController>();
        QVERIFY(sales && events);
        // Two requests without any load call from the test: unlike controllers built with make(),
        // those from the binding begin their first load themselves.
        QTRY_COMPARE(m_session->office->requests(reportsPath).size(), 2);
        QTRY_VERIFY(!sales->isLoading() && !events->isLoading());
    }

    void eventMenuListsTheStoresEventsInOrder() {
        auto controller = make<EventReportController>();
        // Writes each entry as text=value, so "All Without Events=" shows an entry whose value is
        // the empty string, the same value that setEventId sends as an empty event_id.
        const auto values = [&] {
            QStringList texts;
            for (const QVariant &item : controller->buildEventDropdownItems())
                texts.append(item.toMap().value("text").toString() + "=" +
                             item.toMap().value("value").toString());
            return texts;
        };
        QCOMPARE(values(), (QStringList{"All With Events=0", "All Without Events="}));

        auto *dashboard = new FakeDashboard;
        // Winter Fair (9) stands before Expo (4), so sorting by either id or name would change the
        // order and fail the comparison. The two fixed entries stay in front.
        dashboard->events = {{QStringLiteral("9"), QStringLiteral("Winter Fair")},
                             {QStringLiteral("4"), QStringLiteral("Expo")}};
        kit::Registry::instance().put(dashboard, true);
        kit::Registry::instance().implement<DashboardContext, FakeDashboard>();
        QCOMPARE(values(),
                 (QStringList{"All With Events=0", "All Without Events=", "Winter Fair=9", "Expo=4"}));
    }

    void printWithAnEmptyReportWarns() {
        m_session->office->script("POST", reportsPath, Reply::json(Json::array()));
        auto controller = make<ReportController>();
        load(*controller);
        awaitTask(controller->printReportTask());
        const kit::Notice *notice = lastNotice();
        QVERIFY(notice);
        QCOMPARE(notice->title, QStringLiteral("Empty Report"));
        QCOMPARE(notice->message, QStringLiteral("No data available to print."));
        QCOMPARE(notice->background, QColor(255, 152, 0));
        // Only the load is counted: an empty report is turned away before a PDF is requested.
        QCOMPARE(m_session->office->requests(reportsPath).size(), 1);
        QVERIFY(!controller->isPrinting());
    }

    // The printer refusing or missing: the report's own words, never the invoice's.
    void aPrintThatFailsSaysItWasTheReport_data() {
        QTest::addColumn<bool>("noPrinter");
        QTest::newRow("the printer refuses") << false;
        QTest::newRow("no printer set up") << true;
    }

    void aPrintThatFailsSaysItWasTheReport() {
        QFETCH(bool, noPrinter);
        // Answers only requests carrying reportspdf=1, so the load before it still receives the
        // JSON groups. Without them the print would stop at the empty report notice.
        m_session->office->script("POST", reportsPath, Reply::text(realPdf(), "application/pdf"),
                                  QUrlQuery(QStringLiteral("reportspdf=1")));
        if (noPrinter)
            m_printers->printers.clear();
        else
            m_printers->printError = QStringLiteral("paper jam");
        auto controller = make<ReportController>();
        load(*controller);
        awaitTask(controller->printReportTask());
        const kit::Notice *notice = lastNotice();
        QVERIFY(notice);
        // Title and message are joined so that the wording is checked wherever it appears, in
        // either part of the notice.
        const QString shown = notice->title + u' ' + notice->message;
        QVERIFY2(shown.contains(QStringLiteral("Could not print report")), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral("invoice")), qPrintable(shown));
        QVERIFY(!controller->isPrinting());
    }

    void printSendsTheBackOfficesPdfToTheDesktopPrinter() {
        const QByteArray pdf = realPdf();
        m_session->office->script("POST", reportsPath, Reply::text(pdf, "application/pdf"),
                                  QUrlQuery(QStringLiteral("reportspdf=1")));
        auto controller = make<ReportController>();
        load(*controller);
        // Clears dialogs beforehand, so the zero at the end shows that printing closed whatever it
        // opened.
        kit::Dialogs::instance().reset();
        awaitTask(controller->printReportTask());
        QCOMPARE(m_printers->jobs.size(), 1);
        // The job name carries eight digits, an underscore and six digits, as in
        // Report_20260309_141500. The pattern leaves the digits open because they differ from run
        // to run.
        QVERIFY2(QRegularExpression(QStringLiteral("^Report_\\d{8}_\\d{6}$"))
                     .match(m_printers->jobs.first().jobName)
                     .hasMatch(),
                 qPrintable(m_printers->jobs.first().jobName));
        QCOMPARE(m_printers->jobs.first().pdf, pdf);
        QCOMPARE(kit::Dialogs::instance().openCount(), 0);
        QVERIFY(!controller->isPrinting());
        const auto request = m_session->office->lastRequest(reportsPath);
        QCOMPARE(request->query.queryItemValue(QStringLiteral("reportspdf")), QStringLiteral("1"));
    }

    void printRefusesWhatIsNotAPdf_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // A 200 status alone is not enough: 114 bytes of HTML must not reach the printer.
        QTest::newRow("html error page")
            << 200 << QByteArray("<html><body>Server Error</body></html>").repeated(3);
        QTest::newRow("empty body") << 200 << QByteArray();
        // The reverse case: the body begins like a PDF, but the 500 status must still stop the
        // print.
        QTest::newRow("failed download") << 500 << QByteArray("%PDF-").append(60, 'x');
    }
    void printRefusesWhatIsNotAPdf() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_session->office->script("POST", reportsPath, Reply::text(body, "text/html", status),
                                  QUrlQuery(QStringLiteral("reportspdf=1")));
        auto controller = make<ReportController>();
        load(*controller);
        awaitTask(controller->printReportTask());
        QCOMPARE(m_printers->jobs.size(), 0);
        QCOMPARE(lastNotice()->title, QStringLiteral("Error"));
        QCOMPARE(lastNotice()->message, QStringLiteral("Could not print report"));
        // The busy dialog has to close on failure as well, or it would stay over the screen.
        QCOMPARE(kit::Dialogs::instance().openCount(), 0);
    }

    void twoQuickTapsPrintOnce() {
        // Holding the PDF keeps the first print under way, so the second call surely arrives while
        // isPrinting is true.
        m_session->office->script("POST", reportsPath, Reply::text(realPdf(), "application/pdf").held(),
                                  QUrlQuery(QStringLiteral("reportspdf=1")));
        auto controller = make<ReportController>();
        load(*controller);
        controller->printReport();
        controller->printReport();
        QVERIFY(controller->isPrinting());
        QTRY_COMPARE(m_session->office->heldCount(), 1);
        // A dialog that opens meanwhile is not the busy indicator's to close.
        const int other = kit::Dialogs::instance().openDialog(QUrl(QStringLiteral("qrc:/other.qml")));
        m_session->office->releaseAll();
        QTRY_VERIFY(!controller->isPrinting());
        QCOMPARE(m_printers->jobs.size(), 1);
        QCOMPARE(kit::Dialogs::instance().openCount(), 1);
        // The dialog left open must be the one opened later. Closing simply the topmost dialog
        // would remove it and leave the busy indicator behind.
        QCOMPARE(kit::Dialogs::instance().open().front().id, other);
        // One load plus one PDF request; the second tap sent nothing.
        QCOMPARE(m_session->office->requests(reportsPath).size(), 2);

        // Replaces the held reply with one that comes at once, then shows that the guard is lifted
        // after a finished print: the jobs go from one to two.
        m_session->office->script("POST", reportsPath, Reply::text(realPdf(), "application/pdf"),
                                  QUrlQuery(QStringLiteral("reportspdf=1")));
        controller->printReport();
        QTRY_VERIFY(!controller->isPrinting());
        QCOMPARE(m_printers->jobs.size(), 2);
    }

    void exportOfAnEmptyBodyFails() {
        // The reply succeeds but has no content, which must count as a failed export: an error
        // notice, no file in the downloads folder and no dialog left open.
        m_session->office->script("POST", exportPath, Reply::text(QByteArray(), "application/octet-stream"));
        auto controller = make<ReportController>();
        load(*controller);
        awaitTask(controller->exportExcelTask());
        QCOMPARE(lastNotice()->title, QStringLiteral("Error"));
        QCOMPARE(
            lastNotice()->message,
            QStringLiteral("Could not export Excel: Exception: Received empty Excel file data from server"));
        QVERIFY(QDir(m_session->downloads->path()).isEmpty());
        QCOMPARE(kit::Dialogs::instance().openCount(), 0);
    }

    void exportSavesTheSpreadsheetInDownloads() {
        const QByteArray sheet = QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x');
        m_session->office->script("POST", exportPath, Reply::text(sheet, "application/vnd.ms-excel"));
        auto controller = make<EventReportController>();
        load(*controller);
        awaitTask(controller->exportExcelTask());
        const QStringList files = QDir(m_session->downloads->path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        // The name has the form report_20260309_141500.xlsx, matched by pattern because its digits
        // change with each run.
        QVERIFY2(QRegularExpression(QStringLiteral("^report_\\d{8}_\\d{6}\\.xlsx$"))
                     .match(files.first())
                     .hasMatch(),
                 qPrintable(files.first()));
        QFile saved(QDir(m_session->downloads->path()).filePath(files.first()));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file must hold the 204 bytes of the reply unchanged, so any text conversion on the
        // way to disk would be noticed.
        QCOMPARE(saved.readAll(), sheet);
        QCOMPARE(m_session->opened.size(), 1);
        QCOMPARE(lastNotice()->title, QStringLiteral("Export Successful"));
        QCOMPARE(lastNotice()->message, QStringLiteral("File saved successfully"));
        QCOMPARE(lastNotice()->background, QColor(76, 175, 80));
        // The export carries the event filter too, here the starting value "0", so the spreadsheet
        // covers the same events as the report shown.
        QCOMPARE(m_session->office->lastRequest(exportPath)->json().value()["event_id"], Json("0"));
    }

    void exportThatCannotBeSavedSaysSo() {
        m_session->office->script("POST", exportPath, Reply::text("PK-sheet", "application/vnd.ms-excel"));
        m_session->openAnswer = false;
        auto controller = make<ReportController>();
        load(*controller);
        awaitTask(controller->exportExcelTask());
        QCOMPARE(lastNotice()->title, QStringLiteral("Error"));
        // Only the beginning is compared, because the reason after "Exception: " is not fixed by
        // this test.
        QVERIFY2(lastNotice()->message.startsWith(QStringLiteral("Could not export Excel: Exception: ")),
                 qPrintable(lastNotice()->message));
    }

    void exportWithAnEmptyReportWarns() {
        // Nothing is loaded here, so the controller has no groups and the export is refused before
        // any request is sent.
        auto controller = make<ReportController>();
        awaitTask(controller->exportExcelTask());
        QCOMPARE(lastNotice()->title, QStringLiteral("Empty Report"));
        QCOMPARE(lastNotice()->message, QStringLiteral("No data available to export."));
        QCOMPARE(m_session->office->requests(exportPath).size(), 0);
    }
};

// The Q_OBJECT class is defined in a source file, so its moc code has to be included after it;
// otherwise the class's meta-object would be undefined at link time.
QTEST_MAIN(TestReportControllers)
#include "test_report_controllers.moc"
