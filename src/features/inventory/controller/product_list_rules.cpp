/*
 * Works out what the product list shows and what its export holds, from the arguments alone:
 * nothing here keeps state between calls. A typed search becomes a key and the status filter an
 * optional yes or no, and a product stays when it passes both and the category. The count of kept
 * products then gives the number of pages, the span of one page and the texts beside it. For the
 * CSV, each text is first guarded against being read as a formula and then quoted, and the header
 * and the lines must keep the same column order.
 */
#include "features/inventory/controller/product_list_rules.h"

#include "features/inventory/controller/product_form_rules.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace product_list {

namespace {

bool isYes(const QString &text) {
    return text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString searchKey(const QString &typed) {
    return typed.trimmed().toLower();
}

// The SKU is tested only when the product has one, so a product without it can still be found by
// either title.
bool matchesSearch(const ProductModel &product, const QString &key) {
    if (key.isEmpty())
        return true;
    return product.title.contains(key, Qt::CaseInsensitive) ||
           product.title_ar.contains(key, Qt::CaseInsensitive) ||
           (product.sku_no && product.sku_no->contains(key, Qt::CaseInsensitive));
}

// The comparison is exact: "active" in lower case names no state and so keeps every product.
std::optional<bool> activeStateKept(const QString &statusFilter) {
    if (statusFilter == QLatin1String("Active"))
        return true;
    if (statusFilter == QLatin1String("Inactive"))
        return false;
    return std::nullopt;
}

bool matchesStatus(const ProductModel &product, const QString &statusFilter) {
    const std::optional<bool> kept = activeStateKept(statusFilter);
    // No state keeps the product at once; otherwise both sides must agree. With "Inactive" the
    // kept state is false, so an empty `is_active` passes as well as "no".
    return !kept || isYes(product.is_active) == *kept;
}

QList<int> filteredRows(const QList<ProductModel> &products, const QString &search, qint64 categoryId,
                        const QString &statusFilter) {
    const QString key = searchKey(search);
    QList<int> rows;
    for (int row = 0; row < products.size(); ++row) {
        const ProductModel &product = products.at(row);
        if (matchesSearch(product, key) && (categoryId == 0 || product.category_id == categoryId) &&
            matchesStatus(product, statusFilter))
            rows.append(row);
    }
    return rows;
}

// Rounds up: 25 products at 10 a page give (25 + 9) / 10 = 3. The early return also keeps a zero
// page size out of the division.
int totalPages(int count, int rowsPerPage) {
    if (count <= 0 || rowsPerPage <= 0)
        return 1;
    return (count + rowsPerPage - 1) / rowsPerPage;
}

PageSpan pageSpan(int count, int page, int rowsPerPage) {
    // Multiplied in 64 bits, so a high page number can't overflow before it is compared with the
    // count. A page below 1 counts as the first.
    const qint64 begin = qint64(std::max(page - 1, 0)) * std::max(rowsPerPage, 0);
    if (begin >= count)
        return {count, count};
    // The last page is cut at the count: 25 products, page 3, 10 a page give begin 20 and end
    // min(30, 25) = 25.
    return {int(begin), int(std::min<qint64>(begin + rowsPerPage, count))};
}

QString countText(int count, int page, int rowsPerPage) {
    // An empty list reads "0-0 of 0" rather than starting at 1. Page 2 of 25 products at 10 a page
    // starts at 1 * 10 + 1 = 11 and ends at 20.
    const qint64 first = count == 0 ? 0 : qint64(page - 1) * rowsPerPage + 1;
    const qint64 last = std::clamp<qint64>(qint64(page) * rowsPerPage, 0, count);
    return QStringLiteral("Showing %1-%2 of %3 products").arg(first).arg(last).arg(count);
}

QString pageText(int page, int totalPages, bool wide) {
    return wide ? QStringLiteral("Page %1 of %2").arg(page).arg(totalPages)
                : QStringLiteral("Page %1 / %2").arg(page).arg(totalPages);
}

QString deleteQuestion(const QString &title) {
    return QStringLiteral("Are you sure you want to delete \"%1\"?").arg(title);
}

qint64 shownQuantity(const ProductModel &product) {
    return product_form::quantityOf(product.quantity);
}

bool isActive(const ProductModel &product) {
    return isYes(product.is_active);
}

bool isStockTracked(const ProductModel &product) {
    return product.product_qty_type && isYes(*product.product_qty_type);
}

// A product without a SKU shows one made from its id, such as "PROD-7"; the export leaves that
// field empty instead.
QString skuText(const ProductModel &product) {
    return product.sku_no ? *product.sku_no : QStringLiteral("PROD-%1").arg(product.id);
}

QString categoryName(const std::optional<CategoryModel> &category) {
    return category && !category->name.isEmpty() ? category->name : QStringLiteral("General");
}

QString secondTitle(const ProductModel &product) {
    return product.title_ar.isEmpty() || product.title_ar == product.title ? QString() : product.title_ar;
}

// The full image goes first, and the thumbnail is asked for only when there is none.
QString pictureUrl(const ProductModel &product, const QString &baseUrl) {
    if (auto image = product.getFullImageUrl(baseUrl))
        return *image;
    return product.getFullThumbUrl(baseUrl).value_or(QString());
}

// Steps from the quantity the row shows, so a shown 3 stepped by -5 stops at 0.
qint64 steppedQuantity(const ProductModel &product, int delta) {
    return std::clamp<qint64>(shownQuantity(product) + delta, 0, 999999);
}

} // namespace product_list

namespace {

QString quoted(QString text) {
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// A spreadsheet reads a cell starting with one of these as a formula; a plain number stays a number.
QString spreadsheetSafe(const QString &text) {
    // Lets "-5" and "+1.25" through unchanged, while "-5+2" is no plain number and gets the
    // apostrophe.
    static const QRegularExpression plainNumber(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (text.isEmpty() || !formulaStarts.contains(text.front()) || plainNumber.match(text).hasMatch())
        return text;
    return QLatin1Char('\'') + text;
}

// The guard runs before the quoting, so the apostrophe lands inside the quotes: =A"1 becomes
// "'=A""1".
QString textField(const QString &text) {
    return quoted(spreadsheetSafe(text));
}

} // namespace

QString ProductCsv::header(const QString &currency) {
    return QStringLiteral("ID,SKU,Title (EN),Title (AR),Price (") + currency +
           QStringLiteral("),Quantity,Status,Type\n");
}

// The fields follow the header's order, so a new column has to go into both at the same place. The
// price has three decimals and a point whatever the locale, as in "1.500"; a missing quantity is
// written as 0 and a missing type as Simple.
void ProductCsv::appendLine(QString &csv, const ProductModel &product) {
    const QLatin1Char comma(',');
    csv += quoted(QString::number(product.id)) + comma + textField(product.sku_no.value_or(QString())) +
           comma + textField(product.title) + comma + textField(product.title_ar) + comma +
           quoted(QString::number(product.price, 'f', 3)) + comma +
           textField(product.quantity.value_or(QStringLiteral("0"))) + comma +
           quoted(product_list::isActive(product) ? QStringLiteral("Active") : QStringLiteral("Inactive")) +
           comma + textField(product.product_item_type.value_or(QStringLiteral("Simple"))) +
           QLatin1Char('\n');
}

QByteArray ProductCsv::build(const QList<ProductModel> &products, const QString &currency) {
    QString csv = header(currency);
    // Only saves reallocations while the lines are added; longer lines still fit.
    csv.reserve(csv.size() + products.size() * 96);
    for (const ProductModel &product : products)
        appendLine(csv, product);
    return csv.toUtf8();
}

// The time is written as given, to the second, so two exports within one second get the same name.
QString ProductCsv::fileName(const QDateTime &localTime) {
    return QStringLiteral("products_export_") + localTime.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QStringLiteral(".csv");
}
