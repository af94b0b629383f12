/*
 * Checks that fetching categories replaces the local table in full or not at all, and falls back
 * on the local rows when the fetch fails. Each test starts from an empty database and a fresh fake
 * back office, queues the reply it needs, fetches through the repository, and then compares both
 * the returned names and the table as read by a separate SQL query. The three stored categories
 * come out in different orders by reply, by id and by priority, so the order of a result tells
 * where it came from.
 */
#include "core/database/database_test_support.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "features/order/repository/category_repository.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QtTest>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using database_testing::awaitTask;
using database_testing::sqliteTool;

namespace {

const QString categoriesPath = QStringLiteral("/pos/api/mobile/categoryAjax");

// The same text serves for both name columns, so a test need not care which of them is read.
Json category(int id, const char *name, int priority) {
    return Json{{"id", id}, {"name", name}, {"name_ar", name}, {"priority", priority}};
}

Json reply(const Json &categories) {
    return Json{{"status", 200}, {"categories", categories}};
}

QStringList namesOf(const QList<CategoryModel> &categories) {
    QStringList names;
    for (const CategoryModel &category : categories)
        names.append(category.name);
    return names;
}

QString storedNames() {
    // The inner query fixes the order by id before the names are joined. With no rows group_concat
    // gives NULL, which the tests read as an empty string.
    return sqliteTool(
        QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM categories ORDER BY id);"));
}

} // namespace

class TestCategoryRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    // Built on the database singleton, so the repository and the test see the same rows.
    std::unique_ptr<CategoryRepository> m_repository;

    QList<CategoryModel> fetch() { return awaitTask(m_repository->fetchCategories()); }

    // The back office's first list, stored: Tea (priority 2), Cake (1), Bread (1).
    void storeFirstList() {
        // A successful fetch keeps the reply's order: Tea comes first although its priority of 2
        // puts it last in the local list. A failed comparison here leaves this helper but does not
        // stop the calling test.
        m_office->enqueue("GET", categoriesPath,
                          Reply::json(reply(Json::array(
                              {category(1, "Tea", 2), category(2, "Cake", 1), category(3, "Bread", 1)}))));
        QCOMPARE(namesOf(fetch()), QStringList({"Tea", "Cake", "Bread"}));
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        testing_support::resetKit();
        AppStorage::preferences().clearExcept();
        database_testing::resetDatabase();
        m_office = testing_support::startFakeBackOffice();
        m_repository = std::make_unique<CategoryRepository>(DatabaseHelper::instance());
    }

    void cleanup() {
        // The repository goes first, so that it is gone before the server it talks to.
        m_repository.reset();
        m_office.reset();
    }

    void aFetchReplacesTheLocalList() {
        storeFirstList();
        m_office->enqueue("GET", categoriesPath, Reply::json(reply(Json::array({category(9, "Juice", 5)}))));
        QCOMPARE(namesOf(fetch()), QStringList({"Juice"}));
        QCOMPARE(storedNames(), QStringLiteral("Juice"));
        const auto request = m_office->lastRequest(categoriesPath);
        QVERIFY(request->query.isEmpty());
        QVERIFY(request->body.isEmpty());
    }

    void anEmptyListEmptiesTheTable() {
        storeFirstList();
        // An empty list is a valid answer and not a failure: it must clear the table instead of
        // bringing back the three stored rows.
        m_office->enqueue("GET", categoriesPath, Reply::json(reply(Json::array())));
        QVERIFY(fetch().isEmpty());
        QCOMPARE(storedNames(), QString());
    }

    void aFailedFetchAnswersWithTheLocalRows_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("status 500") << QByteArray("{}") << 500;
        QTest::newRow("no categories") << QByteArray(R"({"status": 200})") << 200;
        QTest::newRow("not JSON") << QByteArray("oops") << 200;
        QTest::newRow("categories not a list") << QByteArray(R"({"categories": {"id": 1}})") << 200;
        // The first element is good and the second is not. The whole reply has to be rejected, or
        // "New" would replace the stored rows.
        QTest::newRow("an element not an object")
            << QByteArray(R"({"categories": [{"id": 4, "name": "New"}, 5]})") << 200;
    }
    void aFailedFetchAnswersWithTheLocalRows() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        storeFirstList();
        m_office->enqueue("GET", categoriesPath, Reply::text(body, "application/json", status));
        // Started after the first list is stored, so the two messages can come only from the
        // failing fetch.
        testing_support::LogCapture log;
        // The local list comes by priority, then name.
        QCOMPARE(namesOf(fetch()), QStringList({"Bread", "Cake", "Tea"}));
        QCOMPARE(storedNames(), QStringLiteral("Tea,Cake,Bread"));
        QVERIFY(log.contains(QStringLiteral("⚠️ API Sync Failed: ")));
        QVERIFY(log.contains(QStringLiteral("📂 Loading from Local Database...")));
    }

    void aFailedInsertLeavesThePreviousRows() {
        storeFirstList();
        // The file itself refuses one of the new rows, half way through the replacement.
        QCOMPARE(sqliteTool(QStringLiteral(
                     "CREATE TRIGGER refuse BEFORE INSERT ON categories WHEN NEW.name = 'Refused' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END;")),
                 QString());
        // Soup is accepted and Refused then aborts. The old rows can survive only if the deletion
        // and Soup's insert are undone together with it.
        m_office->enqueue(
            "GET", categoriesPath,
            Reply::json(reply(Json::array({category(7, "Soup", 1), category(8, "Refused", 1)}))));
        QCOMPARE(namesOf(fetch()), QStringList({"Bread", "Cake", "Tea"}));
        QCOMPARE(storedNames(), QStringLiteral("Tea,Cake,Bread"));
    }

    void cachedCategoriesAreSortedByPriorityThenName() {
        storeFirstList();
        QCOMPARE(namesOf(awaitTask(m_repository->getCachedCategories())),
                 QStringList({"Bread", "Cake", "Tea"}));
    }
};

QTEST_GUILESS_MAIN(TestCategoryRepository)
#include "test_category_repository.moc"
