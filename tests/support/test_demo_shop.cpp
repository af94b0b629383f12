#include "support/demo_shop.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

using Json = DemoShop::Json;

// The demo shop over HTTP, as the program sees it: what one call does shows in the next ones.
class TestDemoShop : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    std::unique_ptr<DemoShop> m_shop;
    QNetworkAccessManager m_manager;

    Json call(const QByteArray &method, const QString &pathAndQuery, const Json &body = Json()) {
        QNetworkRequest request{QUrl(m_office->url(QStringLiteral("/pos/api/mobile/") + pathAndQuery))};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const QByteArray text = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        std::unique_ptr<QNetworkReply> reply(m_manager.sendCustomRequest(request, method, text));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!reply->isFinished() && !finished.wait(5000))
            qFatal("no answer");
        return Json::parse(reply->readAll().toStdString(), nullptr, false);
    }

    // A cart holding the Iced Latte twice with both its add-ons, and its order id.
    std::string latteCart() {
        const Json added =
            call("POST", "add-to-cart",
                 {{"product_id", 103}, {"quantity", 2}, {"addonids", "11,12"}, {"addonqtys", "1,1"}});
        return std::to_string(added.value("order_id", qint64(0)));
    }

    std::string place(const std::string &orderId, int draft = 0) {
        call("POST", "paidamountbtn",
             {{"order_id", orderId},
              {"PaymentMethod", "cash"},
              {"order_by", "2"},
              {"amount_tobe_pay_x", 4.05},
              {"paidamount", 5},
              {"isDraft", draft}});
        return orderId;
    }

    QStringList listed(const Json &filters) {
        Json body = {{"page", 1}, {"order_from", "all"}, {"branch_id", ""}};
        body.update(filters);
        QStringList ids;
        for (const Json &item : call("POST", "orderhistory-list?page=1", body).value("data", Json::array()))
            ids << QString::fromStdString(item.value("unique_id", std::string()));
        return ids;
    }

private slots:
    void init() {
        m_office = std::make_unique<FakeBackOffice>();
        m_shop = std::make_unique<DemoShop>(*m_office);
        QVERIFY(m_shop->open(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store")));
    }

    void cleanup() {
        m_shop.reset();
        m_office.reset();
    }

    // 2 x 1.750 + 0.250 + 0.300: the add-ons once per line, as the client counts them.
    void aLineCountsItsAddonsOnce() {
        const Json cart = call("GET", QStringLiteral("loadcart?order_id=%1").arg(latteCart().c_str()));
        QCOMPARE(cart.value("subtotal", 0.0), 4.05);
        QCOMPARE(cart.value("total_payable", 0.0), 4.05);
    }

    void discountsAndDeliveryStayOnTheCart_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("discount");
        QTest::newRow("amount") << "amount"
                                << "0.5" << 0.5;
        QTest::newRow("percentage") << "percentage"
                                    << "10" << 0.405;
        QTest::newRow("more than the cart") << "amount"
                                            << "9" << 4.05;
    }

    void discountsAndDeliveryStayOnTheCart() {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(double, discount);
        const std::string id = latteCart();
        call("POST", "apply-discount",
             {{"order_id", id}, {"discount_type", type.toStdString()}, {"discount", value.toStdString()}});
        call("POST", "applydelivery",
             {{"order_id", id},
              {"order_by", 8},
              {"delivery_address", "Block 4"},
              {"delivery_amount", "0.750"}});
        const Json cart = call("GET", QStringLiteral("loadcart?order_id=%1").arg(id.c_str()));
        QCOMPARE(cart.value("discount", 0.0), discount);
        QCOMPARE(cart.value("delivery_amount", 0.0), 0.75);
        QCOMPARE(cart.value("total_payable", 0.0), 4.05 - discount + 0.75);
        call("POST", "remove-discount", {{"order_id", id}});
        QCOMPARE(call("GET", QStringLiteral("loadcart?order_id=%1").arg(id.c_str())).value("discount", -1.0),
                 0.0);
    }

    // A placed order is listed first at once, with its details; a refunded line shows in them; a
    // deleted order leaves the list for the archive; a draft is listed only among the drafts.
    void placedOrdersFollowTheirHistory() {
        const QString placed = QString::fromStdString(place(latteCart()));
        QCOMPARE(listed({{"isDraft", "0"}}).value(0), placed);
        const Json details = call("POST", "getorderdetails", {{"order_id", placed.toStdString()}});
        QCOMPARE(details.value("total_amount", std::string()), std::string("4.050"));
        const Json line = details["items"].at(0);
        QCOMPARE(line.value("addon_text", std::string()), std::string("Oat milk, Extra shot"));
        call("POST", "refundorder", {{"id", std::to_string(line.value("id", qint64(0)))}});
        QCOMPARE(call("POST", "getorderdetails", {{"order_id", placed.toStdString()}})
                     .value("refund_total", std::string()),
                 std::string("4.050"));

        call("POST", "deleteorder", {{"order_id", placed.toStdString()}});
        QVERIFY(!listed({{"isDraft", "0"}}).contains(placed));
        QCOMPARE(listed({{"isDeleted", "1"}}), QStringList{placed});

        const QString draft = QString::fromStdString(place(latteCart(), 1));
        QCOMPARE(listed({{"isDraft", "1"}}), QStringList{draft});
        QVERIFY(!listed({{"isDraft", "0"}}).contains(draft));
    }

    void searchFindsByEitherTitle_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("english, any case") << "LATTE" << QStringList{"Iced Latte"};
        QTest::newRow("arabic") << "كرواسون" << QStringList{"Croissant"};
        QTest::newRow("nothing") << "pizza" << QStringList{};
    }

    void searchFindsByEitherTitle() {
        QFETCH(QString, search);
        QFETCH(QStringList, titles);
        QStringList found;
        for (const Json &product : call("GET", QStringLiteral("fetch-products?search=") +
                                                   QString::fromUtf8(QUrl::toPercentEncoding(search)))
                                       .value("products", Json::array()))
            found << QString::fromStdString(product.value("title", std::string()));
        QCOMPARE(found, titles);
    }

    // The products' add-ons are listed; an edit shows in the list and on the products offering it, a
    // new one joins the list, a deleted one leaves it.
    void addonsAreListedAndEditable() {
        const auto names = [this](const QString &query = {}) {
            QStringList found;
            for (const Json &addon :
                 call("GET", QStringLiteral("addons") + query).value("data", Json::array()))
                found << QString::fromStdString(addon.value("addons_name", std::string()));
            return found;
        };
        QCOMPARE(names(), (QStringList{"Oat milk", "Extra shot", "Honey", "Cheese"}));
        QCOMPARE(names("?search=shot"), QStringList{"Extra shot"});
        call("POST", "addon_save",
             {{"addons_name", "Almond milk"},
              {"addons_name_ar", "حليب اللوز"},
              {"addons_amount", "0.300"},
              {"status", 1},
              {"addons_id", 11}});
        QCOMPARE(names().first(), QStringLiteral("Almond milk"));
        const Json cart = call("GET", QStringLiteral("loadcart?order_id=%1").arg(latteCart().c_str()));
        QCOMPARE(cart["cart_items"].at(0)["addons"].at(0).value("addons_name", std::string()),
                 std::string("Almond milk"));
        QCOMPARE(cart.value("subtotal", 0.0), 4.1);
        call("POST", "addon_save", {{"addons_name", "Caramel"}, {"addons_amount", "0.200"}, {"status", 1}});
        QVERIFY(names().contains("Caramel"));
        call("POST", "addon_delete", {{"addons_id", 13}});
        QVERIFY(!names().contains("Honey"));
    }

    // A QR code finds its table; booking and releasing change it, and a booked table is not booked twice.
    void aQrCodeFindsItsTable() {
        QCOMPARE(call("GET", "check-table-by-qr/TBL1")["table"].value("is_free", false), true);
        QCOMPARE(call("GET", "check-table-by-qr/TBL2")["table"].value("table_flage", 0), 2);
        QCOMPARE(call("POST", "book-table", {{"qr_token", "TBL1"}, {"staff_name", "sara"}, {"waiter_id", 8}})
                     .value("status", 0),
                 200);
        QCOMPARE(call("GET", "check-table-by-qr/TBL1")["table"].value("table_flage", 0), 1);
        QCOMPARE(call("POST", "book-table", {{"qr_token", "TBL1"}}).value("status", 0), 422);
        QCOMPARE(call("POST", "release-table", {{"qr_token", "TBL1"}}).value("status", 0), 200);
        QCOMPARE(call("GET", "check-table-by-qr/TBL1")["table"].value("table_flage", -1), 0);
    }

    // Accepting the waiting QR order opens its bill; completing it frees the table.
    void aTableFollowsItsOrder() {
        call("POST", "orderaccept/7101", {{"cashier_name", "sara"}, {"order_processed_by", 8}});
        QCOMPARE(m_shop->tables().tables().at(1).flag, 3);
        QCOMPARE(m_shop->tables().tables().at(1).staffName, QStringLiteral("sara"));
        const Json bill = call("GET", "loadcart?order_id=7101&table_number=2&table_id=2");
        QCOMPARE(bill.value("total", std::string()), std::string("3.750"));
        call("POST", "orderaction/7101", {{"order_id", 7101}, {"table_id", 2}});
        QCOMPARE(m_shop->tables().tables().at(1).flag, 0);
        QVERIFY(m_shop->tables().tables().at(1).orderId.isEmpty());
    }
};

QTEST_MAIN(TestDemoShop)
#include "test_demo_shop.moc"
