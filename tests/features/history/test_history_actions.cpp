/*
 * Drives HistoryController through details, delete, refund, restore, export and receipt printing,
 * and checks the requests sent, the notices shown, the dialogs left open and the jobs printed.
 * init builds a new session for each test; the test scripts the replies it needs, takes a
 * controller from make or loaded, and either runs a task to its end with awaitTask or starts it
 * and polls with the QTRY macros. Held replies keep a request in flight so that the state in
 * between can be checked. Dialogs, notices and the navigator are shared instances where tests read
 * what the controller did.
 */
#include "core/database/database_test_support.h"
#include "core/localization/app_translations.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/downloader/file_downloader.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "core/services/cart_order_access.h"
#include "core/services/dashboard_context.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/widgets/date_range_selection.h"
#include "features/history/controller/history_controller.h"
#include "features/history/repository/history_repository_impl.h"
#include "history_test_session.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "kit/units.h"
#include "support/await_task.h"
#include "support/esc_pos_decoder.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_print_backend.h"
#include "support/fake_thermal_printer_service.h"
#include "support/loopback_printer.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using history_testing::deletePath;
using history_testing::detailsPath;
using history_testing::exportPath;
using history_testing::FakeCart;
using history_testing::listPath;
using history_testing::refundPath;
using history_testing::tenthOfMarch;
using history_testing::uniqueIds;
using testing_support::awaitTask;

namespace {

const QString printInvoicePath = QStringLiteral("/pos/api/mobile/printinvoice");
// The order's id is the last part of the path, so the tests that script this reply print order
// A-1.
const QString receiptPath = QStringLiteral("/pos/api/mobile/order-receipt-pdf/A-1");

// One complete page of three orders, ids 1 to 3 with unique ids A-1 to A-3. The flag is sent as
// text and is the same in all three rows, so a list is either wholly drafts or wholly not; a
// last_page of 1 leaves no further page to load.
Json rows(const QString &isDraft) {
    Json list = Json::array();
    for (int id = 1; id <= 3; ++id)
        list.push_back(Json{{"id", id},
                            {"unique_id", "A-" + std::to_string(id)},
                            {"order_from", "pos"},
                            {"isDraft", isDraft.toStdString()},
                            {"total", 4.5}});
    return Json{{"status", 200}, {"pagination", Json{{"total", 3}, {"last_page", 1}}}, {"data", list}};
}

// The sums agree with the single line: 3 at 1.5 make 4.5, which is also the subtotal and the
// total. Without lines the items array is empty while the totals stay, which is how a test gets
// details that hold nothing to print.
Json details(const QString &orderId, bool withLines = true) {
    Json items = Json::array();
    if (withLines)
        items.push_back(Json{{"id", 77},
                             {"product_name", "Rose Tea"},
                             {"price", 1.5},
                             {"quantity", 3},
                             {"total", 4.5},
                             {"image", ""}});
    return Json{
        {"status", 200},        {"orderid", orderId.toStdString()}, {"subtotal", 4.5}, {"total_amount", 4.5},
        {"staff_name", "Mona"}, {"order_type", "takeaway"},         {"items", items}};
}

// Makes a document with Qt's own PDF writer, so the bytes carry the genuine start and end marks
// that the trimming tests look for once junk is put around them.
QByteArray realPdf(const QString &text) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(100, 100, text);
    // Ending the painter writes the remainder of the document into the buffer; the bytes are not a
    // complete PDF before this.
    painter.end();
    return bytes;
}

// Reads the text back with the external pdftotext program, whose last argument "-" sends the
// result to standard output. The text is empty when the file cannot be written or the program does
// not run, so a check for missing text needs a check for present text beside it.
QString pdfText(const QByteArray &pdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receipt.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    // Closing flushes what QFile still buffers, so the other process reads the whole document.
    file.close();
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Keeps a record of the tab changes and, at each one, whether the cart load had finished. The
// remaining overrides return empty values or do nothing, and observe hands back a connection that
// is not connected.
class FakeDashboard : public kit::Controller, public DashboardContext {
    Q_OBJECT
public:
    QList<int> tabs;
    // Set by the test and not owned here; while it is null, cartLoadedBeforeSwitch stays false.
    FakeCart *cart = nullptr;
    bool cartLoadedBeforeSwitch = false;
    QString activeBranchName() const override { return {}; }
    QString activeEventId() const override { return {}; }
    QList<EventEntry> eventEntries() const override { return {}; }
    QMetaObject::Connection observe(QObject *, std::function<void()>) override { return {}; }
    void showBranchSelection() override {}
    void showEventSelection() override {}
    void showNavigationDrawer() override {}
    void changeTabIndex(int index) override {
        tabs.append(index);
        // Read at the moment of the switch: looking after the task has ended could not tell a load
        // before the switch from one after it.
        cartLoadedBeforeSwitch = cart && cart->syncFinished;
    }
};

} // namespace

class TestHistoryActions : public QObject {
    Q_OBJECT

    std::unique_ptr<history_testing::HistorySession> m_session;
    // Belongs to m_session; init takes it anew for each test and it must not be used after
    // cleanup.
    FakeBackOffice *m_office = nullptr;
    FakeConnectivitySource *m_network = nullptr;
    std::unique_ptr<FakePrintBackend> m_printers;
    std::unique_ptr<FakeThermalPrinterService> m_thermalService;

    // Nothing is fetched yet. The repository is the real one, so its requests go all the way to
    // the fake back office.
    std::unique_ptr<HistoryController> make() {
        return std::make_unique<HistoryController>(new HistoryRepositoryImpl);
    }

    // A controller with the three lists loaded: completed A-1..A-3, drafts D-style rows marked "1".
    std::unique_ptr<HistoryController> loaded() {
        auto controller = make();
        // The latest script for a path is the one that answers, so the reply is exchanged between
        // the two fetches: the completed rows carry "0" and the draft rows "1". Both lists hold
        // the same three unique ids, and "1" rows are what later list refreshes get.
        m_office->script("POST", listPath, Reply::json(rows(QStringLiteral("0"))));
        awaitTask(controller->fetchHistoryTask(true));
        m_office->script("POST", listPath, Reply::json(rows(QStringLiteral("1"))));
        awaitTask(controller->fetchDraftHistoryTask(true));
        // Drops the two fetches above from the record, so tests count requests from zero. Replies
        // scripted before loaded is called still answer afterwards.
        m_office->clearRequests();
        return controller;
    }

    // Waits until none of the three lists is loading a first or a further page. Tests call it
    // before their controller goes out of scope, since some actions start refreshes that outlive
    // the awaited task. A timeout returns from this helper only, and the caller runs on.
    static void settle(const HistoryController &controller) {
        QTRY_VERIFY(!controller.isLoading() && !controller.isLoadingMore() &&
                    !controller.isLoadingArchived() && !controller.isLoadingMoreArchived() &&
                    !controller.isLoadingDrafts() && !controller.isLoadingMoreDrafts());
    }

    // At least one notice must have been shown, as back() on an empty list is undefined.
    static const kit::Notice &lastNotice() { return kit::Notices::instance().shown().back(); }

    // Answers the next dialog that opens with `answer`, as its buttons do.
    void answerNextDialog(const QVariant &answer) {
        // The handler has to disconnect itself, but its connection exists only once connect has
        // returned; the shared pointer lets the handler reach the value that is filled in
        // afterwards.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(
            &kit::Dialogs::instance(), &kit::Dialogs::openRequested, this, [connection, answer](int id) {
                // Makes the answer good for one dialog only; a dialog that opens later stays open
                // unless something else closes it.
                QObject::disconnect(*connection);
                // Finishes the dialog from the event loop and not inside the signal, so the code
                // that is opening it has returned before the answer arrives.
                QTimer::singleShot(0, [id, answer] { kit::Dialogs::instance().finish(id, answer); });
            });
    }

    // QVERIFY and QTRY_COMPARE return from this helper alone when they fail, so a caller has to
    // ask QTest::currentTestFailed before it goes on.
    static void connectLoopbackPrinter(LoopbackPrinter &printer) {
        QVERIFY(awaitTask(ThermalPrinterManager::findOrCreate().connectNetworkPrinter(
            QStringLiteral("127.0.0.1"), QStringLiteral("Loop"), printer.port())));
        // The connection test opens and closes one empty connection.
        QTRY_COMPARE(printer.closedCount(), 1);
        // Clears whatever connecting has shown, so later checks see only the notices of the action
        // under test.
        kit::Notices::instance().reset();
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        m_session = std::make_unique<history_testing::HistorySession>();
        m_office = m_session->office.get();
        m_network = m_session->network.get();
        // Empties the stored values with no exceptions, so an order or event id kept by one test
        // does not reach the next.
        AppStorage::box().clearExcept();
        m_printers = std::make_unique<FakePrintBackend>();
        // One desktop printer is on offer. Jobs that do not go to a thermal printer are recorded
        // in the backend's job list.
        m_printers->printers = {{QStringLiteral("Capture"), true}};
        m_thermalService = std::make_unique<FakeThermalPrinterService>();
        // A standing answer for list requests that a controller sends on its own; a test or loaded
        // replaces it by scripting the same path again.
        m_office->script("POST", listPath, Reply::json(rows(QStringLiteral("0"))));
    }

    // Takes things down in the reverse order of init, with the session last because the others
    // were set up while it existed.
    void cleanup() {
        m_thermalService.reset();
        m_printers.reset();
        m_session.reset();
    }

    // ---- Details ----

    void detailsOpenByTheWindowsWidth_data() {
        // The border lies at 600: a width of 599 opens the details as a page, 600 opens them as a
        // dialog, and a width of 0 is treated like 600 and so gives the dialog as well.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("asPage");
        QTest::newRow("phone 500") << 500 << true;
        QTest::newRow("599 is a phone") << 599 << true;
        QTest::newRow("exactly 600 is wide") << 600 << false;
        QTest::newRow("601 is wide") << 601 << false;
        QTest::newRow("a window without a size counts as 600") << 0 << false;
        QTest::newRow("tablet 1280") << 1280 << false;
    }
    void detailsOpenByTheWindowsWidth() {
        QFETCH(int, width);
        QFETCH(bool, asPage);
        kit::Navigator::instance().setRoutes(
            {{AppRoutes::dashboard, QUrl(QStringLiteral("qrc:/dashboard.qml")), {}},
             {AppRoutes::mobileOrderDetails, QUrl(QStringLiteral("qrc:/details.qml")), {}}});
        // Gives the navigator a known current route, so the dialog case can prove that the route
        // did not change.
        kit::Navigator::instance().push(AppRoutes::dashboard);
        kit::Units::instance().setWindowSize(width, 900);
        m_office->script("POST", detailsPath, Reply::json(details(QStringLiteral("A-1"))));
        auto controller = loaded();
        // The row is passed as the map the list model hands out, the same form in which the route
        // arguments and the dialog's properties are read below.
        const QVariantMap row = controller->orders()->get(0);
        awaitTask(controller->goToOrderDetailsTask(row));
        QVERIFY(controller->orderDetails());
        QCOMPARE(controller->orderDetailsForView().toMap().value("orderId").toString(),
                 QStringLiteral("A-1"));
        QVERIFY(!controller->isLoadingDetails());
        const auto &dialogs = kit::Dialogs::instance().open();
        if (asPage) {
            QCOMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::mobileOrderDetails);
            QCOMPARE(kit::Navigator::instance().arguments().toMap().value("uniqueId").toString(),
                     QStringLiteral("A-1"));
            QVERIFY(dialogs.empty());
        } else {
            QCOMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::dashboard);
            QCOMPARE(dialogs.size(), size_t(1));
            QCOMPARE(dialogs.front().page, HistoryController::tabletOrderDetailsPage);
            QCOMPARE(dialogs.front().properties.value("order").toMap().value("uniqueId").toString(),
                     QStringLiteral("A-1"));
        }
    }

    void detailsThatFailShowTheReasonAndStayNone() {
        m_office->script("POST", detailsPath, Reply::json(Json{{"message", "gone"}}, 404));
        auto controller = make();
        awaitTask(controller->fetchOrderDetailsTask(QStringLiteral("A-9")));
        QVERIFY(!controller->orderDetails());
        QVERIFY(controller->orderDetailsForView().isNull());
        QCOMPARE(lastNotice().title, QStringLiteral("Error"));
        // Only the beginning is compared; the text after the colon is not fixed by this test, so
        // it is printed if the check fails.
        QVERIFY2(lastNotice().message.startsWith(QStringLiteral("Failed to fetch order details: ")),
                 qPrintable(lastNotice().message));
        QCOMPARE(lastNotice().background, QColor(244, 67, 54));
        QVERIFY(!controller->isLoadingDetails());
    }

    // ---- Delete ----

    void deleteReadsTheReplysStatus_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("removed");
        // The reply's own status field decides, whether it comes as text or as a number. A message
        // in a successful reply replaces the default wording.
        QTest::newRow("status 200 as text") << QByteArray(R"({"status":"200"})") << "Deleted"
                                            << "Order deleted successfully" << true;
        QTest::newRow("status 200 with a message")
            << QByteArray(R"({"status":200,"message":"Moved to archive"})") << "Deleted"
            << "Moved to archive" << true;
        QTest::newRow("status 400") << QByteArray(R"({"status":400})") << "Error"
                                    << "Failed to delete order. Please try again." << false;
        // Valid JSON that contains 200 but is an array, so there is no status field to read and
        // the delete counts as failed.
        QTest::newRow("not an object") << QByteArray(R"(["200"])") << "Error"
                                       << "Failed to delete order. Please try again." << false;
    }
    void deleteReadsTheReplysStatus() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, removed);
        // Sent as raw text so that the body is exactly the bytes of the data row.
        m_office->script("POST", deletePath, Reply::text(reply, "application/json"));
        auto controller = loaded();
        const QStringList before = uniqueIds(controller->draftOrders());
        // Has to be set up before the task starts, because the task waits for the confirmation and
        // awaitTask would otherwise have nobody to answer it.
        answerNextDialog(true);
        awaitTask(controller->deleteOrderTask(QStringLiteral("A-2")));
        QCOMPARE(m_office->lastRequest(deletePath)->json()->value("order_id", std::string()),
                 std::string("A-2"));
        QCOMPARE(lastNotice().title, title);
        QCOMPARE(lastNotice().message, message);
        QVERIFY(!controller->isDeleting());
        if (removed) {
            // Compared before the wait for the refreshes below: their scripted reply still
            // contains A-2, so a refreshed list could show three rows again.
            QCOMPARE(uniqueIds(controller->draftOrders()), (QStringList{"A-1", "A-3"}));
            QCOMPARE(controller->draftCount(), 2);
            // A successful delete starts four list requests, counted from zero because loaded
            // cleared its own.
            QTRY_COMPARE(m_office->requests(listPath).size(), 4);
        } else {
            QCOMPARE(uniqueIds(controller->draftOrders()), before);
            QCOMPARE(controller->draftCount(), 3);
            // There is no event to wait for when nothing should happen, so a short pause gives an
            // unwanted request time to show up.
            QTest::qWait(50);
            QCOMPARE(m_office->requests(listPath).size(), 0);
        }
        settle(*controller);
    }

    void deleteAsksFirstAndNoSendsNothing_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::newRow("cancel") << QVariant(false);
        // An invalid QVariant stands for a dialog that closed without any button; it must count as
        // a no, like false.
        QTest::newRow("closed otherwise") << QVariant();
    }
    void deleteAsksFirstAndNoSendsNothing() {
        QFETCH(QVariant, answer);
        auto controller = loaded();
        answerNextDialog(answer);
        awaitTask(controller->deleteOrderTask(QStringLiteral("A-2")));
        QVERIFY(m_office->requests(deletePath).isEmpty());
        QCOMPARE(controller->draftOrders()->size(), 3);
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    void aDeleteFromTheDetailsClosesThemAndOnlyThem() {
        m_office->script("POST", deletePath, Reply::json(Json{{"status", 200}}));
        auto controller = loaded();
        auto &dialogs = kit::Dialogs::instance();
        // A dialog that has nothing to do with the order lies below the details and must survive
        // the delete.
        const int underneath = dialogs.openDialog(QUrl(QStringLiteral("qrc:/other.qml")));
        const int detailsDialog = dialogs.openDialog(HistoryController::tabletOrderDetailsPage);
        answerNextDialog(true);
        awaitTask(controller->deleteOrderTask(QStringLiteral("A-2")));
        // With the confirmation there were three dialogs. The answer ends the confirmation, the
        // delete closes the details, and the one opened first remains.
        QCOMPARE(dialogs.open().size(), size_t(1));
        QCOMPARE(dialogs.open().front().id, underneath);
        QVERIFY(dialogs.open().front().id != detailsDialog);
        settle(*controller);
    }

    // ---- Refund ----

    void aDraftLineIsNotRefunded() {
        // Draft rows are served to the completed list here, so the order that the refund looks up
        // is marked as a draft and the refund stops before any request.
        m_office->script("POST", listPath, Reply::json(rows(QStringLiteral("1"))));
        auto controller = make();
        awaitTask(controller->fetchHistoryTask(true));
        awaitTask(controller->refundItemTask(77, QStringLiteral("A-1")));
        QVERIFY(m_office->requests(refundPath).isEmpty());
        QCOMPARE(lastNotice().message, QStringLiteral("Cannot refund a draft order"));
        QCOMPARE(lastNotice().position, kit::Notice::Position::Top);
        QVERIFY(controller->refundingItems().isEmpty());
    }

    void aRefundIsSentAndReported_data() {
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // After loaded, A-1 is in the completed list with "0" and in the drafts with "1", and its
        // refund is sent. Together with the draft test above, this shows that the completed list's
        // row decides.
        QTest::newRow("listed order") << "A-1" << QByteArray(R"({"status":200})") << "Success"
                                      << "Refund processed successfully";
        // Z-9 is in no loaded list. Not finding an order does not block its refund; only a row
        // known to be a draft does.
        QTest::newRow("order not listed")
            << "Z-9" << QByteArray(R"({"status":"200","message":"Refunded"})") << "Success"
            << "Refunded";
        // The refusal is in the body's status field, so it takes the same path as a delete with
        // status 400.
        QTest::newRow("refused") << "A-1" << QByteArray(R"({"status":422})") << "Error"
                                 << "Failed to refund item";
    }
    void aRefundIsSentAndReported() {
        QFETCH(QString, orderId);
        QFETCH(QByteArray, reply);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // Held back so that the item can be seen marked as being refunded between the request and
        // the reply.
        m_office->script("POST", refundPath, Reply::text(reply, "application/json").held());
        m_office->script("POST", detailsPath, Reply::json(details(orderId)));
        auto controller = loaded();
        // Started without awaiting: the task cannot end before releaseAll lets the reply through
        // further down.
        controller->refundItem(77, orderId);
        QTRY_COMPARE(m_office->requests(refundPath).size(), 1);
        QVERIFY(controller->isRefunding(77));
        QCOMPARE(controller->refundingItemsForView().value("77").toBool(), true);
        // The line's number 77 travels as text.
        QCOMPARE(m_office->lastRequest(refundPath)->json()->value("id", std::string()), std::string("77"));
        m_office->releaseAll();
        QTRY_VERIFY(!controller->isRefunding(77));
        QCOMPARE(lastNotice().title, title);
        QCOMPARE(lastNotice().message, message);
        // A success loads the details again once and sends three list requests; the refused row
        // skips these checks.
        if (title == QLatin1String("Success")) {
            QTRY_COMPARE(m_office->requests(detailsPath).size(), 1);
            QTRY_COMPARE(m_office->requests(listPath).size(), 3);
        }
        settle(*controller);
        // settle looks only at the lists, so the reload of the details needs its own wait.
        QTRY_VERIFY(!controller->isLoadingDetails());
    }

    // ---- Restore ----

    void restoreMakesTheDraftTheCartsOrderThenShowsTheOrderTab() {
        auto &registry = kit::Registry::instance();
        auto *cart = registry.put(new FakeCart, true);
        // The put above registers the object and this line makes it answer for the interface. Both
        // the cart and the dashboard must be in place before the restore looks for them.
        registry.implement<CartOrderAccess, FakeCart>();
        auto *dashboard = registry.put(new FakeDashboard, true);
        registry.implement<DashboardContext, FakeDashboard>();
        dashboard->cart = cart;
        auto controller = loaded();
        // Stands in for a dialog that is open when the restore begins; the task has to close it,
        // as the empty list of dialogs below confirms.
        const int confirmation =
            kit::Dialogs::instance().openDialog(QUrl(QStringLiteral("qrc:/restore.qml")));
        // Takes the row's id "2" and not its unique id, yet the row that leaves the drafts is A-2,
        // the one with that id.
        awaitTask(controller->restoreDraftOrderTask(QStringLiteral("2")));
        QVERIFY(kit::Dialogs::instance().open().empty());
        Q_UNUSED(confirmation);
        QCOMPARE(awaitTask(SharedPref::getCurrentOrderId()), QStringLiteral("2"));
        // The fake cart notes the stored id when it is asked to load. A single entry "2" proves
        // both that the id was stored first and that the cart was loaded once.
        QCOMPARE(cart->storedIdsAtSync, QStringList{"2"});
        QCOMPARE(dashboard->tabs, QList<int>{0});
        // Fixes the second half of the order: store the id, load the cart, and only then switch to
        // tab 0, so the tab does not open on the earlier order.
        QVERIFY(dashboard->cartLoadedBeforeSwitch);
        // Read before the refresh below is waited for, since its scripted reply lists A-2 again.
        QCOMPARE(uniqueIds(controller->draftOrders()), (QStringList{"A-1", "A-3"}));
        QCOMPARE(controller->draftCount(), 2);
        QCOMPARE(lastNotice().message, QStringLiteral("Draft order restored successfully"));
        QTRY_COMPARE(m_office->requests(listPath).size(), 1);
        settle(*controller);
    }

    // ---- Export ----

    void exportSavesTheModesSpreadsheet_data() {
        QTest::addColumn<bool>("isArchived");
        QTest::addColumn<bool>("isDraft");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("isDeleted");
        QTest::addColumn<QString>("draftFlag");
        // The name is a prefix for the mode followed by the session's clock: 10 March 2026 at
        // 09:30:00 becomes 20260310_093000.
        QTest::newRow("completed") << false << false << "order_history_20260310_093000.xlsx"
                                   << "0"
                                   << "0";
        QTest::newRow("drafts") << false << true << "draft_order_history_20260310_093000.xlsx"
                                << "0"
                                << "1";
        QTest::newRow("archived") << true << false << "archived_order_history_20260310_093000.xlsx"
                                  << "1"
                                  << "0";
    }
    void exportSavesTheModesSpreadsheet() {
        QFETCH(bool, isArchived);
        QFETCH(bool, isDraft);
        QFETCH(QString, fileName);
        QFETCH(QString, isDeleted);
        QFETCH(QString, draftFlag);
        // Stored before the controller is made; the export must send it back as event_id.
        awaitTask(SharedPref::setCurrentEventId(QStringLiteral("12")));
        const QByteArray sheet("PK\x03\x04 spreadsheet bytes");
        m_office->script("POST", exportPath, Reply::text(sheet, "application/vnd.ms-excel"));
        auto controller = make();
        controller->onInit();
        QTRY_COMPARE(m_office->requests(listPath).size(), 2);
        settle(*controller);
        // onInit sends two list requests, and the drafts are fetched here in addition, so that the
        // draft mode has rows to export; an empty list is turned away.
        awaitTask(controller->fetchDraftHistoryTask(true));
        auto &dialogs = kit::Dialogs::instance();
        // Open while the export runs, to prove that the export closes its own dialog and not
        // whichever one is there.
        const int detailsDialog = dialogs.openDialog(HistoryController::tabletOrderDetailsPage);
        awaitTask(controller->exportHistoryTask(isArchived, isDraft));

        const QString path = QDir(m_session->downloads->path()).filePath(fileName);
        QFile saved(path);
        QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(path));
        QCOMPARE(saved.readAll(), sheet);
        QCOMPARE(m_session->opened.size(), 1);
        QCOMPARE(lastNotice().title, QStringLiteral("Export Successful"));
        QCOMPARE(lastNotice().message, fileName + QStringLiteral(" is saved in ") +
                                           QDir::toNativeSeparators(m_session->downloads->path()) + ".");
        QCOMPARE(dialogs.open().size(), size_t(1));
        QCOMPARE(dialogs.open().front().id, detailsDialog);
        const Json body = *m_office->lastRequest(exportPath)->json();
        QCOMPARE(body.value("isDeleted", std::string()), isDeleted.toStdString());
        QCOMPARE(body.value("isDraft", std::string()), draftFlag.toStdString());
        QCOMPARE(body.value("event_id", std::string()), std::string("12"));
        // No range was chosen, so both ends are the clock's day.
        QCOMPARE(body.value("dates", std::string()), std::string("10/Mar/2026 to 10/Mar/2026"));
        QVERIFY(!controller->isExporting());
    }

    void exportFailuresAreShown_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("no bytes")
            << "empty"
            << "Could not export history: Server returned empty data or failed to export";
        // An HTTP failure and an empty body end in the same message, since neither yields bytes to
        // save.
        QTest::newRow("refused")
            << "500"
            << "Could not export history: Server returned empty data or failed to export";
        // The folder's path is known only while the test runs, so @folder is replaced by it before
        // the comparison.
        QTest::newRow("a folder that cannot be made")
            << "blocked"
            << "draft_order_history_20260310_093000.xlsx could not be saved in @folder: the folder cannot "
               "be made.";
    }
    void exportFailuresAreShown() {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        if (situation == QLatin1String("empty"))
            m_office->script("POST", exportPath, Reply::text(QByteArray(), "application/vnd.ms-excel"));
        else if (situation == QLatin1String("500"))
            m_office->script("POST", exportPath, Reply::status(500));
        else
            m_office->script("POST", exportPath, Reply::text("PK sheet", "application/vnd.ms-excel"));
        const QString blocked = m_session->downloads->filePath(QStringLiteral("blocked"));
        if (situation == QLatin1String("blocked")) {
            // An ordinary file takes the path where the folder should be, which makes creating the
            // folder impossible.
            QFile blocker(blocked);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            qputenv("VALDRIN_DOWNLOADS_DIR", blocked.toUtf8());
        }
        auto controller = loaded();
        awaitTask(controller->exportHistoryTask(false, true));
        // Put back before the first check: a failing QCOMPARE returns at once and would leave the
        // blocked path in the environment for the tests that follow.
        qputenv("VALDRIN_DOWNLOADS_DIR", m_session->downloads->path().toUtf8());
        QCOMPARE(lastNotice().title, QStringLiteral("Error"));
        QCOMPARE(lastNotice().message,
                 QString(message).replace("@folder", QDir::toNativeSeparators(blocked)));
        QCOMPARE(lastNotice().background, QColor(244, 67, 54));
        QVERIFY(m_session->opened.isEmpty());
        QVERIFY(kit::Dialogs::instance().open().empty());
        QVERIFY(!controller->isExporting());
    }

    // Saved whole, with nothing here to open it: one green notice says where it is.
    void anExportNothingOpensIsSavedAndSaysWhere() {
        m_office->script("POST", exportPath, Reply::text("PK sheet", "application/vnd.ms-excel"));
        m_session->openAnswer = false;
        auto controller = loaded();
        // Counted beforehand, so the check is for exactly one new notice, whatever was shown
        // earlier.
        const qsizetype before = kit::Notices::instance().shown().size();
        awaitTask(controller->exportHistoryTask(false, true));
        QCOMPARE(kit::Notices::instance().shown().size(), before + 1);
        const QString fileName = QStringLiteral("draft_order_history_20260310_093000.xlsx");
        QVERIFY(QFile::exists(QDir(m_session->downloads->path()).filePath(fileName)));
        QCOMPARE(lastNotice().title, QStringLiteral("Export Successful"));
        QCOMPARE(lastNotice().message, fileName + QStringLiteral(" is saved in ") +
                                           QDir::toNativeSeparators(m_session->downloads->path()) +
                                           QStringLiteral(". No program here opens .xlsx files."));
        QCOMPARE(lastNotice().background, QColor(76, 175, 80));
        QVERIFY(!controller->isExporting());
    }

    void anEmptyListIsNotExported() {
        auto controller = make();
        awaitTask(controller->loadPendingOfflineOrdersTask());
        // No drafts were fetched into this controller, so the export ends with a warning before it
        // opens a dialog or sends a request.
        awaitTask(controller->exportHistoryTask(false, true));
        QVERIFY(m_office->requests(exportPath).isEmpty());
        QCOMPARE(lastNotice().title, QStringLiteral("Empty History"));
        QCOMPARE(lastNotice().message, QStringLiteral("No data available to export."));
        QCOMPARE(lastNotice().background, QColor(255, 152, 0));
        QVERIFY(kit::Dialogs::instance().open().empty());
    }

    void aSecondExportWhileOneRunsDoesNothing() {
        m_office->script("POST", exportPath, Reply::text("PK sheet", "application/vnd.ms-excel").held());
        auto controller = loaded();
        // Left running on its held reply, so the next call meets an export that has not finished.
        controller->exportHistory(false, false);
        QTRY_COMPARE(m_office->requests(exportPath).size(), 1);
        // This await can end only because the second call turns back at once; the reply is still
        // held at this point.
        awaitTask(controller->exportHistoryTask(false, false));
        // The single dialog is the first export's; the second call must not add another.
        QCOMPARE(kit::Dialogs::instance().open().size(), size_t(1));
        m_office->releaseAll();
        QTRY_VERIFY(!controller->isExporting());
        QCOMPARE(m_office->requests(exportPath).size(), 1);
        QCOMPARE(m_session->opened.size(), 1);
    }

    // ---- Printing ----

    void aReceiptInTimeIsPrintedTrimmedOnTheThermalPrinter() {
        LoopbackPrinter printer;
        connectLoopbackPrinter(printer);
        // A failed check inside the helper does not stop this test, so it stops itself when there
        // is no connected printer.
        if (QTest::currentTestFailed())
            return;
        const QByteArray pdf = realPdf(QStringLiteral("Server receipt"));
        // Junk on both sides of the PDF: the part before its start and the part after its end must
        // be cut off before printing.
        m_office->script(
            "GET", receiptPath,
            Reply::text(QByteArray("\r\n<junk>") + pdf + QByteArray("\r\ntrailing junk"), "application/pdf"));
        auto controller = loaded();
        awaitTask(controller->printOrderReceiptTask(QStringLiteral("A-1")));
        // The first closed connection was the connection test, so the second one is the print job,
        // and last() below reads its bytes.
        QTRY_COMPARE(printer.closedCount(), 2);
        const auto commands = EscPosDecoder::decode(printer.connections().last().bytes);
        QCOMPARE(EscPosDecoder::pages(commands).size(), 1);
        // The receipt came in time, so no details are needed to build one, and the desktop printer
        // gets nothing.
        QVERIFY(m_office->requests(detailsPath).isEmpty());
        QVERIFY(m_printers->jobs.isEmpty());
        QVERIFY(!controller->isPrinting());
        QVERIFY(kit::Dialogs::instance().open().empty());
    }

    void withoutAThermalPrinterTheTrimmedPdfGoesToTheDesktop() {
        const QByteArray pdf = realPdf(QStringLiteral("Server receipt"));
        m_office->script(
            "GET", receiptPath,
            Reply::text(QByteArray("junk before ") + pdf + QByteArray("\n\njunk after"), "application/pdf"));
        auto controller = loaded();
        awaitTask(controller->printOrderReceiptTask(QStringLiteral("A-1")));
        QTRY_COMPARE(m_printers->jobs.size(), 1);
        QCOMPARE(m_printers->jobs.first().jobName, QStringLiteral("receipt_A-1"));
        QVERIFY(m_printers->jobs.first().pdf.startsWith("%PDF-"));
        // Trimmed because a line break after the end mark is still part of a proper PDF; the junk
        // that was sent behind it would fail this check.
        QVERIFY(m_printers->jobs.first().pdf.trimmed().endsWith("%%EOF"));
        QVERIFY(m_office->requests(detailsPath).isEmpty());
    }

    void aReceiptPastTheLimitIsBuiltHere() {
        // Replaces the passing of real time, so the limit can be approached to the millisecond
        // without waiting for it.
        VirtualClock clock;
        m_office->script("GET", receiptPath,
                         Reply::text(realPdf(QStringLiteral("late")), "application/pdf").held());
        m_office->script("POST", detailsPath, Reply::json(details(QStringLiteral("A-1"))));
        auto controller = loaded();
        controller->printOrderReceipt(QStringLiteral("A-1"));
        QTRY_COMPARE(m_office->requests(receiptPath).size(), 1);
        QVERIFY(controller->isPrinting());
        // One millisecond short of the limit the controller must still be waiting for the back
        // office, so no details may be requested yet.
        clock.advance(HistoryController::receiptPdfLimit - std::chrono::milliseconds(1));
        QTest::qWait(20);
        QVERIFY(m_office->requests(detailsPath).isEmpty());
        clock.advance(std::chrono::milliseconds(1));
        QTRY_COMPARE(m_office->requests(detailsPath).size(), 1);
        // Reaching the limit asks for the details and once more for the receipt. That second
        // request is held too, so the limit has to pass again before the receipt is built here.
        QTRY_COMPARE(m_office->requests(receiptPath).size(), 2);
        clock.advance(HistoryController::receiptPdfLimit);
        QTRY_COMPARE(m_printers->jobs.size(), 1);
        QTRY_VERIFY(!controller->isPrinting());
        QCOMPARE(m_printers->jobs.first().jobName, QStringLiteral("receipt_A-1"));
        const QString text = pdfText(m_printers->jobs.first().pdf);
        QVERIFY2(text.contains(QStringLiteral("Rose Tea")), qPrintable(text));
        // Counts only because Rose Tea was found first, as an empty text would pass too. The held
        // PDF says "late", so its absence shows that the job was built from the details.
        QVERIFY(!text.contains(QStringLiteral("late")));
        QVERIFY(kit::Dialogs::instance().open().empty());
        // Lets the held replies go, so no request is left open when the session is taken down.
        m_office->releaseAll();
    }

    void aSecondTapWhilePrintingDoesNothing() {
        m_office->script("GET", receiptPath,
                         Reply::text(realPdf(QStringLiteral("slow")), "application/pdf").held());
        auto controller = loaded();
        controller->printOrderReceipt(QStringLiteral("A-1"));
        QTRY_COMPARE(m_office->requests(receiptPath).size(), 1);
        controller->printOrderReceipt(QStringLiteral("A-1"));
        controller->printOrderReceipt(QStringLiteral("A-2"));
        QTest::qWait(50);
        // Counted over all paths, because a receipt for A-2 would go to a different path than
        // receiptPath and a count on that one alone would miss it.
        QCOMPARE(m_office->requests().size(), 1);
        QCOMPARE(kit::Dialogs::instance().open().size(), size_t(1));
        m_office->releaseAll();
        QTRY_COMPARE(m_printers->jobs.size(), 1);
        QTRY_VERIFY(!controller->isPrinting());
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    void openDetailsOfTheSameOrderAreNotFetchedAgain() {
        // The reply arrives but holds no PDF, which sends printing to the order's details without
        // any limit having to pass.
        m_office->script("GET", receiptPath, Reply::text("<html>no pdf</html>", "text/html"));
        m_office->script("POST", detailsPath, Reply::json(details(QStringLiteral("A-1"))));
        auto controller = loaded();
        awaitTask(controller->fetchOrderDetailsTask(QStringLiteral("A-1")));
        awaitTask(controller->printOrderReceiptTask(QStringLiteral("A-1")));
        // The one request is from the explicit fetch above; printing uses the details already held
        // because they belong to the same order. The receipt is still asked for twice, as in the
        // test with the limit.
        QCOMPARE(m_office->requests(detailsPath).size(), 1);
        QCOMPARE(m_office->requests(receiptPath).size(), 2);
        QCOMPARE(m_printers->jobs.size(), 1);
        // Mona is the staff name in the scripted details and stands nowhere in the receipt reply,
        // so finding it proves where the printed receipt came from.
        const QString text = pdfText(m_printers->jobs.first().pdf);
        QVERIFY2(text.contains(QStringLiteral("Mona")), qPrintable(text));
    }

    void withoutDetailsTheBackOfficeReceiptIsTheLastResort() {
        m_office->script("GET", receiptPath, Reply::text("<html>no pdf</html>", "text/html"));
        // Details without lines give nothing to build a receipt from, so the third source, the
        // invoice's HTML, is asked for and printed.
        m_office->script("POST", detailsPath, Reply::json(details(QStringLiteral("A-1"), false)));
        m_office->script("POST", printInvoicePath,
                         Reply::json(Json{{"status", 200}, {"cartbodybox", "<p>Rose Tea 4.500</p>"}}));
        auto controller = loaded();
        awaitTask(controller->printOrderReceiptTask(QStringLiteral("A-1")));
        QCOMPARE(m_office->requests(detailsPath).size(), 1);
        QTRY_COMPARE(m_office->requests(printInvoicePath).size(), 1);
        QTRY_COMPARE(m_printers->jobs.size(), 1);
        QVERIFY(!controller->isPrinting());
    }

    void printingNoLinesWarns() {
        auto controller = make();
        // With no lines the call ends in a warning before any request or print job.
        awaitTask(controller->printInvoice({}, OrderHistoryItem{}));
        QCOMPARE(lastNotice().title, QStringLiteral("Error"));
        QCOMPARE(lastNotice().message, QStringLiteral("no_items_to_print"));
        QCOMPARE(lastNotice().background, QColor(255, 152, 0));
        QVERIFY(m_office->requests().isEmpty());
        QVERIFY(m_printers->jobs.isEmpty());
    }

    void anOrderWithoutNumberSkipsTheBackOffice() {
        auto controller = make();
        OrderDetailsItemModel line;
        line.id = 1;
        line.productName = QStringLiteral("Mint Lemonade");
        line.price = 2;
        line.total = 2;
        // The default order has no number to ask the back office about, so the receipt is built
        // straight from the line passed in and no request is sent at all.
        awaitTask(controller->printInvoice({line}, OrderHistoryItem{}));
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(m_printers->jobs.size(), 1);
        QVERIFY(pdfText(m_printers->jobs.first().pdf).contains(QStringLiteral("Mint Lemonade")));
    }
};

// The moc file is included below because FakeDashboard and the test class declare Q_OBJECT in a
// source file and not in a header.
QTEST_MAIN(TestHistoryActions)
#include "test_history_actions.moc"
