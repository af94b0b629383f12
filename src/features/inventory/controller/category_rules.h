#pragma once

#include "core/json_fields/json_fields.h"
#include "features/order/models/category_model.h"

#include <QList>
#include <QString>

#include <optional>

// What the category list and form decide without a screen or the back office.
namespace category_rules {

using Json = json_fields::Json;

// "1", "yes" or "active" in any letter case; every other value, the empty text included, is inactive.
bool isActive(const QString &isActive);

// The categories whose English or Arabic name holds `query` (any letter case; an empty query holds
// every one) and whose status passes `statusFilter` ("All", "Active" or "Inactive"), in list order.
QList<CategoryModel> filter(const QList<CategoryModel> &categories, const QString &query,
                            const QString &statusFilter);

// The form as the save sends it.
struct FormValues {
    std::optional<CategoryModel> editing;
    QString name;
    QString nameAr;
    int priority = 0;
    QString status;
};
Json saveMap(const FormValues &values);

// The address a picture of the form is shown from: a web address as it is, a data address whose
// Base64 text decodes, a file of this machine, else the path under `baseUrl`.
QString previewSource(const QString &path, const QString &baseUrl);

// Columns of the grid `designWidth` wide: as many as keep tiles within 260 beside 16 gaps, at least
// one; two on a phone.
int gridColumns(double designWidth, bool wide);

} // namespace category_rules
