#pragma once

#include "core/json_fields/json_fields.h"
#include "features/order/models/product_model.h"

#include <QList>
#include <QString>

#include <optional>

class ProductAddonFormItem;

// The product form's rules, apart from its state: how stored values are written into fields, how
// fields are read back, the checks before a save and the save map.
namespace product_form {

using json_fields::Json;

// A stored amount in a text field: 12 for twelve, 12.5, 0.25; `nonPositive` for 0 or less.
QString amountText(double amount, const QString &nonPositive);
// A stock quantity text as a whole number: a number cut to its whole part ("5.00" → 5, "12.5" → 12);
// 0 only when the text is absent or no number.
qint64 quantityOf(const std::optional<QString> &text);
// The product's "seo": the English name lower-cased, kept to a-z, digits, blanks and "-", blanks
// turned into "-"; "product" when nothing is left.
QString slugOf(const QString &name);
// "Simple", "Variable" or "Addon" for a stored product.
QString productTypeOf(const ProductModel &product);
// The brand number the back office files a product under.
qint64 brandNumber(const std::optional<ProductModel> &editing, const std::optional<QString> &selectedBrand);

// What the form holds when it is saved.
struct Values {
    std::optional<ProductModel> editing;
    QString productType;
    QString title;
    QString titleAr;
    QString description;
    QString descriptionAr;
    QString price;
    bool isQuantityTracked = false;
    QString quantity;
    bool isOffer = false;
    QString offerPrice;
    QString productStatus;
    std::optional<qint64> categoryId;
    std::optional<QString> brand;
    QString tags;
    std::optional<QString> imagePath;
};

struct Failure {
    QString title;
    QString message;
};

// The first check the values fail, in the form's order; none when all pass.
std::optional<Failure> firstFailedCheck(const Values &values);
// For an add-on product, the first check a named add-on row fails: a price that is no number from 0
// to the largest price, limits that are no whole numbers from 0 to 999, a minimum above a maximum.
std::optional<Failure> firstFailedRowCheck(const Values &values, const QList<ProductAddonFormItem *> &rows);
// The map the repository sends, keys in the order the back office reads them.
Json saveMap(const Values &values, const QList<ProductAddonFormItem *> &rows);

} // namespace product_form
