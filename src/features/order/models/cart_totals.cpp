/*
 * Recomputes the cart's figures from its lines in one pass, then settles which adjustments apply.
 * The discount and delivery decisions both depend on the finished subtotal, so they come after the
 * loop.
 */
#include "features/order/models/cart_totals.h"

#include "core/json_fields/json_fields.h"

#include <QHash>

namespace {

double addonAmountOf(const ProductModel &line) {
    if (!line.selectedAddonIds || line.selectedAddonIds->isEmpty() || line.addons.isEmpty())
        return 0;
    // The pointers lead into the line's own add-on list, which must stay unchanged while they are
    // used.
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
        // A missing or unreadable quantity counts as 1.
        const QString quantityText = i < quantities.size() ? quantities.at(i) : QStringLiteral("1");
        amount += addon->price * double(json_fields::parseWhole(quantityText).value_or(1));
    }
    return amount;
}

} // namespace

CartTotals CartTotals::of(const QList<ProductModel> &lines, double discountAmount, double deliveryCharge,
                          bool isDeliveryOrder) {
    CartTotals totals;
    for (const ProductModel &line : lines) {
        // The add-on amount is added once per line: 2 pieces at 10 with one add-on at 3 give 23.
        totals.subtotal += line.getEffectivePrice() * double(line.cartQuantity) + addonAmountOf(line);
        totals.count += line.cartQuantity;
    }
    // A discount above the subtotal is dropped whole, not cut down: 25 off 20 leaves 20, while 20
    // off 20 is kept and leaves 0.
    totals.keepsDiscount = !(totals.subtotal < discountAmount || totals.subtotal <= 0);
    totals.keepsDelivery = totals.subtotal > 0 && isDeliveryOrder;
    const double total = totals.subtotal - (totals.keepsDiscount ? discountAmount : 0) +
                         (totals.keepsDelivery ? deliveryCharge : 0);
    totals.total = total < 0 ? 0 : total;
    return totals;
}
