/*
 * Hosts the QML tests of the history screens and plays the back office behind them. Setup prepares
 * the engine, the replies and the routes before the QML tests run, and TestHelper offers them
 * calls to shape the lists, fill the offline queue and read back what was requested. List replies
 * are built at the moment of a request from the helper's current shapes, so a test can change a
 * list or make it fail between two loads.
 */
#include "core/database/database_helper.h"
#include "core/utils/app_routes.h"
#include "features/history/bindings/history_binding.h"
#include "features/history/controller/history_controller.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/quick_screen.h"
#include "support/screen_test_helper.h"
#include "support/test_support.h"

#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include <memory>
#include <optional>

// The QML modules are linked statically, and nothing else in this code refers to their plugins.
// Without these lines the QML imports could fail at run time.
Q_IMPORT_QML_PLUGIN(Valdrin_KitPlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_CorePlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_ReportPlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_HistoryPlugin)

using Json = FakeBackOffice::Json;
using Reply = FakeBackOffice::Reply;

namespace {

// The three kinds of list share this path; only the flags in the body tell them apart.
const QString listPath = QStringLiteral("/pos/api/mobile/orderhistory-list");
const QString detailsPath = QStringLiteral("/pos/api/mobile/getorderdetails");
const QString sourcesPath = QStringLiteral("/pos/api/mobile/peyment-sources");

// Archived is tested first, so a body with both flags set counts as archived. The body must be a
// JSON object, as value() throws on anything else; both callers check this before they call.
QString modeOf(const Json &body) {
    if (body.value("isDeleted", "") == "1")
        return QStringLiteral("archived");
    if (body.value("isDraft", "") == "1")
        return QStringLiteral("drafts");
    return QStringLiteral("completed");
}

// One list of the fake back office: how many rows each page holds, the pagination it tells, and
// whether it fails.
struct ListShape {
    // Used for each page that is asked for, the last one included. It is not checked against total
    // or lastPage, so a test has to choose numbers that fit together.
    int rowsPerPage = 0;
    int total = 0;
    int lastPage = 1;
    bool fails = false;
    // The page's last rows that came from the website, the others from the till.
    int websiteRows = 0;
};

Json pageOf(const QString &mode, int page, const ListShape &shape) {
    Json rows = Json::array();
    const char *prefix = mode == QLatin1String("archived") ? "AR"
                         : mode == QLatin1String("drafts") ? "DR"
                                                           : "OR";
    for (int i = 0; i < shape.rowsPerPage; ++i) {
        // Keeps ids apart between pages of up to 100 rows: page 1 starts at 101 and page 2 at 201.
        // The first completed row is thus "OR-101", the order that detailsReply() describes.
        const int id = page * 100 + i + 1;
        // The index gives each row its own case. Odd rows have a discount of 1.25, row 1 is partly
        // refunded and row 2 is cancelled. Rows 0, 3, 6 and so on have a name but no order type,
        // the others a type but no name. Website rows come last: with 5 rows and websiteRows 2,
        // they are rows 3 and 4.
        Json row{{"id", id},
                 {"unique_id", QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(id).toStdString()},
                 {"total", 12.5 + i},
                 {"discount", i % 2 == 0 ? 0.0 : 1.25},
                 {"order_status", i == 2 ? "cancelled" : "completed"},
                 {"isDraft", mode == QLatin1String("drafts") ? "1" : "0"},
                 {"order_type", i % 3 == 0 ? "" : "Dine In"},
                 {"name", i % 3 == 0 ? "Walk-in" : ""},
                 {"order_from", i >= shape.rowsPerPage - shape.websiteRows ? "website" : "pos"},
                 {"refunded_total", i == 1 ? 2.0 : 0.0},
                 {"payment_type", "Cash"},
                 {"created_at", "2026-03-10 09:15:00"}};
        rows.push_back(row);
    }
    return Json{{"status", 200},
                {"pagination", Json{{"total", shape.total}, {"last_page", shape.lastPage}}},
                {"data", rows}};
}

Json detailsReply(const QString &notes, const QString &variation) {
    // The names in both languages keep the text as the back office wrote it, braces and all.
    const Json names{{"en", variation.toStdString()}, {"ar", variation.toStdString()}};
    Json first{{"id", 71},
               {"product_name", "Chicken Shawarma"},
               {"price", 1.25},
               {"quantity", 2},
               {"total", 2.5},
               {"is_refunded", 0},
               {"addon_text", ""},
               {"variation_name", names},
               {"special_request", "No onions, pos"}};
    // Has no variation, add-on text or special request at all, which tests how the screen treats
    // missing keys, not just empty ones.
    Json second{{"id", 72},      {"product_name", "Mint Lemonade"},
                {"price", 0.75}, {"quantity", 1},
                {"total", 0.75}, {"is_refunded", 2}};
    return Json{{"status", 200},
                {"orderid", "OR-101"},
                {"subtotal", 3.25},
                {"discount", 0.5},
                {"delivery_amount", 0},
                {"total_amount", 2.75},
                {"order_notes", notes.toStdString()},
                {"splitpayments", Json::array({Json{{"payment_method", "cash"}, {"amount", 1.75}},
                                               Json{{"payment_method", "Gift Voucher"}, {"amount", 1.0}}})},
                {"items", Json::array({first, second})}};
}

} // namespace

// The history screens' own helpers besides the shared ones: the back office's lists and the
// offline queue.
class TestHelper : public ScreenTestHelper {
    Q_OBJECT
public:
    // Keyed by the names modeOf() returns. A mode with no entry is served as a default ListShape:
    // one empty page that does not fail.
    QHash<QString, ListShape> shapes;
    // Started by the first test, after the test runner has put its own message handler in place.
    std::optional<testing_support::LogCapture> log;
    // Counts all captured lines, not just QML warnings, because it is used as an index into the
    // whole log.
    int seenLogLines = 0;

    // Each mode ("completed", "archived", "drafts") as {rows, total, lastPage, fails, websiteRows}.
    Q_INVOKABLE void serveLists(const QVariantMap &lists) {
        // Replaces all shapes, so a mode left out of the map becomes an empty list again. Missing
        // values inside a mode are 0 or false, except lastPage, which is 1.
        shapes.clear();
        for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
            const QVariantMap shape = it.value().toMap();
            shapes.insert(it.key(),
                          ListShape{shape.value("rows").toInt(), shape.value("total").toInt(),
                                    shape.value("lastPage", 1).toInt(), shape.value("fails").toBool(),
                                    shape.value("websiteRows").toInt()});
        }
    }
    // The pages asked of a mode's list, in order.
    Q_INVOKABLE QVariantList pagesAsked(const QString &mode) const {
        QVariantList pages;
        for (const auto &request : office().requests(listPath)) {
            // The false argument stops the parser from throwing: a malformed body becomes a
            // discarded value, fails is_object() and is skipped.
            const Json body = Json::parse(request.body.toStdString(), nullptr, false);
            if (body.is_object() && modeOf(body) == mode)
                pages.append(body.value("page", 1));
        }
        return pages;
    }
    Q_INVOKABLE int detailRequests() const { return office().requests(detailsPath).size(); }
    Q_INVOKABLE void answerDetails(const QString &notes, const QString &variation) {
        office().script("POST", detailsPath, Reply::json(detailsReply(notes, variation)));
    }
    Q_INVOKABLE void clearRequests() { office().clearRequests(); }
    // The local copies of the first pages go, the offline queue stays.
    Q_INVOKABLE void clearLocalCache() {
        testing_support::awaitTask(DatabaseHelper::instance().clearAllTables());
    }
    // Offline orders still waiting: `placed` orders and `drafts` drafts.
    Q_INVOKABLE void queueOfflineOrders(int placed, int drafts) {
        auto &db = DatabaseHelper::instance();
        // Empties the queue first, so that it ends up with exactly placed + drafts orders, however
        // often a test calls this.
        testing_support::awaitTask(db.clearOfflineOrders());
        for (int i = 0; i < placed + drafts; ++i) {
            // Placed orders come first, then drafts. Each insert is awaited, so rows are stored in
            // loop order. The minute is the index, 08:00, 08:01 and so on, which gives up to ten
            // orders distinct, rising times.
            testing_support::awaitTask(db.insertOfflineOrder(
                SqlRow{{"action_type", i < placed ? "place_order" : "draft"},
                       {"cart_snapshot", R"([{"price":1.25,"quantity":4},{"price":3}])"},
                       {"discount_value", 0.5},
                       {"payment_method", "cash"},
                       {"status", "pending"},
                       {"created_at", QStringLiteral("2026-03-10T08:0%1:00.000Z").arg(i).toStdString()},
                       {"branch_id", "5"}}));
        }
    }
    Q_INVOKABLE QString openDialogPage(int index) const {
        const auto &open = kit::Dialogs::instance().open();
        // Past the last open dialog the answer is an empty string, so a test can also ask whether
        // a dialog has closed.
        return index < int(open.size()) ? open[std::size_t(index)].page.fileName() : QString();
    }
    // QML warnings logged since the last call.
    Q_INVOKABLE QStringList takeQmlWarnings() {
        // The first call starts the capture, so it returns nothing logged earlier and serves as
        // the baseline for later calls.
        if (!log)
            log.emplace();
        const QStringList lines = log->lines();
        const QStringList fresh = lines.mid(seenLogLines);
        seenLogLines = int(lines.size());
        return testing_support::QuickScreen::qmlWarnings(fresh);
    }
};

// Qt Quick Test finds these slots by name. The helper is a member, so it lives as long as the
// reply callback that refers to it.
class Setup : public QObject {
    Q_OBJECT
    TestHelper m_helper;

public slots:
    void qmlEngineAvailable(QQmlEngine *engine) {
        // Fixes the day to that of the created_at values in the rows and offline orders, so
        // results do not depend on the real date.
        m_helper.prepare(engine, QDate(2026, 3, 10));
        m_helper.office().respond("POST", listPath, [this](const FakeBackOffice::Request &request) {
            const Json body = Json::parse(request.body.toStdString(), nullptr, false);
            // A body that is not an object is answered as the completed list, which keeps modeOf()
            // from throwing.
            const QString mode = body.is_object() ? modeOf(body) : QStringLiteral("completed");
            const ListShape shape = m_helper.shapes.value(mode);
            if (shape.fails)
                return Reply::text("down for maintenance", "text/plain", 503);
            return Reply::json(pageOf(mode, body.value("page", 1), shape));
        });
        const Json modes = Json::array({Json{{"id", 1}, {"name", "Cash"}, {"name_ar", "نقدي"}},
                                        Json{{"id", 2}, {"name", "Knet"}, {"name_ar", "كي نت"}}});
        const Json sources = Json::array({Json{{"id", 4}, {"name", "Talabat"}, {"name_ar", "طلبات"}}});
        m_helper.office().script(
            "GET", sourcesPath,
            Reply::json(
                Json{{"status", 200}, {"data", Json{{"orderspaymode", modes}, {"ordersource", sources}}}}));
        // The details route below names this same function as its binding, so the main screens and
        // the details page rely on one set of dependencies.
        HistoryBinding::dependencies();
        kit::Navigator::instance().setRoutes(
            {{AppRoutes::mobileOrderDetails,
              QUrl(QStringLiteral("qrc:/Valdrin/History/views/MobileOrderDetailsView.qml")),
              {&HistoryBinding::dependencies}}});
    }

    void cleanupTestCase() { m_helper.finish(); }
};

// Supplies main() and creates Setup, whose meta-object comes from the moc file included below.
QUICK_TEST_MAIN_WITH_SETUP(history_screens, Setup)
#include "test_history_screens.moc"
