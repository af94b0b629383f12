/*
 * Turns the present cart into one stored row that can be replayed later as an order. Cart lines
 * become a JSON array and checkout details a JSON object, both kept as text beside the payment
 * method, discount and branch. The cart and the current order id are cleared only after the row
 * has been written, so a failed write leaves the sale on screen.
 */
#include "features/order/controller/order_controller.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/controller/order_notice_colors.h"
#include "features/order/order_log.h"
#include "kit/task.h"

#include <exception>

namespace colors = order_notice_colors;
using Json = OrderRepository::Json;

namespace {

// Keeps a list that was never set (null) apart from one that is set but empty (empty text). Order
// is preserved, so ids 4 and 9 with quantities 1 and 2 become "4,9" and "1,2" and still pair up by
// position.
Json joinedOrNull(const std::optional<QStringList> &entries) {
    if (!entries)
        return nullptr;
    return json_fields::toStd(entries->join(QLatin1Char(',')));
}

// Price and title are stored as they stand in the cart, so the snapshot keeps them even if the
// catalogue changes before the replay.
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
        // An id of zero or less counts as no variation, and both keys are then left out rather
        // than stored as null.
        stored["variation_id"] = *line.variationId;
        stored["variation_sku"] = json_fields::orNull(line.variationSku);
    }
    return stored;
}

} // namespace

// When mayBePaidAs is given, it becomes the row's order_id with may_be_paid set, and the user sees
// the "unanswered" message whatever the action type. Both arguments are taken by value so that
// they last through the awaits.
QCoro::Task<void> OrderController::_saveOrderOffline(QString actionType, std::optional<QString> mayBePaidAs) {
    const kit::Liveness alive(this);
    try {
        QString orderBy;
        for (const OrderSourceModel &source : orderSources()) {
            // The name must match exactly, including case, unlike the lower-cased tests further
            // down. With no match orderBy stays empty.
            if (source.name == m_orderType) {
                orderBy = QString::number(source.id);
                break;
            }
        }
        Json lines = Json::array();
        for (const ProductModel &line : m_cartItems->items())
            lines.push_back(snapshotLineOf(line));

        // The checkout details go with the order, in the shapes the replay sends them.
        Json details = Json::object();
        const QString type = m_orderType.toLower();
        // The first matching branch wins: an order whose type contains "delivery" is stored as a
        // delivery even if isTableOrder() is true. A type that fits no branch adds no type or
        // order_by to the details.
        if (type.contains(QLatin1String("delivery"))) {
            details["type"] = "delivery";
            details["order_by"] = 8;
            details["delivery_address"] = json_fields::toStd(deliveryAddress());
            // An empty amount is stored as "0.00", so the key always holds a figure for a delivery
            // without a charge.
            details["delivery_amount"] =
                json_fields::toStd(deliveryAmount().isEmpty() ? QStringLiteral("0.00") : deliveryAmount());
        } else if (type.contains(QLatin1String("take away")) || type.contains(QLatin1String("takeaway"))) {
            // Without a staff name nothing is recorded for a takeaway, which can leave the details
            // empty.
            if (!takeAwayStaffName().isEmpty()) {
                details["type"] = "staff";
                details["order_by"] = 7;
                details["staff_name"] = json_fields::toStd(takeAwayStaffName());
            }
        } else if (type.contains(QLatin1String("dine")) || isTableOrder()) {
            // Either a waiter or a table is enough. The staff name is then written even when
            // empty, but the table number only when there is one.
            if (!staffName().isEmpty() || !tableNumber().isEmpty()) {
                details["type"] = "staff";
                details["order_by"] = 6;
                details["staff_name"] = json_fields::toStd(staffName());
                if (!tableNumber().isEmpty())
                    details["table_number"] = json_fields::toStd(tableNumber());
            }
        }
        if (!splitPayments().isEmpty()) {
            Json split = Json::array();
            for (const auto &entry : splitPayments())
                split.push_back({{"method", json_fields::toStd(entry.first)}, {"amount", entry.second}});
            details["split_payments"] = std::move(split);
            // The split was applied online to this cart; the replay builds the order afresh and
            // deletes it.
            if (!m_currentOrderId.isEmpty())
                details["online_order_id"] = json_fields::toStd(m_currentOrderId);
        }

        const QString branchId = co_await SharedPref::getActiveBranchId();
        if (!alive)
            co_return;
        SqlRow row;
        row["action_type"] = json_fields::toStd(actionType);
        row["cart_snapshot"] = lines.dump();
        row["payment_method"] = json_fields::toStd(selectedPaymentMethod().toLower());
        row["order_by"] = json_fields::toStd(orderBy);
        row["discount_type"] = json_fields::toStd(discountType());
        row["discount_value"] = discountValue();
        // Empty details are stored as null, not as the text "{}", so a row without details can be
        // told apart from one that has them.
        row["order_source_payload"] = details.empty() ? Json(nullptr) : Json(details.dump());
        row["branch_id"] = json_fields::toStd(branchId);
        if (mayBePaidAs) {
            row["order_id"] = json_fields::toStd(*mayBePaidAs);
            row["may_be_paid"] = 1;
        }
        // Everything that discards the sale comes after this await; if it throws, the catch below
        // runs with the cart still filled.
        co_await m_orderRepository->saveOfflineOrder(std::move(row), m_currentOrderId);
        if (!alive)
            co_return;
        clearCart();
        // Empties the kept order id as well, so that the next start does not pick up the id of an
        // order that has already been stored.
        co_await _persistCurrentOrderId(QString());
        if (!alive)
            co_return;
        const QString message = mayBePaidAs ? QStringLiteral("order_kept_unanswered")
                                : actionType == QLatin1String("draft") ? QStringLiteral("draft_saved_sync")
                                                                       : QStringLiteral("order_queued_sync");
        showNotice(QStringLiteral("saved_offline"), message, colors::offline, colors::offlineMs);
        returnAfterOrder();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error saving order offline: " + errorText(error);
        if (alive)
            showNotice(QStringLiteral("error"),
                       QStringLiteral("The order could not be saved on this device. The cart is kept; "
                                      "try again."),
                       colors::error);
    }
}
