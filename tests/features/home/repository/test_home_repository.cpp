/*
 * Runs the two HomeRepository calls, listing the user's branches and switching the account,
 * against a fake back office. A case scripts a reply for one path, awaits the call, then checks
 * the result, the recorded request or the currency now held by CurrencyService. Failures are
 * expected as an empty list or as false, not as exceptions. The currency outlives a single call,
 * so it is reset before each case.
 */
#include "core/services/currency_service.h"
#include "features/home/repository/home_repository.h"
#include "support/await_task.h"
#include "support/fake_back_office_session.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QtTest>

using testing_support::awaitTask;
using Reply = FakeBackOffice::Reply;

namespace {

const QString branchesPath = QStringLiteral("/pos/api/mobile/user-branches");
const QString switchPath = QStringLiteral("/pos/api/mobile/switch-account");

} // namespace

class TestHomeRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    // QtTest calls this before each data row as well, so a currency applied by one row can't leak
    // into the next, and requests are counted from a new office.
    void init() {
        testing_support::resetKit();
        m_office = testing_support::startFakeBackOffice();
        awaitTask(CurrencyService::resetCurrency());
    }

    void cleanup() {
        m_office.reset();
        testing_support::resetKit();
    }

    void readsTheBranchList_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<qint64>>("ids");
        // The id goes through the model's truncation, so 4.2 arrives as 4.
        QTest::newRow("two, a decimal id truncated")
            << QByteArray(
                   R"({"status":200,"data":[{"id":3,"store_name":"North"},{"id":4.2,"store_name":"South"}]})")
            << QList<qint64>{3, 4};
        // The status must be a number: "200" in quotes empties the result although the data itself
        // is well formed.
        QTest::newRow("status as text")
            << QByteArray(R"({"status":"200","data":[{"id":1}]})") << QList<qint64>{};
        QTest::newRow("data not a list") << QByteArray(R"({"status":200,"data":{}})") << QList<qint64>{};
        // One unreadable entry discards the whole list. Id 1 is fine here, yet the expected result
        // is empty and not {1}.
        QTest::newRow("an id that is text")
            << QByteArray(R"({"status":200,"data":[{"id":1},{"id":"2"}]})") << QList<qint64>{};
        QTest::newRow("an entry that is not a map")
            << QByteArray(R"({"status":200,"data":[{"id":1},5]})") << QList<qint64>{};
        QTest::newRow("not a map") << QByteArray("[1,2]") << QList<qint64>{};
        // Sent with the JSON content type like the other rows, so the refusal has to come from the
        // body.
        QTest::newRow("not JSON") << QByteArray("<html>") << QList<qint64>{};
    }
    void readsTheBranchList() {
        QFETCH(QByteArray, reply);
        QFETCH(QList<qint64>, ids);
        m_office->script("GET", branchesPath, Reply::text(reply, "application/json"));
        QList<qint64> read;
        for (const BranchModel &branch : awaitTask(HomeRepository::fetchUserBranches()))
            read.append(branch.id);
        QCOMPARE(read, ids);
        // Exactly one request, also for the unusable replies: a bad body must not lead to a second
        // try.
        QCOMPARE(m_office->requests(branchesPath).size(), 1);
        QCOMPARE(m_office->requests(branchesPath).first().method, QByteArray("GET"));
    }

    void aFailedBranchCallGivesNoBranches_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("503") << false;
        QTest::newRow("connection closed") << true;
    }
    // An HTTP error and a lost connection both end as an empty list, so a caller can't tell them
    // from a user without branches.
    void aFailedBranchCallGivesNoBranches() {
        QFETCH(bool, dropped);
        m_office->script("GET", branchesPath, dropped ? Reply::dropped() : Reply::status(503));
        QVERIFY(awaitTask(HomeRepository::fetchUserBranches()).isEmpty());
    }

    void sendsTheTypeAndTheId_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("an event") << "event" << std::optional<QString>(QStringLiteral("31"))
                                  << QByteArray(R"({"type":"event","id":"31"})");
        // Without an id the key is still sent, with an explicit null.
        QTest::newRow("the shop") << "shop" << std::optional<QString>()
                                  << QByteArray(R"({"type":"shop","id":null})");
    }
    void sendsTheTypeAndTheId() {
        QFETCH(QString, type);
        QFETCH(std::optional<QString>, id);
        QFETCH(QByteArray, body);
        m_office->script("POST", switchPath, Reply::json({{"status", 200}}));
        QVERIFY(awaitTask(HomeRepository::switchAccount(type, id)));
        // Compared byte for byte, so the key order, type before id, and the compact spacing are
        // part of the check.
        QCOMPARE(m_office->lastRequest(switchPath)->body, body);
    }

    // The currency of a reply counts only when the switch succeeded.
    void appliesTheCurrencyOnlyOnSuccess_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<QString>("currency");
        QTest::newRow("top-level currency")
            << QByteArray(R"({"status":200,"currency":"BHD"})") << true << "BHD";
        // Both places name a currency and the nested one is taken: BHD outside, OMR inside, OMR
        // applied.
        QTest::newRow("get_options wins")
            << QByteArray(R"({"status":200,"currency":"BHD","get_options":{"currency":"OMR"}})") << true
            << "OMR";
        // The switch succeeds without naming a currency, which leaves the KWD that the reset in
        // init gives.
        QTest::newRow("no currency") << QByteArray(R"({"status":200})") << true << "KWD";
        QTest::newRow("refused with a currency")
            << QByteArray(R"({"status":500,"get_options":{"currency":"OMR"}})") << false << "KWD";
        // As with the branch list, a status in quotes counts as a refusal, and its BHD is dropped.
        QTest::newRow("status as text")
            << QByteArray(R"({"status":"200","currency":"BHD"})") << false << "KWD";
        QTest::newRow("not a map") << QByteArray("[200]") << false << "KWD";
        QTest::newRow("not JSON") << QByteArray("ok") << false << "KWD";
    }
    void appliesTheCurrencyOnlyOnSuccess() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, switched);
        QFETCH(QString, currency);
        m_office->script("POST", switchPath, Reply::text(reply, "application/json"));
        QCOMPARE(awaitTask(HomeRepository::switchAccount(QStringLiteral("event"), QStringLiteral("31"))),
                 switched);
        // Checked for refused replies as well, where a currency applied before the status was
        // judged would show up.
        QCOMPARE(CurrencyService::current(), currency);
    }

    void aFailedSwitchCallIsAFailure_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("500 with a currency") << false;
        QTest::newRow("connection closed after the work") << true;
    }
    void aFailedSwitchCallIsAFailure() {
        QFETCH(bool, dropped);
        // The error reply says 500 both in its body and as the HTTP status, and carries a currency
        // that must be ignored.
        m_office->script("POST", switchPath,
                         dropped ? Reply::dropped()
                                 : Reply::json({{"status", 500}, {"currency", "BHD"}}, 500));
        QVERIFY(!awaitTask(HomeRepository::switchAccount(QStringLiteral("shop"), std::nullopt)));
        QCOMPARE(CurrencyService::current(), QStringLiteral("KWD"));
    }
};

QTEST_MAIN(TestHomeRepository)
#include "test_home_repository.moc"
