/*
 * Checks what makes an earlier SessionGeneration stop being current: clearing the preferences or
 * the store session does, plain writes do not. The preferences work on a memory token vault,
 * installed once before the first test.
 */
#include "core/platform/secure/token_vault.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/utils/session_generation.h"
#include "support/await_task.h"
#include "support/memory_token_vault.h"

#include <QtTest>

using testing_support::awaitTask;

class TestSessionGeneration : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void everyClearingEndsTheSessionBeforeItsFirstWait() {
        const SessionGeneration before;
        QVERIFY(before.isCurrent());
        // The generation moves as soon as the clearing starts, not when it ends.
        auto clearing = SharedPref::clearAll();
        QVERIFY(!before.isCurrent());
        awaitTask(std::move(clearing));

        // A new generation is needed here: the first one has already ended and could not show that
        // the second clearing moves it too.
        const SessionGeneration afterClearAll;
        awaitTask(SharedPref::clearStoreSession());
        QVERIFY(!afterClearAll.isCurrent());
    }

    void writesLeaveTheSessionAlone() {
        const SessionGeneration session;
        awaitTask(SharedPref::setMasterToken(QStringLiteral("Bearer m")));
        awaitTask(SharedPref::setTenantSlug(QStringLiteral("shop1")));
        QVERIFY(session.isCurrent());
    }
};

QTEST_GUILESS_MAIN(TestSessionGeneration)
#include "test_session_generation.moc"
