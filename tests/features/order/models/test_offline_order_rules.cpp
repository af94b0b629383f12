/*
 * Checks the row that is kept for an order made offline and later replayed. A Checkout and its
 * product lines go into rowOf, which gives a JSON row whose order_source_payload and cart_snapshot
 * columns are themselves JSON texts, so the tests parse those a second time before comparing. The
 * remaining cases cover the message key that tells the user what was kept. Expected details are
 * written as JSON and compared as parsed values, so spacing in the fixtures does not count.
 */
#include "features/order/models/offline_order_rules.h"

#include <QtTest>

using Rules = OfflineOrderRules;
using Json = json_fields::Json;

// Registers the struct as a metatype so that a test data column can hold a whole Checkout.
Q_DECLARE_METATYPE(OfflineOrderRules::Checkout)

namespace {

// Fills the address, both staff names and the table at once. What ends up in the details therefore
// shows which of them the order type picks, and a test clears a field to try its absence.
Rules::Checkout checkoutOf(const QString &orderType) {
    Rules::Checkout made;
    made.orderType = orderType;
    made.deliveryAddress = QStringLiteral("Main St 4");
    made.takeAwayStaffName = QStringLiteral("Omar");
    made.staffName = QStringLiteral("Sara");
    made.tableNumber = QStringLiteral("T3");
    return made;
}

OrderSourceModel source(qint64 id, const QString &name) {
    OrderSourceModel made;
    made.id = id;
    made.name = name;
    return made;
}

// A null payload comes back as a null Json, which keeps "no details" apart from an empty object.
Json detailsIn(const Json &row) {
    const Json &payload = row["order_source_payload"];
    return payload.is_null() ? Json() : Json::parse(payload.get<std::string>());
}

} // namespace

class TestOfflineOrderRules : public QObject {
    Q_OBJECT

private slots:
    void theDetailsGoInTheShapeTheReplaySends_data() {
        QTest::addColumn<Rules::Checkout>("checkout");
        QTest::addColumn<QString>("details");

        Rules::Checkout dineInAlone = checkoutOf(QStringLiteral("Dine In"));
        dineInAlone.tableNumber.clear();
        Rules::Checkout takeAwayNoStaff = checkoutOf(QStringLiteral("Takeaway"));
        takeAwayNoStaff.takeAwayStaffName.clear();
        // The source name alone would give no details, as the last row shows; the table flag is
        // what turns this order into the dine-in shape.
        Rules::Checkout tableOrder = checkoutOf(QStringLiteral("Talabat"));
        tableOrder.isTableOrder = true;
        Rules::Checkout emptyDineIn = checkoutOf(QStringLiteral("dine in"));
        emptyDineIn.staffName.clear();
        emptyDineIn.tableNumber.clear();
        Rules::Checkout charged = checkoutOf(QStringLiteral("Home Delivery"));
        charged.deliveryAmount = QStringLiteral("1.5");

        // With no charge typed the amount is the text "0.00"; a typed charge such as "1.5" is
        // passed on as it stands, without padding to a fixed number of decimals.
        QTest::newRow("delivery without a charge")
            << checkoutOf(QStringLiteral("Home Delivery"))
            << R"({"type":"delivery","order_by":8,"delivery_address":"Main St 4","delivery_amount":"0.00"})";
        QTest::newRow("delivery with its charge as typed")
            << charged
            << R"({"type":"delivery","order_by":8,"delivery_address":"Main St 4","delivery_amount":"1.5"})";
        QTest::newRow("take away") << checkoutOf(QStringLiteral("Take Away"))
                                   << R"({"type":"staff","order_by":7,"staff_name":"Omar"})";
        // An empty expected text stands for a null payload: without a staff name a take-away order
        // has no details to send.
        QTest::newRow("take away without staff") << takeAwayNoStaff << "";
        QTest::newRow("dine in")
            << checkoutOf(QStringLiteral("Dine In"))
            << R"({"type":"staff","order_by":6,"staff_name":"Sara","table_number":"T3"})";
        // A missing table leaves the table_number key out altogether; it is not written as null or
        // as an empty text.
        QTest::newRow("dine in without a table")
            << dineInAlone << R"({"type":"staff","order_by":6,"staff_name":"Sara"})";
        QTest::newRow("dine in with nothing chosen") << emptyDineIn << "";
        QTest::newRow("a table order of another source")
            << tableOrder << R"({"type":"staff","order_by":6,"staff_name":"Sara","table_number":"T3"})";
        QTest::newRow("an online source") << checkoutOf(QStringLiteral("Talabat")) << "";
    }

    void theDetailsGoInTheShapeTheReplaySends() {
        QFETCH(Rules::Checkout, checkout);
        QFETCH(QString, details);
        const Json row =
            Rules::rowOf(checkout, {}, QStringLiteral("place_order"), QStringLiteral("2"), std::nullopt);
        QCOMPARE(detailsIn(row), details.isEmpty() ? Json() : Json::parse(details.toStdString()));
    }

    void aSplitTravelsWithTheOrderItWasAppliedTo() {
        Rules::Checkout checkout = checkoutOf(QStringLiteral("Talabat"));
        // This source yields no details of its own, so the payload compared below holds the split
        // and nothing else.
        checkout.splitPayments = {{QStringLiteral("Cash"), 4}, {QStringLiteral("Card"), 6.5}};
        const Json offline = detailsIn(Rules::rowOf(checkout, {}, "place_order", "2", std::nullopt));
        QCOMPARE(
            offline,
            Json::parse(
                R"({"split_payments":[{"method":"Cash","amount":4.0},{"method":"Card","amount":6.5}]})"));
        // Once the checkout belongs to an open order, the payload also names that order, so the
        // split can be tied to it.
        checkout.openOrderId = QStringLiteral("ORD-9");
        QCOMPARE(detailsIn(Rules::rowOf(checkout, {}, "place_order", "2", std::nullopt))["online_order_id"],
                 Json("ORD-9"));
    }

    void theRowNamesItsSourceLinesAndPayment() {
        Rules::Checkout checkout = checkoutOf(QStringLiteral("Talabat"));
        // The matching source comes second, so order_by "11" shows a lookup by the order type's
        // name and not the first entry.
        checkout.sources = {source(3, QStringLiteral("Dine In")), source(11, QStringLiteral("Talabat"))};
        checkout.paymentMethod = QStringLiteral("Card");
        checkout.discountType = QStringLiteral("percentage");
        checkout.discountValue = 10;
        ProductModel latte;
        latte.id = 7;
        latte.title = QStringLiteral("Latte");
        latte.price = 1.5;
        latte.cartQuantity = 2;
        latte.selectedAddonIds = QStringList{QStringLiteral("3"), QStringLiteral("4")};
        // The copy keeps the title, price and quantity of the first line. Its add-ons are reset so
        // that the variation is what sets the two lines apart.
        ProductModel shirt = latte;
        shirt.id = 8;
        shirt.selectedAddonIds.reset();
        shirt.variationId = 52;
        shirt.variationSku = QStringLiteral("SH-M");

        const Json row = Rules::rowOf(checkout, {latte, shirt}, "draft", "2", std::nullopt);
        QCOMPARE(row["order_by"], Json("11"));
        // "Card" is stored in lower case.
        QCOMPARE(row["payment_method"], Json("card"));
        QCOMPARE(row["discount_type"], Json("percentage"));
        QCOMPARE(row["discount_value"], Json(10.0));
        QCOMPARE(row["branch_id"], Json("2"));
        // No order id was passed, so the key is absent, not 0; passing "ORD-4" further down sets
        // it to 1.
        QVERIFY(!row.contains("may_be_paid"));
        const Json lines = Json::parse(row["cart_snapshot"].get<std::string>());
        QCOMPARE(lines.size(), size_t(2));
        // The chosen add-on ids travel as one text joined by commas: "3" and "4" become "3,4".
        QCOMPARE(lines[0]["addon_ids"], Json("3,4"));
        QVERIFY(lines[0]["addon_qtys"].is_null());
        // Plain lines leave the variation keys out, so a reader has to test for the key before
        // using it.
        QVERIFY(!lines[0].contains("variation_id"));
        QCOMPARE(lines[1]["variation_id"], Json(52));
        QCOMPARE(lines[1]["variation_sku"], Json("SH-M"));

        // With no sources to look in, order_by is an empty text. It does not fall back to a
        // built-in id.
        checkout.sources.clear();
        const Json unanswered = Rules::rowOf(checkout, {}, "place_order", "2", QStringLiteral("ORD-4"));
        QCOMPARE(unanswered["order_by"], Json(""));
        QCOMPARE(unanswered["order_id"], Json("ORD-4"));
        QCOMPARE(unanswered["may_be_paid"], Json(1));
    }

    void theNoticeSaysWhatWasKept_data() {
        QTest::addColumn<QString>("actionType");
        QTest::addColumn<bool>("mayBePaid");
        QTest::addColumn<QString>("message");
        QTest::newRow("an order") << "place_order" << false << "order_queued_sync";
        QTest::newRow("a draft") << "draft" << false << "draft_saved_sync";
        // The action is the same as in the first row; the flag alone changes the message, because
        // an order that may already be paid must not be announced as merely queued.
        QTest::newRow("an unanswered payment") << "place_order" << true << "order_kept_unanswered";
    }

    void theNoticeSaysWhatWasKept() {
        QFETCH(QString, actionType);
        QFETCH(bool, mayBePaid);
        QFETCH(QString, message);
        QCOMPARE(Rules::keptMessageOf(actionType, mayBePaid), message);
    }
};

QTEST_GUILESS_MAIN(TestOfflineOrderRules)
#include "test_offline_order_rules.moc"
