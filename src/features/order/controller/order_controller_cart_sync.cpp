/*
 * Gives the cart sync its view of the controller: the order id, the cart lines and a way to report
 * a refusal. The id is looked up in memory first and written to memory before storage. Once a line
 * has a server row id, it replaces the temporary one in m_cartItems.
 */
#include "features/order/controller/order_controller.h"

#include "core/platform/error_text.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/order_log.h"
#include "kit/translator.h"

#include <exception>

namespace {

const QColor rejectionRed(0xD3, 0x2F, 0x2F);

} // namespace

QCoro::Task<QString> OrderController::syncOrderId() {
    if (!m_currentOrderId.isEmpty())
        co_return QString(m_currentOrderId);
    co_return co_await _readCurrentOrderId();
}

QCoro::Task<void> OrderController::adoptOrderId(QString orderId) {
    co_await _persistCurrentOrderId(std::move(orderId));
}

QCoro::Task<void> OrderController::reloadServerCart(bool force) {
    co_await fetchAndSyncCart(force, false);
}

const QList<ProductModel> &OrderController::cartLines() const {
    return m_cartItems->items();
}

// Swaps the id on the first line that carries tempId; without a match nothing changes. The loop
// stops there because replaceAt has just altered the list it walks.
void OrderController::lineBound(qint64 tempId, qint64 serverRowId) {
    const QList<ProductModel> &lines = m_cartItems->items();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).cartItemId == tempId) {
            m_cartItems->replaceAt(i, lines.at(i).copyWith({.cartItemId = serverRowId}));
            _restoreCartQuantities();
            break;
        }
    }
}

void OrderController::showSyncRefusal(const QString &message) {
    auto &translator = kit::Translator::instance();
    _showSafeSnackbar(translator.text(QStringLiteral("error")),
                      message.isEmpty() ? translator.text(QStringLiteral("failed_to_update_cart")) : message,
                      rejectionRed);
}

QCoro::Task<void> OrderController::_persistCurrentOrderId(QString orderId) {
    // Memory is updated before the first suspension, so a storage failure is only logged and the
    // id stays usable in this session.
    setCurrentOrderId(orderId);
    try {
        co_await SharedPref::setCurrentOrderId(orderId);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Could not store current_order_id: " + errorText(error);
    }
}
