/*
 * Turns one sale held at checkout into a flat JSON row that can be stored and replayed later. The
 * cart lines and the order details are first built as JSON and then put into the row as dumped
 * text, so a reader has to parse those two columns a second time. Results depend on the arguments
 * alone, and no state is kept between calls. The notice for the cashier is chosen separately, from
 * the action type and from whether a payment may already have gone through.
 */
#include "features/order/models/offline_order_rules.h"

using Json = json_fields::Json;

namespace {

// A missing list becomes JSON null and a present one becomes a single text, so the entries 4 and 9
// are stored as "4,9".
Json joinedOrNull(const std::optional<QStringList> &entries) {
    if (!entries)
        return nullptr;
    return json_fields::toStd(entries->join(QLatin1Char(',')));
}

Json snapshotLineOf(const ProductModel &line) {
    Json stored;
    stored["product_id"] = line.id;
    stored["quantity"] = line.cartQuantity;
    stored["price"] = line.price;
    stored["title"] = json_fields::toStd(line.title);
    stored["addon_ids"] = joinedOrNull(line.selectedAddonIds);
    stored["addon_qtys"] = joinedOrNull(line.selectedAddonQtys);
    stored["special_request"] = json_fields::orNull(line.specialRequest);
    // The replay rebuilds the line on the same variation.
    if (line.variationId && *line.variationId > 0) {
        // Both variation keys are written together, so a line without a positive variation id has
        // neither key instead of two nulls.
        stored["variation_id"] = *line.variationId;
        stored["variation_sku"] = json_fields::orNull(line.variationSku);
    }
    return stored;
}

Json linesOf(const QList<ProductModel> &lines) {
    Json stored = Json::array();
    for (const ProductModel &line : lines)
        stored.push_back(snapshotLineOf(line));
    return stored;
}

// An empty object when no details go with the order.
Json detailsOf(const OfflineOrderRules::Checkout &checkout) {
    Json details = Json::object();
    // Lower-cased once so the tests below ignore case. Their order decides mixed texts: a type
    // that contains both "delivery" and "dine" is a delivery, and isTableOrder counts only when
    // the text names neither delivery nor take-away.
    const QString type = checkout.orderType.toLower();
    if (type.contains(QLatin1String("delivery"))) {
        details["type"] = "delivery";
        details["order_by"] = 8;
        details["delivery_address"] = json_fields::toStd(checkout.deliveryAddress);
        details["delivery_amount"] = json_fields::toStd(
            checkout.deliveryAmount.isEmpty() ? QStringLiteral("0.00") : checkout.deliveryAmount);
    } else if (type.contains(QLatin1String("take away")) || type.contains(QLatin1String("takeaway"))) {
        // Without a staff name a take-away adds nothing, which can leave the object empty and make
        // rowOf store null.
        if (!checkout.takeAwayStaffName.isEmpty()) {
            details["type"] = "staff";
            details["order_by"] = 7;
            details["staff_name"] = json_fields::toStd(checkout.takeAwayStaffName);
        }
    } else if (type.contains(QLatin1String("dine")) || checkout.isTableOrder) {
        // Either value is enough. With a table number alone, staff_name is still written, as an
        // empty text.
        if (!checkout.staffName.isEmpty() || !checkout.tableNumber.isEmpty()) {
            details["type"] = "staff";
            details["order_by"] = 6;
            details["staff_name"] = json_fields::toStd(checkout.staffName);
            if (!checkout.tableNumber.isEmpty())
                details["table_number"] = json_fields::toStd(checkout.tableNumber);
        }
    }
    // Added beside whatever the branches above wrote, so a split by itself makes the object
    // non-empty even though it then has no "type".
    if (!checkout.splitPayments.isEmpty()) {
        Json split = Json::array();
        for (const auto &entry : checkout.splitPayments)
            split.push_back({{"method", json_fields::toStd(entry.first)}, {"amount", entry.second}});
        details["split_payments"] = std::move(split);
        // The split was applied online to this cart; the replay builds the order afresh and deletes it.
        if (!checkout.openOrderId.isEmpty())
            details["online_order_id"] = json_fields::toStd(checkout.openOrderId);
    }
    return details;
}

// The id of the source named `orderType`; "" when none is.
QString orderByOf(const QString &orderType, const QList<OrderSourceModel> &sources) {
    // Compares the name exactly as typed, case included, unlike detailsOf. With duplicate names
    // the first source wins.
    for (const OrderSourceModel &source : sources)
        if (source.name == orderType)
            return QString::number(source.id);
    return {};
}

} // namespace

Json OfflineOrderRules::rowOf(const Checkout &checkout, const QList<ProductModel> &lines,
                              const QString &actionType, const QString &branchId,
                              const std::optional<QString> &mayBePaidAs) {
    const Json details = detailsOf(checkout);
    Json row;
    row["action_type"] = json_fields::toStd(actionType);
    row["cart_snapshot"] = linesOf(lines).dump();
    row["payment_method"] = json_fields::toStd(checkout.paymentMethod.toLower());
    row["order_by"] = json_fields::toStd(orderByOf(checkout.orderType, checkout.sources));
    row["discount_type"] = json_fields::toStd(checkout.discountType);
    row["discount_value"] = checkout.discountValue;
    row["order_source_payload"] = details.empty() ? Json(nullptr) : Json(details.dump());
    row["branch_id"] = json_fields::toStd(branchId);
    // The id and the flag go in together, so a row without may_be_paid has no order_id key either.
    if (mayBePaidAs) {
        row["order_id"] = json_fields::toStd(*mayBePaidAs);
        row["may_be_paid"] = 1;
    }
    return row;
}

QString OfflineOrderRules::keptMessageOf(const QString &actionType, bool mayBePaid) {
    // Tested before the action type, so a draft whose payment got no answer is also reported as
    // unanswered.
    if (mayBePaid)
        return QStringLiteral("order_kept_unanswered");
    return actionType == QLatin1String("draft") ? QStringLiteral("draft_saved_sync")
                                                : QStringLiteral("order_queued_sync");
}
