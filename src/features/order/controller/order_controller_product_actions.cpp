/*
 * Passes product taps, cart line edits, scanned barcodes and the dialogs on to m_productActions.
 * The two coroutine methods hand back the delegate's own task, so no step of this class runs after
 * it finishes.
 */
#include "features/order/controller/order_controller.h"

void OrderController::setProductDialogs(std::unique_ptr<ProductDialogs> dialogs) {
    m_productActions->setDialogs(std::move(dialogs));
}

void OrderController::handleProductAction(const ProductModel &product, bool isIncrement) {
    m_productActions->handleTap(product, isIncrement);
}

QCoro::Task<void> OrderController::handleEditCartItem(ProductModel line) {
    return m_productActions->editLine(std::move(line));
}

QCoro::Task<bool> OrderController::processScannedBarcode(QString code, bool showErrorToast) {
    return m_productActions->processScannedBarcode(std::move(code), showErrorToast);
}
