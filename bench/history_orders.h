#pragma once

#include "core/json_fields/json_fields.h"

#include <benchmark/benchmark.h>

#include <string>

// What the orders of an "orderhistory-list" page carry beyond what every order has.
struct HistoryOrderShape {
    // The fields only the records read: refund status, cashier, formatted date, address, archive flag.
    bool recordFields = false;
    // Every fourth order placed from a table's QR code rather than at the till.
    bool someFromTables = false;
};

// An order of an "orderhistory-list" page as the back office sends it; every third is paid in two parts.
inline json_fields::Json historyOrder(int id, const HistoryOrderShape &shape) {
    using json_fields::Json;
    Json payments = Json::array();
    if (id % 3 == 0) {
        payments.push_back(Json{{"method", "Cash"}, {"amount", "2.000"}});
        payments.push_back(Json{{"method", "Knet"}, {"amount", 1.25}});
    }
    Json order{{"id", id},
               {"unique_id", "ORD-" + std::to_string(id)},
               {"order_total", "3.250"},
               {"discount", id % 5 == 0 ? 0.5 : 0},
               {"total", "3.250"},
               {"order_status", "completed"},
               {"payment_gateway", "Card"},
               {"payment_type", id % 3 == 0 ? "split" : "Cash"},
               {"payment_status", "paid"},
               {"is_void", "no"}};
    if (shape.recordFields)
        order["refund_status"] = "";
    order["refunded_total"] = 0;
    order["isDraft"] = 0;
    if (shape.recordFields)
        order["username"] = "cashier";
    order["name"] = "Customer";
    order["created_at"] = "2026-03-01T10:15:00.000000Z";
    if (shape.recordFields)
        order["created_at_formatted"] = "01 Mar 2026, 10:15 AM";
    order["order_from"] = shape.someFromTables && id % 4 == 0 ? "table_qr" : "pos";
    order["order_type"] = "Dine In";
    order["staff_name"] = "Omar";
    order["table_no"] = "T" + std::to_string(id % 12);
    if (shape.recordFields)
        order["delivery_address"] = nullptr;
    order["delivery_amount"] = "0.000";
    if (shape.recordFields)
        order["is_archived"] = 0;
    order["splitpayments"] = payments;
    return order;
}

// The text of a page holding orders 1 to `count`.
inline std::string historyReplyText(int count, const HistoryOrderShape &shape,
                                    const json_fields::Json &pagination) {
    using json_fields::Json;
    Json orders = Json::array();
    for (int id = 1; id <= count; ++id)
        orders.push_back(historyOrder(id, shape));
    return Json{{"status", 200}, {"pagination", pagination}, {"data", orders}}.dump();
}

// The floor of reading a page: ordered_json's parse of its text, nothing built from it.
inline void measureBareParse(benchmark::State &state, const std::string &text, int orders) {
    for (auto _ : state)
        benchmark::DoNotOptimize(json_fields::Json::parse(text));
    state.SetItemsProcessed(state.iterations() * orders);
}
