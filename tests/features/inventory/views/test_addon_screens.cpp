/*
 * Opens the add-ons screen over a scripted fake back office, drives it by clicks and typing, and
 * checks what is shown as well as what was sent. init() resets the shared session before a test or
 * data row, so a test first scripts its answers, mostly through openCatalogue(), and then acts.
 * The recorded requests start empty with that reset, which makes the request counts in the tests
 * absolute numbers. The _data functions supply rows of window size and language or of typed texts,
 * and the row's tag goes into the names of the screenshots. noQmlWarnings() stands last because it
 * judges the log that the tests before it have filled.
 */
#include "core/services/currency_service.h"
#include "kit/units.h"

#include "inventory_screen_session.h"

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using inventory_testing::path;

// The add-ons catalogue, its tiles and the add-on dialog on the program's root window under the
// offscreen platform, against the fake back office.
class TestAddonScreens : public QObject {
    Q_OBJECT

    inventory_testing::InventoryScreenSession m_app;

    FakeBackOffice &office() { return m_app.office(); }
    QQuickItem *item(const QString &name) const { return m_app.item(name); }
    // A QVERIFY that fails in a helper marks the test as failed but returns from the helper only;
    // the calling test goes on with its next line.
    void click(QQuickItem *target) { QVERIFY(m_app.screen.click(target)); }
    // The short wait lets the event loop run, so that updates still pending can be drawn before
    // the picture is taken.
    void shoot(const QString &name) {
        QTest::qWait(30);
        QVERIFY(m_app.screen.shoot(name));
    }
    // Looked up afresh on each call, so a QTRY_ check can poll it while the list is still filling.
    QList<QQuickItem *> tiles() const { return m_app.screen.visibleItems(QStringLiteral("addonTile")); }
    // Null when no visible tile has this title, as while the list is loading. The titles are the
    // English names in the Arabic rows too.
    QQuickItem *tileNamed(const QString &title) const {
        for (QQuickItem *tile : tiles()) {
            if (tile->property("title").toString() == title)
                return tile;
        }
        return nullptr;
    }
    // One entry per list request since the requests were last cleared, oldest first. A load
    // without filters adds an empty string, so the size counts loads and last() tells what the
    // newest one asked for.
    QStringList addonQueries() const {
        QStringList queries;
        for (const auto &request : m_app.office().requests(path("addons")))
            queries.append(request.query.toString());
        return queries;
    }

    // Three add-ons that differ where the screen has to choose: the amount comes as text or as a
    // number, the Arabic name is different, equal to the English one or absent, the description
    // and group may be missing, and the status is 1, 2 or 0.
    static Json catalogue() {
        return Json{{"data",
                     {{{"addons_id", 4},
                       {"addons_name", "Oat Milk"},
                       {"addons_name_ar", "حليب الشوفان"},
                       {"addons_description", "Barista oat drink"},
                       {"addons_amount", "0.250"},
                       {"addons_min", 0},
                       {"addons_max", 0},
                       {"addon_group_id", 2},
                       {"status", 1}},
                      {{"addons_id", 5},
                       {"addons_name", "Honey"},
                       {"addons_name_ar", "Honey"},
                       {"addons_amount", "1.5"},
                       {"addons_min", 1},
                       {"addons_max", 3},
                       {"status", 2}},
                      {{"addons_id", 17},
                       {"addons_name", "Extra Shot"},
                       {"addons_amount", 2.5},
                       {"addons_min", 0},
                       {"addons_max", 4},
                       {"addon_group_id", 12},
                       {"status", 0}}}}};
    }

    // Leaves the screen loaded with exactly two list requests on record, so the next load a test
    // causes is the third. The answers are scripted before the route opens because opening it
    // starts the loads.
    void openCatalogue(const Json &answer = catalogue()) {
        office().script("GET", path("productAjax"), Reply::json(Json{{"products", Json::array()}}));
        office().script("GET", path("categoryAjax"), Reply::json(Json{{"categories", Json::array()}}));
        office().script("GET", path("addons"), Reply::json(answer));
        // The request for a single add-on fails, so a dialog opened for editing can show nothing
        // but what the list already gave.
        office().script("POST", path("addon_get"), Reply::status(500));
        QVERIFY(m_app.open(QStringLiteral("/addons"), QStringLiteral("addonsView")));
        // The screen's own first load, after the controller's.
        QTRY_COMPARE(office().requests(path("addons")).size(), 2);
        // A request on record does not mean that its answer has been taken in, hence the second
        // wait on the loading flag.
        QTRY_VERIFY(!m_app.controller()->isLoadingAddons());
    }

    // The edit button's name repeats in the tiles, so it is searched for inside the tile with this
    // title.
    void openDialogFor(const QString &title) {
        click(m_app.screen.item(QStringLiteral("editAddonButton"), tileNamed(title)));
        QTRY_VERIFY(m_app.shown("addonDialog"));
    }

    // Keys go to the item that has the focus, so the click must have taken effect before the text
    // is sent.
    void typeInto(const QString &field, const QString &text) {
        auto *target = item(field);
        click(target);
        QTRY_VERIFY(target->hasActiveFocus());
        m_app.screen.type(text);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_app.start());
        // start() installs the texts with KWD. Applying QAR afterwards, and waiting for it, is
        // what the expected "0.250 QAR" and "Price (QAR) *" rest on.
        database_testing::awaitTask(CurrencyService::applyCurrency(Json("QAR")));
    }
    void cleanupTestCase() { m_app.finish(); }
    // Qt Test calls this before each data row as well, so a row sees no answers or requests of the
    // one before it and has full rights unless it resets again.
    void init() { m_app.reset(); }

    // Supplies the size and language columns that the test fetches.
    void theCatalogueShowsEachAddon_data() { testing_support::QuickScreen::addFormsAndLanguages(); }
    void theCatalogueShowsEachAddon() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        openCatalogue();
        QVERIFY(m_app.screen.setForm(size, language));
        const bool wide = size.width() > 600;
        QTRY_COMPARE(tiles().size(), 3);
        QCOMPARE(m_app.screen.textOf("addonCountText"), QStringLiteral("3 Addons"));
        QCOMPARE(m_app.shown("refreshAddonsButton"), wide);
        QCOMPARE(m_app.shown("refreshAddonsIcon"), !wide);
        QQuickItem *oat = tileNamed(QStringLiteral("Oat Milk"));
        QCOMPARE(m_app.screen.textOf("addonPrice", oat), QStringLiteral("0.250 QAR"));
        // The same limits are spelled out in the wide form and shortened in the narrow one:
        // minimum 0 and maximum 0 read "Min 0 / Max 0" or "0-0".
        QCOMPARE(m_app.screen.textOf("addonLimits", oat),
                 wide ? QStringLiteral("Limits: Min 0 / Max 0") : QStringLiteral("Limits: 0-0"));
        QVERIFY(m_app.screen.item("addonNameAr", oat)->isVisible());
        QQuickItem *honey = tileNamed(QStringLiteral("Honey"));
        QCOMPARE(m_app.screen.textOf("addonStatusChip", honey).isEmpty(), false);
        // Honey's status is 2, neither 1 nor 0, and still has to read as inactive.
        QVERIFY(m_app.screen.visibleTexts(honey).contains(QStringLiteral("Inactive")));
        // Honey's Arabic name equals its English one, so a second line would only repeat the
        // first; its description is absent from the answer.
        QVERIFY(!m_app.screen.item("addonNameAr", honey)->isVisible());
        QVERIFY(!m_app.screen.item("addonDescription", honey)->isVisible());
        QVERIFY(m_app.screen.visibleTexts(oat).contains(QStringLiteral("Active")));
        QVERIFY(m_app.screen.visibleTexts(tileNamed(QStringLiteral("Extra Shot")))
                    .contains(QStringLiteral("Group Sr. No. 12")));
        shoot(QStringLiteral("addons-list-") + QLatin1String(QTest::currentDataTag()));
    }

    // With no filter set there is nothing to clear, so this empty state has its own text and no
    // button. The filtered empty state is checked in the next test.
    void anEmptyCatalogueSaysSoWithoutAButton() {
        openCatalogue(Json{{"data", Json::array()}});
        QTRY_VERIFY(m_app.shown("addonsEmpty"));
        QCOMPARE(m_app.screen.textOf("addonsEmptyText"), QStringLiteral("No addons configured yet."));
        QVERIFY(!m_app.shown("clearAddonFilters"));
        QCOMPARE(m_app.screen.textOf("addonCountText"), QStringLiteral("0 Addons"));
    }

    // Blanks are kept as a filter though nothing is searched with them; clearing loads once.
    void blanksFilterUntilTheFiltersAreCleared_data() {
        testing_support::QuickScreen::addFormsAndLanguages();
    }
    void blanksFilterUntilTheFiltersAreCleared() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        openCatalogue();
        QVERIFY(m_app.screen.setForm(size, language));
        // Scripting the same path again changes the answer for later loads; the three tiles
        // already on screen stay until the search triggers one.
        office().script("GET", path("addons"), Reply::json(Json{{"data", Json::array()}}));
        typeInto(QStringLiteral("addonSearchField"), QStringLiteral("   "));
        // The clear button follows the kept search, which the pause takes over.
        QTRY_VERIFY(m_app.shown("addonSearchClear"));
        QCOMPARE(m_app.controller()->addonSearchQuery(), QStringLiteral("   "));
        // Two loads came from opening the screen, the third from the typed search. Its query is
        // empty although the controller holds three blanks.
        QTRY_COMPARE(addonQueries().size(), 3);
        QCOMPARE(addonQueries().last(), QString());
        // The kept blanks count as a filter here: the text speaks of search criteria and the clear
        // button is there to be clicked further down.
        QTRY_VERIFY(m_app.shown("addonsEmpty"));
        QCOMPARE(m_app.screen.textOf("addonsEmptyText"),
                 QStringLiteral("No addons found matching the search/filter criteria."));
        shoot(QStringLiteral("addons-filtered-empty-") + QLatin1String(QTest::currentDataTag()));
        office().script("GET", path("addons"), Reply::json(catalogue()));
        click(item("clearAddonFilters"));
        QTRY_COMPARE(tiles().size(), 3);
        QCOMPARE(item("addonSearchField")->property("text").toString(), QString());
        QCOMPARE(item("addonStatusFilter")->property("displayText").toString(), QStringLiteral("All Status"));
        // Emptying the search field could itself start a delayed search. The wait gives such a
        // load time to arrive, and the count must still be 4: two from opening, one from the
        // search, one from clearing.
        QTest::qWait(450);
        QCOMPARE(addonQueries().size(), 4);
        QCOMPARE(addonQueries().last(), QString());
    }

    // The filters are set while another inventory screen is open, so the add-ons screen is created
    // after them and has to read them from the controller.
    void aNewScreenShowsAndLoadsTheStoredFilters() {
        office().script("GET", path("productAjax"), Reply::json(Json{{"products", Json::array()}}));
        office().script("GET", path("categoryAjax"), Reply::json(Json{{"categories", Json::array()}}));
        office().script("GET", path("addons"), Reply::json(catalogue()));
        QVERIFY(m_app.open(QStringLiteral("/category-listing"), QStringLiteral("categoryListingView")));
        m_app.controller()->setAddonFilters(QStringLiteral("oat"), 1);
        // Forgets the loads of the first screen, so that the comparison below sees the requests
        // made from here on.
        office().clearRequests();
        kit::Navigator::instance().push(QStringLiteral("/addons"));
        QTRY_VERIFY(m_app.shown("addonsView"));
        // Comparing the whole list proves two things at once: the new screen loads a single time,
        // and that load already carries both filters, not an unfiltered request followed by a
        // filtered one.
        QTRY_COMPARE(addonQueries(), QStringList{"search=oat&status=1"});
        QCOMPARE(item("addonSearchField")->property("text").toString(), QStringLiteral("oat"));
        QCOMPARE(item("addonStatusFilter")->property("displayText").toString(),
                 QStringLiteral("Active Only"));
        QVERIFY(m_app.shown("addonSearchClear"));
    }

    void aDeleteAsksFirst_data() { testing_support::QuickScreen::addFormsAndLanguages(); }
    void aDeleteAsksFirst() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        openCatalogue();
        QVERIFY(m_app.screen.setForm(size, language));
        // Splits the rows by their tag: those ending in "en" have the delete accepted, the others
        // have it refused, so both outcomes run without a further column.
        const bool taken = QByteArray(QTest::currentDataTag()).endsWith("en");
        office().script("POST", path("addon_delete"),
                        Reply::json(taken ? Json{{"status", 200}} : Json{{"status", "error"}}));
        click(m_app.screen.item(QStringLiteral("deleteAddonButton"), tileNamed(QStringLiteral("Honey"))));
        QTRY_VERIFY(m_app.shown("inventoryDeleteDialog"));
        QCOMPARE(m_app.screen.textOf("deleteDialogTitle"), QStringLiteral("Delete Addon"));
        QCOMPARE(m_app.screen.textOf("deleteDialogMessage"),
                 QStringLiteral("Are you sure you want to delete \"Honey\"?"));
        shoot(QStringLiteral("addon-delete-dialog-") + QLatin1String(QTest::currentDataTag()));
        click(item("deleteDialogConfirm"));
        QTRY_COMPARE(office().requests(path("addon_delete")).size(), 1);
        QTRY_VERIFY(!m_app.controller()->isLoading());
        // The scripted list would still answer with all three add-ons, Honey included. A fall to 2
        // therefore comes from dropping the tile on this side and not from loading again.
        QTRY_COMPARE(tiles().size(), taken ? 2 : 3);
        QCOMPARE(m_app.screen.textOf("addonCountText"),
                 taken ? QStringLiteral("2 Addons") : QStringLiteral("3 Addons"));
        // An accepted delete is silent; a refused one leaves the tile in place and gives a notice.
        if (taken)
            QVERIFY(kit::Notices::instance().shown().empty());
        else
            QCOMPARE(kit::Notices::instance().shown().front().message,
                     QStringLiteral("Failed to delete addon"));
    }

    void theDialogShowsTheAddonAndItsSize_data() { testing_support::QuickScreen::addFormsAndLanguages(); }
    void theDialogShowsTheAddonAndItsSize() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        openCatalogue();
        QVERIFY(m_app.screen.setForm(size, language));
        // Drops the requests made while opening, so the count of 1 below belongs to the dialog.
        office().clearRequests();
        openDialogFor(QStringLiteral("Extra Shot"));
        QTRY_COMPARE(office().requests(path("addon_get")).size(), 1);
        // The body is compared byte for byte: the id goes out as a number and nothing else is sent
        // with it.
        QCOMPARE(office().requests(path("addon_get")).first().body, QByteArray(R"({"addons_id":17})"));
        QCOMPARE(m_app.screen.textOf("addonDialogTitle"), QStringLiteral("Edit Addon"));
        // The price appears as the list gave it, 2.5, without being padded to three decimals as
        // the saved amount is.
        QCOMPARE(item("addonPriceField")->property("text").toString(), QStringLiteral("2.5"));
        // A minimum of 0 is shown as an empty field, not as "0".
        QCOMPARE(item("addonMinField")->property("text").toString(), QString());
        QCOMPARE(item("addonMaxField")->property("text").toString(), QStringLiteral("4"));
        // The tile shows this add-on's group as 12, while the selector in the dialog reads Group
        // No. 1.
        QCOMPARE(item("addonGroupField")->property("displayText").toString(), QStringLiteral("Group No. 1"));
        QCOMPARE(m_app.screen.textOf("addonPriceLabel"), QStringLiteral("Price (QAR) *"));
        // The button keeps its caption in its label property, so textOf() gives an empty string
        // for it.
        QCOMPARE(m_app.screen.textOf("addonDialogSave"), QString());
        QCOMPARE(item("addonDialogSave")->property("label").toString(), QStringLiteral("Update Addon"));
        // In the wide form the dialog is 540 scaled units across; in the narrow one it takes 94%
        // of the window, so a width of 400 gives 376. Differences under one pixel are accepted.
        const qreal expected =
            size.width() > 600 ? kit::Units::instance().widthRatio() * 540 : size.width() * 0.94;
        QVERIFY(qAbs(item("addonDialog")->width() - expected) < 1);
        shoot(QStringLiteral("addon-dialog-") + QLatin1String(QTest::currentDataTag()));
        click(item("addonDialogClose"));
        QTRY_VERIFY(!m_app.shown("addonDialog"));
    }

    // One dialog is kept open through three refusals, each put right before the next save: a limit
    // that is not whole, a minimum above the maximum, then an error from the back office. The
    // entered values have to survive them all for the last save to succeed.
    void theDialogFiltersChecksAndSaves() {
        openCatalogue();
        click(item("addAddonButton"));
        QTRY_VERIFY(m_app.shown("addonDialog"));
        QCOMPARE(m_app.screen.textOf("addonDialogTitle"), QStringLiteral("Add New Addon"));
        typeInto(QStringLiteral("addonNameField"), QStringLiteral("Oat Milk"));
        typeInto(QStringLiteral("addonPriceField"), QStringLiteral("0,25"));
        // The comma is turned into a point while typing, before any save.
        QCOMPARE(m_app.controller()->addonPriceController()->text(), QStringLiteral("0.25"));
        typeInto(QStringLiteral("addonMinField"), QStringLiteral("5"));
        typeInto(QStringLiteral("addonMaxField"), QStringLiteral("3.9"));
        // The field accepts the fraction as typed; it is the save that refuses it.
        QCOMPARE(m_app.controller()->addonMaxController()->text(), QStringLiteral("3.9"));
        click(item("addonDialogSave"));
        QTRY_COMPARE(kit::Notices::instance().message(),
                     QStringLiteral("Minimum and maximum selection limits are whole numbers from 0 to 999."));
        // The limits are checked before anything is sent, so a refusal leaves no request behind.
        QVERIFY(office().requests(path("addon_save")).isEmpty());
        // Now both limits are whole, but 5 is more than 3, which leads to the next check.
        m_app.controller()->addonMaxController()->setText(QStringLiteral("3"));
        // The old message is cleared before each new save; otherwise a wait could be met by a
        // notice from the save before.
        kit::Notices::instance().reset();
        click(item("addonDialogSave"));
        QTRY_COMPARE(kit::Notices::instance().message(),
                     QStringLiteral("Minimum limit cannot be greater than maximum limit"));
        QVERIFY(m_app.shown("addonDialog"));
        QVERIFY(office().requests(path("addon_save")).isEmpty());

        // With 1 and 3 the dialog's own checks pass and the request goes out, so this time the
        // refusal comes from the back office.
        m_app.controller()->addonMinController()->setText(QStringLiteral("1"));
        office().script("POST", path("addon_save"), Reply::json(Json{{"status", "error"}}));
        kit::Notices::instance().reset();
        click(item("addonDialogSave"));
        QTRY_COMPARE(kit::Notices::instance().message(), QStringLiteral("Failed to save addon"));
        QVERIFY(m_app.shown("addonDialog"));
        QCOMPARE(item("addonNameField")->property("text").toString(), QStringLiteral("Oat Milk"));

        office().script("POST", path("addon_save"), Reply::json(Json{{"status", 200}}));
        click(item("addonStatusSwitch"));
        QTRY_COMPARE(m_app.controller()->addonStatus(), 0);
        click(item("addonDialogSave"));
        QTRY_VERIFY(!m_app.shown("addonDialog"));
        const auto saved = office().lastRequest(path("addon_save"))->json().value();
        // The typed "0,25" became "0.25" in the field and is sent as text with three decimals,
        // while status and minimum are sent as numbers.
        QCOMPARE(saved["addons_amount"], Json("0.250"));
        QCOMPARE(saved["status"], Json(0));
        QCOMPARE(saved["addons_min"], Json(1));
        // A new add-on has no id yet, so the key is left out of the body altogether.
        QVERIFY(!saved.contains("addons_id"));
    }

    // Typed or pasted into the dialog itself, then saved with its own button: the field keeps the
    // text with ASCII digits and point, and the save sends the number or shows the dialog's notice.
    void theNumberFieldsTakeWhatIsTypedOrPasted_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("notice");
        // The JSON text of the saved value. In each row either this or the notice is filled: an
        // empty notice means that the save must go through.
        QTest::addColumn<QString>("sent");
        const QString price = QStringLiteral("Addon price must be greater than 0.000 QAR");
        const QString above = QStringLiteral("A price cannot be above 9,999,999.999.");
        const QString limits =
            QStringLiteral("Minimum and maximum selection limits are whole numbers from 0 to 999.");
        const QString atLeastOne = QStringLiteral("Maximum selection limit must be at least 1");
        // One typed text with its outcome in each of the three fields. Price and limits differ in
        // what they accept and in the JSON type they send, text for the price and a bare number
        // for the limits.
        struct Case {
            const char *typed;
            const char *shown;
            QString priceNotice;
            const char *priceSent;
            QString minNotice;
            const char *minSent;
            QString maxNotice;
            const char *maxSent;
        };
        // In the first three rows the comma and the Arabic digits and separator all become 12.5,
        // fine as a price but not as a whole number. 1e309 is beyond what a double can hold and
        // gets the notice for prices that are not above zero, not the one for the upper bound.
        // 0.0004 is 0.000 at three decimals. An empty text is refused as a price, taken as 0 for
        // the minimum and refused for the maximum. The blanks around 7 stay in the field but are
        // not sent.
        const std::vector<Case> cases{
            {"12,5", "12.5", {}, "\"12.500\"", limits, "", limits, ""},
            {"12٫5", "12.5", {}, "\"12.500\"", limits, "", limits, ""},
            {"١٢٫٥", "12.5", {}, "\"12.500\"", limits, "", limits, ""},
            {"1e309", "1e309", price, "", limits, "", limits, ""},
            {"12.5.3", "12.5.3", price, "", limits, "", limits, ""},
            {"0.0004", "0.0004", price, "", limits, "", limits, ""},
            {"10000000", "10000000", above, "", limits, "", limits, ""},
            {"-1", "-1", price, "", limits, "", limits, ""},
            {"", "", price, "", {}, "0", atLeastOne, ""},
            {" 7 ", " 7 ", {}, "\"7.000\"", {}, "7", {}, "7"},
        };
        // Ten texts, three fields and two ways of entering make 60 rows.
        for (const bool paste : {false, true}) {
            for (const Case &c : cases) {
                const char *how = paste ? "pasted" : "typed";
                QTest::addRow("price %s \"%s\"", how, c.typed)
                    << "addonPriceField" << paste << QString::fromUtf8(c.typed) << QString::fromUtf8(c.shown)
                    << c.priceNotice << QString::fromLatin1(c.priceSent);
                QTest::addRow("min %s \"%s\"", how, c.typed)
                    << "addonMinField" << paste << QString::fromUtf8(c.typed) << QString::fromUtf8(c.shown)
                    << c.minNotice << QString::fromLatin1(c.minSent);
                QTest::addRow("max %s \"%s\"", how, c.typed)
                    << "addonMaxField" << paste << QString::fromUtf8(c.typed) << QString::fromUtf8(c.shown)
                    << c.maxNotice << QString::fromLatin1(c.maxSent);
            }
        }
    }
    void theNumberFieldsTakeWhatIsTypedOrPasted() {
        QFETCH(QString, field);
        QFETCH(bool, paste);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, notice);
        QFETCH(QString, sent);
        openCatalogue();
        office().script("POST", path("addon_save"), Reply::json(Json{{"status", 200}}));
        click(item("addAddonButton"));
        QTRY_VERIFY(m_app.shown("addonDialog"));
        // Valid values go in first, so that the field under test alone decides the outcome. With a
        // minimum of 1 and a maximum of 999, the accepted 7 breaks the order of the limits in
        // neither field.
        m_app.controller()->addonNameController()->setText(QStringLiteral("Oat Milk"));
        m_app.controller()->addonPriceController()->setText(QStringLiteral("1"));
        m_app.controller()->addonMinController()->setText(QStringLiteral("1"));
        m_app.controller()->addonMaxController()->setText(QStringLiteral("999"));
        QQuickItem *input = item(field);
        QVERIFY(m_app.screen.enter(input, typed, paste));
        // The whole text is compared, so the value set beforehand must have been replaced and not
        // added to.
        QCOMPARE(input->property("text").toString(), shown);
        kit::Notices::instance().reset();

        click(item("addonDialogSave"));

        // A refused save leaves the dialog open, so the row closes it itself and ends before the
        // checks on a sent body.
        if (!notice.isEmpty()) {
            QTRY_COMPARE(kit::Notices::instance().message(), notice);
            QVERIFY(office().requests(path("addon_save")).isEmpty());
            click(item("addonDialogClose"));
            QTRY_VERIFY(!m_app.shown("addonDialog"));
            return;
        }
        QTRY_VERIFY(!m_app.shown("addonDialog"));
        const char *key = field == QLatin1String("addonPriceField") ? "addons_amount"
                          : field == QLatin1String("addonMinField") ? "addons_min"
                                                                    : "addons_max";
        const Json saved = office().lastRequest(path("addon_save"))->json().value();
        // dump() keeps the quotes of a JSON string, so "12.500" in quotes and a bare 7 check the
        // type along with the value.
        QCOMPARE(QString::fromStdString(saved[key].dump()), sent);
    }

    // Qt Test runs the slots in the order of their declaration, so this must stay the last one to
    // cover the tests above. The log has been collecting since start().
    void noQmlWarnings() {
        const QStringList warnings = m_app.qmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc file has to be included
// after it.
QTEST_MAIN(TestAddonScreens)
#include "test_addon_screens.moc"
