/*
 * Answers whether the device counts as online, shows short notices, and passes cart-line
 * comparison, add-on resolution and local adds on to isSameCartVariant and CartEdits. Those
 * forwarding methods hold no rules of their own, so a change in cart behaviour belongs in what
 * they call.
 */
#include "features/order/controller/order_controller.h"
#include "features/order/models/cart_line_variant.h"

#include "core/services/connectivity_service.h"
#include "features/order/order_log.h"
#include "kit/notices.h"

namespace {

constexpr int noticeDurationMs = 2000;

} // namespace

// With no connectivity service the answer is true, so callers attempt their request instead of
// taking the offline path.
bool OrderController::_isNetworkAvailable() const {
    const ConnectivityService *service = ConnectivityService::to();
    return !service || service->isOnline();
}

void OrderController::_showSafeSnackbar(const QString &title, const QString &message,
                                        const QColor &background) {
    auto &notices = kit::Notices::instance();
    // Without an overlay there is nowhere to draw the notice, so its text goes to the log and it
    // is not shown later.
    if (!notices.hasOverlay()) {
        qCInfo(lcOrder).noquote() << "Snackbar [" + title + "]: " + message;
        return;
    }
    notices.show(
        kit::Notice{title, message, background, Qt::white, kit::Notice::Position::Bottom, noticeDurationMs});
}

bool OrderController::_isSameVariant(const QStringList &addonIds, const QStringList &addonQtys,
                                     const ProductModel &line, qint64 productId, const QString &note) const {
    return isSameCartVariant(line, productId, addonIds, addonQtys, note);
}

QList<AddonModel> OrderController::_buildResolvedAddons(const ProductModel &catalogProduct,
                                                        const QStringList &addonIds,
                                                        const QStringList &addonQtys) {
    return CartEdits::resolvedAddons(catalogProduct, addonIds, addonQtys);
}

void OrderController::_addToCartLocally(const ProductModel &product, const QString &addonIds,
                                        const QString &addonQtys, qint64 quantity,
                                        const QString &specialRequest) {
    m_cartEdits->addLocally(product, addonIds, addonQtys, quantity, specialRequest);
}
