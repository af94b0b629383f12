/*
 * Checks how loose values and store replies become one currency code, and where an applied code
 * ends up: in the current value, the saved preference and the installed translation texts. The
 * kit, the preferences and the currency are reset before each test, because the current code does
 * not depend on a service being registered. A saved code is loaded asynchronously at start, so
 * tests that need control over that step plug in a reader that waits on a gate. They can then
 * place an explicit set or clear before the late arrival.
 */
#include "core/localization/app_translations.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/currency_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/await_task.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <qcoro/qcorosignal.h>

using json_fields::Json;
using testing_support::awaitTask;

namespace {

// The text of `key` in `locale`, which becomes the language in force.
QString text(const char *locale, const char *key) {
    auto &translator = kit::Translator::instance();
    translator.setLanguage(QLatin1String(locale));
    return translator.text(QLatin1String(key));
}

// The tables start out built for KWD, so a text such as "Total (SAR)" can only come from a later
// rewrite.
void installTable() {
    kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                        QStringLiteral("en_US"));
}

} // namespace

// Holds the saved code back until the test releases it from the event loop.
class ReleaseGate : public QObject {
    Q_OBJECT
public:
    // The flag and the signal come from the event loop, not from inside this call, so a test must
    // spin the loop afterwards with QTRY_COMPARE or qWait.
    void release() {
        QTimer::singleShot(0, this, [this] {
            m_released = true;
            emit released();
        });
    }
    bool isReleased() const { return m_released; }
    void reset() { m_released = false; }

signals:
    // A signal is not remembered: a reader that began to wait after the emit would stay suspended,
    // so the service must be created before release().
    void released();

private:
    bool m_released = false;
};

class TestCurrencyService : public QObject {
    Q_OBJECT

    ReleaseGate m_release;
    // Read when the gate opens, not when the reader is made. init() does not clear it, so each
    // test that uses heldReader() sets its own value.
    QString m_saved;

    // A saved code that arrives only when the test releases it.
    CurrencyService::SavedCodeReader heldReader() {
        // The captured pointer lives in the lambda object, not in the coroutine frame, so the
        // lambda has to outlive the wait.
        return [this]() -> QCoro::Task<QString> {
            co_await qCoro(&m_release, &ReleaseGate::released);
            co_return QString(m_saved);
        };
    }

private slots:
    // QtTest runs this before each test function and again before each data row.
    void init() {
        testing_support::resetKit();
        QVERIFY(AppStorage::preferences().clearExcept());
        m_release.reset();
        awaitTask(CurrencyService::resetCurrency());
    }

    void normalisesAnyValue_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("code");
        QTest::newRow("null") << "null"
                              << "KWD";
        QTest::newRow("blanks around, case kept") << R"("  usd ")"
                                                  << "usd";
        QTest::newRow("NULL text") << R"("NULL")"
                                   << "KWD";
        QTest::newRow("empty text") << R"("   ")"
                                    << "KWD";
        QTest::newRow("number") << "3"
                                << "3";
        QTest::newRow("empty code, then symbol") << R"({"code":"","symbol":"SAR"})"
                                                 << "SAR";
        // Both a JSON null and the text "null" count as no value, so the search moves on past
        // currency and code to name.
        QTest::newRow("null values skipped") << R"({"currency":null,"code":"null","name":"Dinar"})"
                                             << "Dinar";
        QTest::newRow("empty map") << "{}"
                                   << "KWD";
        // The rank of the keys decides, not their place: currency wins although label stands
        // first. The map found there is not searched again but becomes its JSON text.
        QTest::newRow("map inside") << R"({"label":"x","currency":{"iso":"BHD"}})"
                                    << R"({"iso":"BHD"})";
        QTest::newRow("label last") << R"({"other":"x","label":"OMR"})"
                                    << "OMR";
    }

    void normalisesAnyValue() {
        QFETCH(QString, value);
        QFETCH(QString, code);
        QCOMPARE(CurrencyService::normalizeCurrency(*json_fields::parse(value)), code);
    }

    void extractsTheCodeOfAStoreReply_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("code");
        QTest::newRow("options first") << R"({"currency":"SAR","get_options":{"currency":"BHD"}})"
                                       << "BHD";
        QTest::newRow("options without currency") << R"({"currency":"SAR","get_options":{"x":1}})"
                                                  << "SAR";
        QTest::newRow("options not a map") << R"({"currency":"SAR","get_options":"BHD"})"
                                           << "SAR";
        // The presence of the key decides, not its value: a null inside the options gives the
        // default and does not fall back to the top-level SAR.
        QTest::newRow("options currency null") << R"({"currency":"SAR","get_options":{"currency":null}})"
                                               << "KWD";
        QTest::newRow("top null") << R"({"currency":null})"
                                  << "KWD";
        QTest::newRow("neither") << R"({"name":"Shop"})"
                                 << "KWD";
    }

    void extractsTheCodeOfAStoreReply() {
        QFETCH(QString, reply);
        QFETCH(QString, code);
        QCOMPARE(CurrencyService::extractCurrency(*json_fields::parse(reply)), code);
    }

    void applyingMakesTheCodeCurrentSavedAndShownInBothLanguages() {
        installTable();
        auto *service = kit::Registry::instance().put(new CurrencyService, true);
        QSignalSpy changed(service, &CurrencyService::currencyCodeChanged);
        // The code comes back trimmed, and that trimmed form is what the later checks find
        // everywhere.
        QCOMPARE(awaitTask(CurrencyService::applyCurrency(Json{{"code", " SAR "}})), QStringLiteral("SAR"));
        QCOMPARE(CurrencyService::current(), QStringLiteral("SAR"));
        QCOMPARE(service->currencyCode(), QStringLiteral("SAR"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(awaitTask(SharedPref::getCurrency()), QStringLiteral("SAR"));
        QCOMPARE(text("en_US", "kd"), QStringLiteral("SAR"));
        QCOMPARE(text("en_US", "flat_kd"), QStringLiteral("Flat (SAR)"));
        QCOMPARE(text("en_US", "total_kwd"), QStringLiteral("Total (SAR)"));
        QCOMPARE(text("en_US", "amt_kd"), QStringLiteral("AMT(SAR)"));
        QCOMPARE(text("ar_SA", "kd"), QStringLiteral("SAR"));
        QCOMPARE(text("ar_SA", "flat_kd"), QStringLiteral("ثابت (SAR)"));
        QCOMPARE(text("ar_SA", "total_kwd"), QStringLiteral("المجموع (SAR)"));
        QCOMPARE(text("ar_SA", "amt_kd"), QStringLiteral("المبلغ (SAR)"));

        // A reset deletes the saved entry instead of storing KWD, yet it rewrites the texts and
        // still counts as an explicit choice.
        awaitTask(CurrencyService::resetCurrency());
        QCOMPARE(CurrencyService::current(), QStringLiteral("KWD"));
        QVERIFY(!AppStorage::preferences().contains("app_currency"));
        QCOMPARE(text("en_US", "total_kwd"), QStringLiteral("Total (KWD)"));
        QVERIFY(service->currencySetExplicitly());
    }

    void withoutAServiceTheCodeIsStillCurrentAndSaved() {
        installTable();
        QCOMPARE(awaitTask(CurrencyService::applyCurrency("BHD")), QStringLiteral("BHD"));
        QCOMPARE(CurrencyService::current(), QStringLiteral("BHD"));
        QCOMPARE(awaitTask(SharedPref::getCurrency()), QStringLiteral("BHD"));
        QCOMPARE(text("ar_SA", "total_kwd"), QStringLiteral("المجموع (BHD)"));
        awaitTask(CurrencyService::resetCurrency());
        QCOMPARE(CurrencyService::current(), QStringLiteral("KWD"));
        QVERIFY(!AppStorage::preferences().contains("app_currency"));
    }

    void onlyInstalledLanguagesAreRewritten() {
        // Only English is installed here, so applying a code must not create an Arabic table as a
        // side effect.
        kit::Translator::instance().install({{"en_US", {{"kd", "KWD"}}}}, "en_US");
        awaitTask(CurrencyService::applyCurrency("QAR"));
        QVERIFY(!kit::Translator::instance().hasLocale("ar_SA"));
        QCOMPARE(kit::Translator::instance().text("kd"), QStringLiteral("QAR"));
    }

    void theSavedCodeIsLoadedAtStartWithoutBeingWrittenBack() {
        installTable();
        m_saved = QStringLiteral(" omr ");
        auto *service = kit::Registry::instance().put(new CurrencyService(heldReader()), true);
        // The reader is still suspended at this point, so the default is in force.
        QCOMPARE(CurrencyService::current(), QStringLiteral("KWD"));
        m_release.release();
        QTRY_COMPARE(CurrencyService::current(), QStringLiteral("omr"));
        // A loaded code is no explicit choice, and it is not saved again: the store stays without
        // an entry because the code came from the reader.
        QVERIFY(!service->currencySetExplicitly());
        QCOMPARE(text("en_US", "total_kwd"), QStringLiteral("Total (omr)"));
        QVERIFY(!AppStorage::preferences().contains("app_currency"));
    }

    void aSavedCodeArrivingAfterAnExplicitSetIsIgnored_data() {
        QTest::addColumn<bool>("cleared");
        QTest::newRow("set") << false;
        QTest::newRow("cleared") << true;
    }

    void aSavedCodeArrivingAfterAnExplicitSetIsIgnored() {
        QFETCH(bool, cleared);
        installTable();
        m_saved = QStringLiteral("OMR");
        auto *service = kit::Registry::instance().put(new CurrencyService(heldReader()), true);
        if (cleared)
            awaitTask(service->clearCurrency());
        else
            awaitTask(service->setCurrency("SAR"));
        m_release.release();
        // Nothing is expected to change, so there is no condition to poll and a fixed wait gives
        // the late code its chance.
        QTest::qWait(50);
        // Proves that the gate did open; otherwise the checks below would also pass if no code had
        // ever been let through.
        QVERIFY(m_release.isReleased());
        QCOMPARE(CurrencyService::current(), cleared ? QStringLiteral("KWD") : QStringLiteral("SAR"));
        QCOMPARE(text("en_US", "amt_kd"), cleared ? QStringLiteral("AMT(KWD)") : QStringLiteral("AMT(SAR)"));
    }

    void aBlankSavedCodeLeavesTheDefault() {
        m_saved = QStringLiteral("   ");
        kit::Registry::instance().put(new CurrencyService(heldReader()), true);
        m_release.release();
        QTest::qWait(50);
        QCOMPARE(CurrencyService::current(), QStringLiteral("KWD"));
    }

    void theDefaultReaderIsTheSessionStore() {
        // Must be saved before the service exists, since the service reads the store at start. AED
        // differs from the default, so only a real load can pass.
        awaitTask(SharedPref::setCurrency("AED"));
        kit::Registry::instance().put(new CurrencyService, true);
        QTRY_COMPARE(CurrencyService::current(), QStringLiteral("AED"));
    }
};

// Gives the tests a core application with an event loop but no GUI. The moc file is included below
// because the Q_OBJECT classes are declared in this source file.
QTEST_GUILESS_MAIN(TestCurrencyService)
#include "test_currency_service.moc"
