/*
 * Shows four scripted categories in the grid and checks the tiles, the filters, the buttons that
 * rights allow, the delete prompt and the form. Tests usually begin with openGrid(), which scripts
 * the answers, opens the route and waits for the four cards; from there they act through clicks
 * and typing or set values on the controller directly. The controller keeps its filters when a
 * further screen is opened, and one test depends on that. Deletes and saves are answered with held
 * replies, so the busy state can be examined before releaseAll() lets the answer through.
 */
#include "core/utils/preferences/shared_pref.h"
#include "kit/units.h"

#include "support/fake_catalogue_back_office.h"
#include <QBuffer>
#include <QImage>

#include "inventory_screen_session.h"

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using inventory_testing::path;

// The category grid and form on the program's root window under the offscreen platform, against
// the fake back office.
class TestCategoryScreens : public QObject {
    Q_OBJECT

    inventory_testing::InventoryScreenSession m_app;

    FakeBackOffice &office() { return m_app.office(); }
    QQuickItem *item(const QString &name) const { return m_app.item(name); }
    // As in the other helpers with a QVERIFY, a failure returns from the helper and not from the
    // test that called it.
    void settle() { QVERIFY(m_app.screen.settle()); }
    void click(QQuickItem *target) { QVERIFY(m_app.screen.click(target)); }
    void shoot(const QString &name) {
        QTest::qWait(30);
        QVERIFY(m_app.screen.shoot(name));
    }
    QList<QQuickItem *> cards() const { return m_app.screen.visibleItems(QStringLiteral("categoryCard")); }
    // The names of the cards now visible. Tests compare the whole list, so a wrong order fails as
    // well as a missing or extra card.
    QStringList cardNames() const {
        QStringList names;
        for (QQuickItem *card : cards())
            names.append(card->property("name").toString());
        return names;
    }

    // Four categories, the first with one product of the three loaded.
    void scriptCatalogue() {
        office().script(
            "GET", path("productAjax"),
            Reply::json(Json{{"products",
                              {FakeCatalogueBackOffice::product(2), FakeCatalogueBackOffice::product(5),
                               FakeCatalogueBackOffice::product(3)}}}));
        // The rows cover the spellings of the active flag ("1", "yes", "no" and empty) and the
        // three picture cases: an address for Tea, an empty one for Juices, and no image key for
        // Cakes and Snacks. The Arabic name is different, the same as the English one, or empty.
        office().script(
            "GET", path("categoryAjax"),
            Reply::json(Json{
                {"categories",
                 {{{"id", 1},
                   {"name", "Tea"},
                   {"name_ar", "شاي"},
                   {"is_active", "1"},
                   {"image", "uploads/tea.png"}},
                  {{"id", 3}, {"name", "Juices"}, {"name_ar", "عصائر"}, {"is_active", "yes"}, {"image", ""}},
                  {{"id", 4}, {"name", "Cakes"}, {"name_ar", "Cakes"}, {"is_active", "no"}},
                  {{"id", 5}, {"name", "Snacks"}, {"name_ar", ""}, {"is_active", ""}}}}}));
        // open() also waits for the add-ons to finish loading, so that request needs an answer
        // here too.
        office().script("GET", path("addons"), Reply::json(Json{{"data", Json::array()}}));
        // The address "/" is what an empty picture address becomes once it is joined to the
        // website's base, so Juices gets a picture as well.
        for (const char *picture : {"/uploads/tea.png", "/"})
            office().script("GET", QString::fromLatin1(picture), Reply::text(pngBytes(), "image/png"));
    }

    // Builds a small one-colour picture in memory, so no image file is needed. It serves as the
    // website's answer and, in Base64, as the picture chosen in the form.
    static QByteArray pngBytes() {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor(0x93, 0xC5, 0xFD));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // QImage::save() needs a device that is open for writing; the buffer then writes straight
        // into bytes.
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // The answers must be in place before the route opens, because opening it starts the loads.
    void openGrid() {
        scriptCatalogue();
        QVERIFY(m_app.open(QStringLiteral("/category-listing"), QStringLiteral("categoryListingView")));
        QTRY_COMPARE(cards().size(), 4);
    }

    // Null when no visible card has this name, as when a filter hides it or the grid is still
    // loading.
    QQuickItem *cardNamed(const QString &name) const {
        for (QQuickItem *card : cards()) {
            if (card->property("name").toString() == name)
                return card;
        }
        return nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(m_app.start()); }
    void cleanupTestCase() { m_app.finish(); }
    // Also runs between the rows of one test, so scripts, requests, notices, rights, language and
    // window size start anew for each row.
    void init() { m_app.reset(); }

    void theGridShowsEachCategorysTile_data() { testing_support::QuickScreen::addFormsAndLanguages(); }
    void theGridShowsEachCategorysTile() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        openGrid();
        QVERIFY(m_app.screen.setForm(size, language));
        const bool wide = size.width() > 600;
        auto *grid = item("categoryGrid");
        const int columns = grid->property("columns").toInt();
        if (wide) {
            QVERIFY(columns >= 1);
            // The fewest columns that keep tiles within 260 units.
            const qreal unit = kit::Units::instance().widthRatio();
            QVERIFY(grid->property("cellWidth").toReal() <= 276 * unit + 0.5);
            // One column fewer would make the cells too wide. In a grid of 1200 at ratio 1, five
            // columns give 240, within 276, while four would give 300, so five is right. With a
            // single column the divisor is 0 and the floating-point division gives infinity, so
            // the check still holds.
            QVERIFY(grid->width() / (columns - 1) > 276 * unit);
        } else {
            // The narrow form has a fixed two columns, whatever the width.
            QCOMPARE(columns, 2);
        }
        // The add button and the menu button in these places belong to the wide form.
        QCOMPARE(m_app.shown("addCategoryButton"), wide);
        QCOMPARE(m_app.shown("menuButton"), wide);
        QQuickItem *tea = cardNamed(QStringLiteral("Tea"));
        // The card is used as the root of the lookups below, so a missing one has to end the test
        // here.
        QVERIFY(tea);
        QCOMPARE(m_app.screen.textOf("categoryProductCount", tea), QStringLiteral("1 Products"));
        QCOMPARE(m_app.screen.textOf("categoryStatusText", tea), QStringLiteral("Active"));
        QVERIFY(m_app.screen.item("categoryNameAr", tea)->isVisible());
        QQuickItem *cakes = cardNamed(QStringLiteral("Cakes"));
        QCOMPARE(m_app.screen.textOf("categoryStatusText", cakes), QStringLiteral("Inactive"));
        // Cakes has the same name in both languages, and the second line is hidden in that case.
        QVERIFY(!m_app.screen.item("categoryNameAr", cakes)->isVisible());
        QCOMPARE(m_app.screen.textOf("categoryProductCount", cakes), QStringLiteral("0 Products"));
        // A count cut short would still have the right text property, so the elision is checked on
        // its own for the cards in view.
        for (QQuickItem *count : m_app.screen.visibleItems(QStringLiteral("categoryProductCount")))
            QVERIFY2(!count->property("truncated").toBool(), qPrintable(count->property("text").toString()));
        // The typed text keeps clear of the search icon, on whichever side the language puts it.
        QQuickItem *search = item("categorySearchField");
        QQuickItem *icon = nullptr;
        // The icon is found among the field's direct children by its name property; if it were
        // nested deeper, the check below would fail.
        for (QQuickItem *child : search->childItems())
            if (child->property("name").toString() == QLatin1String("search"))
                icon = child;
        QVERIFY(icon);
        const qreal textStart = search->property("leftPadding").toReal();
        const qreal textEnd = search->width() - search->property("rightPadding").toReal();
        // In a field 300 wide with paddings of 40 and 12, the text runs from 40 to 288. The icon
        // must end at 40 or before, or start at 288 or after.
        QVERIFY(icon->x() + icon->width() <= textStart || icon->x() >= textEnd);
        // An empty picture address still asks the website (where a missing picture gives the
        // no-image one); no address at all shows the icon.
        QQuickItem *juices = cardNamed(QStringLiteral("Juices"));
        QCOMPARE(juices->property("imageUrl").toString(), office().baseUrl() + QStringLiteral("/"));
        QVERIFY(!m_app.screen.item("categoryIcon", juices)->isVisible());
        QVERIFY(m_app.screen.item("categoryIcon", cakes)->isVisible());
        // The picture arrives after the card is built, so its state is awaited and not read once.
        QTRY_COMPARE(m_app.screen.item("categoryImage", tea)->property("shown").toString(),
                     QStringLiteral("network"));
        shoot(QStringLiteral("category-grid-") + QLatin1String(QTest::currentDataTag()));
    }

    void theSearchAndStatusNarrowTheGrid() {
        openGrid();
        auto *field = item("categorySearchField");
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        // The blanks and the capitals are deliberate input: the stored query is trimmed to "JUI",
        // and the match with Juices ignores case.
        m_app.screen.type(QStringLiteral(" JUI "));
        QTRY_COMPARE(cardNames(), QStringList{"Juices"});
        QCOMPARE(m_app.controller()->categorySearchQuery(), QStringLiteral("JUI"));
        // The field and the controller's query are both emptied, so the next check sees the status
        // filter alone.
        field->setProperty("text", QString());
        m_app.controller()->setCategorySearchQuery(QString());
        m_app.controller()->setCategoryStatusFilter(QStringLiteral("Inactive"));
        // Snacks has an empty active flag and counts as inactive, together with the "no" of Cakes;
        // "yes" and "1" do not.
        QTRY_COMPARE(cardNames(), (QStringList{"Cakes", "Snacks"}));
        QCOMPARE(item("categoryStatusFilter")->property("displayText").toString(),
                 QStringLiteral("Inactive Only"));
        m_app.controller()->setCategorySearchQuery(QStringLiteral("coffee"));
        QTRY_VERIFY(m_app.shown("categoriesEmpty"));
        QVERIFY(m_app.screen.visibleTexts(item("categoriesEmpty"))
                    .contains(QStringLiteral("No categories found")));
    }

    // The field says what filters the grid when a new screen is made over the kept query.
    void aNewScreenShowsTheStoredSearch() {
        openGrid();
        m_app.controller()->setCategorySearchQuery(QStringLiteral("tea"));
        // Leaving for the form, coming back and opening the list once more puts a second grid
        // screen over the same controller. Its field starts out new and has to be filled from the
        // stored query.
        kit::Navigator::instance().push(QStringLiteral("/add-category"));
        QTRY_VERIFY(m_app.shown("addEditCategoryView"));
        kit::Navigator::instance().pop();
        kit::Navigator::instance().push(QStringLiteral("/category-listing"));
        QTRY_COMPARE(cardNames(), QStringList{"Tea"});
        QCOMPARE(item("categorySearchField")->property("text").toString(), QStringLiteral("tea"));
    }

    // The rows vary the three rights so that each button is seen both present and absent.
    void rightsDecideTheButtons_data() {
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        QTest::newRow("all") << true << true << true;
        QTest::newRow("no delete") << true << true << false;
        QTest::newRow("no add, no edit") << false << false << true;
        QTest::newRow("none") << false << false << false;
    }
    void rightsDecideTheButtons() {
        QFETCH(bool, add);
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        // init() has already granted all rights; this second reset replaces them before the grid
        // is opened.
        m_app.reset(add, edit, remove);
        openGrid();
        QCOMPARE(m_app.shown("addCategoryButton"), add);
        // The button sits on each of the four cards, so a right shows as four buttons and its
        // absence as none.
        QCOMPARE(m_app.screen.visibleItems(QStringLiteral("editCategoryButton")).size(), edit ? 4 : 0);
        QCOMPARE(m_app.screen.visibleItems(QStringLiteral("deleteCategoryButton")).size(), remove ? 4 : 0);
    }

    void aDeleteAsksThenDropsTheTile_data() { testing_support::QuickScreen::addFormsAndLanguages(); }
    void aDeleteAsksThenDropsTheTile() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        openGrid();
        QVERIFY(m_app.screen.setForm(size, language));
        // Rows with a tag ending in "en" have the delete accepted, the others have it refused.
        const bool taken = QByteArray(QTest::currentDataTag()).endsWith("en");
        // The reply is held back, so the spinner can be seen while the request is under way.
        office().script("DELETE", path("category/delete"),
                        Reply::json(Json::object(), taken ? 200 : 500).held());
        // This second delete address fails in every row, so it can't turn a refused delete into an
        // accepted one.
        office().script("POST", path("delete-category"), Reply::json(Json::object(), 500));
        click(m_app.screen.item(QStringLiteral("deleteCategoryButton"), cardNamed(QStringLiteral("Juices"))));
        QTRY_VERIFY(m_app.shown("inventoryDeleteDialog"));
        QCOMPARE(m_app.screen.textOf("deleteDialogTitle"), QStringLiteral("Delete Category"));
        QCOMPARE(m_app.screen.textOf("deleteDialogMessage"),
                 QStringLiteral("Are you sure you want to delete \"Juices\"?"));
        // The English texts follow the page's direction: at the right in Arabic.
        const int expected = language.startsWith(QLatin1String("ar")) ? Qt::AlignRight : Qt::AlignLeft;
        for (const char *name : {"deleteDialogTitle", "deleteDialogMessage"})
            QCOMPARE(item(name)->property("effectiveHorizontalAlignment").toInt(), expected);
        shoot(QStringLiteral("category-delete-dialog-") + QLatin1String(QTest::currentDataTag()));
        click(item("deleteDialogConfirm"));
        // One held reply means that the request has arrived and is waiting for its answer.
        QTRY_COMPARE(office().heldCount(), 1);
        QTRY_VERIFY(m_app.shown("categoriesSpinner"));
        // The spinner takes the place of the cards while the delete runs; they return once the
        // answer is released.
        QVERIFY(cards().isEmpty());
        office().releaseAll();
        QTRY_VERIFY(!m_app.shown("categoriesSpinner"));
        if (taken) {
            // categoryAjax is still scripted with four categories, so a grid of three means that
            // Juices was dropped on this side and not by loading again.
            QTRY_COMPARE(cardNames().size(), 3);
            QVERIFY(!cardNames().contains(QStringLiteral("Juices")));
            QCOMPARE(kit::Notices::instance().shown().size(), size_t(1));
            QCOMPARE(kit::Notices::instance().shown().front().message, QStringLiteral("Category deleted"));
        } else {
            // After a refusal all four cards come back, and no notice is shown.
            QTRY_COMPARE(cardNames().size(), 4);
            QVERIFY(kit::Notices::instance().shown().empty());
        }
    }

    void editLeadsToTheFilledForm() {
        openGrid();
        // Cakes is the inactive category without a picture, so one click covers both the status
        // taken over by the form and the empty picture zone.
        click(m_app.screen.item(QStringLiteral("editCategoryButton"), cardNamed(QStringLiteral("Cakes"))));
        QTRY_VERIFY(m_app.shown("addEditCategoryView"));
        QCOMPARE(kit::Navigator::instance().currentRoute(), QStringLiteral("/add-category"));
        QCOMPARE(m_app.screen.textOf("screenTitle", item("categoryFormHeader")),
                 QStringLiteral("Edit Category"));
        QVERIFY(item("categoryStatusInactive")->property("checked").toBool());
        QCOMPARE(item("categoryNameField")->property("text").toString(), QStringLiteral("Cakes"));
        // No picture: the empty zone, and the save asks for one.
        QVERIFY(m_app.shown("categoryDropZoneEmpty"));
        QVERIFY(!m_app.shown("categoryImageActions"));
        // The save is refused by the form itself, which stays open with its notice until it is
        // cancelled.
        click(item("saveCategoryButton"));
        QTRY_COMPARE(kit::Notices::instance().message(),
                     QStringLiteral("Please select and crop a category image"));
        QVERIFY(m_app.shown("addEditCategoryView"));
        click(item("cancelCategoryButton"));
        QTRY_VERIFY(m_app.shown("categoryListingView"));
    }

    void theFormSavesAndGoesBack_data() { testing_support::QuickScreen::addFormsAndLanguages(); }
    void theFormSavesAndGoesBack() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        openGrid();
        m_app.controller()->prepareCategoryForm();
        // The picture is handed over as a data URL after the form has been prepared, which spares
        // the test the choosing and cropping of a file.
        m_app.controller()->setCategoryImagePath(QStringLiteral("data:image/png;base64,") +
                                                 QString::fromLatin1(pngBytes().toBase64()));
        kit::Navigator::instance().push(QStringLiteral("/add-category"));
        QTRY_VERIFY(m_app.shown("addEditCategoryView"));
        QVERIFY(m_app.screen.setForm(size, language));
        const bool wide = size.width() > 600;
        // The narrow form has no header of its own here, which is why the title is compared for
        // the wide one alone.
        QCOMPARE(m_app.shown("categoryFormHeader"), wide);
        if (wide)
            QCOMPARE(m_app.screen.textOf("screenTitle", item("categoryFormHeader")),
                     QStringLiteral("Create New Category"));
        QVERIFY(m_app.shown("categoryImageActions"));
        auto *field = item("categoryNameField");
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        m_app.screen.type(QStringLiteral("Soups"));
        QCOMPARE(m_app.controller()->categoryNameController()->text(), QStringLiteral("Soups"));
        // The order starts at 0 and stays there when lowered. The two clicks on the up button then
        // give 2, the value looked for in the saved request.
        click(item("displayOrderDown"));
        QCOMPARE(m_app.controller()->categoryPriority(), 0);
        click(item("displayOrderUp"));
        click(item("displayOrderUp"));
        QTRY_COMPARE(m_app.screen.textOf("displayOrderValue"), QStringLiteral("2"));
        shoot(QStringLiteral("category-form-") + QLatin1String(QTest::currentDataTag()));

        office().script("POST", path("category/save"), Reply::json(Json{{"status", 200}}).held());
        // Scrolls to the end so that the save button is in view for the click. With content of
        // 1100 in a height of 800 the offset is 300; content shorter than the view would give a
        // negative number, so 0 is the lower bound.
        auto *flick = item("categoryFormFlick");
        flick->setProperty("contentY",
                           qMax(0.0, flick->property("contentHeight").toReal() - flick->height()));
        // Lets the scrolled layout come to rest first, since the click aims at the button's
        // position.
        settle();
        click(item("saveCategoryButton"));
        QTRY_COMPARE(office().heldCount(), 1);
        // While the reply is held the button changes its label and is disabled, so it can't start
        // a second save; the count of one request below confirms it.
        QTRY_COMPARE(item("saveCategoryButton")->property("label").toString(), QStringLiteral("Saving..."));
        QVERIFY(!item("saveCategoryButton")->isEnabled());
        office().releaseAll();
        QTRY_VERIFY(m_app.shown("categoryListingView"));
        QCOMPARE(kit::Navigator::instance().currentRoute(), QStringLiteral("/category-listing"));
        QCOMPARE(office().requests(path("category/save")).size(), 1);
        // The display order is sent under the name priority, as text.
        QCOMPARE(inventory_testing::fieldOf(office().requests(path("category/save")).first(), "priority"),
                 QStringLiteral("2"));
    }

    // Has to remain the last slot: Qt Test follows the order of declaration, and the log covers
    // what ran before this point.
    void noQmlWarnings() {
        const QStringList warnings = m_app.qmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

// Q_OBJECT in a .cpp file needs the generated moc file included below the class.
QTEST_MAIN(TestCategoryScreens)
#include "test_category_screens.moc"
