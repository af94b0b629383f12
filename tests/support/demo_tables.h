#pragma once

#include "support/fake_back_office.h"

#include <QString>

#include <vector>

// The demo shop's dining room: tables whose state follows what is done with their orders. One table
// has a customer's QR order waiting for acceptance, one is booked, one has its bill open and one is
// billing; accepting, completing, cancelling, booking and releasing change them, and a QR code (the
// table's token, "TBL" and its number) finds its table.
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
        // The order's lines: name, quantity, price.
        Json items = Json::array();
    };

    // `staff` is the "staff" list of the store's staff and tables; the tables' branch is `branchId`.
    DemoTables(FakeBackOffice &office, Json staff, qint64 branchId);
    DemoTables(const DemoTables &) = delete;
    DemoTables &operator=(const DemoTables &) = delete;

    const std::vector<Table> &tables() const { return m_tables; }
    // The answer to a "loadcart" naming a table ("table_id"), none for any other.
    std::optional<Json> tableCart(const Request &request) const;

private:
    void serve();
    Json tableJson(const Table &table) const;
    Json list() const;
    Table *byOrderOrId(const QString &key);
    Table *byToken(const QString &token);

    FakeBackOffice &m_office;
    Json m_staff;
    qint64 m_branchId;
    std::vector<Table> m_tables;
};
