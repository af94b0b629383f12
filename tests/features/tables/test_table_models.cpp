/*
 * Feeds small JSON texts to the table, staff, branch, cart and menu records and compares what they
 * read, pinning which key wins, which values count as missing and which defaults step in. Where a
 * slot has a twin ending in _data, QtTest runs the twin first and then the slot once for each row,
 * handing over columns by name through QFETCH. The slots share no state, so rows and slots can be
 * added or moved freely. Some slots also check the way back: the exact JSON text written, a round
 * trip, equality and hashing.
 */
#include "features/tables/models/menu_search_item_model.h"
#include "features/tables/models/restaurant_table_model.h"
#include "features/tables/models/subproduct_option_model.h"
#include "features/tables/models/table_branch_model.h"
#include "features/tables/models/table_cart_model.h"
#include "features/tables/models/table_staff_model.h"
#include "features/tables/models/view_table_response.h"

#include <QtTest>

using json_fields::Json;

namespace {

// Shortens the reading of a literal. The slots driven by rows parse their QByteArray column
// themselves, through toStdString().
Json parsed(const char *text) {
    return Json::parse(text);
}

// The staff reader and the whole table reply take a language code as second argument, and these
// are the two codes handed to them.
const QString arabicCode = QStringLiteral("ar");
const QString englishCode = QStringLiteral("en");

} // namespace

// The records of the tables feature as they read the back office's lenient replies.
class TestTableModels : public QObject {
    Q_OBJECT

private slots:
    // Columns are typed, so the numbers need their qint64 wrapper: a bare 4 would be an int and
    // would not match the column. A key that is missing from the JSON shows up as the default: id
    // 0, an empty number, flag 0 and capacity 4.
    void aTableReadsItsAlternativeKeys_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("number");
        QTest::addColumn<qint64>("flag");
        QTest::addColumn<qint64>("capacity");
        QTest::newRow("restaurant_tables_id, name and flag as texts")
            << QByteArray(R"({"restaurant_tables_id":"31","name":"Patio","flag":"4"})") << qint64(31)
            << "Patio" << qint64(4) << qint64(4);
        // The first flag key that is present and not null settles the flag, even when it can't be
        // read. Here "x" gives 0, and the usable 3 under the later key is not consulted.
        QTest::newRow("an unreadable first flag key still decides")
            << QByteArray(R"({"id":1,"table_flage":"x","flag":3})") << qint64(1) << "" << qint64(0)
            << qint64(4);
        // Null counts as absent, unlike the unreadable text above, so the search goes on to
        // table_flag and finds 3.
        QTest::newRow("a null flag key is passed over")
            << QByteArray(R"({"id":2,"table_flage":null,"table_flag":3})") << qint64(2) << "" << qint64(3)
            << qint64(4);
        // A zero that was really sent must not be mistaken for a missing capacity, which would
        // give 4.
        QTest::newRow("capacity 0 stays 0")
            << QByteArray(R"({"capacity":0})") << qint64(0) << "" << qint64(0) << qint64(0);
        // The word is present, so it shuts out seats: the result is the default 4 and not 8.
        // Compare the next row, where seats is alone and gives 8.
        QTest::newRow("a capacity word gives 4")
            << QByteArray(R"({"capacity":"many","seats":8})") << qint64(0) << "" << qint64(0) << qint64(4);
        QTest::newRow("seats alone") << QByteArray(R"({"seats":8})") << qint64(0) << "" << qint64(0)
                                     << qint64(8);
        QTest::newRow("a decimal capacity is cut")
            << QByteArray(R"({"capacity":4.7})") << qint64(0) << "" << qint64(0) << qint64(4);
        // Both conversions in one row: the id text "12" becomes the number 12, and the number 5
        // becomes the text "5".
        QTest::newRow("table_number wins over name")
            << QByteArray(R"({"id":"12","table_number":5,"name":"T1"})") << qint64(12) << "5" << qint64(0)
            << qint64(4);
    }

    void aTableReadsItsAlternativeKeys() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, id);
        QFETCH(QString, number);
        QFETCH(qint64, flag);
        QFETCH(qint64, capacity);
        const auto table = RestaurantTableModel::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(table.id, id);
        QCOMPARE(table.tableNumber, number);
        QCOMPARE(table.tableFlage, flag);
        QCOMPARE(table.capacity, capacity);
    }

    // A table with little more than an id must still come out usable: type "free", active "yes".
    // The optional fields have to be empty optionals, not empty texts or zeros, so that callers
    // can tell "none" from a value.
    void aBareTableTakesTheDefaults() {
        const auto table =
            RestaurantTableModel::fromJson(parsed(R"({"id":"12","name":"T1","table_flag":"2"})"));
        QCOMPARE(table.tableType, QStringLiteral("free"));
        QCOMPARE(table.isActive, QStringLiteral("yes"));
        QCOMPARE(table.tableFlage, qint64(2));
        QVERIFY(!table.orderId);
        QVERIFY(!table.staffName);
        QVERIFY(!table.branchId);
        QVERIFY(!table.branchName);
    }

    // In the orderId column an empty string means that no order is expected. The slot below
    // derives the expected has_value() from it.
    void theOrderIdIsNoneForBlankOrNull_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("orderId");
        QTest::newRow("empty text") << QByteArray(R"({"order_id":""})") << QString();
        QTest::newRow("the text null") << QByteArray(R"({"order_id":"null"})") << QString();
        // Zero is an order id like another one here. It becomes the text "0" and is not treated as
        // blank.
        QTest::newRow("the number 0") << QByteArray(R"({"order_id":0})") << QStringLiteral("0");
        QTest::newRow("orderId wins")
            << QByteArray(R"({"orderId":55,"order_id":66})") << QStringLiteral("55");
    }

    void theOrderIdIsNoneForBlankOrNull() {
        QFETCH(QByteArray, json);
        QFETCH(QString, orderId);
        const auto table = RestaurantTableModel::fromJson(Json::parse(json.toStdString()));
        // This line alone would accept an optional that holds an empty text, since value_or()
        // gives the same result for it and for none. The next line tells the two apart.
        QCOMPARE(table.orderId.value_or(QString()), orderId);
        QCOMPARE(table.orderId.has_value(), !orderId.isEmpty());
    }

    // A branch id that can't be read leaves the optional empty instead of falling back to 0, so
    // such a table isn't tied to a branch numbered 0.
    void aBranchIdThatIsNoNumberGivesNoBranch() {
        QVERIFY(!RestaurantTableModel::fromJson(parsed(R"({"branch_id":"mall"})")).branchId);
        QCOMPARE(RestaurantTableModel::fromJson(parsed(R"({"branch_id":2})")).branchId,
                 std::optional<qint64>(2));
    }

    // Every field gets a value that differs from its default, so that a field forgotten in
    // toJson() or in fromJson() breaks the comparison.
    void toJsonReadsBackTheSameTable() {
        RestaurantTableModel table;
        table.id = 9;
        table.tableNumber = QStringLiteral("Terrace 2");
        table.tableType = QStringLiteral("round");
        table.tableFlage = 3;
        table.orderId = QStringLiteral("A-17");
        table.capacity = 6;
        table.staffName = QStringLiteral("Huda");
        table.branchId = 4;
        table.branchName = QStringLiteral("Mall");
        table.isActive = QStringLiteral("no");
        const Json written = table.toJson();
        // Comparing the dumped text fixes the key names and their order as well as the values. The
        // order goes out as "orderId", the key that the reader prefers to order_id.
        QCOMPARE(QString::fromStdString(written.dump()),
                 QStringLiteral(R"({"id":9,"table_number":"Terrace 2","table_type":"round","table_flage":3,)"
                                R"("orderId":"A-17","capacity":6,"staff_name":"Huda","branch_id":4,)"
                                R"("branch_name":"Mall","is_active":"no"})"));
        QCOMPARE(RestaurantTableModel::fromJson(written), table);
        // The second round trip starts from an untouched table: its empty optionals must come back
        // as empty, and its defaults unchanged.
        RestaurantTableModel bare;
        QCOMPARE(RestaurantTableModel::fromJson(bare.toJson()), bare);
    }

    // freed() empties the order and the waiter and sets the flag to 0, but the table stays in its
    // branch.
    void copyWithChangesOnlyWhatItIsGiven() {
        RestaurantTableModel table;
        table.id = 3;
        table.tableFlage = 3;
        table.orderId = QStringLiteral("930");
        table.staffName = QStringLiteral("Ali");
        table.branchId = 7;
        const auto freed = table.freed();
        QCOMPARE(freed.tableFlage, qint64(0));
        QVERIFY(!freed.orderId);
        QVERIFY(!freed.staffName);
        QCOMPARE(freed.branchId, table.branchId);
        // The designated initializer names one change and leaves the others unset, which must mean
        // "keep" and not "clear". Comparing with a full copy catches a field that copyWith()
        // drops.
        const auto renamed = table.copyWith({.staffName = QStringLiteral("Sara")});
        RestaurantTableModel expected = table;
        expected.staffName = QStringLiteral("Sara");
        QCOMPARE(renamed, expected);
    }

    // Three cases in turn: no order gives the id "14", an order of blanks counts as no order and
    // gives "14" again, and " 930 " is trimmed to "930".
    void theOrderKeyIsTheTrimmedOrderElseTheId() {
        RestaurantTableModel table;
        table.id = 14;
        QCOMPARE(table.orderKey(), QStringLiteral("14"));
        table.orderId = QStringLiteral("  ");
        QCOMPARE(table.orderKey(), QStringLiteral("14"));
        table.orderId = QStringLiteral(" 930 ");
        QCOMPARE(table.orderKey(), QStringLiteral("930"));
    }

    // The names are tried from the most specific to the general one, and a blank text is passed
    // over like a missing one. The ids show that staff_id and user_id are both read, also when
    // they come as texts.
    void aStaffNameFollowsTheLanguage_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        // In English the single blank in name_en is no name, so "Omar" is taken from name. In
        // Arabic name_ar decides.
        QTest::newRow("blank English name")
            << QByteArray(R"({"staff_id":"12","name_en":" ","name":"Omar","name_ar":"عمر"})") << qint64(12)
            << "Omar"
            << "عمر";
        QTest::newRow("user_id text")
            << QByteArray(R"({"user_id":"7","name_en":"","name":"Sam","name_ar":"سام"})") << qint64(7)
            << "Sam"
            << "سام";
        // With neither a name in the language nor a plain one, full_name serves both languages,
        // trimmed from " Lee " to "Lee". The absent id reads as 0.
        QTest::newRow("full name only") << QByteArray(R"({"full_name":" Lee "})") << qint64(0) << "Lee"
                                        << "Lee";
        QTest::newRow("nothing") << QByteArray("{}") << qint64(0) << ""
                                 << "";
    }

    void aStaffNameFollowsTheLanguage() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, id);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        // One parsed object is read twice, so a difference between the two results can come from
        // the language code alone.
        const Json object = Json::parse(json.toStdString());
        QCOMPARE(TableStaffModel::fromJson(object, englishCode), (TableStaffModel{id, english}));
        QCOMPARE(TableStaffModel::fromJson(object, arabicCode), (TableStaffModel{id, arabic}));
    }

    // Equal records must give equal hashes, or a QSet or QHash would hold the same person twice.
    // The written form carries the name under both name and username.
    void staffCompareAndHashByIdAndName() {
        const TableStaffModel sam{3, QStringLiteral("Sam")};
        QCOMPARE(sam, (TableStaffModel{3, QStringLiteral("Sam")}));
        QVERIFY(!(sam == TableStaffModel{3, QStringLiteral("Sami")}));
        QCOMPARE(qHash(sam), qHash(TableStaffModel{3, QStringLiteral("Sam")}));
        QCOMPARE(QString::fromStdString(sam.toJson().dump()),
                 QStringLiteral(R"({"id":3,"name":"Sam","username":"Sam"})"));
    }

    // The readable column says whether the reader returns a branch at all. A missing id is
    // accepted and gives 0, while an id that is present but not a whole number makes the whole
    // record unreadable.
    void aBranchReadsNumbersAndWholeNumberText_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        // The number 2.0 is taken as 2, but the text "2.5" in the last row is refused: texts must
        // hold a whole number.
        QTest::newRow("decimal id, branch_name")
            << QByteArray(R"({"id":2.0,"branch_name":"Mall"})") << true << qint64(2) << "Mall";
        QTest::newRow("whole-number text")
            << QByteArray(R"({"id":"3","name":"Old Town"})") << true << qint64(3) << "Old Town";
        QTest::newRow("absent id") << QByteArray(R"({"name":"Pop-up"})") << true << qint64(0) << "Pop-up";
        QTest::newRow("word id") << QByteArray(R"({"id":"main","name":"Main"})") << false << qint64(0) << "";
        QTest::newRow("decimal text id") << QByteArray(R"({"id":"2.5"})") << false << qint64(0) << "";
    }

    void aBranchReadsNumbersAndWholeNumberText() {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(qint64, id);
        QFETCH(QString, name);
        const auto branch = TableBranchModel::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(branch.has_value(), readable);
        // For the unreadable rows there is no branch to look into, so their id and name columns
        // are left uncompared.
        if (branch)
            QCOMPARE(*branch, (TableBranchModel{id, name}));
    }

    // The three numbers are the expected sizes of the lists. A list that isn't found counts 0 and
    // is no error.
    void theTableListFindsItsListsWhereverTheyAre_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("tables");
        QTest::addColumn<int>("branches");
        QTest::addColumn<int>("staff");
        QTest::newRow("all inside data")
            << QByteArray(R"({"data":{"tables":[{"id":1}],"branches":[{"id":4}],"staff":[{"id":2}]}})") << 1
            << 1 << 1;
        // Each list is searched for on its own: finding tables at the top doesn't stop the staff
        // from being read out of data.
        QTest::newRow("tables on top, staff inside data")
            << QByteArray(R"({"tables":[{"id":1},{"id":2}],"data":{"staff":[{"id":2}]}})") << 2 << 0 << 1;
        // When data is itself an array, it is taken as the tables. The branches and the staff then
        // stay empty.
        QTest::newRow("data is the table list")
            << QByteArray(R"({"data":[{"id":1},{"id":2},{"id":3}]})") << 3 << 0 << 0;
        QTest::newRow("tables is an object") << QByteArray(R"({"tables":{"id":1}})") << 0 << 0 << 0;
        QTest::newRow("elements that are no objects are skipped")
            << QByteArray(R"({"tables":[1,"two",{"id":3},null]})") << 1 << 0 << 0;
        // Of the ids "x", "11" and 4 the first can't be read, which leaves 2 branches. The table
        // beside them is unaffected.
        QTest::newRow("an unreadable branch skips only itself")
            << QByteArray(R"({"tables":[{"id":1}],"branches":[{"id":"x"},{"id":"11"},{"id":4}]})") << 1 << 2
            << 0;
    }

    void theTableListFindsItsListsWhereverTheyAre() {
        QFETCH(QByteArray, json);
        QFETCH(int, tables);
        QFETCH(int, branches);
        QFETCH(int, staff);
        const auto response = ViewTableResponse::fromJson(Json::parse(json.toStdString()), englishCode);
        QCOMPARE(response.tables.size(), tables);
        QCOMPARE(response.branches.size(), branches);
        QCOMPARE(response.staff.size(), staff);
    }

    // The sizes checked above would not show which branch was dropped. Here the survivors are
    // compared by id, name and place, with "Bad" gone and the other two still in the order they
    // were sent.
    void anUnreadableBranchLeavesTheOthersInOrder() {
        const auto response = ViewTableResponse::fromJson(
            parsed(
                R"({"branches":[{"id":"x","name":"Bad"},{"id":"11","name":"Mall"},{"id":4,"name":"Main"}]})"),
            englishCode);
        QCOMPARE(response.branches,
                 (QList<TableBranchModel>{{11, QStringLiteral("Mall")}, {4, QStringLiteral("Main")}}));
    }

    // The subtotal and the lines sit inside data, the order id beside it. Both must end up in one
    // cart, with the number 7 turned into the text "7".
    void aTableOrderTakesItsFieldsFromDataElseTheReply() {
        const auto cart = TableCartModel::fromJson(
            parsed(R"({"order_id":7,"data":{"items":[{"name":"Tea","qty":2,"total":1.5}],"subtotal":5}})"));
        QCOMPARE(cart.orderId, std::optional<QString>(QStringLiteral("7")));
        QCOMPARE(cart.subtotal, 5.0);
        QCOMPARE(cart.items.size(), 1);
        QCOMPARE(cart.items.first().itemName, QStringLiteral("Tea"));
        QCOMPARE(cart.items.first().quantity, qint64(2));
        QCOMPARE(cart.items.first().total, 1.5);
    }

    // Covers where the lines may be found and what is read as a line's name.
    void aTableOrderFindsItsLines_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("data is the list of lines")
            << QByteArray(R"({"data":[{"name":"A"},{"name":"B"}]})") << QStringList{"A", "B"};
        // A data that is neither an object nor a list is ignored, and the lines are then looked up
        // in the reply itself.
        QTest::newRow("data is a text, cart_items holds the lines")
            << QByteArray(R"({"data":"none","cart_items":[{"name":"C"}]})") << QStringList{"C"};
        // The first key that is present decides, even with a value that is no list. So the cart
        // has no lines, although cart_items holds one.
        QTest::newRow("a text under items hides cart_items")
            << QByteArray(R"({"items":"none","cart_items":[{"name":"C"}]})") << QStringList{};
        // Three of the four elements are dropped. In the last one the null name is passed over and
        // title gives "D".
        QTest::newRow("elements that are no objects are skipped")
            << QByteArray(R"({"items":[3,null,"x",{"title":"D","name":null}]})") << QStringList{"D"};
        // Unlike null, an empty text is an answer: the title "E" is not used in its place.
        QTest::newRow("an empty name stays empty")
            << QByteArray(R"({"items":[{"name":"","title":"E"}]})") << QStringList{""};
    }

    void aTableOrderFindsItsLines() {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, names);
        const auto cart = TableCartModel::fromJson(Json::parse(json.toStdString()));
        QStringList read;
        for (const auto &item : cart.items)
            read.append(item.itemName);
        QCOMPARE(read, names);
    }

    // Amounts follow the same rule as the table's flag: null is passed over, but an unreadable
    // text is final. So "n/a" gives 0 although sub_total says 9, while a null subtotal lets that 9
    // through.
    void amountsReadNumbersAndDecimalText_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("subtotal");
        QTest::newRow("decimal text") << QByteArray(R"({"subtotal":"12.500"})") << 12.5;
        QTest::newRow("an unreadable text decides")
            << QByteArray(R"({"subtotal":"n/a","sub_total":9})") << 0.0;
        QTest::newRow("a later key when the first is null")
            << QByteArray(R"({"subtotal":null,"sub_total":9})") << 9.0;
    }

    void amountsReadNumbersAndDecimalText() {
        QFETCH(QByteArray, json);
        QFETCH(double, subtotal);
        QCOMPARE(TableCartModel::fromJson(Json::parse(json.toStdString())).subtotal, subtotal);
    }

    // When the total is missing, it is worked out from price and quantity, but only if what was
    // sent for them are numbers. Texts are not converted for this product.
    void aLineWithoutTotalIsPriceTimesQuantityOfNumbers_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<double>("total");
        QTest::newRow("numbers") << QByteArray(R"({"price":0.5,"qty":3})") << qint64(3) << 1.5;
        // The price "0.5" is a text, so the total is 0 and not 1.5.
        QTest::newRow("a price text") << QByteArray(R"({"price":"0.5","qty":3})") << qint64(3) << 0.0;
        // The quantity falls back to 1, but this fallback is not multiplied: the total is 0, not
        // 2. Only a quantity that is absent counts as one, as the next row shows with 1 x 2.25.
        QTest::newRow("a quantity word") << QByteArray(R"({"price":2,"qty":"some"})") << qint64(1) << 0.0;
        QTest::newRow("no quantity counts once") << QByteArray(R"({"item_price":2.25})") << qint64(1) << 2.25;
        // The given "4.5" is used although 2 x 3 would be 6. As a given total, it may be a text.
        QTest::newRow("a given total wins")
            << QByteArray(R"({"price":2,"qty":3,"item_total":"4.5"})") << qint64(3) << 4.5;
    }

    void aLineWithoutTotalIsPriceTimesQuantityOfNumbers() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, quantity);
        QFETCH(double, total);
        const auto item = TableCartItemModel::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(item.quantity, quantity);
        QCOMPARE(item.total, total);
    }

    // The 7 is no object and is skipped, so two of three addons remain. The first has an
    // unreadable id, which becomes 0, a price text read as 0.25, and no quantity, which becomes 1.
    // The second shows the decimal 2.0 read as the whole number 2.
    void subproductsTakeTheirDefaults() {
        const auto item = TableCartItemModel::fromJson(parsed(
            R"({"addons":[{"addon_id":"x","addon_name":"Milk","addon_price":"0.25"},{"id":4,"qty":2.0},7]})"));
        QCOMPARE(item.subproducts.size(), 2);
        QCOMPARE(item.subproducts.at(0), (TableCartSubproductModel{0, QStringLiteral("Milk"), 0.25, 1}));
        QCOMPARE(item.subproducts.at(1).qty, qint64(2));
        QCOMPARE(QString::fromStdString(item.subproducts.at(0).toJson().dump()),
                 QStringLiteral(R"({"id":0,"name":"Milk","price":0.25,"qty":1})"));
    }

    // Accepted as yes are the lower-case word "yes", true, and 1 as a number or a text. The
    // comparison of the word minds its case, so "Yes" means no.
    void aMenuHitSaysWhetherItHasSubproducts_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("has");
        QTest::newRow("yes") << QByteArray(R"({"has_subproducts":"yes"})") << true;
        QTest::newRow("Yes") << QByteArray(R"({"has_subproducts":"Yes"})") << false;
        QTest::newRow("is_subproduct 1") << QByteArray(R"({"is_subproduct":1})") << true;
        QTest::newRow("true") << QByteArray(R"({"has_subproduct":true})") << true;
        QTest::newRow("text 1") << QByteArray(R"({"has_subproduct":"1"})") << true;
        // The 0 is a valid answer under the first key found, so the 1 under is_subproduct is not
        // reached.
        QTest::newRow("0 decides over later keys")
            << QByteArray(R"({"has_subproduct":0,"is_subproduct":1})") << false;
    }

    void aMenuHitSaysWhetherItHasSubproducts() {
        QFETCH(QByteArray, json);
        QFETCH(bool, has);
        QCOMPARE(MenuSearchItemModel::fromJson(Json::parse(json.toStdString())).hasSubproducts, has);
    }

    // The hit has no key about subproducts and so reports false. For an option, a price word such
    // as "free" gives 0 and does not make the option unreadable.
    void menuPricesReadDecimalText() {
        const auto hit =
            MenuSearchItemModel::fromJson(parsed(R"({"recipe_id":"15","recipe_name":"Tea","cost":"2.500"})"));
        QCOMPARE(hit, (MenuSearchItemModel{15, QStringLiteral("Tea"), 2.5, false}));
        QCOMPARE(SubproductOptionModel::fromJson(parsed(R"({"id":3,"title":"Ice","price":"free"})")),
                 (SubproductOptionModel{3, QStringLiteral("Ice"), 0}));
    }
};

// The records need no window, so the test runs on a plain core application. The include below
// belongs to it: a class with Q_OBJECT that is defined in a source file needs its moc code pulled
// in there.
QTEST_GUILESS_MAIN(TestTableModels)
#include "test_table_models.moc"
