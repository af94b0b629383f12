/*
 * Runs the demo shop behind a fake back office and checks it through real HTTP requests, mostly by
 * making one call and reading its effect back with another. The request helpers build on
 * requestFor and wait in bytesOf; latteCart, place, listed and report combine them into the steps
 * of a sale. Each test, and each row of its data, gets a new office and shop from init, so changes
 * to stock, tables or orders do not carry over. A few tests also look at the shop's own carts and
 * tables, where the replies do not show enough.
 */
#include "support/demo_shop.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Json = DemoShop::Json;

// The demo shop over HTTP, as the program sees it: what one call does shows in the next ones.
class TestDemoShop : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    // Built on the office, so it is declared after it: members are destroyed in reverse order, and
    // the shop goes first.
    std::unique_ptr<DemoShop> m_shop;
    QNetworkAccessManager m_manager;

    // `tenant` names the store, as the program's "x-tenant" header does once signed in.
    Json call(const QByteArray &method, const QString &pathAndQuery, const Json &body = Json(),
              const QByteArray &tenant = {}) {
        QNetworkRequest request = requestFor(pathAndQuery, tenant);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // A null body is sent as no bytes at all; dumping it would send the word "null".
        const QByteArray text = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        // The custom request lets one helper serve GET, POST and a DELETE that carries a body,
        // which Qt's deleteResource does not offer.
        return answerOf(m_manager.sendCustomRequest(request, method, text));
    }

    // A multipart form, as the inventory sends its saves.
    Json form(const QString &path, const QList<QPair<QByteArray, QByteArray>> &fields,
              const QByteArray &tenant = {}) {
        // No content type is set by hand for the form: Qt writes it together with the boundary
        // that separates the parts.
        auto *parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto &[name, value] : fields) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + name + "\"");
            part.setBody(value);
            parts->append(part);
        }
        QNetworkReply *reply = m_manager.post(requestFor(path, tenant), parts);
        // The parts must live as long as the upload reads them, so the reply owns them and both
        // are deleted together.
        parts->setParent(reply);
        return answerOf(reply);
    }

    QNetworkRequest requestFor(const QString &pathAndQuery, const QByteArray &tenant) {
        // The argument may carry a query, since it is appended to the address as text. Values with
        // spaces or Arabic letters are percent-encoded by the caller, as the search test does.
        QNetworkRequest request{QUrl(m_office->url(QStringLiteral("/pos/api/mobile/") + pathAndQuery))};
        // Without the header the shop answers as the café, which is why most tests leave the
        // tenant out.
        if (!tenant.isEmpty())
            request.setRawHeader("x-tenant", tenant);
        return request;
    }

    static Json answerOf(QNetworkReply *sent) {
        // With exceptions turned off, an answer that is not JSON becomes a discarded value instead
        // of throwing inside the parser.
        return Json::parse(bytesOf(sent).toStdString(), nullptr, false);
    }

    static QByteArray bytesOf(QNetworkReply *sent) {
        // Owns the reply from here on, so it is deleted, with a form's parts, when the function
        // returns.
        std::unique_ptr<QNetworkReply> reply(sent);
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // A wait for the answer, however long a loaded machine takes to give it.
        while (!reply->isFinished())
            finished.wait(1000);
        // Neither the network error nor the HTTP status is looked at. A refusal's body comes back
        // like any other, and the tests judge it by the "status" field inside.
        return reply->readAll();
    }

    // The bytes of a document the shop hands out (a PDF, a spreadsheet).
    QByteArray document(const QString &pathAndQuery, const Json &body) {
        // No tenant is passed, so documents are the café's.
        QNetworkRequest request = requestFor(pathAndQuery, {});
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return bytesOf(m_manager.post(request, QByteArray::fromStdString(body.dump())));
    }

    // What a tool of the system makes of a document: the text of a PDF, a sheet of a spreadsheet.
    static QString readBy(const QString &program, QStringList arguments, const QByteArray &bytes) {
        // The folder and the document in it are removed when the function returns, so the tool
        // must have ended by then.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("document"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        // Closing writes out what is still buffered, so the tool sees the whole document.
        file.close();
        QProcess tool;
        // An "@" in the arguments stands for the document's path. The list is a by-value copy, so
        // changing it in place does not reach the caller.
        tool.start(program, arguments.replaceInStrings(QStringLiteral("@"), path));
        if (!tool.waitForFinished(-1) || tool.exitCode() != 0)
            return QStringLiteral("%1 failed: %2")
                .arg(program, QString::fromUtf8(tool.readAllStandardError()));
        return QString::fromUtf8(tool.readAllStandardOutput());
    }
    static QString sheetOf(const QByteArray &xlsx) {
        // With -p, unzip prints the one named member to standard output, so the result is the
        // sheet's raw XML. The tests therefore look for cells as <t>text</t> or <v>number</v>.
        return readBy(QStringLiteral("unzip"),
                      {QStringLiteral("-p"), QStringLiteral("@"), QStringLiteral("xl/worksheets/sheet1.xml")},
                      xlsx);
    }
    static QString pdfText(const QByteArray &pdf) {
        // The -layout option keeps a table row on one text line, with spaces between its columns,
        // and "-" sends the text to standard output. The export test's pattern for the Total row
        // depends on that.
        return readBy(QStringLiteral("pdftotext"),
                      {QStringLiteral("-layout"), QStringLiteral("@"), QStringLiteral("-")}, pdf);
    }

    // The lines of a report group: name to (quantity, amount).
    static std::map<QString, std::pair<qint64, QString>> groupOf(const Json &report, const char *name) {
        // Keyed by name, so two lines of the same name would merge and the later one win; a test
        // that must notice duplicates reads the lines itself. A missing group gives an empty map,
        // and at() on it then throws.
        std::map<QString, std::pair<qint64, QString>> lines;
        for (const Json &group : report)
            if (group.value("trans_name", std::string()) == name)
                for (const Json &line : group["data"])
                    lines[QString::fromStdString(line.value("trans_name", std::string()))] = {
                        line.value("quantity", qint64(0)),
                        QString::fromStdString(line.value("amount", std::string()))};
        return lines;
    }

    Json report(const Json &filters = Json::object()) {
        // Today's report for all sources is the default; `filters` replaces fields of the same
        // name and adds new ones, such as "dates" for a range.
        Json body = {{"filter_by", "today"}, {"order_from", "all"}, {"branch_id", ""}};
        body.update(filters);
        return call("POST", "reports", body);
    }

    static QString day(const QDate &date) {
        // The locale is fixed so that month names stay English on a machine set to another
        // language. The day filters send their dates in this form.
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("dd/MMM/yyyy"));
    }

    QStringList titlesOf(const Json &reply, const char *list, const char *key) {
        QStringList titles;
        // Keeps the reply's order, which the list tests compare. A missing list gives no titles,
        // and an entry without the key gives an empty one, so the comparison fails visibly in both
        // cases.
        for (const Json &entry : reply.value(list, Json::array()))
            titles << QString::fromStdString(entry.value(key, std::string()));
        return titles;
    }

    // A cart holding the Iced Latte twice with both its add-ons, and its order id.
    std::string latteCart() {
        // No order id is sent, so the shop opens a new cart and names it in the reply. The total
        // is 4.050, the amount the sale tests work with.
        const Json added =
            call("POST", "add-to-cart",
                 {{"product_id", 103}, {"quantity", 2}, {"addonids", "11,12"}, {"addonqtys", "1,1"}});
        // The reply carries the id as a number, while later calls mostly send it as text, hence
        // the conversion. A refused add would give "0".
        return std::to_string(added.value("order_id", qint64(0)));
    }

    // Pays for a cart, or with `draft` set saves it as a draft, by the same call. A sale goes
    // through source "2", listed as Take Away. The amounts are those of the latte cart, whatever
    // cart is passed. The id comes back unchanged, so place(latteCart()) gives the order in one
    // expression.
    std::string place(const std::string &orderId, int draft = 0) {
        call("POST", "paidamountbtn",
             {{"order_id", orderId},
              {"PaymentMethod", "cash"},
              {"order_by", draft ? "4" : "2"},
              {"amount_tobe_pay_x", 4.05},
              {"paidamount", 5},
              {"isDraft", draft}});
        return orderId;
    }

    QStringList listed(const Json &filters) {
        // Reads the first page only, with all sources and branches unless `filters` says
        // otherwise. The ids keep the shop's order, so the first is the latest sale.
        Json body = {{"page", 1}, {"order_from", "all"}, {"branch_id", ""}};
        body.update(filters);
        QStringList ids;
        // value() returns a copy, which the loop keeps alive. With ["data"] the loop would walk a
        // reference into a reply already destroyed.
        for (const Json &item : call("POST", "orderhistory-list?page=1", body).value("data", Json::array()))
            ids << QString::fromStdString(item.value("unique_id", std::string()));
        return ids;
    }

    // Takes an argument and stands outside the slots, so the test runner does not take it for a
    // test; the restart test calls it with a state file. The office must exist before the shop is
    // built on it.
    void init(const QString &stateFile) {
        m_office = std::make_unique<FakeBackOffice>();
        m_shop = std::make_unique<DemoShop>(*m_office);
        QVERIFY(m_shop->open(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store"), stateFile));
    }

private slots:
    // Qt Test calls this before each test function and each data row, with no state file, so
    // numbering starts from the fixture.
    void init() { init({}); }

    void cleanup() {
        // The shop goes before the office it was built on. Calling this twice does no harm, which
        // the restart test relies on.
        m_shop.reset();
        m_office.reset();
    }

    // 2 x 1.750 + 0.250 + 0.300: the add-ons once per line, as the client counts them.
    void aLineCountsItsAddonsOnce() {
        const Json cart = call("GET", QStringLiteral("loadcart?order_id=%1").arg(latteCart().c_str()));
        // Counted once per latte, the add-ons would make it 2 x 2.300 = 4.60 instead.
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
        // A discount larger than the cart is cut down to the cart, so 9 becomes 4.05 and only the
        // delivery is left to pay. The percentage row takes 10% of 4.05, which is 0.405.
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
        // The discount leaves the delivery charge alone: with 10% off, 4.05 - 0.405 + 0.75 =
        // 4.395. QCOMPARE compares doubles with a tolerance, so rounding in the last digits does
        // not matter.
        QCOMPARE(cart.value("total_payable", 0.0), 4.05 - discount + 0.75);
        call("POST", "remove-discount", {{"order_id", id}});
        // The fallback is -1, so a reply without the field fails instead of passing as "no
        // discount".
        QCOMPARE(call("GET", QStringLiteral("loadcart?order_id=%1").arg(id.c_str())).value("discount", -1.0),
                 0.0);
    }

    // A placed order is listed first at once, with its details; a refunded line shows in them; a
    // deleted order leaves the list for the archive; a draft is listed only among the drafts.
    void placedOrdersFollowTheirHistory() {
        const QString placed = QString::fromStdString(place(latteCart()));
        // value(0) gives an empty string for an empty list, so a missing order fails the
        // comparison rather than stopping the run.
        QCOMPARE(listed({{"isDraft", "0"}}).value(0), placed);
        const Json details = call("POST", "getorderdetails", {{"order_id", placed.toStdString()}});
        QCOMPARE(details.value("total_amount", std::string()), std::string("4.050"));
        const Json line = details["items"].at(0);
        // The add-ons arrive as JSON inside a string. Both sides are parsed, so spacing and the
        // order of keys do not count.
        QCOMPARE(Json::parse(line.value("addon_text", std::string())),
                 Json::parse(R"([{"title": "Oat milk", "price": 0.25, "qty": 1},
                                 {"title": "Extra shot", "price": 0.3, "qty": 1}])"));
        // The refund names the line's id, not the order's. This order has one line, so refunding
        // it gives back the full 4.050, add-ons included.
        call("POST", "refundorder", {{"id", std::to_string(line.value("id", qint64(0)))}});
        QCOMPARE(call("POST", "getorderdetails", {{"order_id", placed.toStdString()}})
                     .value("refund_total", std::string()),
                 std::string("4.050"));

        call("POST", "deleteorder", {{"order_id", placed.toStdString()}});
        QVERIFY(!listed({{"isDraft", "0"}}).contains(placed));
        // An exact match: the fixture has no deleted orders of its own, and the drafts below are
        // checked the same way.
        QCOMPARE(listed({{"isDeleted", "1"}}), QStringList{placed});

        const QString draft = QString::fromStdString(place(latteCart(), 1));
        QCOMPARE(listed({{"isDraft", "1"}}), QStringList{draft});
        QVERIFY(!listed({{"isDraft", "0"}}).contains(draft));
    }

    // A draft stays a cart: it reads back with its lines, takes more, and once paid it leaves the
    // drafts for the completed orders with everything it held.
    void aDraftStaysACartUntilItIsPaid() {
        const std::string draft = place(latteCart(), 1);
        Json cart = call("GET", QStringLiteral("loadcart?order_id=%1").arg(draft.c_str()));
        // Two lattes with the same add-ons are one line with quantity 2, so the cart has one item
        // here and two once the croissant is added.
        QCOMPARE(cart["cart_items"].size(), std::size_t(1));
        QCOMPARE(cart.value("subtotal", 0.0), 4.05);
        // With an order id the item joins that cart; without one, a new cart would be opened and
        // the draft left as it was.
        QCOMPARE(call("POST", "add-to-cart", {{"product_id", 105}, {"quantity", 1}, {"order_id", draft}})
                     .value("status", 0),
                 200);
        cart = call("GET", QStringLiteral("loadcart?order_id=%1").arg(draft.c_str()));
        QCOMPARE(cart["cart_items"].size(), std::size_t(2));
        const QString id = QString::fromStdString(draft);
        QCOMPARE(listed({{"isDraft", "1"}}), QStringList{id});
        // The drafts' code "4" in the payment names no order source.
        QCOMPARE(
            call("POST", "orderhistory-list?page=1", {{"page", 1}, {"isDraft", "1"}})["data"].at(0).value(
                "order_type", std::string("?")),
            std::string());
        QCOMPARE(call("POST", "getorderdetails", {{"order_id", draft}})["items"].size(), std::size_t(2));

        // The same call as before, now without the draft flag: it turns the draft into a sale
        // under the same id instead of making a second order.
        place(draft);
        QVERIFY(!listed({{"isDraft", "1"}}).contains(id));
        QCOMPARE(listed({{"isDraft", "0"}}).value(0), id);
        QCOMPARE(call("POST", "getorderdetails", {{"order_id", draft}})["items"].size(), std::size_t(2));
        // The first place() only saved the draft, so just one payment counts. The replies do not
        // show this, hence the look into the shop's own cart.
        QCOMPARE(m_shop->orders().carts().at(std::stoll(draft)).payments, 1);
    }

    // Category saves and deletes change the list of the store they were made in: a new one is listed
    // by its priority, an edit keeps its place in the list, a deleted one leaves it.
    void categorySavesChangeTheList() {
        // Reads the list anew on each call, so every comparison sees the shop's current state. The
        // tenant picks the store.
        const auto names = [this](const QByteArray &tenant = {}) {
            return titlesOf(call("GET", "categoryAjax", Json(), tenant), "categories", "name");
        };
        QCOMPARE(names(), (QStringList{"Hot Drinks", "Cold Drinks", "Pastries"}));
        // A save without an id makes a new category. Priority 2 puts it third, ahead of Pastries,
        // though it was saved last.
        QCOMPARE(form("category/save",
                      {{"name", "Sandwiches"}, {"name_ar", "شطائر"}, {"priority", "2"}, {"is_active", "1"}})
                     .value("status", 0),
                 200);
        QCOMPARE(names(), (QStringList{"Hot Drinks", "Cold Drinks", "Sandwiches", "Pastries"}));
        const Json added = call("GET", "categoryAjax")["categories"].at(2);
        QCOMPARE(added.value("is_active", std::string()), std::string("yes"));
        const QByteArray id = QByteArray::number(added.value("id", qint64(0)));
        // With an id the same address edits. Switching the category off changes its "is_active" to
        // "no" but leaves it on this list.
        form("category/save", {{"id", id}, {"name", "Sandwich Bar"}, {"priority", "2"}, {"is_active", "0"}});
        QCOMPARE(names(), (QStringList{"Hot Drinks", "Cold Drinks", "Sandwich Bar", "Pastries"}));
        QCOMPARE(call("GET", "categoryAjax")["categories"].at(2).value("is_active", std::string()),
                 std::string("no"));
        // Either address deletes; a second delete finds nothing.
        QCOMPARE(call("DELETE", "category/delete", {{"id", id.toLongLong()}}).value("status", 0), 200);
        QCOMPARE(names(), (QStringList{"Hot Drinks", "Cold Drinks", "Pastries"}));
        QCOMPARE(call("POST", "delete-category", {{"id", id.toLongLong()}}).value("status", 0), 404);
        // Id 3 is Pastries, one of the fixture's own categories, so deleting works for those as
        // well as for one just added.
        QCOMPARE(call("POST", "delete-category", {{"id", 3}}).value("status", 0), 200);
        QCOMPARE(names(), (QStringList{"Hot Drinks", "Cold Drinks"}));
        // The boutique's list is its own.
        QCOMPARE(names(DemoShop::boutiqueSlug), (QStringList{"Shirts", "Trousers", "Accessories"}));
    }

    // Deleting a product takes it off the lists; a stock step shows in them.
    void productDeletesAndStockChangeTheList() {
        QVERIFY(titlesOf(call("GET", "productAjax"), "products", "title").contains("Croissant"));
        QCOMPARE(call("DELETE", "product/delete", {{"id", 105}}).value("status", 0), 200);
        QVERIFY(!titlesOf(call("GET", "productAjax"), "products", "title").contains("Croissant"));
        // The step sets the stock to 7; it is read back as text from the first product on the
        // list, which is product 101.
        QCOMPARE(
            call("POST", "update-product-stock", {{"product_id", 101}, {"quantity", 7}}).value("status", 0),
            200);
        QCOMPARE(call("GET", "productAjax")["products"].at(0).value("quantity", std::string()),
                 std::string("7"));
    }

    // The account's second store runs garments: it signs in as a garments store, and its catalogue,
    // search and categories are its own, with variations that carry attributes, stock and barcodes.
    // A variation put in the cart reads back with its variation.
    void theBoutiqueSellsGarmentsInVariations() {
        // This address lies outside the mobile API that requestFor prefixes, so the request is
        // built by hand. It lists the account's stores before one is chosen.
        QNetworkRequest me{QUrl(m_office->url(QStringLiteral("/api/v1/me")))};
        me.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QCOMPARE(titlesOf(answerOf(m_manager.post(me, QByteArray("{}")))["data"], "tenants", "slug"),
                 (QStringList{"demo-cafe", DemoShop::boutiqueSlug}));
        const Json signedIn = call("POST", "login-by-master", {{"slug", DemoShop::boutiqueSlug}});
        QCOMPARE(signedIn.value("pos_plan_category", std::string()), std::string("garments"));
        QCOMPARE(signedIn.value("tenant_slug", std::string()), std::string(DemoShop::boutiqueSlug));
        // Signing in to the café last also shows that the header, not the latest sign-in, picks
        // the store: the calls below still reach the boutique.
        QCOMPARE(call("POST", "login-by-master", {{"slug", "demo-cafe"}})
                     .value("pos_plan_category", std::string()),
                 std::string("restaurant"));

        const Json page = call("GET", "fetch-products?page=1", Json(), DemoShop::boutiqueSlug);
        QCOMPARE(titlesOf(page, "products", "title"),
                 (QStringList{"Linen Shirt", "Oxford Shirt", "Chino Trousers", "Leather Belt"}));
        QVERIFY(!titlesOf(call("GET", "fetch-products?page=1"), "products", "title").contains("Linen Shirt"));
        // References into `page`, which stays alive to the end of the test; the variation's id,
        // SKU and barcode are all read through them.
        const Json &shirt = page["products"].at(0);
        const Json &variations = shirt["variations"]["variations"];
        QCOMPARE(variations.size(), std::size_t(12));
        QCOMPARE(shirt["variations"]["product_attributes"].size(), std::size_t(2));
        const Json &navyS = variations.at(4);
        // Variation 4 is Navy in size S with 2 in stock, and variation 3 is sold out. The indexes
        // depend on the order of the fixture.
        QCOMPARE(navyS["attributes"].at(0).value("attribute_value", std::string()), std::string("Navy"));
        QCOMPARE(navyS["attributes"].at(1).value("attribute_value", std::string()), std::string("S"));
        QCOMPARE(navyS.value("quantity", 0), 2);
        QCOMPARE(variations.at(3).value("stock_status", std::string()), std::string("out_of_stock"));
        const std::string barcode = navyS.value("barcode", std::string());
        // The barcode belongs to one variation, yet the search answers with the product that holds
        // it.
        QCOMPARE(titlesOf(call("GET", QStringLiteral("fetch-products?search=%1").arg(barcode.c_str()), Json(),
                               DemoShop::boutiqueSlug),
                          "products", "title"),
                 QStringList{"Linen Shirt"});

        // The cart is opened, and read below, under the boutique's header. Two pieces are all the
        // stock this variation has.
        const Json added = call("POST", "add-to-cart",
                                {{"product_id", 701},
                                 {"variation_id", navyS["variation_id"]},
                                 {"sku", navyS["sku"]},
                                 {"quantity", 2}},
                                DemoShop::boutiqueSlug);
        const Json cart =
            call("GET", QStringLiteral("loadcart?order_id=%1").arg(added.value("order_id", qint64(0))),
                 Json(), DemoShop::boutiqueSlug);
        const Json &row = cart["cart_items"].at(0);
        QCOMPARE(row["variation"].value("variation_id", qint64(0)), navyS.value("variation_id", qint64(0)));
        QCOMPARE(row["variation"]["attributes"].size(), std::size_t(2));
        // Two shirts at 8.000 each.
        QCOMPARE(cart.value("subtotal", 0.0), 16.0);
    }

    void searchFindsByEitherTitle_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("titles");
        // The row differs from the title in case and is only part of it, so the search must ignore
        // case and match within titles. The Arabic row is answered with the English title.
        QTest::newRow("english, any case") << "LATTE" << QStringList{"Iced Latte"};
        QTest::newRow("arabic") << "كرواسون" << QStringList{"Croissant"};
        QTest::newRow("nothing") << "pizza" << QStringList{};
    }

    void searchFindsByEitherTitle() {
        QFETCH(QString, search);
        QFETCH(QStringList, titles);
        QStringList found;
        // Percent-encoded because the Arabic row cannot stand in an address as it is.
        for (const Json &product : call("GET", QStringLiteral("fetch-products?search=") +
                                                   QString::fromUtf8(QUrl::toPercentEncoding(search)))
                                       .value("products", Json::array()))
            found << QString::fromStdString(product.value("title", std::string()));
        QCOMPARE(found, titles);
    }

    // The products' add-ons are listed; an edit shows in the list and on the products offering it, a
    // new one joins the list, a deleted one leaves it.
    void addonsAreListedAndEditable() {
        // The optional query is added to the address as it stands, so it brings its own question
        // mark.
        const auto names = [this](const QString &query = {}) {
            QStringList found;
            for (const Json &addon :
                 call("GET", QStringLiteral("addons") + query).value("data", Json::array()))
                found << QString::fromStdString(addon.value("addons_name", std::string()));
            return found;
        };
        QCOMPARE(names(), (QStringList{"Oat milk", "Extra shot", "Honey", "Cheese"}));
        QCOMPARE(names("?search=shot"), QStringList{"Extra shot"});
        // The id makes this an edit of "Oat milk": name and price change, from 0.250 to 0.300, and
        // its first place in the list stays.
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
        // 2 x 1.750 + 0.300 + 0.300: the new price counts in a cart made after the edit.
        QCOMPARE(cart.value("subtotal", 0.0), 4.1);
        // Without an id the save adds a new add-on; 13 below is Honey.
        call("POST", "addon_save", {{"addons_name", "Caramel"}, {"addons_amount", "0.200"}, {"status", 1}});
        QVERIFY(names().contains("Caramel"));
        call("POST", "addon_delete", {{"addons_id", 13}});
        QVERIFY(!names().contains("Honey"));
    }

    // A QR code finds its table; booking and releasing change it, and a booked table is not booked twice.
    void aQrCodeFindsItsTable() {
        // The fallback is the opposite of what is expected, so a reply without a table fails. The
        // last check below uses -1 for the same reason, since 0 is the answer it wants.
        QCOMPARE(call("GET", "check-table-by-qr/TBL1")["table"].value("is_free", false), true);
        // Table 2 starts at 2, its QR order still waiting. A booked table reads 1 and a released
        // one 0.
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
        // Index 1 is table 2, as the list counts from 0. Accepting moves its flag from 2 to 3 and
        // writes the cashier's name on the table.
        QCOMPARE(m_shop->tables().tables().at(1).flag, 3);
        QCOMPARE(m_shop->tables().tables().at(1).staffName, QStringLiteral("sara"));
        // With the table's number and id in the query, the reply is the table's bill, whose
        // "total" is text with three decimals; the till's read by order id gives numbers instead.
        const Json bill = call("GET", "loadcart?order_id=7101&table_number=2&table_id=2");
        QCOMPARE(bill.value("total", std::string()), std::string("3.750"));
        call("POST", "orderaction/7101", {{"order_id", 7101}, {"table_id", 2}});
        QCOMPARE(m_shop->tables().tables().at(1).flag, 0);
        QVERIFY(m_shop->tables().tables().at(1).orderId.isEmpty());
    }

    // A sale is listed as what it was: the source its payment names, else the code of its staff or
    // delivery details; the history's order-source filter finds it under that source alone.
    void aSaleIsListedAsWhatItWas_data() {
        // Holds the call to make and the code to send with it, parted by a space: "applydelivery
        // 8" posts to applydelivery with order_by 8.
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("paidThrough");
        QTest::addColumn<QString>("listedAs");
        QTest::addColumn<qint64>("source");
        QTest::newRow("take away, by its payment") << "applystaffdetails 7"
                                                   << "2"
                                                   << "Take Away" << qint64(2);
        QTest::newRow("dine in, by its payment") << "applystaffdetails 6"
                                                 << "1"
                                                 << "Dine In" << qint64(1);
        // Nothing is named at payment, so the code of the details decides. Those codes are not the
        // history's: 8 here is listed as source 3, and 7 below as source 2.
        QTest::newRow("delivery, by its details") << "applydelivery 8"
                                                  << ""
                                                  << "Delivery" << qint64(3);
        QTest::newRow("take away, by its details") << "applystaffdetails 7"
                                                   << ""
                                                   << "Take Away" << qint64(2);
    }

    void aSaleIsListedAsWhatItWas() {
        QFETCH(QString, details);
        QFETCH(QString, paidThrough);
        QFETCH(QString, listedAs);
        QFETCH(qint64, source);
        const std::string id = latteCart();
        const QStringList detailsCall = details.split(QLatin1Char(' '));
        // One body serves both calls, so the staff rows send delivery fields too, and those rows
        // must still not be listed as deliveries.
        call("POST", detailsCall.at(0),
             {{"order_id", id},
              {"order_by", detailsCall.at(1).toLongLong()},
              {"staff_name", "Omar"},
              {"delivery_address", "Block 4"},
              {"delivery_amount", "0.500"}});
        // Paid without place(), which would fix the source at "2"; here it comes from the row and
        // may be empty.
        call("POST", "paidamountbtn",
             {{"order_id", id},
              {"PaymentMethod", "Cash"},
              {"order_by", paidThrough.toStdString()},
              {"amount_tobe_pay_x", 4.05},
              {"paidamount", 5},
              {"isDraft", 0}});
        // This local hides the method of the same name, which is why the calls below go through
        // `this`.
        const Json listed = call("POST", "orderhistory-list?page=1", {{"page", 1}, {"isDraft", "0"}})["data"];
        QCOMPARE(listed.at(0).value("unique_id", std::string()), id);
        QCOMPARE(QString::fromStdString(listed.at(0).value("order_type", std::string())), listedAs);
        QCOMPARE(QString::fromStdString(
                     call("POST", "getorderdetails", {{"order_id", id}}).value("order_type", std::string())),
                 listedAs);
        QCOMPARE(this->listed({{"isDraft", "0"}, {"order_by", std::to_string(source)}}).value(0),
                 QString::fromStdString(id));
        // Picks a different source from the row's: 1 becomes 2, 2 becomes 3 and 3 becomes 4. The
        // order must not be found there.
        QVERIFY(!this->listed({{"isDraft", "0"}, {"order_by", std::to_string(source % 4 + 1)}})
                     .contains(QString::fromStdString(id)));
    }

    // Each pay mode is one line of the report however a sale spelled it ("Knet" in the fixture,
    // "k-net" from a kept sale), and the Sales Summary and the Order Sources come to one total, a
    // refund taken off both.
    void theReportCountsEachPayModeOnceAndItsTotalsAgree() {
        // Taken before the sale, so the checks below can compare growth instead of fixed fixture
        // figures. The K-Net line must be there already, or the spellings would have nothing to
        // merge with.
        const auto summary = groupOf(report(), "Sales Summary");
        const auto knet = summary.find(QStringLiteral("K-Net"));
        QVERIFY(knet != summary.end());
        const std::string id = latteCart();
        call("POST", "paidamountbtn",
             {{"order_id", id},
              {"PaymentMethod", "k-net"},
              {"order_by", "2"},
              {"amount_tobe_pay_x", 4.05},
              {"paidamount", 4.05},
              {"isDraft", 0}});
        const Json line = call("POST", "getorderdetails", {{"order_id", id}})["items"].at(0);
        // Refunds the latte line, and with it all 4.05 of the sale just made.
        call("POST", "refundorder", {{"id", std::to_string(line.value("id", qint64(0)))}});

        const Json after = report();
        const auto counted = groupOf(after, "Sales Summary");
        // Collected by hand because groupOf would merge a second K-Net line into the first and
        // hide the very fault looked for here.
        QStringList lines;
        for (const Json &group : after)
            if (group.value("trans_name", std::string()) == "Sales Summary")
                for (const Json &entry : group["data"])
                    lines << QString::fromStdString(entry.value("trans_name", std::string()));
        QCOMPARE(lines, (QStringList{"Cash", "K-Net", "Refunded", "Total"}));
        QCOMPARE(counted.at("K-Net").first, knet->second.first + 1);
        // The refund does not lower the pay mode's line: K-Net grows by the full 4.05, and the
        // refund stands on its own line as -4.050.
        QCOMPARE(counted.at("K-Net").second.toDouble(), knet->second.second.toDouble() + 4.05);
        QCOMPARE(counted.at("Refunded").second, QStringLiteral("-4.050"));
        const auto sources = groupOf(after, "Order Sources");
        // Compares quantity and amount together. The count is 9, the fixture's eight orders and
        // this sale, so a refund is not counted as an order.
        QCOMPARE(sources.at("Total"), counted.at("Total"));
        QCOMPARE(counted.at("Total").first, 9);
    }

    // The history's and the report's days are the orders' own: the fixture's orders and a sale of
    // the session are today's, none yesterday's.
    void theDayFiltersListTheDaysOrders_data() {
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<int>("orders");
        // The fixture has eight orders, dated today whenever the test runs, and the test places
        // the ninth.
        QTest::newRow("today") << 0 << 9;
        QTest::newRow("yesterday") << 1 << 0;
    }

    void theDayFiltersListTheDaysOrders() {
        QFETCH(int, daysBack);
        QFETCH(int, orders);
        place(latteCart());
        const QString asked = day(QDate::currentDate().addDays(-daysBack));
        // A single day is asked for as a range from that day to itself, so both ends of the range
        // must count as inside.
        QCOMPARE(listed({{"isDraft", "0"}, {"dates", (asked + " to " + asked).toStdString()}}).size(),
                 orders);
        const Json counted = report({{"filter_by", daysBack ? "yesterday" : "today"}});
        // at() throws for a missing name, so a day without sales must still have its Total line,
        // with quantity 0.
        QCOMPARE(groupOf(counted, "Sales Summary").at("Total").first, orders);
        // The same day once more as a range, which must count the same orders as the named filter
        // did.
        const Json ranged =
            report({{"filter_by", "range"}, {"dates", (asked + " to " + asked).toStdString()}});
        QCOMPARE(groupOf(ranged, "Sales Summary").at("Total").first, orders);
        // No day asked: every order.
        QCOMPARE(listed({{"isDraft", "0"}}).size(), 9);
    }

    // The history's spreadsheet, and the report's spreadsheet and PDF, are made of the session's
    // orders at the time they are asked for.
    void theExportsAndThePrintAreTheSessionsOrders() {
        const std::string id = place(latteCart());
        const QString orders = sheetOf(
            document(QStringLiteral("orderhistory-export?order_from=all"),
                     {{"order_from", "all"}, {"branch_id", ""}, {"isDraft", "0"}, {"isDeleted", "0"}}));
        QVERIFY2(orders.contains(QStringLiteral("<t>%1</t>").arg(id.c_str())), qPrintable(orders));
        // The source shows by its name, as in the history list: place() paid through "2".
        QVERIFY2(orders.contains(QStringLiteral("<t>Take Away</t>")), qPrintable(orders));
        QVERIFY2(orders.contains(QStringLiteral("<t>DS-1008</t>")), qPrintable(orders));
        const QString searched =
            sheetOf(document(QStringLiteral("orderhistory-export?order_from=all"),
                             {{"order_from", "all"}, {"search", id}, {"isDraft", "0"}, {"isDeleted", "0"}}));
        // Searching for the new order's id must leave out the fixture's DS-1008, which the first
        // export had. The file is therefore made from the filtered list, not from all orders.
        QVERIFY2(!searched.contains(QStringLiteral("DS-1008")), qPrintable(searched));

        // One body for the JSON report, the spreadsheet and the PDF, so all three must show the
        // same figures.
        const Json body = {{"filter_by", "today"}, {"order_from", "all"}, {"branch_id", ""}};
        const QString total = groupOf(call("POST", "reports", body), "Sales Summary").at("Total").second;
        QCOMPARE(total, QStringLiteral("94.050"));
        const QString sheet = sheetOf(document(QStringLiteral("exportreport"), body));
        QVERIFY2(sheet.contains(QStringLiteral("<t>Order Sources</t>")) &&
                     sheet.contains(QStringLiteral("<v>94.05</v>")),
                 qPrintable(sheet));
        const QString printed = pdfText(document(QStringLiteral("reports?reportspdf=1"), body));
        QVERIFY2(printed.contains(QStringLiteral("Sales Summary")), qPrintable(printed));
        // One row with the name, 9 orders and the amount, with any number of spaces between, since
        // the layout decides their width.
        QVERIFY2(QRegularExpression(QStringLiteral("Total +9 +94\\.050")).match(printed).hasMatch(),
                 qPrintable(printed));
    }

    // A product saved with its stock keeps it, and a sale takes what it sold off a tracked product's
    // stock, never off one whose stock is not counted.
    void aSavedProductKeepsItsStockAndASaleLowersIt_data() {
        QTest::addColumn<QByteArray>("tracked");
        QTest::addColumn<QString>("left");
        // Three are sold out of 12, leaving 9 where the stock is tracked and 12 where it is not.
        QTest::newRow("tracked") << QByteArray("yes") << "9";
        QTest::newRow("not counted") << QByteArray("no") << "12";
    }

    void aSavedProductKeepsItsStockAndASaleLowersIt() {
        QFETCH(QByteArray, tracked);
        QFETCH(QString, left);
        // Saved without an id, so it is a new product; its id is looked up by title further down.
        form("product/save", {{"title", "Rose Tea"},
                              {"price", "0.900"},
                              {"category_id", "1"},
                              {"product_qty_type", tracked},
                              {"quantity", "12"}});
        const auto stockOf = [this](const char *title) {
            const Json listed = call("GET", "productAjax");
            for (const Json &product : listed["products"])
                if (product.value("title", std::string()) == title)
                    return QString::fromStdString(product.value("quantity", std::string()));
            // A text no stock can have, so a missing product shows as such in the failed
            // comparison.
            return QStringLiteral("not listed");
        };
        QCOMPARE(stockOf("Rose Tea"), QStringLiteral("12"));
        qint64 roseTea = 0;
        const Json listed = call("GET", "productAjax");
        for (const Json &product : listed["products"])
            if (product.value("title", std::string()) == "Rose Tea")
                roseTea = product.value("id", qint64(0));
        const Json added = call("POST", "add-to-cart", {{"product_id", roseTea}, {"quantity", 3}});
        const std::string id = std::to_string(added.value("order_id", qint64(0)));
        call("POST", "add-to-cart", {{"product_id", 101}, {"quantity", 2}, {"order_id", id}});
        // Putting items in a cart takes nothing off the stock; only the payment below does.
        QCOMPARE(stockOf("Rose Tea"), QStringLiteral("12"));
        place(id);
        QCOMPARE(stockOf("Rose Tea"), left);
        // The order had two cappuccinos next to the tea, so each line lowers its own product, in
        // both rows.
        QCOMPARE(stockOf("Cappuccino"), QStringLiteral("48"));
    }

    // Orders are numbered past every order the demo lists, and, with a state file, past the last
    // run's, so that no two receipts carry one number.
    void ordersAreNumberedOnAfterARestart() {
        qint64 highest = 0;
        for (const auto &[id, order] : m_shop->history())
            highest = std::max(highest, id);
        // The tables' open bills count as well, since their orders are not yet in the history. A
        // table without an order gives 0 and changes nothing.
        for (const DemoTables::Table &table : m_shop->tables().tables())
            highest = std::max(highest, table.orderId.toLongLong());
        QVERIFY(std::stoll(latteCart()) > highest);

        QTemporaryDir state;
        // The "demo" folder does not exist yet, so the shop has to make it before it can write the
        // file.
        const QString file = state.filePath(QStringLiteral("demo/state.json"));
        // Stopping and starting by hand stands in for a restart of the program, first to begin
        // using the state file and then to read it again.
        cleanup();
        init(file);
        const qint64 first = std::stoll(place(latteCart()));
        QVERIFY(first > highest);
        cleanup();
        init(file);
        QVERIFY(std::stoll(latteCart()) > first);
        // Only the numbering outlives the restart; the order itself is gone from the history.
        QVERIFY(!listed({{"isDraft", "0"}}).contains(QString::number(first)));
    }

    // Every bill the dining room lists is a cart the shop keeps: the till reads it by its order, the
    // table's sheet by its table, and both see its lines; paid, the order is placed.
    void everyTableBillIsACartWithItsLines_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("total");
        // Each row gives the table, its order, the lines as quantity and name, and the total both
        // reads must agree on. The last row is three teas at 0.500.
        QTest::newRow("the QR order on table 2")
            << 2 << "7101" << QStringList{"2 Cappuccino", "1 Croissant"} << "3.750";
        QTest::newRow("the bill of table 3")
            << 3 << "7102" << QStringList{"1 Iced Latte", "2 Date Cake"} << "3.750";
        QTest::newRow("the billing table 5") << 5 << "7103" << QStringList{"3 Black Tea"} << "1.500";
    }

    void everyTableBillIsACartWithItsLines() {
        QFETCH(int, table);
        QFETCH(QString, order);
        QFETCH(QStringList, lines);
        QFETCH(QString, total);
        const Json cart = call("GET", QStringLiteral("loadcart?order_id=") + order);
        QCOMPARE(cart.value("status", 0), 200);
        QCOMPARE(cart["cart_items"].size(), std::size_t(lines.size()));
        QCOMPARE(QString::number(cart.value("total_payable", 0.0), 'f', 3), total);
        // "%2" stands twice and one arg() fills both, as table number and table id are equal in
        // these rows.
        const Json bill = call(
            "GET", QStringLiteral("loadcart?order_id=%1&table_number=%2&table_id=%2").arg(order).arg(table));
        QStringList shown;
        // The bill calls its fields "items", "qty" and "name", while the till's cart lists the
        // same lines under "cart_items".
        for (const Json &line : bill["items"])
            shown << QStringLiteral("%1 %2")
                         .arg(line.value("qty", 0))
                         .arg(line.value("name", std::string()).c_str());
        QCOMPARE(shown, lines);
        QCOMPARE(QString::fromStdString(bill.value("total", std::string())), total);
        // Paying by the order's id alone is enough. The flag is read from the shop's own cart,
        // where at() would throw if the bill were not kept as one.
        place(order.toStdString());
        QVERIFY(m_shop->orders().carts().at(order.toLongLong()).placed);
    }

    // The table's item search finds the catalogue, with each item's add-ons; an item added goes onto the
    // table's bill, and a free table gets a bill of its own.
    void aTablesItemSearchFindsTheCatalogueAndAddsToItsBill() {
        const Json hits = call("GET", "search-items?search=latte&query=latte");
        QCOMPARE(titlesOf(hits, "items", "name"), QStringList{"Iced Latte"});
        QCOMPARE(hits["items"].at(0).value("has_subproducts", false), true);
        const Json options = call("GET", "productdetailsmenu/103");
        QCOMPARE(titlesOf(options, "subproducts", "name").size(), 2);
        // The first add-on's id is read from the reply and used twice below: in the list of chosen
        // add-ons and in the name of the field with its quantity, "subqty_" and the id.
        const qint64 extra = options["subproducts"].at(0).value("id", qint64(0));

        const Json onBill = call("POST", "add_with_subproducts",
                                 {{"order_id", "7103"},
                                  {"recipe_id", 103},
                                  {"qty", 1},
                                  {"sub_product", Json::array({extra})},
                                  {"table_id", 5},
                                  {"subqty_" + std::to_string(extra), 1}});
        QCOMPARE(onBill.value("order_id", std::string()), std::string("7103"));
        const Json bill = call("GET", "loadcart?order_id=7103&table_number=5&table_id=5");
        QCOMPARE(bill["items"].size(), std::size_t(2));
        // Index 1 is the latte, added after the bill's tea line. The same add-on must show in the
        // table's view and, on the next line, in the till's.
        QCOMPARE(bill["items"].at(1)["subproducts"].size(), std::size_t(1));
        QCOMPARE(call("GET", "loadcart?order_id=7103")["cart_items"].at(1)["addons"].size(), std::size_t(1));

        // Table 1 has no bill yet. The order id in the reply is the one to go on with, whatever
        // was sent; the table then carries it and its flag turns to 3.
        const Json opened = call("POST", "add_with_subproducts",
                                 {{"order_id", "1"},
                                  {"recipe_id", 104},
                                  {"qty", 2},
                                  {"sub_product", Json::array()},
                                  {"table_id", 1}});
        const QString order = QString::fromStdString(opened.value("order_id", std::string()));
        QVERIFY(!order.isEmpty());
        QCOMPARE(m_shop->tables().tables().at(0).orderId, order);
        QCOMPARE(m_shop->tables().tables().at(0).flag, 3);
        // Two at 1.250. The new bill can be read by the till like any other cart.
        QCOMPARE(call("GET", QStringLiteral("loadcart?order_id=") + order).value("total_payable", 0.0), 2.5);
        QCOMPARE(call("POST", QStringLiteral("orderaction/") + order, {{"order_id", order.toLongLong()}})
                     .value("status", 0),
                 200);
        QCOMPARE(m_shop->tables().tables().at(0).flag, 0);
    }

    // A bill the shop no longer has is refused by both reads, as a back office that lost the order.
    void aLostBillIsRefusedByBothReads() {
        // Removes the order inside the shop without any request, leaving the client with an id
        // that leads nowhere.
        m_shop->orders().forgetOrder(7103);
        QCOMPARE(call("GET", "loadcart?order_id=7103").value("status", 0), 422);
        QCOMPARE(call("GET", "loadcart?order_id=7103&table_number=5&table_id=5").value("status", 0), 422);
    }
};

// Makes the main function that runs the slots above. As the class is declared in a source file,
// moc's output has to be included after it, or its meta-object code would be missing at link time.
QTEST_MAIN(TestDemoShop)
#include "test_demo_shop.moc"
