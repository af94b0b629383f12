/*
 * Runs the table dialogs as a cashier would: clicks and typing go to one shared window, while the
 * results are read from the dialog's form object, the notices and the requests the fake back
 * office recorded. A case scripts the replies, registers the two table controllers, opens a dialog
 * and then waits for the state it expects, since replies arrive through the event loop. The window
 * lives for the whole run, so init clears dialogs, notices, controllers, scripts and the stored
 * user before each case. The last slot reads the log gathered since start-up and fails on QML
 * warnings from the cases before it.
 */
#include "core/utils/preferences/shared_pref.h"
#include "features/tables/controller/table_cart_controller.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/widgets/accept_order_dialog_state.h"
#include "features/tables/widgets/add_table_item_dialog_state.h"
#include "features/tables/widgets/table_dialogs.h"
#include "kit/dialogs.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "support/await_task.h"
#include "support/counting_alert_sink.h"
#include "support/quick_screen.h"
#include "support/screen_test_helper.h"
#include "support/test_support.h"
#include "table_list_fixture.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QtTest>

using namespace table_list_fixture;
using Reply = FakeBackOffice::Reply;
using testing_support::awaitTask;
using testing_support::QuickScreen;

namespace {

const QString searchPath = QStringLiteral("/pos/api/mobile/search-items");
const QString addPath = QStringLiteral("/pos/api/mobile/add_with_subproducts");

QString acceptPath(const QString &key) {
    return QStringLiteral("/pos/api/mobile/orderaccept/") + key;
}

// Order 930 is the key in the accept path the cases script, so changing it here means changing
// each acceptPath("930") as well. The id 14 matches the table that registerTables puts in the
// list.
RestaurantTableModel patio() {
    RestaurantTableModel table;
    table.id = 14;
    table.tableNumber = QStringLiteral("5");
    table.tableFlage = RestaurantTableModel::pendingQrOrder;
    table.orderId = QStringLiteral("930");
    return table;
}

// The two hits differ on purpose. The first has subproducts and a numeric price, the second has
// neither: its price is the text "1.250". Cases pick them by index, so the order matters: 0 needs
// a scripted product details reply and 1 does not.
Json hits() {
    return Json{
        {"items",
         Json::array({Json{{"id", 40}, {"name", "Karak tea"}, {"price", 1.5}, {"has_subproducts", "yes"}},
                      Json{{"id", 41}, {"name", "Lemon mint"}, {"price", "1.250"}}})}};
}

// The ids are deliberately not ascending (31, 8, 9), so the [31,8] expected in the add request
// shows that the options are not sorted by id. The first two prices add up to 2.000, which keeps
// the total easy to check.
Json subproducts() {
    return Json{{"subproducts", Json::array({Json{{"id", 31}, {"name", "Saffron"}, {"price", 0.75}},
                                             Json{{"id", 8}, {"name", "Extra milk"}, {"price", 1.25}},
                                             Json{{"id", 9}, {"name", "Cardamom"}, {"price", 0.1}}})}};
}

} // namespace

// The accept-order and add-item dialogs on a real Qt Quick window under the offscreen platform, over
// the table cart and the fake back office.
class TestTableDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    ScreenTestHelper m_helper;
    QuickScreen m_screen;
    std::unique_ptr<CountingAlertSink> m_alert;
    // Set by registerTables and held here without ownership. init takes the controller out of the
    // registry, so a case has to call registerTables before it uses this pointer.
    TableCartController *m_cart = nullptr;

    FakeBackOffice &office() { return m_helper.office(); }

    // Gives null when nothing was shown, so a case waits for a notice before reading its message.
    // The pointer leads into the list of notices itself: fetch it again after anything that may
    // add or clear one.
    const kit::Notice *lastNotice() const {
        const auto &shown = kit::Notices::instance().shown();
        return shown.empty() ? nullptr : &shown.back();
    }

    // Reads the form object that the newest dialog carries in its "form" property. The result is
    // null when no dialog is open, and also when the form is of another type, so a null check
    // proves both that a dialog opened and that it is the right one.
    template <typename State> State *openState() {
        const auto &open = kit::Dialogs::instance().open();
        if (open.empty())
            return nullptr;
        return qobject_cast<State *>(open.back().properties.value(QStringLiteral("form")).value<QObject *>());
    }

    // Must run before a dialog is opened. The staff argument ends up in the table list's own
    // reply, which is the second source for the cashier choice.
    void registerTables(const Json &staff = Json::array()) {
        Json reply = viewTable(Json::array({table(14, 0, 2)}));
        reply["data"]["staff"] = staff;
        // Scripted ahead of the find below, because the lazily registered controller is created
        // there and its first load needs this reply.
        office().script("GET", viewTablePath, Reply::json(reply));
        auto &registry = kit::Registry::instance();
        registry.lazyPut<TableController>([] { return new TableController; });
        auto *list = registry.find<TableController>();
        // The cart controller is added only once the list has loaded, so a dialog never opens over
        // a half-filled list.
        QTRY_VERIFY(!list->isLoading());
        m_cart = registry.put(new TableCartController);
    }

    // Both writes are awaited, so a dialog opened on the next line already sees the new user.
    void storeUser(const QString &id, const QString &name) {
        awaitTask(SharedPref::setUserId(id));
        awaitTask(SharedPref::setUserName(name));
    }

private slots:
    void initTestCase() {
        // The capture comes first so that warnings from loading the engine and the window also
        // reach noQmlWarnings.
        m_log = std::make_unique<testing_support::LogCapture>();
        m_helper.prepare(&m_screen.engine(), QDate(2026, 3, 10));
        m_alert = std::make_unique<CountingAlertSink>();
        QVERIFY(m_screen.openWindow(QuickScreen::dialogWindowQml(), QSize(1280, 800)));
    }

    void init() {
        // Dialogs go before the controllers, so no open dialog is left standing over a controller
        // that has been removed.
        kit::Dialogs::instance().reset();
        kit::Notices::instance().reset();
        kit::Registry::instance().remove<TableCartController>(true);
        kit::Registry::instance().remove<TableController>(true);
        office().clearScript();
        office().clearRequests();
        // An empty user keeps the name or id stored by one row of the staff cases from deciding
        // the choice in the next case.
        storeUser(QString(), QString());
        // The screenshots case changes size and language; the other cases count on this size and
        // on English texts such as "Item added to table".
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
    }

    void cleanupTestCase() {
        // Taken down from the inside out: the dialogs leave the window, the window closes, and
        // only then does the helper finish.
        kit::Dialogs::instance().reset();
        m_screen.close();
        m_helper.finish();
    }

    // The rows walk down the fallback order: the back office's cashiers, the staff of the table
    // list, the signed-in user, and last a fixed entry "1:Cashier". Offered and chosen are written
    // as "id:name", so one comparison covers both.
    void theStaffChoiceFallsBackWhenTheBackOfficeOffersNone_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QByteArray>("listStaff");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("chosen");
        // The stored id 7 belongs to Huda while the stored name is Omar; Huda has to win, which
        // proves the id is tried before the name.
        QTest::newRow("the back office's list, the user chosen by id over name")
            << Reply::json(Json::parse(R"({"cashiers":[{"id":3,"name":"Omar"},{"id":7,"name":"Huda"}]})"))
            << QByteArray("[]") << "7"
            << "Omar" << QStringList{"3:Omar", "7:Huda"} << "7:Huda";
        // The id "x" matches nobody, so the name decides: "  huda " is trimmed and compared
        // without case, and finds "HUDA". The offered name keeps the spelling of the back office.
        QTest::newRow("by name, trimmed and in any case")
            << Reply::json(Json::parse(R"({"cashiers":[{"id":3,"name":"Omar"},{"id":7,"name":"HUDA"}]})"))
            << QByteArray("[]") << "x"
            << "  huda " << QStringList{"3:Omar", "7:HUDA"} << "7:HUDA";
        // The accept path fails with 500, so the staff delivered with the tables is offered. With
        // no user stored, the sole entry is still preselected.
        QTest::newRow("the list's staff")
            << Reply::status(500) << QByteArray(R"([{"id":4,"name":"Sara"}])") << ""
            << "" << QStringList{"4:Sara"} << "4:Sara";
        // An empty array is a valid answer that names no cashier, and it has to fall through just
        // as a failed request does.
        QTest::newRow("the signed-in user") << Reply::json(Json::array()) << QByteArray("[]") << "12"
                                            << "Maha" << QStringList{"12:Maha"} << "12:Maha";
        // A web page instead of JSON, no staff and no user: the dialog still offers one entry, so
        // the order can be accepted.
        QTest::newRow("nothing usable") << Reply::text("<html>", "text/html") << QByteArray("[]") << ""
                                        << "" << QStringList{"1:Cashier"} << "1:Cashier";
    }

    void theStaffChoiceFallsBackWhenTheBackOfficeOffersNone() {
        QFETCH(Reply, reply);
        QFETCH(QByteArray, listStaff);
        QFETCH(QString, userId);
        QFETCH(QString, userName);
        QFETCH(QStringList, offered);
        QFETCH(QString, chosen);
        // The list staff and the user must both be in place before the dialog opens, as the choice
        // is made while it loads.
        registerTables(Json::parse(listStaff.toStdString()));
        storeUser(userId, userName);
        office().script("GET", acceptPath("930"), reply);
        TableDialogs::openAcceptOrder(patio());
        auto *form = openState<AcceptOrderDialogState>();
        QVERIFY(form);
        QTRY_VERIFY(!form->isLoading());
        QStringList seen;
        for (const auto &cashier : form->cashiers())
            seen.append(QStringLiteral("%1:%2").arg(cashier.id).arg(cashier.name));
        QCOMPARE(seen, offered);
        QCOMPARE(QStringLiteral("%1:%2").arg(form->selectedCashier()->id).arg(form->selectedCashier()->name),
                 chosen);
        QVERIFY(form->canAccept());
        QTRY_VERIFY(m_screen.shown(QStringLiteral("acceptStaffChoice")));
    }

    void acceptingClosesTheDialogAndARefusalKeepsItOpen() {
        registerTables();
        // The names arrive under "staff" here and under "cashiers" in the table above; the dialog
        // reads either key.
        office().script("GET", acceptPath("930"),
                        Reply::json(Json::parse(R"({"staff":[{"id":12,"name":"Huda"}]})")));
        // The refusal is in the body, not in the HTTP status: "status" is false, and the message
        // is what the cashier gets to see.
        office().script("POST", acceptPath("930"),
                        Reply::json(Json{{"status", false}, {"message", "Taken"}}));
        TableDialogs::openAcceptOrder(patio());
        QTRY_VERIFY(m_screen.shown(QStringLiteral("acceptStaffChoice")));
        QTRY_VERIFY(m_screen.item(QStringLiteral("acceptButton"))->isEnabled());
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("acceptButton"))));
        // Loading the staff and accepting share one path, so the count is 2: the GET from opening
        // and the POST from the click.
        QTRY_COMPARE(office().requests(acceptPath("930")).size(), 2);
        // The notice and the dialog are checked only when the call has ended; earlier, the dialog
        // would be open whatever the answer was.
        QTRY_VERIFY(!m_cart->isAcceptingOrder());
        QCOMPARE(lastNotice()->message, QStringLiteral("Taken"));
        QVERIFY(m_screen.shown(QStringLiteral("acceptOrderDialog")));
        QCOMPARE(kit::Dialogs::instance().openCount(), 1);

        // The same dialog is used for the second try, which shows that a refusal leaves the button
        // and the chosen cashier usable.
        office().script("POST", acceptPath("930"), Reply::json(Json{{"status", 200}}));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("acceptButton"))));
        QTRY_COMPARE(kit::Dialogs::instance().openCount(), 0);
        QCOMPARE(office().lastRequest(acceptPath("930"))->body,
                 QByteArray(R"({"cashier_name":"Huda","order_processed_by":12})"));
    }

    void aStaffListThatAnswersAfterTheDialogClosedChangesNothing() {
        registerTables();
        // The held reply lets the request arrive but keeps the answer back until releaseAll, which
        // places it after the closing of the dialog.
        office().script("GET", acceptPath("930"),
                        Reply::json(Json::parse(R"({"staff":[{"id":12,"name":"Huda"}]})")).held());
        TableDialogs::openAcceptOrder(patio());
        // A QPointer turns null when the form is destroyed, so the wait below proves the form is
        // gone before the answer is let through.
        QPointer<AcceptOrderDialogState> form = openState<AcceptOrderDialogState>();
        QTRY_COMPARE(office().requests(acceptPath("930")).size(), 1);
        kit::Dialogs::instance().close(kit::Dialogs::instance().open().back().id);
        QTRY_VERIFY(!form);
        office().releaseAll();
        // There is no state to wait for when nothing should happen, so the late answer gets a
        // fixed time to do harm.
        QTest::qWait(50);
        QCOMPARE(kit::Dialogs::instance().openCount(), 0);
        QVERIFY(!m_screen.shown(QStringLiteral("acceptOrderDialog")));
    }

    void anItemIsSearchedChosenAndAdded() {
        registerTables();
        office().script("GET", searchPath, Reply::json(hits()));
        office().script("GET", QStringLiteral("/pos/api/mobile/productdetailsmenu/40"),
                        Reply::json(subproducts()));
        office().script("POST", addPath, Reply::json(Json{{"status", 200}, {"order_id", 612}}));
        office().script("GET", QStringLiteral("/pos/api/mobile/loadcart"),
                        Reply::json(Json{{"items", Json::array()}}));
        // This table has no order id, so the add request falls back to the table's id: "order_id"
        // is the text "21" and "table_id" the number 21.
        RestaurantTableModel free;
        free.id = 21;
        free.tableNumber = QStringLiteral("Table 21");
        TableDialogs::openAddItem(free);
        auto *form = openState<AddTableItemDialogState>();
        QVERIFY(form);
        QTRY_VERIFY(m_screen.shown(QStringLiteral("addItemHint")));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("addItemSearchField"))));
        // The leading space is kept and encoded, so " te" goes out as %20te under both query
        // names.
        m_screen.type(QStringLiteral(" te"));
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("addItemHit")).size(), 2);
        QCOMPARE(office().lastRequest(searchPath)->query.toString(QUrl::FullyEncoded),
                 QStringLiteral("search=%20te&query=%20te"));
        QVERIFY(m_screen.click(m_screen.visibleItems(QStringLiteral("addItemHit")).first()));
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("addItemOption")).size(), 3);
        // One plus and two minuses: 1, 2, 1, and then still 1, because the quantity does not drop
        // below one. The next plus makes it 2 for the total.
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("addItemPlus"))));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("addItemMinus"))));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("addItemMinus"))));
        QCOMPARE(form->quantity(), 1);
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("addItemPlus"))));
        QVERIFY(m_screen.click(m_screen.visibleItems(QStringLiteral("addItemOption")).at(0)));
        QVERIFY(m_screen.click(m_screen.visibleItems(QStringLiteral("addItemOption")).at(1)));
        // Options are charged once, not per piece: 2 x 1.500 for the tea plus 0.750 and 1.250
        // gives 5.000. Multiplying them too would give 7.000.
        QTRY_COMPARE(m_screen.textOf(QStringLiteral("addItemTotal")), QStringLiteral("5.000 KWD"));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("addItemSubmit"))));
        QTRY_COMPARE(kit::Dialogs::instance().openCount(), 0);
        // Each option has its own quantity of 1 although the tea's is 2, in line with the total
        // above.
        QCOMPARE(office().lastRequest(addPath)->body,
                 QByteArray(R"({"order_id":"21","recipe_id":40,"qty":2,"sub_product":[31,8],)"
                            R"("table_id":21,"subqty_31":1,"subqty_8":1})"));
        QCOMPARE(lastNotice()->message, QStringLiteral("Item added to table"));
    }

    void backReturnsToTheHitsAndARefusedAddKeepsTheDialog() {
        registerTables();
        office().script("GET", searchPath, Reply::json(hits()));
        // This refusal carries no message, so the dialog has to supply the general failure text.
        office().script("POST", addPath, Reply::json(Json{{"valid", false}}));
        TableDialogs::openAddItem(patio());
        auto *form = openState<AddTableItemDialogState>();
        form->search(QStringLiteral("lemon"));
        QTRY_COMPARE(form->results().size(), 2);
        // The hit has no subproducts, yet the customise page opens for its quantity and total,
        // without a product details request to script.
        form->choose(1);
        QTRY_VERIFY(m_screen.shown(QStringLiteral("addItemCustomise")));
        QCOMPARE(form->totalText(), QStringLiteral("1.250 KWD"));
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("addItemSubmit"))));
        // Waiting for the notice first keeps the next line from reading through a null pointer.
        QTRY_VERIFY(lastNotice());
        QCOMPARE(lastNotice()->message, QStringLiteral("Failed to add item to table"));
        QTRY_VERIFY(!m_cart->isAddingItem());
        QCOMPARE(kit::Dialogs::instance().openCount(), 1);
        QVERIFY(form->hasRecipe());
        QVERIFY(m_screen.click(m_screen.item(QStringLiteral("addItemBack"))));
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("addItemHit")).size(), 2);
    }

    void everyOpeningStartsAfresh() {
        registerTables();
        office().script("GET", searchPath, Reply::json(hits()));
        TableDialogs::openAddItem(patio());
        auto *form = openState<AddTableItemDialogState>();
        form->search(QStringLiteral("tea"));
        QTRY_COMPARE(form->results().size(), 2);
        form->choose(1);
        QTRY_VERIFY(form->hasRecipe());
        // The dialog is dropped with a recipe still chosen and hits still listed, the state most
        // likely to leak into the next opening.
        kit::Dialogs::instance().reset();
        TableDialogs::openAddItem(patio());
        // The form has to be fetched again, since the earlier pointer belongs to the closed
        // dialog.
        form = openState<AddTableItemDialogState>();
        QVERIFY(!form->hasRecipe());
        QVERIFY(form->results().isEmpty());
        QTRY_VERIFY(m_screen.shown(QStringLiteral("addItemHint")));
    }

    void screenshots_data() { QuickScreen::addFormsAndLanguages(); }

    void screenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        // The row's tag goes into the file names, so the pictures of one size and language do not
        // overwrite those of another.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(m_screen.setForm(size, language));
        registerTables();
        office().script(
            "GET", acceptPath("930"),
            Reply::json(Json::parse(R"({"staff":[{"id":12,"name":"Huda"},{"id":13,"name":"Omar"}]})")));
        TableDialogs::openAcceptOrder(patio());
        QTRY_VERIFY(m_screen.shown(QStringLiteral("acceptStaffChoice")));
        QVERIFY(m_screen.settle());
        QVERIFY(m_screen.shoot("accept-order-dialog-" + tag));
        kit::Dialogs::instance().reset();
        // The first dialog must have left the window before the second opens, or both could appear
        // in the next picture.
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("acceptOrderDialog")));

        office().script("GET", searchPath, Reply::json(hits()));
        office().script("GET", QStringLiteral("/pos/api/mobile/productdetailsmenu/40"),
                        Reply::json(subproducts()));
        TableDialogs::openAddItem(patio());
        auto *form = openState<AddTableItemDialogState>();
        form->search(QStringLiteral("tea"));
        QTRY_COMPARE(form->results().size(), 2);
        form->choose(0);
        QTRY_COMPARE(m_screen.visibleItems(QStringLiteral("addItemOption")).size(), 3);
        // Option 31 and a quantity of 2 are set directly on the form, as the picture needs the
        // state and not the clicks.
        form->toggle(31);
        form->increment();
        QVERIFY(m_screen.settle());
        QVERIFY(m_screen.shoot("add-table-item-dialog-" + tag));
        kit::Dialogs::instance().reset();
        QTRY_VERIFY(!m_screen.shown(QStringLiteral("addTableItemDialog")));
    }

    // Has to stay the last slot: Qt Test runs slots in the order they are declared, and this one
    // sees only what was logged before it. Run alone, it covers just the start-up.
    void noQmlWarnings() {
        const QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

// A Qt Quick window needs a GUI application, which this macro creates.
QTEST_MAIN(TestTableDialogs)
#include "test_table_dialogs.moc"
