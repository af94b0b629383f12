#pragma once

#include "features/order/controller/product_dialogs.h"
#include "features/order/models/product_action_rules.h"
#include "features/order/models/product_model.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class CartEdits;
class OrderRepository;
class ProductActionsHost;
class ProductListModel;
class VariationLines;

// What a tap on a product's card, an edit of a cart line and a scanned code lead to: the form the
// product needs, or the add itself.
class ProductActions : public QObject {
    Q_OBJECT
public:
    // `lines` is the cart's; `products` and `mostSelling` are the catalogue's lists, where a scanned
    // code is looked for first.
    ProductActions(ProductActionsHost &host, OrderRepository &repository, CartEdits &edits,
                   VariationLines &variations, ProductListModel &lines, ProductListModel &products,
                   ProductListModel &mostSelling);
    ~ProductActions() override;

    void handleTap(const ProductModel &product, bool isIncrement);
    QCoro::Task<void> editLine(ProductModel line);
    // Adds what the code names; false, after the notice when `showErrorToast`, when nothing has it.
    QCoro::Task<bool> processScannedBarcode(QString code, bool showErrorToast);
    // None keeps the forms there are.
    void setDialogs(std::unique_ptr<ProductDialogs> dialogs);

private:
    // The grid's products, those it has not built yet, the most selling, the local table, then the
    // back office's search.
    QCoro::Task<std::optional<ProductActionRules::ScanMatch>> findScanned(QString code);

    ProductActionsHost &m_host;
    OrderRepository &m_repository;
    CartEdits &m_edits;
    VariationLines &m_variations;
    ProductListModel &m_lines;
    ProductListModel &m_products;
    ProductListModel &m_mostSelling;
    std::unique_ptr<ProductDialogs> m_dialogs;
};
