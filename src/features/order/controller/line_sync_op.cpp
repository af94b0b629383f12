/*
 * Builds a queue operation from a cart line, preferring the line's own variation id and SKU to
 * those of its selected variation.
 */
#include "features/order/controller/line_sync_op.h"

PendingCartSyncOp lineSyncOp(const ProductModel &line, qint64 lineKey, CartSyncActionType action,
                             qint64 quantity, bool withBarcode) {
    PendingCartSyncOp op{.lineKey = lineKey, .action = action, .productId = line.id, .quantity = quantity};
    if (line.variationId)
        op.variationId = line.variationId;
    else if (line.selectedVariation)
        op.variationId = line.selectedVariation->variationId;
    if (line.variationSku)
        op.sku = line.variationSku;
    else if (line.selectedVariation)
        op.sku = line.selectedVariation->sku;
    if (withBarcode && line.selectedVariation)
        op.barcode = line.selectedVariation->barcode;
    // Add-on ids 4 and 9 with amounts 1 and 2 travel as "4,9" and "1,2"; a list that is not set
    // becomes empty text.
    op.addonIds = line.selectedAddonIds.value_or(QStringList()).join(QLatin1Char(','));
    op.addonQtys = line.selectedAddonQtys.value_or(QStringList()).join(QLatin1Char(','));
    op.specialRequest = line.specialRequest.value_or(QString());
    return op;
}
