/*
 * Drives the table overview as a user would, with clicks, typing and pulls on a real window, and
 * checks both what is drawn and what the controllers hold. Replies are scripted at a fake back
 * office, and showOverview() then registers the two controllers, waits for the list to load and
 * switches the screen on. The window, the engine and the log capture live for the whole run, while
 * the screen and its controllers are made and removed around each test. A held reply freezes a
 * load midway, so that the state in between can be examined until releaseAll() lets it finish.
 * Many tests repeat for each form and language, and some also save pictures.
 */
#include "features/tables/controller/table_cart_controller.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/widgets/table_cart_sheet_state.h"
#include "kit/dialogs.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/counting_alert_sink.h"
#include "support/quick_screen.h"
#include "support/screen_test_helper.h"
#include "support/test_support.h"
#include "table_list_fixture.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace table_list_fixture;
using Reply = FakeBackOffice::Reply;
using testing_support::QuickScreen;

namespace {

// The sheet loads its order with a GET on this path. The tests that open the sheet script an
// answer here before they click.
const QString loadCartPath = QStringLiteral("/pos/api/mobile/loadcart");

// The loader starts inactive, so the window can open once for the whole run while the overview is
// built later, when its controllers are registered. Size changes are passed to Units, which keeps
// the layout in step when setForm() resizes the window. The hosts for dialogs and notices come
// after the loader and so are drawn above the screen.
const QByteArray windowQml = R"(
import QtQuick
import QtQuick.Controls
import Valdrin.Kit
ApplicationWindow {
    visible: true
    color: "#F3F4F6"
    onWidthChanged: Units.setWindowSize(width, height)
    onHeightChanged: Units.setWindowSize(width, height)
    Loader {
        objectName: "overviewLoader"
        anchors.fill: parent
        // As the program's root: the screens take the language's direction.
        LayoutMirroring.enabled: Translator.rightToLeft
        LayoutMirroring.childrenInherit: true
        active: false
        source: "qrc:/Valdrin/Tables/views/TableOverviewView.qml"
    }
    DialogHost {}
    NoticeOverlay {}
}
)";

// Builds on the fixture's table and adds the number and, when given, the order. Mind the argument
// order: here the flag comes third and the branch last, while table() takes the branch before the
// flag.
Json namedTable(qint64 id, const char *number, qint64 flag, const char *order = nullptr,
                const char *staff = nullptr, qint64 branch = 0) {
    Json made = table(id, branch, flag, staff);
    made["table_number"] = number;
    // Without an order the key is not written at all, so the table reads as having none.
    if (order)
        made["order_id"] = order;
    return made;
}

// A floor with one table in every state.
Json floor() {
    // The flags 0 to 4 stand for free, occupied, pending, occupied and billing. The sixth table is
    // the odd one: free by its flag, yet holding order 61. The numbers vary on purpose: bare
    // digits, digits between blanks, a word that merely begins like "table", and a name that
    // already carries the word. Several tests rely on these exact values, so a change here moves
    // their expected counts and names.
    return Json::array({namedTable(1, "5", 0), namedTable(2, " 7 ", 1), namedTable(3, "tablet", 2, "930"),
                        namedTable(4, "Table 9", 3, "812", "Sam"), namedTable(5, "12", 4, "77"),
                        namedTable(6, "14", 0, "61")});
}

} // namespace

// The table overview with its cards and the order sheet on a real Qt Quick window, over the table list,
// the table cart and the fake back office.
class TestTableOverviewView : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    // Shared by all tests of the run. initTestCase() prepares them and cleanupTestCase() takes
    // them down, while init() and cleanup() restore the state between two tests.
    ScreenTestHelper m_helper;
    QuickScreen m_screen;
    std::unique_ptr<CountingAlertSink> m_alert;
    // Set by showOverview() and valid until cleanup() removes the controller from the registry, so
    // a test must call showOverview() before it uses this pointer.
    TableController *m_list = nullptr;

    FakeBackOffice &office() { return m_helper.office(); }

    // Looked up by its object name. Switching its active property builds or destroys the overview.
    QObject *loader() const { return m_screen.item(QStringLiteral("overviewLoader")); }

    // Brings the screen up in a known state, and the order matters. The reply is scripted before
    // the list controller exists, so that its first load finds an answer. The controllers are
    // registered before the screen is built. The screen is built only after loading has ended, so
    // that tests begin with a filled grid.
    void showOverview(const Json &tables, std::initializer_list<qint64> branches = {}) {
        office().script("GET", viewTablePath, Reply::json(viewTable(tables, branches)));
        auto &registry = kit::Registry::instance();
        m_list = registry.put(new TableController);
        registry.put(new TableCartController);
        QTRY_VERIFY(!m_list->isLoading());
        loader()->setProperty("active", true);
        QTRY_VERIFY(m_screen.shown(QStringLiteral("tableOverviewView")));
        // Cards appear a moment after the screen does. Waiting until as many are visible as the
        // list shows spares the tests their own waiting before they look for a card.
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("tableCard")).size(),
                     m_list->shownTables()->count());
    }

    // Finds a card by the name it displays, not by the number in the JSON: number "5" is found as
    // "Table 5" in English. Returns null when no visible card bears the name.
    QQuickItem *card(const QString &name) const {
        for (QQuickItem *found : m_screen.visibleItems(QStringLiteral("tableCard")))
            if (m_screen.textOf(QStringLiteral("tableCardName"), found) == name)
                return found;
        return nullptr;
    }

    // Lists which of the card's action and chip items are visible. The result follows the order of
    // the names in this loop, not their place on the card, so expected lists must be written in
    // the same order.
    QStringList cardButtons(QQuickItem *within) const {
        QStringList shown;
        for (const char *name : {"tableCardAccept", "tableCardViewBill", "tableCardSmallAdd",
                                 "tableCardAddItems", "tableCardWaiter", "tableCardOrder"})
            if (!m_screen.visibleItems(QLatin1String(name), within).isEmpty())
                shown.append(QLatin1String(name));
        return shown;
    }

    // The file name of the dialog opened last, or an empty string when none is open. Tests use it
    // to tell which dialog a click led to.
    QString openPage() const {
        const auto &open = kit::Dialogs::instance().open();
        return open.empty() ? QString() : open.back().page.fileName();
    }

    // Items under different parents have different coordinates. Mapped to the scene, their edges
    // can be compared directly.
    static QRectF sceneRect(QQuickItem *item) { return item->mapRectToScene(item->boundingRect()); }

    // A finger's pull from the top of `grid` down by 300 pixels.
    void pullDown(QQuickItem *grid) const {
        // Twenty moves of 15 pixels make up the 300, with a short wait after each so that the grid
        // handles them as a continuing drag and not as one jump. The press lands 40 pixels below
        // the grid's upper edge, and the release is at the point of the last move.
        QQuickWindow *window = m_screen.window();
        const QPoint start = grid->mapToScene(QPointF(grid->width() / 2, 40)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 20; ++step) {
            QTest::mouseMove(window, start + QPoint(0, step * 15));
            QTest::qWait(10);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, 300));
    }

    // The count label is looked up inside the chip of this value, since all chips use the same
    // label name. Text that is no number would give 0.
    int chipCount(const char *value) const {
        return m_screen
            .textOf(QStringLiteral("tableFilterCount"),
                    m_screen.item(QStringLiteral("tableFilter_") + QLatin1String(value)))
            .toInt();
    }

private slots:
    // The log capture starts before the engine is prepared and the window is loaded, so that QML
    // warnings from that stage are also there for noQmlWarnings(). The fixed date keeps the run
    // independent of the day it takes place.
    void initTestCase() {
        m_log = std::make_unique<testing_support::LogCapture>();
        m_helper.prepare(&m_screen.engine(), QDate(2026, 3, 10));
        m_alert = std::make_unique<CountingAlertSink>();
        QVERIFY(m_screen.openWindow(windowQml, QSize(1300, 800)));
    }

    // Dialogs and notices are singletons and outlive a test, so leftovers are cleared here. The
    // size and language are put back because many tests change them. Clearing the recorded
    // requests lets a test count its own requests from zero.
    void init() {
        kit::Dialogs::instance().reset();
        kit::Notices::instance().reset();
        QVERIFY(m_screen.setForm({1300, 800}, QStringLiteral("en_US")));
        office().clearScript();
        office().clearRequests();
    }

    // Takes things down in reverse order: dialogs first, then the screen, then the controllers.
    // Waiting until the screen is really gone matters, because its bindings still use the
    // controllers until then.
    void cleanup() {
        kit::Dialogs::instance().reset();
        loader()->setProperty("active", false);
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("tableOverviewView")));
        kit::Registry::instance().remove<TableCartController>(true);
        kit::Registry::instance().remove<TableController>(true);
    }

    // The window closes first, while what the helper prepared is still in place.
    void cleanupTestCase() {
        m_screen.close();
        m_helper.finish();
    }

    // Polling is tied to the life of the screen. The loader is switched off by hand here, and the
    // list controller stays registered until cleanup(), so it can still be asked afterwards
    // whether its timer has stopped.
    void theScreenPollsFromItsBuildToItsEnd() {
        showOverview(floor());
        QVERIFY(m_list->isScreenVisible());
        QVERIFY(m_list->isPollTimerRunning());
        loader()->setProperty("active", false);
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("tableOverviewView")));
        QVERIFY(!m_list->isScreenVisible());
        QVERIFY(!m_list->isPollTimerRunning());
    }

    // The counts come from the whole floor: free is tables 1 and 6, occupied covers the flags 1
    // and 3, pending is table 3 and billing table 5, which makes 6 in all. Neither the chosen
    // filter nor the search text may change them.
    void chipsCountEveryStateAndTheSearchLeavesThemAlone() {
        showOverview(floor());
        QCOMPARE(chipCount("all"), 6);
        QCOMPARE(chipCount("free"), 2);
        QCOMPARE(chipCount("pending"), 1);
        QCOMPARE(chipCount("occupied"), 2);
        QCOMPARE(chipCount("billing"), 1);
        QQuickItem *pendingChip = m_screen.item(QStringLiteral("tableFilter_pending"));
        QVERIFY(m_screen.shown(QStringLiteral("tableFilterBell")));
        // Border is a grouped property, so it is fetched as an object and its width is read from
        // that.
        QCOMPARE(pendingChip->property("border").value<QObject *>()->property("width").toReal(), 1.5);
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("tableFilter_free"))));
        QCOMPARE(m_list->statusFilter(), QString("free"));
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("tableCard")).size(), 2);
        // Another chip selected: the waiting order still marks its chip.
        QCOMPARE(pendingChip->property("border").value<QObject *>()->property("color").value<QColor>(),
                 QColor(0xF5, 0x9E, 0x0B));
        QVERIFY(m_screen.shown(QStringLiteral("tableFilterBell")));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("tableFilter_all"))));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("tableSearch"))));
        // Among the numbers, orders and waiters of the floor, the letter s occurs only in the
        // waiter's name "Sam", so one card remains. The capital in the name shows that case is
        // ignored.
        m_screen.type(QStringLiteral("s"));
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("tableCard")).size(), 1);
        // The box now holds "sx", which matches nothing, so the empty state appears. The chip must
        // still say 6.
        m_screen.type(QStringLiteral("x"));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("tableEmpty")));
        QCOMPARE(chipCount("all"), 6);
        // The reset has to clear both sides, the text in the box and the query in the controller.
        // If just one were cleared, the box and the grid would disagree.
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("tableResetFilters"))));
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("tableCard")).size(), 6);
        QCOMPARE(m_screen.textOf(QStringLiteral("tableSearch")), QString());
        QCOMPARE(m_list->searchQuery(), QString());
    }

    // The aspect is a cell's width divided by its height. The sizes sit on both sides of the
    // changes in layout: 599 gives two columns, 640 and 660 give three, 820 and more give six. At
    // 1300 there are still six columns, but with flatter cells.
    void theGridFitsItsColumnsToTheWidth_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("aspect");
        QTest::newRow("wide 1300") << QSize(1300, 800) << 6 << 1.15;
        QTest::newRow("wide 900") << QSize(900, 700) << 6 << 0.96;
        QTest::newRow("phone 860") << QSize(860, 500) << 6 << 0.96;
        QTest::newRow("phone 660") << QSize(660, 500) << 3 << 1.05;
        QTest::newRow("phone 560") << QSize(560, 500) << 2 << 1.02;
        QTest::newRow("phone 820") << QSize(820, 500) << 6 << 0.96;
        QTest::newRow("phone 640") << QSize(640, 500) << 3 << 1.05;
        QTest::newRow("phone 599") << QSize(599, 500) << 2 << 1.02;
    }

    void theGridFitsItsColumnsToTheWidth() {
        QFETCH(QSize, size);
        QFETCH(int, columns);
        QFETCH(qreal, aspect);
        // The form is set before the screen is built, so the grid is laid out for this size from
        // the start.
        QVERIFY(m_screen.setForm(size, QStringLiteral("en_US")));
        showOverview(floor());
        QQuickItem *grid = m_screen.item(QStringLiteral("tableGrid"));
        const qreal cellWidth = grid->property("cellWidth").toReal();
        // The quotient need not come out whole, so it is rounded to the number of columns. The
        // aspect on the next line is compared with a small tolerance for the same reason.
        QCOMPARE(qRound(grid->width() / cellWidth), columns);
        QVERIFY(qAbs(cellWidth / grid->property("cellHeight").toReal() - aspect) < 0.001);
    }

    // At 1280 x 800 the cards' names and badges are whole, with six tables to a row or fewer sharing
    // it, in both languages.
    void namesAndBadgesKeepTheirWords_data() {
        // Four tables leave the row partly empty, which checks the case where fewer cards share
        // the width.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("tables");
        QTest::newRow("six, English") << "en_US" << 6;
        QTest::newRow("six, Arabic") << "ar_SA" << 6;
        QTest::newRow("four, English") << "en_US" << 4;
        QTest::newRow("four, Arabic") << "ar_SA" << 4;
    }

    void namesAndBadgesKeepTheirWords() {
        QFETCH(QString, language);
        QFETCH(int, tables);
        QVERIFY(m_screen.setForm({1280, 800}, language));
        Json row = Json::array();
        const char *names[] = {"Terrace 12", "Garden 3", "Terrace 14", "Window 2", "Patio 10", "Bar 1"};
        // The remainder runs through the flags 0 to 4 and starts again, so the sixth table is free
        // like the first. Free tables get no order here, the others get "70". For example, i = 3
        // gives "Window 2" with flag 3 and an order.
        for (int i = 0; i < tables; ++i)
            row.push_back(namedTable(i + 1, names[i], i % 5, i % 5 ? "70" : nullptr));
        showOverview(row);
        QVERIFY(m_screen.settle());
        const QList<QQuickItem *> cards = m_screen.visibleItems(QStringLiteral("tableCard"));
        QCOMPARE(cards.size(), tables);
        for (QQuickItem *card : cards) {
            for (const char *name : {"tableCardName", "tableCardBadgeText"}) {
                QQuickItem *label = m_screen.item(QLatin1String(name), card);
                // The implicit width is what the text would like to have. If it exceeds the actual
                // width, the label is cut or wrapped. Half a pixel is allowed for rounding.
                QVERIFY2(label->property("implicitWidth").toReal() <= label->width() + 0.5,
                         qPrintable(m_screen.textOf(QLatin1String(name), card)));
            }
            // Both texts may be whole and still lie on top of each other, so the boxes of name and
            // badge must not overlap either.
            QVERIFY(!QuickScreen::sceneBox(m_screen.item(QStringLiteral("tableCardName"), card))
                         .intersects(
                             QuickScreen::sceneBox(m_screen.item(QStringLiteral("tableCardBadge"), card))));
        }
        // Count and language go into the file name, as in "tables-overview-long-names-6-wide-en",
        // so the rows don't overwrite each other's pictures.
        QVERIFY(m_screen.shoot(
            QStringLiteral("tables-overview-long-names-%1-wide-%2").arg(tables).arg(language.left(2))));
    }

    // The expected lists are in the order used by cardButtons(). Names are those shown on the
    // card, with the word "Table" added to bare numbers.
    void eachCardShowsTheActionsOfItsState_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("badge");
        QTest::newRow("free") << "Table 5" << QStringList{"tableCardAddItems"} << "Available";
        // The number was sent as " 7 " and must be shown as "Table 7". Without an order there is
        // no order chip, but the bill and the small add button are there.
        QTest::newRow("booked without an order, blanks trimmed")
            << "Table 7" << QStringList{"tableCardViewBill", "tableCardSmallAdd"} << "Occupied";
        // Until it is accepted, a QR order offers neither the bill nor adding items. The name
        // "tablet" must not be taken for one that already has the word "table" and a number.
        QTest::newRow("a QR order waits, a table-like name kept")
            << "tablet" << QStringList{"tableCardAccept", "tableCardOrder"} << "QR Orders";
        QTest::newRow("seated with its waiter")
            << "Table 9"
            << QStringList{"tableCardViewBill", "tableCardSmallAdd", "tableCardWaiter", "tableCardOrder"}
            << "Occupied";
        // The badge follows the flag and says "Available", while the actions follow the order: the
        // bill and the small add button replace the large one.
        QTest::newRow("free holding an order")
            << "Table 14" << QStringList{"tableCardViewBill", "tableCardSmallAdd", "tableCardOrder"}
            << "Available";
    }

    void eachCardShowsTheActionsOfItsState() {
        QFETCH(QString, name);
        QFETCH(QStringList, shown);
        QFETCH(QString, badge);
        showOverview(floor());
        QQuickItem *found = card(name);
        // card() returns null for an unknown name, so this is checked before anything is looked up
        // inside the card.
        QVERIFY2(found, qPrintable(name));
        QCOMPARE(cardButtons(found), shown);
        QCOMPARE(m_screen.item(QStringLiteral("tableCardBadge"), found)->property("text").toString(), badge);
    }

    // Every card of the floor keeps its whole name and its chips above its actions, in each form.
    void eachCardFitsItsCell_data() { QuickScreen::addFormsAndLanguages(); }
    // Runs once for each form and language from the shared rows and looks at all six cards in
    // every run.
    void eachCardFitsItsCell() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QVERIFY(m_screen.setForm(size, language));
        showOverview(floor());
        QVERIFY(m_screen.settle());
        for (QQuickItem *found : m_screen.visibleItems(QStringLiteral("tableCard"))) {
            QQuickItem *name = m_screen.item(QStringLiteral("tableCardName"), found);
            QVERIFY2(!name->property("truncated").toBool(), qPrintable(name->property("text").toString()));
            const QRectF chips = sceneRect(m_screen.item(QStringLiteral("tableCardChips"), found));
            const QRectF actions = sceneRect(m_screen.item(QStringLiteral("tableCardActions"), found));
            // The lowest visible chip is measured, not the box around the chips, whose height may
            // differ from what is drawn. Starting from the box's upper edge gives a sensible value
            // for a card that shows no chips.
            qreal chipsBottom = chips.top();
            for (QQuickItem *chip : m_screen.item(QStringLiteral("tableCardChips"), found)->childItems())
                if (chip->isVisible())
                    chipsBottom = qMax(chipsBottom, sceneRect(chip).bottom());
            // The edges may touch, but a chip must not reach into the row of actions.
            QVERIFY2(chipsBottom <= actions.top(), qPrintable(name->property("text").toString()));
        }
    }

    // A floor with a waiter on every state: each card shows its whole state word and its waiter's
    // whole name, in each form and language.
    void eachCardShowsItsWholeStateAndWaiter_data() { QuickScreen::addFormsAndLanguages(); }
    // Table 6 has the flag 9, which lies outside the 0 to 4 used elsewhere, and its card must show
    // a whole badge too. The waiters' names differ in length, with "Mohammed" as the longest.
    void eachCardShowsItsWholeStateAndWaiter() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QVERIFY(m_screen.setForm(size, language));
        showOverview(
            Json::array({namedTable(1, "5", 0, nullptr, "Omar"), namedTable(2, "7", 1, "41", "Mohammed"),
                         namedTable(3, "8", 2, "930", "Fatima"), namedTable(4, "9", 3, "812", "Sam"),
                         namedTable(5, "12", 4, "77", "Noura"), namedTable(6, "14", 9, nullptr, "Ali")}));
        QVERIFY(m_screen.settle());
        const QList<QQuickItem *> cards = m_screen.visibleItems(QStringLiteral("tableCard"));
        QCOMPARE(cards.size(), 6);
        for (QQuickItem *found : cards) {
            const QString name = m_screen.textOf(QStringLiteral("tableCardName"), found);
            QList<QQuickItem *> texts = m_screen.visibleItems(QStringLiteral("tableCardBadgeText"), found);
            QCOMPARE(texts.size(), 1);
            texts += m_screen.visibleItems(QStringLiteral("tableCardChipText"), found);
            // A card with an order shows four texts, the badge and three chips. Without an order
            // one chip is missing and three texts remain, as on tables 1 and 6. The count makes
            // sure that the loop below doesn't pass because a chip is hidden.
            QCOMPARE(texts.size(), 4 - (found->property("trimmedOrder").toString().isEmpty() ? 1 : 0));
            // Two signs of a cut text are checked, the truncated property and a wish for more
            // width than there is. The card's name is put into the message, since several cards
            // may show the same word.
            for (QQuickItem *text : texts)
                QVERIFY2(!text->property("truncated").toBool() &&
                             text->property("implicitWidth").toReal() <= text->width() + 0.5,
                         qPrintable(name + ": " + text->property("text").toString()));
        }
        // The tag of the current row makes the file name unique for each form and language.
        QVERIFY(m_screen.shoot("tables-overview-waiters-" + QString::fromLatin1(QTest::currentDataTag())));
    }

    // The filter row starts at the page's start edge: "All Tables" is in view in either direction.
    void theFirstFilterChipIsInView_data() { QuickScreen::addFormsAndLanguages(); }
    // The test first demands that the chip lies wholly within the bar, then that it touches the
    // bar's start edge.
    void theFirstFilterChipIsInView() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QVERIFY(m_screen.setForm(size, language));
        showOverview(floor());
        QVERIFY(m_screen.settle());
        const QRectF bar = sceneRect(m_screen.item(QStringLiteral("tableFilterBar")));
        const QRectF first = sceneRect(m_screen.item(QStringLiteral("tableFilter_all")));
        QVERIFY2(first.left() >= bar.left() - 0.5 && first.right() <= bar.right() + 0.5,
                 qPrintable(QStringLiteral("chip %1..%2, bar %3..%4")
                                .arg(first.left())
                                .arg(first.right())
                                .arg(bar.left())
                                .arg(bar.right())));
        // The start edge is the right one in Arabic and the left one otherwise. The gap to it must
        // be under one pixel.
        const bool rightToLeft = language.startsWith(QLatin1String("ar"));
        QVERIFY(rightToLeft ? bar.right() - first.right() < 1 : first.left() - bar.left() < 1);
    }

    // Compares three cards of the floor: the waiting order, a plain free table, and one that is
    // seated with an order.
    void aWaitingOrderCastsAnAmberShadow() {
        showOverview(floor());
        const QColor pending =
            m_screen.item(QStringLiteral("tableCardShadow"), card(QStringLiteral("tablet")))
                ->property("color")
                .value<QColor>();
        // rgb() leaves out the transparency, so the hue and the alpha are checked separately. The
        // alpha gets a tolerance, because a fraction such as 0.16 need not be stored exactly.
        QCOMPARE(pending.rgb(), QColor(0xF5, 0x9E, 0x0B).rgb());
        QVERIFY(qAbs(pending.alphaF() - 0.16) < 0.01);
        const QColor quiet =
            m_screen.item(QStringLiteral("tableCardShadow"), card(QStringLiteral("Table 5")))
                ->property("color")
                .value<QColor>();
        QCOMPARE(quiet.rgb(), QColor(Qt::black).rgb());
        QVERIFY(qAbs(quiet.alphaF() - 0.04) < 0.01);
        // A table holding an order is framed in blue at 35%.
        const QColor framed = card(QStringLiteral("Table 9"))
                                  ->property("border")
                                  .value<QObject *>()
                                  ->property("color")
                                  .value<QColor>();
        QCOMPARE(framed.rgb(), QColor(0x3B, 0x82, 0xF6).rgb());
        QVERIFY(qAbs(framed.alphaF() - 0.35) < 0.01);
    }

    // The reply is held, so the load stays open for as long as the test needs to look at the
    // screen.
    void aPullReloadsAndKeepsItsIndicatorUntilTheLoadEnds() {
        showOverview(floor());
        QTRY_VERIFY(!m_list->isLoading());
        // The number of requests so far is noted, because the first load used the same path. The
        // pull must add to it.
        const qsizetype before = office().requests(viewTablePath).size();
        office().script("GET", viewTablePath, Reply::json(viewTable(floor())).held());
        QVERIFY(!m_screen.shown(QStringLiteral("tablePullRefresh")));
        pullDown(m_screen.item(QStringLiteral("tableGrid")));
        QTRY_VERIFY(office().heldCount() >= 1);
        QVERIFY(m_list->isLoading());
        QVERIFY(office().requests(viewTablePath).size() > before);
        QVERIFY(m_screen.settle());
        // The indicator must stay while the load runs and not just flash after the pull, so it is
        // looked at again after half a second.
        QTest::qWait(500);
        QVERIFY(m_screen.shown(QStringLiteral("tablePullRefresh")));
        // The large spinner is for an empty list. Here the six cards stay in view during the
        // reload, and only the pull indicator shows that it is running.
        QVERIFY(!m_screen.shown(QStringLiteral("tableSpinner")));
        QCOMPARE(m_screen.visibleItems(QStringLiteral("tableCard")).size(), 6);
        office().releaseAll();
        QTRY_VERIFY(!m_list->isLoading());
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("tablePullRefresh")));
    }

    // The bare number 5 gets the Arabic word for table in front, but "tablet" is a name of its own
    // and stays as it was sent in both languages.
    void anArabicNameTakesTheArabicWord() {
        QVERIFY(m_screen.setForm({1300, 800}, QStringLiteral("ar_SA")));
        showOverview(floor());
        QVERIFY(card(QStringLiteral("طاولة 5")));
        QVERIFY(card(QStringLiteral("tablet")));
    }

    // A free table without an order leads straight to adding items. As soon as there is an order
    // or the table isn't free, the sheet opens, so "Table 14" goes there in spite of its flag.
    void aTapOpensTheSheetOrTheAddDialogByTheCardsRule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("page");
        QTest::newRow("free") << "Table 5"
                              << "AddTableItemDialog.qml";
        QTest::newRow("free holding an order") << "Table 14"
                                               << "TableCartSheet.qml";
        QTest::newRow("booked") << "Table 7"
                                << "TableCartSheet.qml";
        QTest::newRow("QR order") << "tablet"
                                  << "TableCartSheet.qml";
    }

    void aTapOpensTheSheetOrTheAddDialogByTheCardsRule() {
        QFETCH(QString, name);
        QFETCH(QString, page);
        // An order without lines is enough, since the test looks only at which dialog opens.
        office().script("GET", loadCartPath, Reply::json(Json{{"status", 200}, {"data", Json::object()}}));
        showOverview(floor());
        QQuickItem *found = card(name);
        // The click lands on the name and so counts as a tap on the card itself, not on one of its
        // buttons.
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("tableCardName"), found)));
        QTRY_COMPARE(openPage(), page);
    }

    // With a single branch the poll asks for branch 3, so the changed floor is scripted under that
    // path. Each call of floor() builds a new value, so changing the flag here doesn't touch the
    // floor shown first.
    void aPollRedrawsOnlyTheCardsThatChanged() {
        showOverview(floor(), {3});
        const QList<QQuickItem *> before = m_screen.visibleItems(QStringLiteral("tableCard"));
        Json polledFloor = floor();
        polledFloor[0]["table_flage"] = 2;
        office().script("GET", ajaxPath(3), Reply::json(polled(polledFloor)));
        m_list->requestPoll();
        QTRY_VERIFY(!m_list->isPolling());
        // Table 1 turns from free to pending, and its button changes from adding to accepting. It
        // has no order, so no order chip appears.
        QTRY_COMPARE(cardButtons(card(QStringLiteral("Table 5"))), QStringList{"tableCardAccept"});
        // This compares the item pointers and not their contents: the same six items in the same
        // order prove that the cards were updated in place and not built again.
        QCOMPARE(m_screen.visibleItems(QStringLiteral("tableCard")), before);
    }

    // The choice has three entries for two branches, because "All Branches" comes first. The
    // branch with id 8 therefore has index 2.
    void twoBranchesOfferAChoiceThatReloads() {
        showOverview(floor(), {3, 8});
        QQuickItem *choice = m_screen.item(QStringLiteral("tableBranchChoice"));
        QVERIFY(choice && choice->isVisible());
        QCOMPARE(choice->property("count").toInt(), 3);
        QCOMPARE(choice->property("currentText").toString(), QString("All Branches"));
        office().script("GET", viewTablePath + "/8", Reply::json(viewTable(floor(), {3, 8})).held());
        // Emits the signal with the index that a pick from the list would send, without opening
        // the list. The held reply then leaves time to check the state during the load.
        QMetaObject::invokeMethod(choice, "activated", Q_ARG(int, 2));
        QTRY_COMPARE(office().requests(viewTablePath + "/8").size(), 1);
        QCOMPARE(m_list->selectedBranchId(), std::optional<qint64>(8));
        QVERIFY(m_list->isLoading());
        // The list is not empty: the grid stays, no spinner.
        QVERIFY(!m_screen.shown(QStringLiteral("tableSpinner")));
        office().releaseAll();
        QTRY_VERIFY(!m_list->isLoading());
        QCOMPARE(choice->property("currentText").toString(), QString("Branch 8"));
    }

    void oneBranchOffersNoChoice() {
        showOverview(floor(), {3});
        QVERIFY(!m_screen.shown(QStringLiteral("tableBranchChoice")));
    }

    // The three lines cover the ways a special request may look. From "no ice, pos" the ending is
    // removed and "no ice" is shown. From ", pos" nothing remains, and the text "null" counts as
    // nothing, so a single note appears for three lines.
    void theSheetShowsTheOrderAndItsActions() {
        const Json lines = Json::array(
            {Json{{"name", "Karak"},
                  {"qty", 4},
                  {"total", 2},
                  {"special_request", "no ice, pos"},
                  {"subproducts",
                   Json::array({Json{{"id", 1}, {"name", "Saffron"}, {"price", 0.125}, {"qty", 3}},
                                Json{{"id", 2}, {"name", "Milk"}, {"price", 0.1}, {"qty", 1}}})}},
             Json{{"name", "Tea"}, {"qty", 1}, {"total", 1}, {"special_request", ", pos"}},
             Json{{"name", "Water"}, {"qty", 1}, {"total", 0.5}, {"special_request", "null"}}});
        office().script(
            "GET", loadCartPath,
            Reply::json(
                Json{{"status", 200},
                     {"data", Json{{"subtotal", 3.5}, {"tax", 0}, {"total", 3.5}, {"items", lines}}}}));
        showOverview(floor());
        QVERIFY(
            m_screen.click(m_screen.item(QStringLiteral("tableCardName"), card(QStringLiteral("tablet")))));
        // The sheet opens before its order has arrived, so the test waits for the lines before it
        // collects their texts.
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("sheetLineName")).size(), 3);
        QStringList quantities, notes, subs;
        for (QQuickItem *item : m_screen.visibleItems(QStringLiteral("sheetLineQuantity")))
            quantities.append(item->property("text").toString());
        for (QQuickItem *item : m_screen.visibleItems(QStringLiteral("sheetLineNote")))
            notes.append(item->property("text").toString());
        for (QQuickItem *item : m_screen.visibleItems(QStringLiteral("sheetSubLabel")))
            subs.append(item->property("text").toString());
        QCOMPARE(quantities, (QStringList{"4x", "1x", "1x"}));
        QCOMPARE(notes, QStringList{"Note: no ice"});
        // The quantity of an extra is shown only when it is above one: three times saffron gets
        // "(3x)", one milk gets nothing.
        QCOMPARE(subs, (QStringList{"+ Saffron (3x)", "+ Milk"}));
        // The amount is price times quantity, 0.125 x 3 = 0.375, written with three decimals.
        QVERIFY(m_screen.textOf(QStringLiteral("sheetSubAmount")).contains(QStringLiteral("0.375 KWD")));
        QCOMPARE(m_screen.textOf(QStringLiteral("sheetTitle")), QString("tablet"));
        // While the order waits to be accepted, cancelling is offered as an icon and the full
        // cancel button is hidden.
        QVERIFY(m_screen.shown(QStringLiteral("sheetAccept")));
        QVERIFY(m_screen.shown(QStringLiteral("sheetCancelIcon")));
        QVERIFY(!m_screen.shown(QStringLiteral("sheetCancel")));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("sheetAccept"))));
        QTRY_COMPARE(openPage(), QString("AcceptOrderDialog.qml"));
        // One open dialog means that the sheet has made way for the accept dialog and doesn't lie
        // beneath it.
        QCOMPARE(kit::Dialogs::instance().openCount(), 1);
    }

    // A billing table offers Cancel Order; Checkout closes the sheet before the hand-over runs.
    void checkoutClosesTheSheetFirst() {
        // Table 12 has flag 4 and order 77, and its sheet is opened through the bill button
        // instead of the name.
        office().script(
            "GET", loadCartPath,
            Reply::json(
                Json{{"status", 200},
                     {"data",
                      Json{{"total", 1.5},
                           {"items", Json::array({Json{{"name", "Tea"}, {"qty", 1}, {"total", 1.5}}})}}}}));
        showOverview(floor());
        QVERIFY(m_screen.click(
            m_screen.item(QStringLiteral("tableCardViewBill"), card(QStringLiteral("Table 12")))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("sheetLineName")));
        QVERIFY(m_screen.shown(QStringLiteral("sheetCancel")));
        QVERIFY(!m_screen.shown(QStringLiteral("sheetAccept")));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("sheetCheckout"))));
        // A plain comparison without waiting: the sheet must already be closed when the click
        // returns, not some time later.
        QCOMPARE(kit::Dialogs::instance().openCount(), 0);
    }

    // The failing case runs first on purpose. It must leave the sheet open, and the second round
    // goes on from that same sheet to the case that succeeds.
    void cancellingClosesTheSheetOnlyWhenItSucceeds() {
        office().script("GET", loadCartPath, Reply::json(Json{{"status", 200}, {"data", Json::object()}}));
        showOverview(floor());
        for (const bool succeeds : {false, true}) {
            // 812 is the order of "Table 9", the card opened below. The same path answers with an
            // error in the first round and with success in the second.
            office().script("POST", QStringLiteral("/pos/api/mobile/delete-table-order/812"),
                            succeeds ? Reply::json(Json{{"status", 200}}) : Reply::status(500));
            // In the second round the sheet is still there, so the card is clicked only when no
            // dialog is open.
            if (openPage().isEmpty())
                QVERIFY(m_screen.click(
                    m_screen.item(QStringLiteral("tableCardViewBill"), card(QStringLiteral("Table 9")))));
            QTRY_VERIFY(m_screen.shown(QStringLiteral("sheetCancel")));
            QVERIFY(m_screen.click(m_screen.item(QStringLiteral("sheetCancel"))));
            // Cancelling asks for confirmation first. The test waits for the question to appear
            // before it answers yes.
            QTRY_VERIFY(m_screen.shown(QStringLiteral("sheetConfirmNo")));
            QVERIFY(m_screen.click(m_screen.item(QStringLiteral("sheetConfirmYes"))));
            QTRY_VERIFY(!m_list->tableList()->tables().isEmpty());
            if (succeeds) {
                QTRY_COMPARE(openPage(), QString());
            } else {
                // The sheet is also open while the request is still running. Waiting for the end
                // makes sure that the next line checks the state after the failure.
                QTRY_VERIFY(!TablesScreensCart()->isCancellingOrder());
                QCOMPARE(openPage(), QString("TableCartSheet.qml"));
            }
        }
    }

    // A top notice, as the QR booking leaves when it closes onto this screen: it stands clear of the
    // top bar's menu, search, refresh and "Scan & Book", and of the filter chips.
    void aTopNoticeKeepsClearOfTheTopBar_data() { QuickScreen::addFormsAndLanguages(); }
    // The notice is shown directly through the notices singleton, so no booking has to be played
    // through.
    void aTopNoticeKeepsClearOfTheTopBar() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QVERIFY(m_screen.setForm(size, language));
        showOverview(floor());
        kit::Notice booked;
        booked.title = QStringLiteral("Table Booked & Assigned");
        booked.message = QStringLiteral("Table 5 has been booked and assigned to Sam");
        booked.background = QColor(0x10, 0xB9, 0x81);
        // Ten minutes in milliseconds, so that the notice can't disappear while the test measures
        // and takes its picture.
        booked.durationMs = 600000;
        kit::Notices::instance().show(booked);
        QTRY_VERIFY(m_screen.shown(QStringLiteral("noticeBar")));
        QVERIFY(m_screen.settle());
        const QRectF notice = QuickScreen::sceneBox(m_screen.item(QStringLiteral("noticeBar")));
        QStringList checked;
        for (const char *name : {"tableMenu", "tableSearch", "tableRefresh", "tableQrButton"}) {
            QQuickItem *control = m_screen.item(QLatin1String(name));
            // Not every form shows all four controls, so a hidden one is skipped. The count after
            // the loop keeps this from hiding a mistake: four must have been checked on windows
            // wider than 600, otherwise three.
            if (!control || !control->isVisible())
                continue;
            checked.append(QLatin1String(name));
            QVERIFY2(!notice.intersects(QuickScreen::sceneBox(control)), name);
        }
        QCOMPARE(checked.size(), size.width() > 600 ? 4 : 3);
        QVERIFY(!notice.intersects(QuickScreen::sceneBox(m_screen.item(QStringLiteral("tableFilterBar")))));
        QVERIFY(m_screen.shoot("tables-overview-notice-" + QString::fromLatin1(QTest::currentDataTag())));
        kit::Notices::instance().reset();
    }

    void screenshots_data() { QuickScreen::addFormsAndLanguages(); }

    // Walks through the states of the overview and the sheet and saves a picture of each. The
    // steps build on one another: every section restores the filter, the search or the dialogs
    // before the next begins. Controller calls replace clicks where the way to a state doesn't
    // matter.
    void screenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(m_screen.setForm(size, language));
        office().script(
            "GET", loadCartPath,
            Reply::json(Json{{"status", 200},
                             {"data", Json{{"subtotal", 2},
                                           {"tax", 0.1},
                                           {"total", 2.1},
                                           {"items", Json::array({Json{{"name", "Karak"},
                                                                       {"qty", 4},
                                                                       {"total", 2},
                                                                       {"special_request", "no ice"}}})}}}}));
        showOverview(floor(), {3, 8});
        QVERIFY(m_screen.settle());
        QVERIFY(m_screen.shoot("tables-overview-" + tag));
        // Pending leaves the one card with the waiting order. Afterwards the filter returns to
        // all, so that the pull below starts from the full grid.
        m_list->changeFilter(QStringLiteral("pending"));
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("tableCard")).size(), 1);
        QVERIFY(m_screen.shoot("tables-overview-pending-" + tag));
        m_list->changeFilter(QStringLiteral("all"));
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("tableCard")).size(), 6);

        // The reply is held until the picture of the refresh has been taken. The wait before the
        // picture gives the indicator time to come to rest.
        office().script("GET", viewTablePath, Reply::json(viewTable(floor(), {3, 8})).held());
        pullDown(m_screen.item(QStringLiteral("tableGrid")));
        QTRY_VERIFY(office().heldCount() >= 1);
        QTest::qWait(400);
        QVERIFY(m_screen.shown(QStringLiteral("tablePullRefresh")));
        QVERIFY(m_screen.shoot("tables-overview-refreshing-" + tag));
        office().releaseAll();
        QTRY_VERIFY(!m_list->isLoading());
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("tablePullRefresh")));

        // The spinner appears only when there are no tables to show, so the list is emptied before
        // the reload. The script still holds replies at this point, which keeps the load open for
        // the picture.
        m_list->tableList()->replace({});
        m_list->refresh();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("tableSpinner")));
        QVERIFY(m_screen.shoot("tables-overview-loading-" + tag));
        QTRY_VERIFY(office().heldCount() >= 1);
        office().releaseAll();
        QTRY_VERIFY(!m_list->isLoading());
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("tableCard")).size(), 6);
        // From here on replies are no longer held, so a later load can't stay open during the
        // pictures that follow.
        office().script("GET", viewTablePath, Reply::json(viewTable(floor(), {3, 8})));

        // The filter alone would leave table 12, so a search text that matches nothing is added to
        // reach the empty state.
        m_list->changeFilter(QStringLiteral("billing"));
        m_list->updateSearch(QStringLiteral("zzz"));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("tableEmpty")));
        QVERIFY(m_screen.settle());
        QVERIFY(m_screen.shoot("tables-overview-empty-" + tag));
        m_list->changeFilter(QStringLiteral("all"));
        m_list->updateSearch(QString());
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("tableCard")).size(), 6);
        // A QR order waiting on its table: Accept and the delete icon.
        QVERIFY(
            m_screen.click(m_screen.item(QStringLiteral("tableCardName"), card(QStringLiteral("tablet")))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("sheetAccept")));
        QVERIFY(m_screen.shoot("table-order-sheet-pending-" + tag));
        // Closes the sheet from outside and waits until it is gone, so that the next click reaches
        // a card and not the old sheet.
        kit::Dialogs::instance().reset();
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("sheetTitle")));

        // This name already carries its word and is shown unchanged in Arabic, so the same text
        // finds the card in both languages.
        QVERIFY(
            m_screen.click(m_screen.item(QStringLiteral("tableCardName"), card(QStringLiteral("Table 9")))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("sheetLineName")));
        QVERIFY(m_screen.settle());
        QVERIFY(m_screen.shoot("table-order-sheet-" + tag));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("sheetCancel"))));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("sheetConfirmNo")));
        QVERIFY(m_screen.shoot("table-order-sheet-confirm-" + tag));
        // The answer is no: the question closes, the order stays, and no request for its deletion
        // has to be scripted.
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("sheetConfirmNo"))));
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("sheetConfirmNo")));
        kit::Dialogs::instance().reset();
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("sheetTitle")));

        // The held reply keeps the sheet in its loading state for one picture. After its release
        // the order turns out to be empty, which gives the next one.
        office().script("GET", loadCartPath,
                        Reply::json(Json{{"status", 200}, {"data", Json::object()}}).held());
        // The number 7 gets its word from the language, so here the name to look for differs
        // between Arabic and English.
        QVERIFY(m_screen.click(
            m_screen.item(QStringLiteral("tableCardName"),
                          card(language.startsWith(QLatin1String("ar")) ? QStringLiteral("طاولة 7")
                                                                        : QStringLiteral("Table 7")))));
        QTRY_VERIFY(office().heldCount() >= 1);
        QTest::qWait(200);
        QVERIFY(m_screen.shoot("table-order-sheet-loading-" + tag));
        office().releaseAll();
        QTRY_VERIFY(!TablesScreensCart()->isLoadingCart());
        QVERIFY(m_screen.shoot("table-order-sheet-empty-" + tag));
        kit::Dialogs::instance().reset();
    }

    // QtTest runs the slots in the order of their declaration. Placed last, this one sees the
    // warnings of the whole run, so new tests belong above it. Run on its own, it covers little
    // more than the opening of the window.
    void noQmlWarnings() {
        const QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

private:
    // Looked up at each call instead of being kept, because every test registers a cart controller
    // of its own.
    static TableCartController *TablesScreensCart() {
        return kit::Registry::instance().find<TableCartController>();
    }
};

// This test opens a window and so needs an application with a graphical interface, unlike the test
// of the records.
QTEST_MAIN(TestTableOverviewView)
#include "test_table_overview_view.moc"
