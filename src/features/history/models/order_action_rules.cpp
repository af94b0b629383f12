/*
 * Reads a decoded reply to a delete or a refund, and matches an order id against a listed row.
 */
#include "features/history/models/order_action_rules.h"

using json_fields::Json;

bool OrderActionRules::succeeded(const std::optional<Json> &reply) {
    if (!reply || !reply->is_object())
        return false;
    // Compared as a double, so 200 and 200.0 both pass; a text must be exactly "200".
    const auto status = reply->find("status");
    if (status == reply->end())
        return false;
    return (status->is_number() && status->get<double>() == 200) ||
           (status->is_string() && status->get_ref<const std::string &>() == "200");
}

std::optional<QString> OrderActionRules::message(const Json &reply) {
    const auto message = reply.find("message");
    if (message == reply.end() || message->is_null())
        return std::nullopt;
    return json_fields::textForm(*message);
}

// A row with id 42 answers to "42" as well as to its uniqueId.
bool OrderActionRules::names(const OrderHistoryItem &row, const QString &orderId) {
    return row.uniqueId == orderId || QString::number(row.id) == orderId;
}
