/*
 * Tests a preferences layer over two JSON stores, a token vault and the offline database. Values
 * go in through SharedPref and are checked both through its getters and directly in the stores or
 * their file, which shows key names, types and whether tokens are sealed. The clearing tests then
 * check which keys survive and who owns sales still queued. The program also starts itself as a
 * child process, chosen by an environment variable in main, to prove that sealed tokens can be
 * read by a process that did not write them.
 */
#include "core/database/database_helper.h"
#include "core/platform/secure/sealed_token_vault.h"
#include "core/platform/secure/token_key_source.h"
#include "core/platform/storage/app_storage.h"
#include "core/utils/preferences/shared_pref.h"
#include "support/await_task.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <qcoro/qcorotask.h>

using testing_support::awaitTask;
using testing_support::MemoryTokenVault;

namespace {

// The tests search the raw file for these texts, so each has to be distinctive and free of
// characters that JSON would escape; otherwise a token stored in clear could go unnoticed.
const QString secretAuth = QStringLiteral("auth-7f3c9a");
const QString secretMaster = QStringLiteral("master-41d2e8");
const QString secretRefresh = QStringLiteral("refresh-0b66c1");

// Sorting makes the result independent of the store's own order. Lists it is compared with must
// therefore be written in alphabetical order.
std::vector<std::string> keysOf(const JsonFileStore &store) {
    auto names = store.keys();
    std::sort(names.begin(), names.end());
    return names;
}

// A vault that can never have a key.
class KeylessVault : public SealedTokenVault {
public:
    KeylessVault()
        : SealedTokenVault([]() -> QCoro::Task<QByteArray> { co_return QByteArray(); }) {}
};

// Child process roles: "write" stores the tokens with the platform vault, "read" prints them back.
int runChild(const QString &role) {
    // No vault is installed here, unlike in init, so the platform's own is used. That is what the
    // at-rest test needs.
    if (role == QLatin1String("write")) {
        awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, secretAuth));
        awaitTask(SharedPref::setSharedPreference(SharedPref::refreshTokenKey, secretRefresh));
        // The same token is stored under both spellings of the refresh key, so the parent's search
        // of the file covers either one being left unsealed.
        awaitTask(SharedPref::setSharedPreference(SharedPref::refreshTokenSnakeKey, secretRefresh));
        awaitTask(SharedPref::setMasterToken(secretMaster));
        awaitTask(SharedPref::setUserName(QStringLiteral("cashier1")));
        // Nothing is printed in this role; the parent expects empty output and takes anything else
        // as a failure.
        return 0;
    }
    // Any role other than "write" ends up here. The parent compares by position, so the order of
    // these four lines must match its list.
    QTextStream out(stdout);
    out << awaitTask(SharedPref::getSharedPreference(SharedPref::authTokenKey)) << '\n'
        << awaitTask(SharedPref::getSharedPreference(SharedPref::refreshTokenKey)) << '\n'
        << awaitTask(SharedPref::getMasterToken()) << '\n'
        << awaitTask(SharedPref::getUserName()) << '\n';
    return 0;
}

// Returns the child's output, or a text starting with "child failed". QVERIFY and QCOMPARE cannot
// be used in a function that returns a value, so failure travels in the result and shows up, with
// the child's error output, in the caller's comparison.
QString runAsChild(const QString &role) {
    QProcess child;
    // The child inherits the parent's environment, so it resolves the same storage locations. The
    // role is added to this copy only; setting it in the parent would leak into later children.
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VALDRIN_PREFS_CHILD"), role);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    // waitForFinished also returns false when the program could not start, so that case is
    // reported here as well.
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return QStringLiteral("child failed: ") + QString::fromUtf8(child.readAllStandardError());
    return QString::fromUtf8(child.readAllStandardOutput());
}

} // namespace

class TestSharedPref : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Reinstalled before each test, which also undoes the vaults that some tests put in place
        // themselves.
        testing_support::installMemoryTokenVault();
        awaitTask(DatabaseHelper::instance().clearOfflineCart());
        awaitTask(DatabaseHelper::instance().clearOfflineOrders());
        // Called without names to spare, clearExcept leaves nothing, so tests can compare the
        // complete list of keys.
        QVERIFY(AppStorage::preferences().clearExcept());
        QVERIFY(AppStorage::box().clearExcept());
    }

    // What "never stored" looks like depends on the getter: an empty text, 0, or none. Only those
    // returning none let a caller tell an absent value from a stored one; a store count of 0 may
    // be either.
    void absentValuesReadAsTheirDefaults() {
        QCOMPARE(awaitTask(SharedPref::getSharedPreference(QStringLiteral("user_name"))), QString());
        QCOMPARE(awaitTask(SharedPref::getSharedPreference(SharedPref::authTokenKey)), QString());
        QCOMPARE(awaitTask(SharedPref::getTenantSlug()), std::nullopt);
        QCOMPARE(awaitTask(SharedPref::getStoreCount()), 0);
        QCOMPARE(awaitTask(SharedPref::getSharedPreferenceBool(SharedPref::autoPrintKey)), std::nullopt);
        QCOMPARE(awaitTask(SharedPref::getMasterToken()), QString());
        QCOMPARE(awaitTask(SharedPref::getMasterUserInfo()), QString());
        QCOMPARE(awaitTask(SharedPref::getAdminAccess()), 0);
        QCOMPARE(awaitTask(SharedPref::getCurrency()), QString());
    }

    void valuesAreStoredUnderTheirKeysWithTheirTypes() {
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        awaitTask(SharedPref::setStoreCount(3));
        // False is the telling value here: it must come back as a stored false and not as none.
        awaitTask(SharedPref::setSharedPreferenceBool(SharedPref::autoPrintKey, false));
        awaitTask(SharedPref::setActiveBranchId(QStringLiteral("12")));
        awaitTask(SharedPref::setPlanTableQr(QStringLiteral("yes")));
        awaitTask(SharedPref::setBaseWebsiteUrl(QStringLiteral("https://shop1.example")));
        auto &prefs = AppStorage::preferences();
        // Read straight from the store under literal names. Renaming a key in the code would
        // orphan values already saved, and these lines would catch it. The types matter too: the
        // branch id "12" stays a text while the count is an integer.
        QCOMPARE(prefs.string("tenant_slug"), std::optional<QString>("shop1"));
        QCOMPARE(prefs.integer("store_count"), std::optional<qint64>(3));
        QCOMPARE(prefs.boolean("IsAutoPrintInvoiceEnabled"), std::optional<bool>(false));
        QCOMPARE(prefs.string("active_branch_id"), std::optional<QString>("12"));
        QCOMPARE(prefs.string("plan_tableqr"), std::optional<QString>("yes"));
        QCOMPARE(awaitTask(SharedPref::getBaseWebsiteUrl()), QStringLiteral("https://shop1.example"));
        QCOMPARE(awaitTask(SharedPref::getSharedPreferenceBool(SharedPref::autoPrintKey)),
                 std::optional<bool>(false));
        awaitTask(SharedPref::setCurrentOrderId(QStringLiteral("881")));
        QCOMPARE(awaitTask(SharedPref::getCurrentOrderId()), QStringLiteral("881"));
        awaitTask(SharedPref::removeCurrentOrderId());
        // Removal has to delete the key itself; the getter could not tell that from an empty text.
        QVERIFY(!prefs.contains("current_order_id"));
    }

    void adminAccessReadsOnlyOneOrTrue_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("access");
        QTest::newRow("one") << "1" << 1;
        // Blanks are trimmed and case is ignored when reading, so " TRUE " grants access, while
        // "yes" and "2" do not.
        QTest::newRow("true in capitals with spaces") << " TRUE " << 1;
        QTest::newRow("mixed case") << "True" << 1;
        QTest::newRow("yes") << "yes" << 0;
        QTest::newRow("two") << "2" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("zero") << "0" << 0;
    }

    void adminAccessReadsOnlyOneOrTrue() {
        QFETCH(QString, stored);
        QFETCH(int, access);
        awaitTask(SharedPref::setAdminPanel(stored));
        // The text is stored exactly as given, blanks and capitals included. It is interpreted
        // only when getAdminAccess reads it.
        QCOMPARE(AppStorage::preferences().string("admin_panel"), std::optional<QString>(stored));
        QCOMPARE(awaitTask(SharedPref::getAdminAccess()), access);
    }

    void setAdminAccessStoresOneOnlyForExactlyOne() {
        // 2 is not treated as true: it is stored as "0", so a later read denies access.
        awaitTask(SharedPref::setAdminAccess(2));
        QCOMPARE(AppStorage::preferences().string("admin_panel"), std::optional<QString>("0"));
        awaitTask(SharedPref::setAdminAccess(1));
        QCOMPARE(AppStorage::preferences().string("admin_panel"), std::optional<QString>("1"));
    }

    void tokensGoThroughTheVaultAndComeBackInClear() {
        auto vault = std::make_unique<MemoryTokenVault>();
        // Taken before the move, after which the unique_ptr is empty. It is needed to read the
        // vault's counter.
        auto *memory = vault.get();
        TokenVault::install(std::move(vault));
        awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, secretAuth));
        awaitTask(SharedPref::setMasterToken(secretMaster));
        awaitTask(SharedPref::setUserName(QStringLiteral("cashier1")));
        // Three values were stored but only two are tokens; the user name must not pass through
        // the vault.
        QCOMPARE(memory->sealCount, 2);
        QCOMPARE(awaitTask(SharedPref::getSharedPreference(SharedPref::authTokenKey)), secretAuth);
        QCOMPARE(awaitTask(SharedPref::getMasterToken()), secretMaster);
        QFile file(AppStorage::preferences().filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains(secretAuth.toUtf8()));
        QVERIFY(!bytes.contains(secretMaster.toUtf8()));
        // Finding the plain user name proves that the file already holds the latest writes, so the
        // missing tokens are not just the result of reading it too early.
        QVERIFY(bytes.contains("cashier1"));
    }

    void aTokenThatCannotBeSealedIsNotStored() {
        TokenVault::install(std::make_unique<KeylessVault>());
        // Succeeds without a key, which shows that a keyless vault blocks only values that need
        // sealing.
        awaitTask(SharedPref::setUserName(QStringLiteral("cashier1")));
        // The error has to reach the caller through the awaited task. Storing the token in clear
        // instead, or dropping it silently, would fail this test.
        QVERIFY_THROWS_EXCEPTION(
            std::exception, awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, secretAuth)));
        QVERIFY(!AppStorage::preferences().contains("AuthToken"));
    }

    void clearAllKeepsOnlyTheTenantSlugAndTheLanguage() {
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, secretAuth));
        awaitTask(SharedPref::setMasterToken(secretMaster));
        awaitTask(SharedPref::setCurrency(QStringLiteral("SAR")));
        awaitTask(SharedPref::setSharedPreferenceBool(SharedPref::autoPrintKey, false));
        awaitTask(SharedPref::setStoreCount(2));
        auto &box = AppStorage::box();
        // The box holds one survivor among values that must go, just as the preferences do.
        box.setValue("current_locale", "ar");
        box.setValue("cached_user_permissions", "[]");
        box.setValue("thermal_printer_name", "Kitchen");

        awaitTask(SharedPref::clearAll());

        QCOMPARE(keysOf(AppStorage::preferences()), std::vector<std::string>{"tenant_slug"});
        QCOMPARE(awaitTask(SharedPref::getTenantSlug()), std::optional<QString>("shop1"));
        QCOMPARE(keysOf(box), std::vector<std::string>{"current_locale"});
        QCOMPARE(box.string("current_locale"), std::optional<QString>("ar"));
        // The false stored above must read as none again, not as false.
        QCOMPARE(awaitTask(SharedPref::getSharedPreferenceBool(SharedPref::autoPrintKey)), std::nullopt);
    }

    // The two values that clearAll normally spares are spared only if they hold something. With
    // both empty, their keys must disappear as well.
    void clearAllWithAnEmptySlugLeavesNothing() {
        awaitTask(SharedPref::setTenantSlug(QString()));
        awaitTask(SharedPref::setUserName(QStringLiteral("cashier1")));
        AppStorage::box().setValue("current_locale", "");
        AppStorage::box().setValue("thermal_printer_port", 9100);
        awaitTask(SharedPref::clearAll());
        QVERIFY(AppStorage::preferences().keys().empty());
        QVERIFY(AppStorage::box().keys().empty());
    }

    void clearStoreSessionKeepsTheAccount_data() {
        QTest::addColumn<int>("storeCount");
        QTest::newRow("several stores") << 4;
        // Zero is a real count and has to survive, whereas the empty account texts in
        // clearStoreSessionDropsAnEmptyAccount are dropped.
        QTest::newRow("store count zero") << 0;
    }

    void clearStoreSessionKeepsTheAccount() {
        QFETCH(int, storeCount);
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, secretAuth));
        awaitTask(SharedPref::setMasterToken(secretMaster));
        awaitTask(SharedPref::setMasterUserInfo(QStringLiteral(R"({"id":5})")));
        awaitTask(SharedPref::setStoreCount(storeCount));
        awaitTask(SharedPref::setUserName(QStringLiteral("cashier1")));
        AppStorage::box().setValue("current_locale", "en");
        AppStorage::box().setValue("thermal_printer_type", "network");

        awaitTask(SharedPref::clearStoreSession());

        // Unlike clearAll, this clearing drops the tenant slug and keeps the master token, the
        // master user information and the store count. The ordinary token and the user name go in
        // both cases.
        QCOMPARE(keysOf(AppStorage::preferences()),
                 (std::vector<std::string>{"master_token", "master_user_info", "store_count"}));
        // Read through the vault, so this also shows that the surviving token can still be opened.
        QCOMPARE(awaitTask(SharedPref::getMasterToken()), secretMaster);
        QCOMPARE(awaitTask(SharedPref::getMasterUserInfo()), QStringLiteral(R"({"id":5})"));
        QCOMPARE(awaitTask(SharedPref::getStoreCount()), storeCount);
        QCOMPARE(awaitTask(SharedPref::getTenantSlug()), std::nullopt);
        QCOMPARE(keysOf(AppStorage::box()), std::vector<std::string>{"current_locale"});
    }

    void clearStoreSessionDropsAnEmptyAccount() {
        // Both keys exist but hold empty texts, so the clearing must treat them as absent instead
        // of carrying them over.
        awaitTask(SharedPref::setMasterToken(QString()));
        awaitTask(SharedPref::setMasterUserInfo(QString()));
        awaitTask(SharedPref::clearStoreSession());
        QVERIFY(AppStorage::preferences().keys().empty());
    }

    void clearingKeepsQueuedSalesForTheirTenant() {
        auto &db = DatabaseHelper::instance();
        // The staff list is there for contrast: it has to be emptied by the same clearing that
        // leaves the queued cart action and order alone.
        awaitTask(db.saveStaffList({SqlRow{{"id", 1}, {"username", "sara"}}}));
        awaitTask(db.insertOfflineCartAction(SqlRow{{"action_type", "add"},
                                                    {"product_id", 7},
                                                    {"quantity", 1},
                                                    {"created_at", "2026-01-01T10:00:00Z"}}));
        awaitTask(db.insertOfflineOrder(SqlRow{{"action_type", "place_order"},
                                               {"cart_snapshot", "[]"},
                                               {"status", "pending"},
                                               {"created_at", "2026-01-01T10:00:00Z"}}));
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, secretAuth));

        // With sales still queued, the clearing has to note their owner before the slug is lost.
        // "shop1" therefore moves from tenant_slug to offline_queue_tenant, the only key left.
        awaitTask(SharedPref::clearStoreSession());

        QCOMPARE(keysOf(AppStorage::preferences()), std::vector<std::string>{"offline_queue_tenant"});
        QCOMPARE(awaitTask(SharedPref::getOfflineQueueTenant()), std::optional<QString>("shop1"));
        QCOMPARE(awaitTask(db.getOfflineCartActions()).size(), size_t(1));
        QCOMPARE(awaitTask(db.getPendingOfflineOrders()).size(), size_t(1));
        QVERIFY(awaitTask(db.getStaffList()).empty());

        // Another store's session neither sends them nor takes them over, even through its own clearing.
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop2")));
        // The remembered owner is shop1 and the session is shop2, so the queues are not this
        // session's to send.
        QVERIFY(!awaitTask(SharedPref::offlineQueuesBelongToSession()));
        // The queues are still full, but their owner is already recorded. The clearing must keep
        // shop1 and not overwrite it with the current shop2.
        awaitTask(SharedPref::clearAll());
        QCOMPARE(awaitTask(SharedPref::getOfflineQueueTenant()), std::optional<QString>("shop1"));
        QCOMPARE(awaitTask(SharedPref::getTenantSlug()), std::optional<QString>("shop2"));

        // Their own store takes them back into its session.
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        // This question has an effect: when the session's slug matches the remembered owner, the
        // owner entry is removed, as the next line checks.
        QVERIFY(awaitTask(SharedPref::offlineQueuesBelongToSession()));
        QCOMPARE(awaitTask(SharedPref::getOfflineQueueTenant()), std::nullopt);
        // Asked again with no owner on record, the answer is still true: queues without a
        // remembered owner count as the session's own.
        QVERIFY(awaitTask(SharedPref::offlineQueuesBelongToSession()));

        // Once the queues are empty, a clearing remembers no owner.
        awaitTask(SharedPref::clearAll());
        // The sales are still queued and no owner was on record, so this clearing notes the
        // current slug, shop1, once more.
        QCOMPARE(awaitTask(SharedPref::getOfflineQueueTenant()), std::optional<QString>("shop1"));
        awaitTask(db.clearOfflineCart());
        awaitTask(db.clearOfflineOrders());
        // Both queues are empty now, so the owner entry noted a moment ago must go too, leaving
        // only the slug that clearAll spares.
        awaitTask(SharedPref::clearAll());
        QCOMPARE(keysOf(AppStorage::preferences()), std::vector<std::string>{"tenant_slug"});
    }

    void tokensAreSealedAtRestAndAFreshProcessReadsThemBack() {
        // init has emptied the store, so what the file holds afterwards comes from the child.
        // Empty output means that it succeeded.
        QCOMPARE(runAsChild(QStringLiteral("write")), QString());
        QFile file(AppStorage::preferences().filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const QString &secret : {secretAuth, secretMaster, secretRefresh})
            QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(secret));
        // Guards against the search above passing only because nothing was written.
        QVERIFY(bytes.contains("sealed:v1:"));
        // The key file is the user's alone.
        QFile key(TokenKeySource::keyFilePath());
        QVERIFY(key.exists());
        // Qt reports the current user's rights in the User flags besides the Owner flags, so these
        // are masked out first. Any right left for the group or others, or a right to execute,
        // makes the comparison fail.
        QCOMPARE(key.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // A new process has no key in memory, so it must obtain the one that the writing process
        // used from where it was kept.
        const QStringList lines = runAsChild(QStringLiteral("read")).split(QLatin1Char('\n'));
        // The child ends its last line with a line break too, so the split yields a fifth, empty
        // element, which mid(0, 4) leaves out.
        QCOMPARE(lines.mid(0, 4), (QStringList{secretAuth, secretRefresh, secretMaster, "cashier1"}));
    }

    void aSealedValueDoesNotOpenUnderAnotherKeyOrWhenAltered() {
        const QString keyFile = QDir::temp().filePath(QStringLiteral("valdrin-test-vault.key"));
        // Keeps a key left behind by an interrupted run from being used again.
        QFile::remove(keyFile);
        TokenVault::install(std::make_unique<SealedTokenVault>(
            [keyFile]() -> QCoro::Task<QByteArray> { co_return TokenKeySource::fileKey(keyFile); }));
        awaitTask(SharedPref::setSharedPreference(SharedPref::authTokenKey, secretAuth));
        auto &prefs = AppStorage::preferences();
        // The stored form, taken from the store without passing through the vault, is the raw
        // material for the three attempts below.
        const QString sealed = *prefs.string("AuthToken");
        QCOMPARE(awaitTask(SharedPref::getSharedPreference(SharedPref::authTokenKey)), secretAuth);

        testing_support::LogCapture log;
        // The sealed text is intact and the vault is the same, but it sits under another
        // preference's name. It must read as empty, so a sealed value cannot be moved from one
        // preference to another.
        prefs.setValue("master_token", sealed.toStdString());
        QCOMPARE(awaitTask(SharedPref::getMasterToken()), QString());
        QString altered = sealed;
        // Puts 'B' where there was an 'A' and 'A' anywhere else, so the character is sure to
        // change. A fixed replacement could leave the text as it was.
        altered[altered.size() - 3] = altered[altered.size() - 3] == QLatin1Char('A') ? 'B' : 'A';
        prefs.setValue("AuthToken", altered.toStdString());
        QCOMPARE(awaitTask(SharedPref::getSharedPreference(SharedPref::authTokenKey)), QString());
        // A token lying in the store unsealed is not accepted as it stands; it reads as empty like
        // a damaged one.
        prefs.setValue("AuthToken", secretAuth.toStdString());
        QCOMPARE(awaitTask(SharedPref::getSharedPreference(SharedPref::authTokenKey)), QString());
        // The capture spans all three refused reads, whose messages must not repeat the token.
        QVERIFY(!log.lines().join('\n').contains(secretAuth));
        QFile::remove(keyFile);
    }
};

int main(int argc, char *argv[]) {
    // Has to exist before either role runs, since applicationFilePath and the event loop depend on
    // it.
    QCoreApplication app(argc, argv);
    const QString role = qEnvironmentVariable("VALDRIN_PREFS_CHILD");
    // Decided before the test object is created. In the child, init must not run: it would install
    // the memory vault and erase the values that the parent's test is about.
    if (!role.isEmpty())
        return runChild(role);
    TestSharedPref test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_shared_pref.moc"
