/*
 * Runs the order history repository against a fake back office and checks both directions: the
 * exact bytes of the requests and what the replies turn into. A test first scripts or enqueues a
 * reply for a path, then awaits the repository call, and last reads the recorded request for that
 * path. Failures take two shapes. The list, the details and the HTML receipt log and raise, while
 * the export, payment sources, delete, refund and PDF give an empty optional. The server, the
 * repository and the stored preferences start fresh for each test, so no stored branch id carries
 * over.
 */
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/history/repository/history_repository_impl.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QtTest>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using testing_support::awaitTask;

namespace {

// Replies are scripted and requests looked up by these exact paths, peyment-sources included, so
// they have to match what the repository asks for letter by letter.
const QString listPath = QStringLiteral("/pos/api/mobile/orderhistory-list");
const QString exportPath = QStringLiteral("/pos/api/mobile/orderhistory-export");
const QString detailsPath = QStringLiteral("/pos/api/mobile/getorderdetails");
const QString sourcesPath = QStringLiteral("/pos/api/mobile/peyment-sources");
const QString deletePath = QStringLiteral("/pos/api/mobile/deleteorder");
const QString refundPath = QStringLiteral("/pos/api/mobile/refundorder");
const QString printPath = QStringLiteral("/pos/api/mobile/printinvoice");
// Ends in a slash because the order id is appended as the last path segment.
const QString receiptPath = QStringLiteral("/pos/api/mobile/order-receipt-pdf/");

// One page with one row; its unique_id "A-5" is what the first test reads back as uniqueId.
Json pageReply() {
    return Json{{"status", 200},
                {"pagination", Json{{"total", 1}, {"last_page", 1}}},
                {"data", Json::array({Json{{"id", 5}, {"unique_id", "A-5"}}})}};
}

// Leaves search and isDeleted unset on purpose of the body check: neither key may appear in the
// request built from this filter.
OrderHistoryFilter completedFilter() {
    return OrderHistoryFilter{.dates = QStringLiteral("03/Mar/2026 to 10/Mar/2026"),
                              .orderBy = QStringLiteral("4"),
                              .orderFrom = QStringLiteral("website"),
                              .paymentType = QStringLiteral("Cash"),
                              .eventId = QStringLiteral("12"),
                              .isDraft = QStringLiteral("0")};
}

// Keeps the percent escapes. A decoded query would show "%26" as "&", and an escaped value could
// no longer be told from two parameters.
QString rawQuery(const FakeBackOffice::Request &request) {
    return request.query.toString(QUrl::FullyEncoded);
}

// Turns the outcome of a list call into text for QCOMPARE. The task is moved into awaitTask, which
// runs it and lets its exception through. A call that does not raise gives an empty string, so a
// missing error shows up as a mismatch with the expected message.
QString errorOf(QCoro::Task<OrderHistoryResponseModel> task) {
    try {
        awaitTask(std::move(task));
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

class TestHistoryRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    // Declared after the office and so destroyed before it, the same order that cleanup() follows.
    std::unique_ptr<HistoryRepositoryImpl> m_repository;

    // Waits for the write to end, so the id is in place before the request that has to carry it. A
    // test that leaves this out runs without a branch.
    void storeBranch(const QString &id) { awaitTask(SharedPref::setActiveBranchId(id)); }

private slots:
    // Qt Test calls this once, before the first init(), so one vault serves the whole run.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        testing_support::resetKit();
        // Removes a branch id stored by an earlier test; otherwise the test without a branch would
        // depend on the order of the tests.
        AppStorage::preferences().clearExcept();
        m_office = testing_support::startFakeBackOffice();
        m_repository = std::make_unique<HistoryRepositoryImpl>();
    }

    void cleanup() {
        // The repository goes first, while the server it talks to still exists.
        m_repository.reset();
        m_office.reset();
    }

    // The query carries just the page, source and branch; the body repeats these and adds the
    // other filters. The body is compared as bytes, so the order of the keys counts, and so do the
    // types: page is the number 1, while the branch id is the text "7".
    void aCompletedPageSendsItsFiltersInOrder() {
        storeBranch(QStringLiteral("7"));
        m_office->script("POST", listPath, Reply::json(pageReply()));
        const OrderHistoryResponseModel page =
            awaitTask(m_repository->fetchOrderHistory(completedFilter(), 1));
        QCOMPARE(page.data.size(), 1);
        QCOMPARE(page.data.first().uniqueId, QStringLiteral("A-5"));

        const auto request = m_office->lastRequest(listPath);
        QCOMPARE(request->method, QByteArray("POST"));
        QCOMPARE(rawQuery(*request), QStringLiteral("page=1&order_from=website&branch_id=7"));
        QCOMPARE(request->body,
                 QByteArray(R"({"page":1,"order_from":"website","branch_id":"7","isDraft":"0",)"
                            R"("dates":"03/Mar/2026 to 10/Mar/2026","payment_type":"Cash",)"
                            R"("order_by":"4","event_id":"12"})"));
        QCOMPARE(request->header("Accept"), QByteArray("application/json"));
    }

    // Shows the defaults. An unset orderFrom becomes "all", and a search that is set but empty is
    // left out like an unset one. The missing branch disappears from the query but stays in the
    // body as an empty string.
    void anArchivedPageWithoutBranchSendsTheLeastBody() {
        m_office->script("POST", listPath, Reply::json(pageReply()));
        OrderHistoryFilter filter{.search = QStringLiteral(""), .isDeleted = QStringLiteral("1")};
        awaitTask(m_repository->fetchOrderHistory(filter, 2));
        const auto request = m_office->lastRequest(listPath);
        QCOMPARE(rawQuery(*request), QStringLiteral("page=2&order_from=all"));
        QCOMPARE(request->body,
                 QByteArray(R"({"page":2,"order_from":"all","branch_id":"","isDeleted":"1"})"));
    }

    // Written raw, "pos&page=9" would end the order_from value and add a second page parameter.
    // Escaped, it stays one value, "pos%26page%3D9". The JSON body needs no such escaping and
    // keeps "A&B" as it is.
    void queryValuesArePercentEncoded() {
        storeBranch(QStringLiteral("A&B"));
        m_office->script("POST", listPath, Reply::json(pageReply()));
        OrderHistoryFilter filter{.orderFrom = QStringLiteral("pos&page=9")};
        awaitTask(m_repository->fetchOrderHistory(filter, 1));
        const auto request = m_office->lastRequest(listPath);
        QCOMPARE(rawQuery(*request), QStringLiteral("page=1&order_from=pos%26page%3D9&branch_id=A%26B"));
        QCOMPARE(request->query.queryItemValue(QStringLiteral("branch_id"), QUrl::FullyDecoded),
                 QStringLiteral("A&B"));
        QVERIFY(request->json()->at("branch_id") == "A&B");
    }

    // The export sends the list's filters with no page in either the query or the body. A flag set
    // to "0" is still sent, as isDeleted shows, since only unset flags are left out. The reply
    // comes back as raw bytes although the request accepts JSON.
    void theDraftsExportDropsThePage() {
        storeBranch(QStringLiteral("7"));
        m_office->script("POST", exportPath,
                         Reply::text("PK-spreadsheet", "application/vnd.openxmlformats-officedocument"));
        OrderHistoryFilter filter{.search = QStringLiteral("tea"),
                                  .eventId = QStringLiteral("12"),
                                  .isDeleted = QStringLiteral("0"),
                                  .isDraft = QStringLiteral("1")};
        const auto bytes = awaitTask(m_repository->exportOrderHistory(filter));
        QCOMPARE(bytes, QByteArray("PK-spreadsheet"));
        const auto request = m_office->lastRequest(exportPath);
        QCOMPARE(rawQuery(*request), QStringLiteral("order_from=all&branch_id=7"));
        QCOMPARE(request->body,
                 QByteArray(R"({"order_from":"all","branch_id":"7","isDraft":"1","search":"tea",)"
                            R"("isDeleted":"0","event_id":"12"})"));
        QCOMPARE(request->header("Accept"), QByteArray("application/json"));
    }

    // An empty filter is enough here: the HTTP 500 alone decides, and the caller gets nullopt
    // instead of an exception.
    void aFailedExportGivesNone() {
        m_office->script("POST", exportPath, Reply::text("nope", "text/plain", 500));
        QCOMPARE(awaitTask(m_repository->exportOrderHistory({})), std::nullopt);
    }

    // Each row is a different way to fail. A 201 is refused although its body is well formed, and
    // a 500 puts both code and body into the message: "Failed to load history (500): boom". The
    // last row shows that the list wants status as a number, so the text "200" raises.
    void listFailuresRaiseTheirMessage_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("201") << 201 << QByteArray(R"({"data":[]})") << "Unexpected API response";
        QTest::newRow("500") << 500 << QByteArray("boom") << "Failed to load history (500): boom";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "the reply is not JSON";
        QTest::newRow("a list") << 200 << QByteArray("[]") << "The order list is not an object";
        QTest::newRow("status as text")
            << 200 << QByteArray(R"({"status":"200"})") << "\"status\" is not an integer";
    }
    void listFailuresRaiseTheirMessage() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_office->script("POST", listPath, Reply::text(body, "application/json", status));
        // Has to exist before the call, because the repository logs the error while the task runs.
        // The log line is the prefix followed by the same message that the exception carries.
        testing_support::LogCapture log;
        QCOMPARE(errorOf(m_repository->fetchOrderHistory({}, 1)), message);
        QVERIFY(log.contains(QStringLiteral("Error fetching order history: ") + message));
    }

    // Details are accepted without a status key in the reply, unlike payment sources. A 404 is
    // logged with its code and body and then reaches the caller as a std::runtime_error.
    void detailsAreReadOrRaise() {
        m_office->enqueue("POST", detailsPath,
                          Reply::json(Json{{"orderid", "A-5"}, {"items", Json::array({Json{{"id", 3}}})}}));
        const OrderDetailsResponseModel details =
            awaitTask(m_repository->getOrderDetails(QStringLiteral("A-5")));
        QCOMPARE(details.items.size(), 1);
        QCOMPARE(m_office->lastRequest(detailsPath)->body, QByteArray(R"({"order_id":"A-5"})"));

        m_office->enqueue("POST", detailsPath, Reply::text("gone", "text/plain", 404));
        testing_support::LogCapture log;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 awaitTask(m_repository->getOrderDetails(QStringLiteral("A-5"))));
        QVERIFY(log.contains(
            QStringLiteral("Error fetching order details: Failed to load order details (404): gone")));
    }

    // Here the status inside the body decides. Both 200 and "200" pass, which is looser than the
    // order list. A 0, a missing status or a body that is not JSON gives an empty optional and no
    // exception.
    void paymentSourcesNeedStatus200_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        // Shared by the first four rows, so that nothing but the status differs between them.
        const QByteArray data = R"("data":{"orderspaymode":[{"id":1,"name":"Cash"}],"ordersource":[]})";
        QTest::newRow("number 200") << "{\"status\":200," + data + "}" << true;
        QTest::newRow("text 200") << "{\"status\":\"200\"," + data + "}" << true;
        QTest::newRow("status 0") << "{\"status\":0," + data + "}" << false;
        QTest::newRow("no status") << "{" + data + "}" << false;
        QTest::newRow("not JSON") << QByteArray("oops") << false;
    }
    void paymentSourcesNeedStatus200() {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        m_office->script("GET", sourcesPath, Reply::text(body, "application/json"));
        const auto sources = awaitTask(m_repository->fetchPaymentSources());
        QCOMPARE(sources.has_value(), accepted);
        // The optional may be read only when it holds a value; the refused rows stop at the
        // has_value() check.
        if (accepted)
            QCOMPARE(sources->orderspaymode.size(), 1);
    }

    void refundAndDeleteAnswerTheirReply() {
        // A status of 400 inside the body is no failure to the repository: the JSON is handed over
        // unchanged and the caller has to look at it.
        m_office->enqueue("POST", deletePath, Reply::json(Json{{"status", 400}, {"message", "locked"}}));
        QCOMPARE(awaitTask(m_repository->deleteOrder(QStringLiteral("A-5"))),
                 (Json{{"status", 400}, {"message", "locked"}}));
        QCOMPARE(m_office->lastRequest(deletePath)->body, QByteArray(R"({"order_id":"A-5"})"));

        // A refusal keeps the back office's words; an answer that says nothing is none.
        m_office->enqueue("POST", deletePath, Reply::json(Json{{"message", "Order already refunded"}}, 422));
        QCOMPARE(awaitTask(m_repository->deleteOrder(QStringLiteral("A-5"))),
                 (Json{{"status", 422}, {"message", "Order already refunded"}}));
        m_office->enqueue("POST", deletePath, Reply::status(503));
        QCOMPARE(awaitTask(m_repository->deleteOrder(QStringLiteral("A-5"))), std::nullopt);

        m_office->enqueue("POST", refundPath, Reply::json(Json{{"status", 200}}));
        QCOMPARE(awaitTask(m_repository->refundOrder(QStringLiteral("31"))), (Json{{"status", 200}}));
        // A refund names its order under "id", whereas delete sends "order_id".
        QCOMPARE(m_office->lastRequest(refundPath)->body, QByteArray(R"({"id":"31"})"));

        // Text that is not JSON counts as no answer: it is logged and gives nullopt, not an
        // exception.
        m_office->enqueue("POST", refundPath, Reply::text("not json", "text/plain"));
        testing_support::LogCapture log;
        QCOMPARE(awaitTask(m_repository->refundOrder(QStringLiteral("31"))), std::nullopt);
        QVERIFY(log.contains(QStringLiteral("Error refunding order: ")));
    }

    // The download differs from the JSON calls: it is a GET with no Accept header and a
    // browser-like User-Agent. The optional second argument decides the query, which is empty for
    // nullopt and "neworder=1" for 1.
    void theReceiptPdfIsADownloadWithoutQuery() {
        m_office->script("GET", receiptPath + "77", Reply::text("%PDF-1.4 receipt", "application/pdf"));
        QCOMPARE(awaitTask(m_repository->getOrderReceiptPdf(QStringLiteral("77"), std::nullopt)),
                 QByteArray("%PDF-1.4 receipt"));
        const auto request = m_office->lastRequest(receiptPath + "77");
        QCOMPARE(request->method, QByteArray("GET"));
        QVERIFY(request->query.isEmpty());
        QVERIFY(request->header("User-Agent").startsWith("Mozilla/5.0"));
        QVERIFY(!request->hasHeader("Accept"));

        // The bytes were checked above, so the result is dropped and only the query matters.
        awaitTask(m_repository->getOrderReceiptPdf(QStringLiteral("77"), 1));
        QCOMPARE(rawQuery(*m_office->lastRequest(receiptPath + "77")), QStringLiteral("neworder=1"));

        m_office->script("GET", receiptPath + "78", Reply::status(500));
        QCOMPARE(awaitTask(m_repository->getOrderReceiptPdf(QStringLiteral("78"), std::nullopt)),
                 std::nullopt);
    }

    // Put into the address unescaped, "?neworder=1" would start a query and "#x" a fragment that
    // is never sent. The server must see the whole id as path and an empty query. No reply is
    // scripted, as only the request is examined.
    void theReceiptIdStaysOnePathSegment() {
        const QString id = QStringLiteral("7?neworder=1#x");
        awaitTask(m_repository->getOrderReceiptPdf(id, std::nullopt));
        const auto request = m_office->lastRequest();
        QCOMPARE(request->path, receiptPath + id);
        QVERIFY(request->query.isEmpty());
    }

    // Takes the HTML from cartbodybox. A good reply without that key gives nullopt, while an HTTP
    // error such as 409 is logged and raised.
    void theHtmlReceiptIsItsFragment() {
        m_office->enqueue("POST", printPath, Reply::json(Json{{"cartbodybox", "<table>A-5</table>"}}));
        QCOMPARE(awaitTask(m_repository->printInvoice(QStringLiteral("A-5"))),
                 QStringLiteral("<table>A-5</table>"));
        m_office->enqueue("POST", printPath, Reply::json(Json{{"status", 200}}));
        QCOMPARE(awaitTask(m_repository->printInvoice(QStringLiteral("A-5"))), std::nullopt);
        m_office->enqueue("POST", printPath, Reply::text("denied", "text/plain", 409));
        testing_support::LogCapture log;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 awaitTask(m_repository->printInvoice(QStringLiteral("A-5"))));
        QVERIFY(log.contains(QStringLiteral("Error printing invoice: Failed to print (409): denied")));
    }
};

// Builds a main() without a GUI application. The moc include below it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestHistoryRepository)
#include "test_history_repository.moc"
