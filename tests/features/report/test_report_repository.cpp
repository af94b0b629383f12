/*
 * Drives the report repository against a scripted fake back office and checks the bodies it sends,
 * the groups or bytes it returns and the way failures come back. A second part stores header texts
 * in the preferences and checks what ReportHeadReader makes of them when it is given a fallback.
 * The office is replaced and the preferences are emptied before each test, so a test scripts the
 * replies it needs and then makes its calls. Coroutine results are drawn out through awaitTask,
 * which lets the checks follow the calls in plain order.
 */
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/report/models/report_head_model.h"
#include "features/report/models/report_head_reader.h"
#include "features/report/repository/report_repository_impl.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QtTest>

// The body test passes filters through addColumn and QFETCH, which need the type known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(ReportFilter)

using namespace std::chrono_literals;
using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using testing_support::awaitTask;

namespace {

const QString reportsPath = QStringLiteral("/pos/api/mobile/reports");
const QString exportPath = QStringLiteral("/pos/api/mobile/exportreport");

// Stands for a filter field that is absent, as opposed to QString(), which is present but empty.
// The event row below depends on the difference.
std::optional<QString> none() {
    return std::nullopt;
}

// Gives the raised exception's text, or an empty string when the fetch succeeds, so comparing with
// a non-empty message also fails for a fetch that raises nothing.
QString errorOf(QCoro::Task<QList<ReportGroupModel>> task) {
    try {
        awaitTask(std::move(task));
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Sets just the three texts the tests look at; the logo stays empty, which the header test checks
// for its fallback rows too.
ReportHeadModel fallbackHeader() {
    ReportHeadModel header;
    header.name = QStringLiteral("Valdrin POS");
    header.ordersummary = QStringLiteral("Order Summary");
    header.thankyou = QStringLiteral("Thank you!");
    return header;
}

} // namespace

class TestReportRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    // Built once with the test object and kept from test to test, while the office it talks to is
    // a new one each time.
    ReportRepositoryImpl m_repository;

private slots:
    // Runs once before the first init(), so the vault is in place when the first office session
    // starts.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // Qt Test calls this before each data row as well, so rows cannot see one another's scripts or
    // stored preferences.
    void init() {
        testing_support::resetKit();
        AppStorage::preferences().clearExcept();
        m_office = testing_support::startFakeBackOffice();
    }

    void cleanup() { m_office.reset(); }

    void bodiesHoldOnlyTheirFiltersDates_data() {
        QTest::addColumn<ReportFilter>("filter");
        QTest::addColumn<QString>("body");
        const QString range = QStringLiteral("01/Mar/2026 to 07/Mar/2026");
        const QString from = QStringLiteral("2026/03/01 12:00");
        const QString to = QStringLiteral("2026/03/07 12:00");
        // The fields are positional: dates text, filterBy, start, order source, end, then the
        // event id. This row fills the dates text and both ends, yet "today" must send none of
        // them, and the absent order source goes out as "all".
        QTest::newRow("today, sales") << ReportFilter{range, QStringLiteral("today"), from, none(), to}
                                      << R"({"filter_by":"today","order_from":"all","branch_id":""})";
        QTest::newRow("range with text")
            << ReportFilter{range, QStringLiteral("range"), from, QStringLiteral("pos"), to}
            << R"({"filter_by":"range","order_from":"pos","branch_id":"","dates":"01/Mar/2026 to 07/Mar/2026"})";
        // An empty dates text is left out of the body altogether, not sent as an empty string.
        QTest::newRow("range, empty") << ReportFilter{QString(), QStringLiteral("range"), from, none(), to}
                                      << R"({"filter_by":"range","order_from":"all","branch_id":""})";
        // Start and end are judged separately: the empty end is dropped while the start is sent.
        // The dates text is filled here too but belongs to "range" alone.
        QTest::newRow("custom, from only")
            << ReportFilter{range, QStringLiteral("custom_datetime"), from, none(), QString()}
            << R"({"filter_by":"custom_datetime","order_from":"all","branch_id":"","from_datetime":"2026/03/01 12:00"})";
        QTest::newRow("custom, both")
            << ReportFilter{none(), QStringLiteral("custom_datetime"), from, none(), to}
            << R"({"filter_by":"custom_datetime","order_from":"all","branch_id":"",)"
               R"("from_datetime":"2026/03/01 12:00","to_datetime":"2026/03/07 12:00"})";
        // An event id that is present but empty still gets its key, unlike an empty date; the rows
        // above leave the field out and have no event_id.
        QTest::newRow("event report, all without events")
            << ReportFilter{none(), QStringLiteral("weekly"), none(), none(), none(), QString()}
            << R"({"filter_by":"weekly","order_from":"all","branch_id":"","event_id":""})";
    }
    void bodiesHoldOnlyTheirFiltersDates() {
        QFETCH(ReportFilter, filter);
        QFETCH(QString, body);
        // Comparing the dumped text instead of parsed JSON pins the order of the keys along with
        // their values.
        QCOMPARE(QString::fromStdString(ReportRepositoryImpl::_buildReportParams(filter, QString()).dump()),
                 body);
    }

    void theThreeCallsSendTheSameBody() {
        // The filter has no branch of its own; the "3" expected in the bodies comes from this
        // preference.
        awaitTask(SharedPref::setActiveBranchId(QStringLiteral("3")));
        // One script answers both the list call and the PDF call, because they share a path and
        // differ in the query.
        m_office->script("POST", reportsPath, Reply::json(Json::array({Json{{"trans_name", "Sales"}}})));
        m_office->script("POST", exportPath, Reply::text("PK", "application/octet-stream"));
        const ReportFilter filter{QStringLiteral("01/Mar/2026 to 07/Mar/2026"),
                                  QStringLiteral("range"),
                                  none(),
                                  QStringLiteral("menus"),
                                  none(),
                                  QStringLiteral("0")};

        const QList<ReportGroupModel> groups = awaitTask(m_repository.fetchReports(filter));
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.first().name, QStringLiteral("Sales"));
        const auto pdf = awaitTask(m_repository.fetchReportPdf(filter));
        QCOMPARE(awaitTask(m_repository.exportReportExcel(filter)), QByteArray("PK"));
        // The PDF call hands back the reply's bytes unparsed, so here it yields the very JSON that
        // fetchReports turned into one group.
        QCOMPARE(pdf, QByteArray(R"([{"trans_name":"Sales"}])"));

        const auto requests = m_office->requests();
        QCOMPARE(requests.size(), 3);
        const QByteArray expected =
            R"({"filter_by":"range","order_from":"menus","branch_id":"3","event_id":"0",)"
            R"("dates":"01/Mar/2026 to 07/Mar/2026"})";
        for (const auto &request : requests) {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.body, expected);
        }
        // The requests are kept in the order of the calls: list, PDF, export. Only the query tells
        // the first two apart.
        QVERIFY(requests[0].query.isEmpty());
        QCOMPARE(requests[0].header("Accept"), QByteArray("application/json"));
        QCOMPARE(requests[1].path, reportsPath);
        QCOMPARE(requests[1].query.toString(), QStringLiteral("reportspdf=1"));
        QCOMPARE(requests[2].path, exportPath);
    }

    void reportFailuresRaiseTheirMessage_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // Success means status 200 exactly; a 201 is refused although its empty list would be a
        // valid report.
        QTest::newRow("201 with a list") << 201 << QByteArray("[]") << "Unexpected API response";
        QTest::newRow("500") << 500 << QByteArray("down") << "Failed to load reports (500): down";
        // A 200 can still fail on its shape, first as a whole and then entry by entry, with a
        // message for each case.
        QTest::newRow("an object") << 200 << QByteArray("{}") << "the reply is not a list";
        QTest::newRow("an entry not an object")
            << 200 << QByteArray("[1]") << "A report group is not an object";
    }
    void reportFailuresRaiseTheirMessage() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_office->script("POST", reportsPath, Reply::text(body, "application/json", status));
        // Capturing starts before the fetch so the line it logs is caught. The log carries a
        // prefix that the raised message does not have.
        testing_support::LogCapture log;
        QCOMPARE(errorOf(m_repository.fetchReports({.filterBy = QStringLiteral("today")})), message);
        QVERIFY(log.contains(QStringLiteral("Error fetching reports: ") + message));
    }

    void aTimedOutReportNamesTheTimeOut() {
        ApiClient::setDefaultTimeout(150ms);
        // A held reply does not arrive until released, so the 150 ms limit is what ends the call.
        // The message then shows 700 where an HTTP status would stand.
        m_office->script("POST", reportsPath, Reply::json(Json::array()).held());
        QCOMPARE(errorOf(m_repository.fetchReports({.filterBy = QStringLiteral("today")})),
                 QStringLiteral("Failed to load reports (700): Request timed out"));
        m_office->releaseAll();
    }

    // Unlike fetchReports, the two downloads raise nothing on failure and return an empty
    // optional. The PDF call meets a path with no script at all.
    void failedDownloadsGiveNone() {
        m_office->script("POST", exportPath, Reply::status(500));
        QCOMPARE(awaitTask(m_repository.exportReportExcel({.filterBy = QStringLiteral("today")})),
                 std::nullopt);
        QCOMPARE(awaitTask(m_repository.fetchReportPdf({.filterBy = QStringLiteral("today")})), std::nullopt);
    }

    void theStoredHeaderOrTheCallersDefault_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("thankyou");
        QTest::newRow("nothing stored") << ""
                                        << "Valdrin POS"
                                        << "Thank you!";
        // A stored header replaces the fallback as a whole: its null thankyou reads as empty and
        // is not filled with "Thank you!".
        QTest::newRow("a header") << R"({"name":"Café Rose","thankyou":null,"mobile":"555"})"
                                  << "Café Rose"
                                  << "";
        QTest::newRow("a JSON list") << R"([{"name":"Café Rose"}])"
                                     << "Valdrin POS"
                                     << "Thank you!";
        // One field of the wrong type discards the stored header entirely, just as text that is
        // not a JSON object does.
        QTest::newRow("a numeric name") << R"({"name":5})"
                                        << "Valdrin POS"
                                        << "Thank you!";
        QTest::newRow("not JSON") << "Café Rose"
                                  << "Valdrin POS"
                                  << "Thank you!";
    }
    void theStoredHeaderOrTheCallersDefault() {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QFETCH(QString, thankyou);
        awaitTask(SharedPref::setReportHeadData(stored));
        const ReportHeadModel header = awaitTask(ReportHeadReader::read(fallbackHeader()));
        QCOMPARE(header.name, name);
        QCOMPARE(header.thankyou, thankyou);
        QCOMPARE(header.logo, QString());
    }

    void aHeaderReadsBackFromItsJson() {
        ReportHeadModel header = fallbackHeader();
        header.logo = QStringLiteral("data:image/png;base64,AAAA");
        header.address = QStringLiteral("Block 4");
        QCOMPARE(ReportHeadModel::fromJson(header.toJson()), header);
        // Nine entries are written although five fields are set here, so unset fields appear in
        // the JSON as well.
        QCOMPARE(header.toJson().size(), 9u);
    }
};

QTEST_GUILESS_MAIN(TestReportRepository)
#include "test_report_repository.moc"
