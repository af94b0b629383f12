/*
 * Turns the open cart into a row of the offline order table and empties the cart once that row is
 * stored. keep() gathers the checkout choices and the lines, lets OfflineOrderRules build the row,
 * saves it through the repository and then has the host clear up and leave checkout. It is a
 * coroutine, so after each wait it checks that the object still exists before touching a member.
 */
#include "features/order/controller/offline_order_capture.h"

#include "core/platform/error_text.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/controller/offline_order_capture_host.h"
#include "features/order/controller/order_checkout.h"
#include "features/order/controller/order_notice_colors.h"
#include "features/order/controller/product_list_model.h"
#include "features/order/models/offline_order_rules.h"
#include "features/order/order_log.h"
#include "features/order/repository/order_repository.h"
#include "kit/task.h"

#include <exception>

namespace colors = order_notice_colors;

OfflineOrderCapture::OfflineOrderCapture(OfflineOrderCaptureHost &host, OrderRepository &repository,
                                         const OrderCheckout &checkout, const ProductListModel &lines)
    : m_host(host)
    , m_repository(repository)
    , m_checkout(checkout)
    , m_lines(lines) {}

OfflineOrderRules::Checkout OfflineOrderCapture::checkoutAtPress() const {
    return {.orderType = m_host.orderType(),
            .isTableOrder = m_checkout.isTableOrder(),
            .deliveryAddress = m_checkout.deliveryAddress(),
            .deliveryAmount = m_checkout.deliveryAmount(),
            .takeAwayStaffName = m_checkout.takeAwayStaffName(),
            .staffName = m_checkout.staffName(),
            .tableNumber = m_checkout.tableNumber(),
            .splitPayments = m_checkout.splitPayments(),
            .openOrderId = m_host.currentOrderId(),
            .paymentMethod = m_checkout.selectedPaymentMethod(),
            .discountType = m_checkout.discountType(),
            .discountValue = m_checkout.discountValue(),
            .sources = m_checkout.orderSources()};
}

QCoro::Task<void> OfflineOrderCapture::keep(QString actionType, std::optional<QString> mayBePaidAs) {
    const kit::Liveness alive(this);
    try {
        // Read at the press: the cart may change while the branch is read.
        const OfflineOrderRules::Checkout checkout = checkoutAtPress();
        // A copy of the lines, so edits made during the waits below do not reach the sale being
        // saved.
        const QList<ProductModel> lines = m_lines.items();
        const QString branchId = co_await SharedPref::getActiveBranchId();
        if (!alive)
            co_return;
        SqlRow row = OfflineOrderRules::rowOf(checkout, lines, actionType, branchId, mayBePaidAs);
        co_await m_repository.saveOfflineOrder(std::move(row), m_host.currentOrderId());
        if (!alive)
            co_return;
        // Comes after the save on purpose: a save that throws skips to the catch with the cart
        // still filled.
        m_host.clearCart();
        // The host reads an empty id as having no server cart, so the next sale does not carry on
        // with this order.
        co_await m_host._persistCurrentOrderId(QString());
        if (!alive)
            co_return;
        m_host.showNotice(QStringLiteral("saved_offline"),
                          OfflineOrderRules::keptMessageOf(actionType, mayBePaidAs.has_value()),
                          colors::offline, colors::offlineMs);
        m_host.returnAfterOrder();
    } catch (const std::exception &error) {
        // The failure is logged even when the object is gone, but the notice goes through a member
        // and needs it alive.
        qCWarning(lcOrder).noquote() << "Error saving order offline: " + errorText(error);
        if (alive)
            m_host.showNotice(QStringLiteral("error"),
                              QStringLiteral("The order could not be saved on this device. The cart is kept; "
                                             "try again."),
                              colors::error, colors::shortMs);
    }
}
