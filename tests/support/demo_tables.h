#pragma once

#include "support/fake_back_office.h"
#include "support/fake_order_back_office.h"

#include <QString>

#include <optional>
#include <vector>

// The demo shop's dining room: tables whose state follows what is done with their orders. One table
// has a customer's QR order waiting for acceptance, one is booked, one has its bill open and one is
// billing; accepting, completing, cancelling, booking and releasing change them, and a QR code (the
// table's token, "TBL" and its number) finds its table. Every bill is a cart the shop keeps, so the
// till opens it, pays it and sees what was added to it from the table's item search.
class DemoTables {
public:
    using Json = FakeBackOffice::Json;
    using Request = FakeBackOffice::Request;

    struct Table {
        qint64 id = 0;
        QString number;
        qint64 flag = 0;
        QString orderId;
        QString staffName;
        int capacity = 4;
    };

    // `staff` is the "staff" list of the store's staff and tables; the tables' branch is `branchId`. The
    // bills are carts of `orders`, and the item search finds the products of `menu`, which outlives this.
    DemoTables(FakeBackOffice &office, FakeOrderBackOffice &orders, const Json &menu, Json staff,
               qint64 branchId);
    DemoTables(const DemoTables &) = delete;
    DemoTables &operator=(const DemoTables &) = delete;

    const std::vector<Table> &tables() const { return m_tables; }
    // The answer to a "loadcart" naming a table ("table_id"), none for any other: the table's bill
    // with its lines, or 422 when the shop no longer has the table's order.
    std::optional<Json> tableCart(const Request &request) const;

private:
    void serve();
    void serveItems();
    Json tableJson(const Table &table) const;
    Json list() const;
    Table *byOrderOrId(const QString &key);
    Table *byToken(const QString &token);
    // The request's last path step: the order, table or token it names.
    static QString keyOf(const Request &request);
    // A line of the bill as the table's order lists it: name, quantity, prices and sub-products.
    Json billLine(const FakeOrderBackOffice::Line &line) const;
    Json searchMenu(const QString &text) const;
    Json addItem(const Json &body);

    FakeBackOffice &m_office;
    FakeOrderBackOffice &m_orders;
    const Json &m_menu;
    Json m_staff;
    qint64 m_branchId;
    std::vector<Table> m_tables;
};
