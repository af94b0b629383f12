#include "features/order/controller/order_controller.h"

#include "core/json_fields/json_fields.h"

#include <QHash>

namespace {

// What a catalogue card takes from the cart: the summed quantity of its product's lines, and the
// product's last line.
struct CardCart {
    qint64 quantity = 0;
    int lastLine = -1;
};

bool sameCardFields(const ProductModel &card, const ProductModel &updated) {
    return card.cartQuantity == updated.cartQuantity && card.cartItemId == updated.cartItemId &&
           card.specialRequest == updated.specialRequest &&
           card.selectedAddonIds == updated.selectedAddonIds &&
           card.selectedAddonQtys == updated.selectedAddonQtys;
}

double addonAmountOf(const ProductModel &line) {
    if (!line.selectedAddonIds || line.selectedAddonIds->isEmpty() || line.addons.isEmpty())
        return 0;
    QHash<QString, const AddonModel *> byId;
    for (const AddonModel &addon : line.addons)
        byId.insert(QString::number(addon.id), &addon);
    const QStringList &ids = *line.selectedAddonIds;
    const QStringList quantities = line.selectedAddonQtys.value_or(QStringList());
    double amount = 0;
    for (int i = 0; i < ids.size(); ++i) {
        const AddonModel *addon = byId.value(ids.at(i));
        if (!addon)
            continue;
        const QString quantityText = i < quantities.size() ? quantities.at(i) : QStringLiteral("1");
        amount += addon->price * double(json_fields::parseWhole(quantityText).value_or(1));
    }
    return amount;
}

} // namespace

void OrderController::_commitLocalCartChange(bool clearCheckoutFees) {
    m_cartSync->noteLocalChange();
    if (clearCheckoutFees)
        _clearCheckoutFeesLocallyForEdit();
    // The line models announce their own row changes as they are made.
    _recalcTotalsLocally();
    _restoreCartQuantities();
}

void OrderController::_recalcTotalsLocally() {
    double lineSum = 0;
    qint64 count = 0;
    for (const ProductModel &line : m_cartItems->items()) {
        lineSum += line.getEffectivePrice() * double(line.cartQuantity) + addonAmountOf(line);
        count += line.cartQuantity;
    }
    setSubtotal(lineSum);
    setCartCount(int(count));

    if (m_subtotal < m_discountAmount || m_subtotal <= 0) {
        setDiscountAmount(0);
        setDiscountType(QString());
        setDiscountValue(0);
    }
    const bool deliveryOrder = m_orderType.toLower().contains(QLatin1String("delivery"));
    if (m_subtotal <= 0 || !deliveryOrder) {
        setDeliveryCharge(0);
        setDeliveryAmount(QString());
        setDeliveryAddress(QString());
    }
    const double total = m_subtotal - m_discountAmount + (deliveryOrder ? m_deliveryCharge : 0);
    setTotalAmount(total < 0 ? 0 : total);
}

void OrderController::_clearCheckoutFeesLocallyForEdit() {
    if (m_deliveryCharge > 0 || !deliveryAmount().isEmpty() || !deliveryAddress().isEmpty()) {
        setDeliveryCharge(0);
        setDeliveryAmount(QString());
        setDeliveryAddress(QString());
        m_cartSync->requestDeliveryRemoval();
    }
    if (m_discountAmount > 0 || discountValue() > 0 || !discountType().isEmpty()) {
        setDiscountAmount(0);
        setDiscountType(QString());
        setDiscountValue(0);
        m_cartSync->requestDiscountRemoval();
    }
}

qint64 OrderController::_ensureLineKeyAt(int index) {
    const ProductModel &line = m_cartItems->at(index);
    if (line.cartItemId)
        return *line.cartItemId;
    const qint64 key = _allocateTempCartItemId();
    m_cartItems->replaceAt(index, line.copyWith({.cartItemId = key}));
    return key;
}

void OrderController::_restoreCartQuantities() {
    restoreCartQuantitiesOf(*m_products);
    restoreCartQuantitiesOf(*m_mostSellingProducts);
}

void OrderController::restoreCartQuantitiesOf(ProductListModel &list) {
    // Only the cards that hold a quantity now or get one are looked at, so the cost follows the cart,
    // not the catalogue.
    QHash<int, CardCart> wanted;
    for (const int row : list.rowsWithCartQuantity())
        wanted.insert(row, CardCart{});
    const QList<ProductModel> &lines = m_cartItems->items();
    for (int i = 0; i < lines.size(); ++i) {
        const int row = list.indexOfId(lines.at(i).id);
        if (row < 0)
            continue;
        CardCart &card = wanted[row];
        card.quantity += lines.at(i).cartQuantity;
        card.lastLine = i;
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const ProductModel &card = list.at(it.key());
        ProductModel updated = card.copyWith({.cartQuantity = it.value().quantity});
        if (it.value().lastLine >= 0) {
            // A value the product's last line lacks leaves the card's own.
            const ProductModel &last = lines.at(it.value().lastLine);
            updated = updated.copyWith({
                .cartItemId = last.cartItemId,
                .selectedAddonIds = last.selectedAddonIds,
                .selectedAddonQtys = last.selectedAddonQtys,
                .specialRequest = last.specialRequest,
            });
        }
        if (!sameCardFields(card, updated))
            list.replaceAt(it.key(), std::move(updated));
    }
}
