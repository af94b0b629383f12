#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// What the barcode scanner asks of the controllers that take scanned codes (the cart engine, the
// garments). They live in features that core cannot see: each feature declares its controller as an
// implementation (`kit::Registry::implement<ScannedBarcodeHandler, ...>()`), and the scanner asks
// them in the order they were declared.
class ScannedBarcodeHandler {
public:
    virtual ~ScannedBarcodeHandler() = default;

    // Looks the trimmed code up and puts what it finds into the cart: true when it did. The notice
    // for an unknown code is shown only when `showErrorToast` is set.
    virtual QCoro::Task<bool> processScannedBarcode(QString code, bool showErrorToast) = 0;
    // The product search in force on the order screen; "" when none.
    virtual QString searchQuery() const = 0;
    // Puts `query` into the order screen's search box and filters by it.
    virtual void searchProducts(QString query) = 0;
};
