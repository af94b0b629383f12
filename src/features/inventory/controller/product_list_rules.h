#pragma once

#include "features/order/models/category_model.h"
#include "features/order/models/product_model.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The product list's rules apart from its state: which products a search and the two filters keep,
// how they are cut into pages, and what a row shows.
namespace product_list {

// The search as compared: trimmed and lower-cased.
QString searchKey(const QString &typed);
// `key` as searchKey gives it; an empty key keeps every product. Category names are not searched.
bool matchesSearch(const ProductModel &product, const QString &key);
// "Active" keeps `is_active` "yes" in any case, "Inactive" the rest; anything else keeps all.
// The state a status filter keeps: active, inactive, or none for both.
std::optional<bool> activeStateKept(const QString &statusFilter);
bool matchesStatus(const ProductModel &product, const QString &statusFilter);
// The rows of `products` that pass the search, the category (0 = all) and the status, in order: what
// the local table's filter (DatabaseHelper::filterProductIds) answers for a listed catalogue.
QList<int> filteredRows(const QList<ProductModel> &products, const QString &search, qint64 categoryId,
                        const QString &statusFilter);

// At least 1.
int totalPages(int count, int rowsPerPage);
// The page's rows of the filtered list, [begin, end); empty when the page lies past the end.
struct PageSpan {
    int begin = 0;
    int end = 0;
};
PageSpan pageSpan(int count, int page, int rowsPerPage);
// "Showing 21-25 of 25 products".
QString countText(int count, int page, int rowsPerPage);
// "Page 2 of 4" in the wide form, "Page 2 / 4" on phones.
QString pageText(int page, int totalPages, bool wide);
QString deleteQuestion(const QString &title);

// What a row shows of its product.
qint64 shownQuantity(const ProductModel &product);
bool isActive(const ProductModel &product);
bool isStockTracked(const ProductModel &product);
QString skuText(const ProductModel &product);
QString categoryName(const std::optional<CategoryModel> &category);
// The Arabic title only when it is not empty and differs from the English one.
QString secondTitle(const ProductModel &product);
// The picture's address, or "" when the product has none.
QString pictureUrl(const ProductModel &product, const QString &baseUrl);

// A stock step's new quantity, kept to 0..999999.
qint64 steppedQuantity(const ProductModel &product, int delta);

} // namespace product_list

// The product export: a header line and one line per product, every line ending in a line feed,
// UTF-8 without a byte-order mark. Every field is quoted with its quotes doubled, and a text that a
// spreadsheet would read as a formula is given a leading apostrophe.
class ProductCsv {
public:
    static QByteArray build(const QList<ProductModel> &products, const QString &currency);
    // The same file a line at a time, for a list read row by row.
    static QString header(const QString &currency);
    static void appendLine(QString &csv, const ProductModel &product);
    static QString fileName(const QDateTime &localTime);
};
