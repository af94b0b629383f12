/*
 * Tests the add-on side of the inventory controller: the form's checks, the delayed search and the
 * filters, deleting, loading details, translating and saving. Each test gets its own back office,
 * database and controller from init, scripts the replies it needs, acts through the controller,
 * and judges the requests received, the notices shown and the form or list left behind. The search
 * delay runs on a VirtualClock that the test moves by hand, while replies come through the real
 * event loop and are waited for with QTRY or awaitTask. Held replies freeze a request halfway, so
 * that the state between asking and answering can be checked.
 */
#include "core/services/currency_service.h"
#include "core/services/translation_service.h"
#include "features/inventory/controller/addon_form_rules.h"
#include "features/inventory/controller/inventory_controller.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include "inventory_controller_session.h"

#include <QtTest>

using namespace std::chrono_literals;
using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using addon_form::Values;
using database_testing::awaitTask;

// Lets Values be a column of test data. The macro has to stand at global scope, outside the
// unnamed namespace, and ahead of the data functions.
Q_DECLARE_METATYPE(addon_form::Values)

namespace {

using inventory_testing::path;

// The amount is text with three decimals, the same form in which a save sends it.
Json addonJson(qint64 id, const char *name, int status = 1) {
    return Json{{"addons_id", id}, {"addons_name", name}, {"addons_amount", "0.500"}, {"status", status}};
}

// A form every check passes.
Values validValues() {
    // The fields satisfy all checks together, with min 1 below max 3, so a row that changes one of
    // them shows the effect of that change alone.
    Values values;
    values.name = QStringLiteral("Oat Milk");
    values.price = QStringLiteral("0.25");
    values.min = QStringLiteral("1");
    values.max = QStringLiteral("3");
    return values;
}

// Starts from a new set of valid values on each call, so one row's change cannot leak into the
// next. Setting min to "5", for example, gives 5 against the untouched max of 3.
Values with(std::function<void(Values &)> change) {
    Values values = validValues();
    change(values);
    return values;
}

// Keeps the order of the list model, so comparing the result checks the order of the add-ons as
// well as their names.
QStringList addonNames(const InventoryController &controller) {
    QStringList names;
    for (const AddonModel &addon : controller.addons()->items())
        names.append(addon.title);
    return names;
}

} // namespace

class TestAddonOperations : public QObject {
    Q_OBJECT

    std::unique_ptr<inventory_testing::InventoryControllerSession> m_session;
    // This and m_controller point into what m_session owns. They are valid from init to cleanup
    // and must not be used outside a test.
    FakeBackOffice *m_office = nullptr;
    InventoryController *m_controller = nullptr;

    // The queries of the add-on loads asked so far, as "search=…&status=…".
    QStringList addonQueries() const {
        // A load without parameters adds an empty string. A list holding one empty string
        // therefore means one unfiltered load, and an empty list means that nothing was asked.
        QStringList queries;
        for (const auto &request : m_office->requests(path("addons")))
            queries.append(request.query.toString());
        return queries;
    }

    // The reply is the same whatever the query: a search for "oat" also gets Milk and Honey. Tests
    // of the filters therefore look at the query that was sent and not at the names that come
    // back.
    void scriptCatalogue() {
        m_office->script(
            "GET", path("addons"),
            Reply::json(
                Json{{"data", {addonJson(4, "Milk"), addonJson(5, "Oat", 0), addonJson(6, "Honey")}}}));
    }

private slots:
    // Done once, before the first session and controller are built.
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        m_session = std::make_unique<inventory_testing::InventoryControllerSession>();
        m_office = m_session->session.office.get();
        m_controller = m_session->controller.get();
    }

    // Resetting the session destroys the controller first and the back office after it, so the
    // controller never outlives the office it talks to.
    void cleanup() { m_session.reset(); }

    // Trailing zeros are dropped, so 2.5 does not become "2.500". Zero and negative amounts give
    // an empty text, not "0".
    void priceTexts_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("a half") << 2.5 << "2.5";
        QTest::newRow("a quarter") << 0.25 << "0.25";
        QTest::newRow("zero") << 0.0 << "";
        QTest::newRow("negative") << -1.0 << "";
    }
    void priceTexts() {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(addon_form::priceText(amount), text);
    }

    // The order under test is name, price, maximum, then minimum against maximum, and only the
    // first failure is reported. The row with a blank name and no price breaks two rules and must
    // name the first. That name failure is also the only one marked plain.
    void theChecksRunInOrder_data() {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("plain");
        const QString price = QStringLiteral("Addon price must be greater than 0.000 QAR");
        const QString max = QStringLiteral("Maximum selection limit must be at least 1");
        const QString limits = QStringLiteral("Minimum limit cannot be greater than maximum limit");
        QTest::newRow("all filled") << validValues() << ""
                                    << "" << false;
        QTest::newRow("blank name, no price") << with([](Values &v) {
            v.name = QStringLiteral("  ");
            v.price.clear();
        }) << "Required"
                                              << "Please enter Addon Name" << true;
        QTest::newRow("empty price") << with([](Values &v) { v.price.clear(); }) << "Required" << price
                                     << false;
        // Text that is present but worth nothing counts as no price: "0.000" and a lone dot get
        // the same message as an empty field.
        QTest::newRow("price 0.000") << with([](Values &v) { v.price = QStringLiteral("0.000"); })
                                     << "Required" << price << false;
        QTest::newRow("price a dot") << with([](Values &v) { v.price = QStringLiteral("."); }) << "Required"
                                     << price << false;
        QTest::newRow("max empty") << with([](Values &v) { v.max.clear(); }) << "Required" << max << false;
        // With both at 0 the minimum is not above the maximum, so the pair check would let this
        // through; it is the separate rule of at least 1 that stops it.
        QTest::newRow("max 0, min 0") << with([](Values &v) {
            v.max = QStringLiteral("0");
            v.min = QStringLiteral("0");
        }) << "Required" << max << false;
        QTest::newRow("min 5, max 3")
            << with([](Values &v) { v.min = QStringLiteral("5"); }) << "Invalid Limits" << limits << false;
        // An empty minimum is allowed. The save sends it as 0, as the table of typed numbers
        // further down shows.
        QTest::newRow("min empty") << with([](Values &v) { v.min.clear(); }) << ""
                                   << "" << false;
    }
    void theChecksRunInOrder() {
        QFETCH(Values, values);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, plain);
        // The result is empty when all checks pass; the comparisons turn that into empty texts and
        // false, so passing rows can share the columns of failing ones.
        const auto failure = addon_form::firstFailedCheck(values, QStringLiteral("QAR"));
        QCOMPARE(failure ? failure->title : QString(), title);
        QCOMPARE(failure ? failure->message : QString(), message);
        QCOMPARE(failure ? failure->plain : false, plain);
    }

    void aFailedCheckSendsNothing() {
        m_controller->prepareAddonForm();
        m_controller->addonNameController()->setText(QStringLiteral("Oat Milk"));
        m_controller->addonMaxController()->setText(QStringLiteral("3"));
        // The price was left empty, so the save ends with false. The request list is read without
        // a path, which also proves that preparing a blank form asks the back office for nothing.
        QVERIFY(!awaitTask(m_controller->saveAddon()));
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
        const kit::Notice &notice = kit::Notices::instance().shown().front();
        QCOMPARE(notice.message, QStringLiteral("Addon price must be greater than 0.000 KWD"));
        QCOMPARE(notice.background, QColor(Qt::red));
        QVERIFY(!m_controller->isSaving());
    }

    void aBurstOfTypingLoadsOnceWithoutSearch() {
        VirtualClock clock;
        scriptCatalogue();
        // The changes come at 0, 200, 400 and 500 ms, and each one starts the 400 ms pause again.
        // At 899 ms nothing has been sent, and the single load goes out at 900 ms. The last text
        // is empty, so that load carries no search.
        m_controller->onAddonSearchChanged(QStringLiteral("c"));
        clock.advance(200ms);
        m_controller->onAddonSearchChanged(QStringLiteral("ch"));
        clock.advance(200ms);
        m_controller->onAddonSearchChanged(QStringLiteral("c"));
        clock.advance(100ms);
        m_controller->onAddonSearchChanged(QString());
        clock.advance(399ms);
        QVERIFY(m_office->requests(path("addons")).isEmpty());
        clock.advance(1ms);
        // The clock only fires the timer; the request itself travels through the event loop and
        // still has to be waited for.
        QTRY_COMPARE(addonQueries(), QStringList{QString()});
        QTRY_VERIFY(!m_controller->isLoadingAddons());
        QCOMPARE(m_controller->addonSearchQuery(), QString());
        QCOMPARE(addonNames(*m_controller), (QStringList{"Milk", "Oat", "Honey"}));
    }

    void theStatusReloadsAtOnceWithTheStoredSearch() {
        VirtualClock clock;
        scriptCatalogue();
        m_controller->onAddonSearchChanged(QStringLiteral("oat"));
        clock.advance(400ms);
        QTRY_COMPARE(addonQueries().size(), 1);
        QTRY_VERIFY(!m_controller->isLoadingAddons());
        // The clock is not moved after this call, so the load cannot be waiting for the search
        // pause. The stored search goes along with the new status.
        m_controller->chooseAddonStatusFilter(1);
        QTRY_COMPARE(addonQueries().size(), 2);
        // An invalid QVariant removes the status filter: the query loses its status part and the
        // controller holds nullopt, which is different from filtering for status 0.
        m_controller->chooseAddonStatusFilter(QVariant());
        QTRY_COMPARE(addonQueries().size(), 3);
        QCOMPARE(addonQueries(), (QStringList{"search=oat", "search=oat&status=1", "search=oat"}));
        QCOMPARE(m_controller->addonStatusFilter(), std::nullopt);
        QTRY_VERIFY(!m_controller->isLoadingAddons());
    }

    void blanksAreAFilterButNoSearch() {
        VirtualClock clock;
        m_office->script("GET", path("addons"), Reply::json(Json{{"data", Json::array()}}));
        m_controller->onAddonSearchChanged(QStringLiteral("   "));
        clock.advance(400ms);
        QTRY_COMPARE(addonQueries(), QStringList{QString()});
        // The three spaces are kept exactly as typed, yet they are not sent. A stored search that
        // is not empty therefore does not mean that the request has one.
        QCOMPARE(m_controller->addonSearchQuery(), QStringLiteral("   "));
        QTRY_VERIFY(!m_controller->isLoadingAddons());
    }

    void clearingTheFiltersLoadsOnceWithoutQuery() {
        VirtualClock clock;
        scriptCatalogue();
        // Setting the filters this way starts no load of its own, which is why a single query is
        // expected at the end.
        m_controller->setAddonFilters(QStringLiteral("oat"), 0);
        // A search still in its pause is dropped with the rest.
        m_controller->onAddonSearchChanged(QStringLiteral("oats"));
        m_controller->clearAddonFilters();
        // One second is well past the 400 ms at which the pending "oats" would have fired.
        clock.advance(1s);
        QTRY_COMPARE(addonQueries(), QStringList{QString()});
        QCOMPARE(m_controller->addonSearchQuery(), QString());
        QCOMPARE(m_controller->addonStatusFilter(), std::nullopt);
        QTRY_VERIFY(!m_controller->isLoadingAddons());
        // A short wait in real time, because a stray second request would come through the event
        // loop, which the virtual clock does not drive.
        QTest::qWait(20);
        QCOMPARE(addonQueries().size(), 1);
    }

    void aDeleteDropsTheAddonOrSaysItFailed_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("notice");
        // Success is decided by the status inside the body: 200 removes the add-on, while "error"
        // leaves the list whole and shows the notice.
        QTest::newRow("taken") << QByteArray(R"({"status":200})") << QStringList{"Milk", "Honey"} << "";
        QTest::newRow("refused") << QByteArray(R"({"status":"error"})") << QStringList{"Milk", "Oat", "Honey"}
                                 << "Failed to delete addon";
    }
    void aDeleteDropsTheAddonOrSaysItFailed() {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, left);
        QFETCH(QString, notice);
        scriptCatalogue();
        awaitTask(m_controller->fetchAddonsList());
        // Held back so that the loading flag can be seen set while the delete is under way; an
        // immediate answer could clear it before the check.
        m_office->script("POST", path("addon_delete"), Reply::text(reply, "application/json").held());
        m_controller->deleteAddonWithId(5);
        QTRY_COMPARE(m_office->heldCount(), 1);
        QVERIFY(m_controller->isLoading());
        m_office->releaseAll();
        QTRY_VERIFY(!m_controller->isLoading());
        QCOMPARE(m_office->lastRequest(path("addon_delete"))->body, QByteArray(R"({"addons_id":5})"));
        QCOMPARE(addonNames(*m_controller), left);
        // The count property is compared apart from the items, as a view bound to it would keep a
        // stale number if a removal did not update it.
        QCOMPARE(m_controller->addons()->property("count").toInt(), left.size());
        QCOMPARE(kit::Notices::instance().shown().empty() ? QString()
                                                          : kit::Notices::instance().shown().front().message,
                 notice);
        // The one load is the fetch at the start: after a delete the row is dropped locally and
        // the list is not read again.
        QVERIFY(m_office->requests(path("addons")).size() == 1);
    }

    void editingShowsTheListsValuesAndAsksForDetails() {
        // The details differ from the list's add-on in each field the two share, so the final
        // comparisons show which source won. They are held until the form has been looked at and
        // changed.
        m_office->script("POST", path("addon_get"),
                         Reply::json(Json{{"data",
                                           {{"addons_id", 17},
                                            {"addons_name", "Server name"},
                                            {"addons_description", "From the back office"},
                                            {"addons_description_ar", "وصف"},
                                            {"addon_group_id", 7},
                                            {"status", 0}}}})
                             .held());
        AddonModel addon;
        addon.id = 17;
        addon.title = QStringLiteral("Oat");
        addon.price = 2.5;
        addon.min = 0;
        addon.max = 4;
        addon.addon_group_id = 2;
        addon.status = 1;
        addon.description_ar = QStringLiteral("مكتوب");
        m_controller->prepareAddonForm(addon);
        QCOMPARE(m_controller->addonPriceController()->text(), QStringLiteral("2.5"));
        // A minimum of 0 is shown as an empty field, which the save reads as 0 again, so the value
        // survives the round trip.
        QCOMPARE(m_controller->addonMinController()->text(), QString());
        QCOMPARE(m_controller->addonMaxController()->text(), QStringLiteral("4"));
        QTRY_COMPARE(m_office->heldCount(), 1);
        QCOMPARE(m_office->lastRequest(path("addon_get"))->body, QByteArray(R"({"addons_id":17})"));
        // The user picks group 3 before the details arrive; the status they left alone.
        m_controller->setAddonGroupId(3);
        m_office->releaseAll();
        // The description was empty and is filled from the details. The Arabic description and the
        // name already had text from the list, so the back office's versions are not taken.
        QTRY_COMPARE(m_controller->addonDescriptionController()->text(),
                     QStringLiteral("From the back office"));
        QCOMPARE(m_controller->addonDescriptionArController()->text(), QStringLiteral("مكتوب"));
        // The list said group 2, the user chose 3 and the details say 7: the user's choice stays.
        // The status was not touched, so the details' 0 replaces the list's 1.
        QCOMPARE(m_controller->addonGroupId(), 3);
        QCOMPARE(m_controller->addonStatus(), 0);
        QCOMPARE(m_controller->addonNameController()->text(), QStringLiteral("Oat"));
    }

    void detailsForAnotherAddonAreDropped() {
        m_office->script(
            "POST", path("addon_get"),
            Reply::json(Json{{"data", {{"addons_id", 17}, {"addons_description", "Late"}}}}).held());
        AddonModel addon;
        addon.id = 17;
        m_controller->prepareAddonForm(addon);
        QTRY_COMPARE(m_office->heldCount(), 1);
        // Preparing a blank form while the details of add-on 17 are still on their way makes that
        // answer out of date, and it must not write into the new form.
        m_controller->prepareAddonForm();
        m_office->releaseAll();
        // The expected result is that nothing changes, which cannot be waited for, so the late
        // answer gets a fixed time to arrive. Group 1 below is what a blank form starts with.
        QTest::qWait(50);
        QCOMPARE(m_controller->addonDescriptionController()->text(), QString());
        QCOMPARE(m_controller->addonGroupId(), 1);
    }

    void aSaveSendsTheBodyInOrderThenReloadsWithTheFilters() {
        // The currency is shared by the whole process and not held by the session, so the test
        // puts it back at its end.
        awaitTask(CurrencyService::applyCurrency(Json("QAR")));
        // The details request fails on purpose: the form keeps what the list gave it and can still
        // be saved.
        m_office->script("POST", path("addon_get"), Reply::status(500));
        m_office->script("POST", path("addon_save"), Reply::json(Json{{"status", 200}}));
        scriptCatalogue();
        m_controller->setAddonFilters(QStringLiteral("oat"), 0);
        AddonModel addon;
        addon.id = 17;
        addon.addon_group_id = 12;
        m_controller->prepareAddonForm(addon);
        m_controller->addonNameController()->setText(QStringLiteral(" Oat Milk "));
        m_controller->addonPriceController()->setText(QStringLiteral("0.25"));
        m_controller->addonMinController()->setText(QStringLiteral("1"));
        m_controller->addonMaxController()->setText(QStringLiteral("3"));
        m_controller->setAddonGroupId(4);
        m_controller->setAddonStatus(0);

        QVERIFY(awaitTask(m_controller->saveAddon()));

        // Compared byte by byte, so the order of the keys counts. The name is trimmed, an empty
        // Arabic name is sent as a copy of the name, an empty Arabic description stays empty, and
        // 0.25 goes out as the text "0.250" while the limits are numbers.
        QCOMPARE(
            m_office->lastRequest(path("addon_save"))->body,
            QByteArray(R"({"addons_name":"Oat Milk","addons_name_ar":"Oat Milk","addons_description":"",)"
                       R"("addons_description_ar":"","addons_amount":"0.250","addons_max":3,"addons_min":1,)"
                       R"("addon_group_id":4,"status":0,"addons_id":17})"));
        // Read without waiting: saveAddon finishes only after the list has been asked for again,
        // here with the search and the status 0 set before the save.
        QCOMPARE(addonQueries(), QStringList{"search=oat&status=0"});
        QVERIFY(!m_controller->isSaving());
        QVERIFY(kit::Notices::instance().shown().empty());
        awaitTask(CurrencyService::resetCurrency());
    }

    void aGroupOutsideTheListIsSavedAsItWas() {
        m_office->script("POST", path("addon_get"), Reply::status(500));
        m_office->script("POST", path("addon_save"), Reply::json(Json{{"status", 200}}));
        scriptCatalogue();
        AddonModel addon;
        addon.id = 9;
        addon.title = QStringLiteral("Ice");
        addon.price = 1;
        addon.max = 1;
        // No later call sets the group, so 12 has to pass from the add-on through the form into
        // the request unchanged and not fall back to a default.
        addon.addon_group_id = 12;
        m_controller->prepareAddonForm(addon);
        QVERIFY(awaitTask(m_controller->saveAddon()));
        QCOMPARE(m_office->lastRequest(path("addon_save"))->json().value()["addon_group_id"], Json(12));
    }

    // A later add-on's Arabic title, equal to what was translated for the one before, is the user's.
    void preparingForgetsTheRememberedTranslations() {
        // Registered after the session has pointed the translation address at the fake office, so
        // no request leaves the machine. The scripted answer is the same for the title and the
        // description.
        kit::Registry::instance().put(new TranslationService, true);
        m_office->script("GET", QStringLiteral("/mymemory/get"),
                         Reply::json(Json{{"responseData", {{"translatedText", "حليب"}, {"match", 1}}},
                                          {"responseStatus", 200}}));
        m_controller->prepareAddonForm();
        m_controller->addonNameController()->setText(QStringLiteral("Milk"));
        m_controller->addonDescriptionController()->setText(QStringLiteral("Milk"));
        awaitTask(m_controller->translateAddonTitle(false));
        awaitTask(m_controller->translateAddonDesc(false));
        QCOMPARE(m_controller->lastAutoAddonTitleAr(), QStringLiteral("حليب"));
        QCOMPARE(m_controller->lastAutoAddonDescAr(), QStringLiteral("حليب"));
        m_controller->prepareAddonForm();
        QCOMPARE(m_controller->lastAutoAddonTitleAr(), QString());
        QCOMPARE(m_controller->lastAutoAddonDescAr(), QString());
        // This equals the earlier translation. Were that still remembered, the text would pass for
        // an automatic one and be replaced when "Oat" is translated.
        m_controller->addonNameArController()->setText(QStringLiteral("حليب"));
        m_controller->addonNameController()->setText(QStringLiteral("Oat"));
        // Counted before the call, so that an equal count afterwards proves the service was not
        // even asked.
        const int asked = int(m_office->requests(QStringLiteral("/mymemory/get")).size());
        awaitTask(m_controller->translateAddonTitle(false));
        QCOMPARE(int(m_office->requests(QStringLiteral("/mymemory/get")).size()), asked);
        QCOMPARE(m_controller->addonNameArController()->text(), QStringLiteral("حليب"));
    }

    // The back office makes the add-on, then the connection closes unanswered: it is sent once, the
    // manager hears that the result is not known, and the list read again shows the add-on once.
    void aSaveWhoseAnswerIsLostIsMadeOnceAndShown() {
        // Both handlers hold the same list through the shared pointer, so an add-on made by the
        // save appears in the next load. It also keeps the list alive for as long as the handlers
        // are.
        auto made = std::make_shared<Json>(Json::array({addonJson(4, "Milk")}));
        m_office->respond("POST", path("addon_save"), [made](const FakeBackOffice::Request &) {
            made->push_back(addonJson(9, "Oat Milk"));
            return Reply::dropped();
        });
        m_office->respond("GET", path("addons"), [made](const FakeBackOffice::Request &) {
            return Reply::json(Json{{"data", *made}});
        });
        m_controller->prepareAddonForm();
        m_controller->addonNameController()->setText(QStringLiteral("Oat Milk"));
        m_controller->addonPriceController()->setText(QStringLiteral("1"));
        m_controller->addonMaxController()->setText(QStringLiteral("2"));

        // A lost answer still counts as done and gives true, unlike a refusal, which gives false.
        // The save is not repeated, because a second request would make the handler add another
        // "Oat Milk".
        QVERIFY(awaitTask(m_controller->saveAddon()));

        QCOMPARE(m_office->requests(path("addon_save")).size(), 1);
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
        QCOMPARE(kit::Notices::instance().shown().front().title, QStringLiteral("Result Not Known"));
        QCOMPARE(addonNames(*m_controller), (QStringList{"Milk", "Oat Milk"}));
        QVERIFY(!m_controller->isSaving());
    }

    // What people type into the add-on's price and limits, as the save reads it: the value sent, or
    // the dialog's notice and nothing sent.
    void eachNumberFieldTakesWhatPeopleType_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<Json>("sent");
        // Qt Test calls a data function before init runs for its rows, so the currency is read
        // outside a session. It has to be the same one that is in force when the rows run, which
        // is why an earlier test must not leave another currency behind.
        const QString price =
            QStringLiteral("Addon price must be greater than 0.000 ") + CurrencyService::current();
        const QString above = QStringLiteral("A price cannot be above 9,999,999.999.");
        const QString limits =
            QStringLiteral("Minimum and maximum selection limits are whole numbers from 0 to 999.");
        const QString atLeastOne = QStringLiteral("Maximum selection limit must be at least 1");
        // The row's name is built from the field and the typed text, as in: price "12,5". An empty
        // notice means the save must succeed and send the last argument; otherwise nothing may be
        // sent and that argument is ignored.
        const auto add = [](const char *field, const char *typed, const QString &notice, Json sent) {
            QTest::addRow("%s \"%s\"", field, typed)
                << QString::fromLatin1(field) << QString::fromUtf8(typed) << notice << sent;
        };
        // A comma, the Arabic decimal sign and Arabic digits are all read as 12.5, and a price is
        // sent as text with three decimals.
        add("price", "12,5", {}, "12.500");
        add("price", "12٫5", {}, "12.500");
        add("price", "١٢٫٥", {}, "12.500");
        // 1e309 is beyond the range of a double and 1e308 is within it, yet both get the notice
        // for a missing price and not the one for a price that is too high.
        add("price", "1e309", price, {});
        add("price", "1e308", price, {});
        add("price", "12.5.3", price, {});
        // At three decimals this would be 0.000, so it counts as no price at all.
        add("price", "0.0004", price, {});
        add("price", "10000000", above, {});
        add("price", "-1", price, {});
        add("price", "", price, {});
        add("price", " 7 ", {}, "7.000");
        // A limit must be whole, so each form of 12.5 is refused, while Arabic digits alone are
        // accepted and sent as the number 12.
        add("min", "12,5", limits, {});
        add("min", "12٫5", limits, {});
        add("min", "١٢", {}, 12);
        add("min", "1e309", limits, {});
        add("min", "12.5.3", limits, {});
        add("min", "0.0004", limits, {});
        add("min", "10000000", limits, {});
        add("min", "-1", limits, {});
        add("min", "-5", limits, {});
        add("min", "", {}, 0);
        add("min", " 7 ", {}, 7);
        add("max", "12,5", limits, {});
        add("max", "١٢٫٥", limits, {});
        add("max", "1e309", limits, {});
        add("max", "12.5.3", limits, {});
        add("max", "0.0004", limits, {});
        add("max", "10000000", limits, {});
        // Too large for a 32-bit integer, so it has to be refused by its value and not wrap into
        // the allowed range. The next row, 999, is the highest limit accepted.
        add("max", "1000000000000", limits, {});
        add("max", "999", {}, 999);
        add("max", "-1", limits, {});
        // An empty maximum is refused with a message of its own, whereas an empty minimum simply
        // counts as 0.
        add("max", "", atLeastOne, {});
        add("max", " 7 ", {}, 7);
    }
    void eachNumberFieldTakesWhatPeopleType() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, notice);
        QFETCH(Json, sent);
        m_office->script("POST", path("addon_save"), Reply::json(Json{{"status", 200}}));
        scriptCatalogue();
        m_controller->prepareAddonForm();
        // The rest of the form is valid, so only the field under test can fail. The maximum of 999
        // leaves room for each minimum the table expects to be accepted.
        m_controller->addonNameController()->setText(QStringLiteral("Oat Milk"));
        m_controller->addonPriceController()->setText(QStringLiteral("1"));
        m_controller->addonMaxController()->setText(QStringLiteral("999"));
        TextHolder *holder = field == QLatin1String("price") ? m_controller->addonPriceController()
                             : field == QLatin1String("min") ? m_controller->addonMinController()
                                                             : m_controller->addonMaxController();
        holder->setText(typed);
        // Clears the notices so far, so that the first one read below comes from this save.
        kit::Notices::instance().reset();

        const bool saved = awaitTask(m_controller->saveAddon());

        // The save must succeed exactly in the rows that expect no notice.
        QCOMPARE(saved, notice.isEmpty());
        if (!notice.isEmpty()) {
            QCOMPARE(kit::Notices::instance().shown().front().message, notice);
            QVERIFY(m_office->requests(path("addon_save")).isEmpty());
            return;
        }
        const Json body = m_office->lastRequest(path("addon_save"))->json().value();
        const char *key = field == QLatin1String("price") ? "addons_amount"
                          : field == QLatin1String("min") ? "addons_min"
                                                          : "addons_max";
        QCOMPARE(body[key], sent);
    }

    // After a refusal the typed name stays for another try, the saving flag is cleared and the
    // list is not loaded again. The reply carries no message, so the notice shows the program's
    // own text.
    void aRefusedSaveKeepsTheForm() {
        m_office->script("POST", path("addon_save"), Reply::json(Json{{"status", "error"}}));
        m_controller->prepareAddonForm();
        m_controller->addonNameController()->setText(QStringLiteral("Oat Milk"));
        m_controller->addonPriceController()->setText(QStringLiteral("1"));
        m_controller->addonMaxController()->setText(QStringLiteral("2"));
        QVERIFY(!awaitTask(m_controller->saveAddon()));
        QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
        QCOMPARE(kit::Notices::instance().shown().front().title, QStringLiteral("Error"));
        QCOMPARE(kit::Notices::instance().shown().front().message, QStringLiteral("Failed to save addon"));
        QVERIFY(m_office->requests(path("addons")).isEmpty());
        QCOMPARE(m_controller->addonNameController()->text(), QStringLiteral("Oat Milk"));
        QVERIFY(!m_controller->isSaving());
    }
};

// No window is opened here, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestAddonOperations)
#include "test_addon_operations.moc"
