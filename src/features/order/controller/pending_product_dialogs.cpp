/*
 * Each request for a form ends in one log line that names the form and the product's id. The cart
 * line passed along is not read and no call goes back to the order controller, so a caller has no
 * answer to wait for.
 */
#include "features/order/controller/pending_product_dialogs.h"
#include "features/order/order_log.h"

namespace {

void nothingChosen(const QString &form, const ProductModel &product) {
    qCInfo(lcOrder).noquote() << form + " for product " + QString::number(product.id) +
                                     " is not available here; nothing chosen.";
}

} // namespace

void PendingProductDialogs::openVariationPicker(const ProductModel &product,
                                                const std::optional<ProductModel> &) {
    nothingChosen(QStringLiteral("Variation picker"), product);
}

void PendingProductDialogs::openAddonEditor(const ProductModel &product,
                                            const std::optional<ProductModel> &) {
    nothingChosen(QStringLiteral("Add-on editor"), product);
}

void PendingProductDialogs::openRepeatChoice(const ProductModel &product) {
    nothingChosen(QStringLiteral("Repeat choice"), product);
}
