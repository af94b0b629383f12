/*
 * Drives the QR booking dialog in a real Qt Quick window against a scripted back office, and reads
 * what is on screen through QML object names. One window, engine and log capture serve the whole
 * run, while init() clears dialogs, notices, replies and recorded requests and registers a new
 * table list before each row. A test scripts its check reply first, then opens the dialog, enters
 * a code and waits with QTRY_ for the card to appear, because replies arrive through the event
 * loop. The slots run in the order they are declared, and the last one judges the QML warnings
 * gathered by those before it.
 */
#include "core/utils/preferences/shared_pref.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/views/qr_table_book_state.h"
#include "features/tables/widgets/table_dialogs.h"
#include "kit/dialogs.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/counting_alert_sink.h"
#include "support/fake_camera_scanner.h"
#include "support/quick_screen.h"
#include "support/screen_test_helper.h"
#include "support/test_support.h"
#include "table_list_fixture.h"

#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace table_list_fixture;
using Reply = FakeBackOffice::Reply;
using testing_support::awaitTask;
using testing_support::QuickScreen;

namespace {

// The code is appended to this prefix, so a reply is scripted for one exact code: a check for T9
// does not meet the reply scripted for T12.
const QString checkPrefix = QStringLiteral("/pos/api/mobile/check-table-by-qr/");

// Builds a successful check reply whose flag picks the state: 0 is available, 1 and 3 are booked
// or active, 2 is pending. The fixed orderId 88 is also the key that the accept request of the
// booking test goes to.
Json checkReply(qint64 flag, const char *extraKey = nullptr, const Json &extra = Json()) {
    Json table{{"table_number", "12"}, {"table_flage", flag},  {"branch_name", "Marina"},
               {"capacity", 4},        {"staff_name", "Huda"}, {"orderId", "88"}};
    // Assigning by key adds the member or overwrites one already in the table, so a caller can
    // also replace a default such as the capacity.
    if (extraKey)
        table[extraKey] = extra;
    return Json{{"status", 200}, {"table", table}};
}

} // namespace

// The QR booking page on a real Qt Quick window: which card and which buttons each state shows, the
// camera's code, and closing it.
class TestQrTableBookView : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    // Members are destroyed in reverse order, so the screen with its engine goes before the helper
    // that was prepared on that engine.
    ScreenTestHelper m_helper;
    QuickScreen m_screen;
    std::unique_ptr<CountingAlertSink> m_alert;
    // Points at the list put into the registry by init(), which replaces it for each row; the
    // pointer must not be carried from one row to the next.
    TableController *m_list = nullptr;

    FakeBackOffice &office() { return m_helper.office(); }

    // Finds the state object behind the topmost dialog through its "form" property. The result is
    // null with no dialog open or with a property of another type, so tests call it after open(),
    // which has checked it.
    QrTableBookState *form() const {
        const auto &open = kit::Dialogs::instance().open();
        if (open.empty())
            return nullptr;
        return qobject_cast<QrTableBookState *>(
            open.back().properties.value(QStringLiteral("form")).value<QObject *>());
    }

    // Collects the visible buttons in the order of this fixed list, not by their place on screen.
    // The expected lists in the data rows must follow the same order, since QStringList comparison
    // depends on it.
    QStringList shownButtons() const {
        QStringList shown;
        for (const char *name :
             {"qrBook", "qrAccept", "qrTakeOver", "qrRecheck", "qrRelease", "qrScanAnotherTable", "qrCancel"})
            if (m_screen.shown(QLatin1String(name)))
                shown.append(QLatin1String(name));
        return shown;
    }

    // Enters a code the way a user does, with a click for the focus, the keys and then Return to
    // submit. The check runs on afterwards, so callers wait for its outcome.
    void typeCode(const QString &code) {
        QQuickItem *field = m_screen.item(QStringLiteral("qrCodeField"));
        QVERIFY(m_screen.click(field));
        m_screen.type(code);
        m_screen.key(Qt::Key_Return);
    }

    // Returns once the page is visible and its state object can be reached, which the tests rely
    // on when they use form() without a null check.
    void open() {
        TableDialogs::openQrBooking();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("qrTableBookView")));
        QVERIFY(form());
    }

private slots:
    void initTestCase() {
        // The capture starts before the engine loads any QML, so that warnings from loading the
        // window count in noQmlWarnings() too.
        m_log = std::make_unique<testing_support::LogCapture>();
        m_helper.prepare(&m_screen.engine(), QDate(2026, 3, 10));
        m_alert = std::make_unique<CountingAlertSink>();
        QVERIFY(m_screen.openWindow(QuickScreen::dialogWindowQml(), QSize(1280, 800)));
    }

    // Puts every row at the same start. The reply for the table list has to be scripted before the
    // controller is registered, because the controller begins loading on its own.
    void init() {
        kit::Dialogs::instance().reset();
        kit::Notices::instance().reset();
        kit::Registry::instance().remove<TableController>(true);
        office().clearScript();
        office().script("GET", viewTablePath, Reply::json(viewTable(Json::array({table(12, 0, 0)}))));
        m_list = kit::Registry::instance().put(new TableController);
        // The first load must be over before the requests are cleared. Otherwise it could be
        // counted among the reloads that the tests below expect to be exactly 0 or 3.
        QTRY_VERIFY(!m_list->isLoading());
        office().clearRequests();
        // The screenshot rows change the size and the language of the shared window, so both are
        // set again here.
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
    }

    void cleanupTestCase() {
        kit::Dialogs::instance().reset();
        m_screen.close();
        m_helper.finish();
    }

    // Pairs each reply with its title and its exact set of buttons. The two booked rows share a
    // title and differ in one button: flag 1 without an order offers qrRelease, flag 3 with an
    // active order does not.
    void eachStateOffersItsButtons_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("available") << QByteArray::fromStdString(checkReply(0).dump()) << "Table is Available"
                                   << QStringList{"qrBook", "qrCancel"};
        QTest::newRow("pending") << QByteArray::fromStdString(checkReply(2).dump())
                                 << "Pending QR Order from Customer" << QStringList{"qrAccept", "qrCancel"};
        QTest::newRow("active with an order")
            << QByteArray::fromStdString(checkReply(3, "has_active_order", true).dump())
            << "Table is Already Booked / Active"
            << QStringList{"qrTakeOver", "qrRecheck", "qrScanAnotherTable"};
        QTest::newRow("booked") << QByteArray::fromStdString(checkReply(1).dump())
                                << "Table is Already Booked / Active"
                                << QStringList{"qrTakeOver", "qrRecheck", "qrRelease", "qrScanAnotherTable"};
    }

    // The code is typed with blanks around it while the reply is scripted for T12 alone, so the
    // details can appear only if the blanks are dropped before the request. The field must then
    // show the cleaned code as well.
    void eachStateOffersItsButtons() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        office().script("GET", checkPrefix + "T12", Reply::json(Json::parse(reply.toStdString())));
        open();
        // Nothing has been checked yet, so visible details at this point would be left over from
        // an earlier row.
        QVERIFY(!m_screen.shown(QStringLiteral("qrDetails")));
        typeCode(QStringLiteral(" T12 "));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("qrDetails")));
        QCOMPARE(m_screen.textOf(QStringLiteral("qrCodeField")), QString("T12"));
        QCOMPARE(m_screen.textOf(QStringLiteral("qrStateTitle")), title);
        QCOMPARE(m_screen.textOf(QStringLiteral("qrTableName")), QString("12"));
        // The trailing separator and blank belong to the expected text; a view that trims this
        // line would fail here.
        QCOMPARE(m_screen.textOf(QStringLiteral("qrTableLine")), QString("Marina • QR: T12 • "));
        QCOMPARE(m_screen.textOf(QStringLiteral("qrCapacity")), QString("4"));
        QVERIFY(m_screen.shown(QStringLiteral("qrStaffChip")));
        QCOMPARE(shownButtons(), buttons);
        QVERIFY(!m_screen.shown(QStringLiteral("qrErrorCard")));
    }

    // Starts from a failed check, so that the error card is on screen and its disappearance during
    // the next check can be seen. The held reply keeps that check open long enough to look at the
    // loading card.
    void whileACheckRunsOnlyTheLoadingCardShows() {
        office().script("GET", checkPrefix + "T12", Reply::json(Json{{"message", "Unknown code"}}, 404));
        open();
        typeCode(QStringLiteral("T12"));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("qrErrorCard")));
        QCOMPARE(m_screen.textOf(QStringLiteral("qrErrorText")), QString("Unknown code"));
        QVERIFY(!m_screen.shown(QStringLiteral("qrDetails")));
        office().script("GET", checkPrefix + "T12", Reply::json(checkReply(0)).held());
        form()->recheck();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("qrLoadingCard")));
        QVERIFY(!m_screen.shown(QStringLiteral("qrErrorCard")));
        QVERIFY(!m_screen.shown(QStringLiteral("qrDetails")));
        // The count is 2 because the failed check is included. Waiting for it makes sure the
        // second request has arrived and there is a held reply for releaseAll() to let go.
        QTRY_COMPARE(office().requests(checkPrefix + "T12").size(), 2);
        office().releaseAll();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("qrDetails")));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("qrCancel"))));
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("qrTableBookView")));
    }

    // Follows a code from the scan banner through the fake camera to the back office.
    void theCameraCodeIsChecked() {
        // The fake cameras must be in place before the banner is clicked, as that click starts the
        // scanner; they stay installed until this slot ends.
        FakeCameraScanner::Installer cameras;
        office().script("GET", checkPrefix + "T9", Reply::json(checkReply(0)));
        open();
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("qrScanBanner"))));
        QTRY_VERIFY(cameras.latest() && cameras.latest()->isRunning());
        // The detection is a whole address with blanks around it and a slash at the end. Trimmed
        // and cut to its last part that is not empty, it gives T9, the one code with a scripted
        // reply.
        cameras.latest()->sendDetection({QStringLiteral(" https://menu.example/t/T9/ ")});
        QTRY_VERIFY(m_screen.shown(QStringLiteral("qrDetails")));
        QCOMPARE(form()->qrToken(), QString("T9"));
        // One detection must lead to one check and not be handled twice.
        QCOMPARE(office().requests(checkPrefix + "T9").size(), 1);
    }

    void cancelClosesWithoutReloadingTheList() {
        office().script("GET", checkPrefix + "T12", Reply::json(checkReply(0)));
        open();
        typeCode(QStringLiteral("T12"));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("qrCancel")));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("qrCancel"))));
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("qrTableBookView")));
        // An absent request cannot be waited for, so the event loop gets 50 ms in which an
        // unwanted reload could still show up.
        QTest::qWait(50);
        QVERIFY(office().requests(viewTablePath).isEmpty());
    }

    // One click on qrBook runs two posts, the booking and then the accept of order 88 taken from
    // the check reply. The page closes by itself afterwards, with no further click.
    void aDoneBookingReloadsTheListWhenThePageCloses() {
        office().script("GET", checkPrefix + "T12", Reply::json(checkReply(0)));
        office().script("POST", "/pos/api/mobile/book-table", Reply::json(Json{{"status", 200}}));
        office().script("POST", "/pos/api/mobile/orderaccept/88", Reply::json(Json{{"status", 200}}));
        open();
        typeCode(QStringLiteral("T12"));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("qrBook")));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("qrBook"))));
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("qrTableBookView")));
        // The booking's own reload, the accept's, and the overview's after the page closed with true.
        QTRY_COMPARE(office().requests(viewTablePath).size(), 3);
    }

    void screenshots_data() { QuickScreen::addFormsAndLanguages(); }

    // Takes one picture per state for each size and language, using the row's tag in the file
    // names. The same dialog stays open throughout, so each state is also drawn over the one
    // before it.
    void screenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(m_screen.setForm(size, language));
        open();
        QVERIFY(m_screen.settle());
        QVERIFY(m_screen.shoot("qr-table-book-" + tag));
        const QColor green("#10B981");
        const QColor amber("#F59E0B");
        const QColor red("#EF4444");
        const struct {
            const char *name;
            Reply reply;
            // The colour of the state's icons; the others' must not show in them.
            QColor colour;
        } states[] = {
            {"available", Reply::json(checkReply(0)), green},
            {"pending", Reply::json(checkReply(2)), amber},
            {"booked", Reply::json(checkReply(1)), red},
            {"active", Reply::json(checkReply(3, "has_active_order", true)), red},
            {"not-found", Reply::json(Json{{"message", "Unknown code"}}, 404), QColor()},
        };
        for (const auto &state : states) {
            office().script("GET", checkPrefix + "T12", state.reply);
            // Hands the code straight to the state object, which skips the typing that other tests
            // cover.
            form()->processScannedValue(QStringLiteral("T12"));
            QTRY_VERIFY(!form()->isLoading());
            QVERIFY(m_screen.settle());
            QVERIFY(m_screen.shoot(QStringLiteral("qr-table-book-%1-%2").arg(state.name, tag)));
            // An invalid colour marks the state without details, where there are no icons to
            // measure.
            if (!state.colour.isValid())
                continue;
            // The icons were redrawn while the details were hidden by the check: read what shows.
            const QImage picture = m_screen.window()->grabWindow();
            for (const char *icon : {"qrStateIcon", "qrTableIcon"}) {
                QQuickItem *item = m_screen.item(QLatin1String(icon));
                QVERIFY(item && item->isVisible());
                // An icon needs more than 10 pixels near its own colour and none near the other
                // two. For the booked table that means red above 10, with green and amber both at
                // 0, which catches an icon left in the previous state's colour.
                QVERIFY2(QuickScreen::pixelsNear(picture, item, state.colour) > 10, icon);
                for (const QColor &other : {green, amber, red})
                    if (other != state.colour)
                        QVERIFY2(QuickScreen::pixelsNear(picture, item, other) == 0, icon);
            }
        }

        // A check on its way.
        office().script("GET", checkPrefix + "T12", Reply::json(checkReply(0)).held());
        form()->processScannedValue(QStringLiteral("T12"));
        QTRY_VERIFY(m_screen.shown(QStringLiteral("qrLoadingCard")));
        QTRY_VERIFY(office().heldCount() >= 1);
        QVERIFY(m_screen.shoot("qr-table-book-checking-" + tag));
        // The waiting request keeps its held reply, while checks from here on are answered at
        // once. With the held script left in place, a later check would stay open until another
        // releaseAll().
        office().script("GET", checkPrefix + "T12", Reply::json(checkReply(0)));
        office().releaseAll();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("qrBook")));

        // A booking on its way, then refused: the refusal above the table's fresh details.
        office().script("POST", "/pos/api/mobile/book-table",
                        Reply::json(Json{{"status", "error"}, {"message", "Table busy"}}).held());
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("qrBook"))));
        QTRY_VERIFY(form()->isBooking());
        QTRY_VERIFY(office().heldCount() >= 1);
        QVERIFY(m_screen.shoot("qr-table-book-booking-" + tag));
        office().releaseAll();
        QTRY_VERIFY(m_screen.shown(QStringLiteral("qrErrorCard")));
        // The error card can be up while the table is being checked again, so the details are read
        // only after loading has ended.
        QTRY_VERIFY(!form()->isLoading());
        QVERIFY(m_screen.shown(QStringLiteral("qrDetails")));
        QCOMPARE(m_screen.textOf(QStringLiteral("qrErrorText")), QString("Table busy"));
        QVERIFY(m_screen.shoot("qr-table-book-refused-" + tag));
        kit::Dialogs::instance().reset();
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("qrTableBookView")));
    }

    // Must stay the last slot, because it judges the lines captured during the whole run,
    // screenshots included.
    void noQmlWarnings() {
        const QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

// The windows need an application object with GUI support, which this macro creates and the
// guiless variant does not.
QTEST_MAIN(TestQrTableBookView)
#include "test_qr_table_book_view.moc"
