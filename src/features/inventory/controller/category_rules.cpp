/*
 * Decides which categories the list shows, what a save sends, where a picture is loaded from and
 * how many columns the grid has. The functions work from their arguments alone, except that the
 * picture address also depends on the local disk. Stored statuses are read through isActive, while
 * the filter and the form use the word "Active".
 */
#include "features/inventory/controller/category_rules.h"

#include <QByteArray>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace category_rules {

bool isActive(const QString &isActive) {
    const QString lowered = isActive.toLower();
    return lowered == QLatin1String("1") || lowered == QLatin1String("yes") ||
           lowered == QLatin1String("active");
}

QList<CategoryModel> filter(const QList<CategoryModel> &categories, const QString &query,
                            const QString &statusFilter) {
    const QString lowered = query.toLower();
    const bool activeOnly = statusFilter == QLatin1String("Active");
    const bool inactiveOnly = statusFilter == QLatin1String("Inactive");
    QList<CategoryModel> passing;
    for (const CategoryModel &category : categories) {
        if (!lowered.isEmpty() && !category.name.toLower().contains(lowered) &&
            !category.name_ar.toLower().contains(lowered))
            continue;
        // Any filter text other than the two words skips this test; for "Inactive" activeOnly is
        // false, so the inactive categories match it.
        if ((activeOnly || inactiveOnly) && isActive(category.is_active) != activeOnly)
            continue;
        passing.append(category);
    }
    return passing;
}

Json saveMap(const FormValues &values) {
    const QString name = values.name.trimmed();
    const QString nameAr = values.nameAr.trimmed();
    QString image;
    // The picture sent is the one the edited category already had; a new category sends empty
    // text.
    if (values.editing && values.editing->image)
        image = *values.editing->image;
    Json map = Json::object();
    map["name"] = name.toStdString();
    map["name_ar"] = (nameAr.isEmpty() ? name : nameAr).toStdString();
    map["image"] = image.toStdString();
    map["thumb"] = "";
    map["encode_image"] = "";
    map["priority"] = values.priority;
    map["is_active"] = values.status == QLatin1String("Active") ? 1 : 0;
    return map;
}

QString previewSource(const QString &path, const QString &baseUrl) {
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://")))
        return path;
    if (path.startsWith(QLatin1String("data:"))) {
        // Without a comma the index is -1 and the whole text is tried, whose colon stops the
        // decoding; a data address that fails goes on to the checks below.
        const QByteArray text = path.mid(path.lastIndexOf(QLatin1Char(',')) + 1).toLatin1();
        const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && !decoded.decoded.isEmpty())
            return path;
    }
    if (QFileInfo(path).isFile())
        return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
    const QString relative = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    return baseUrl + QLatin1Char('/') + relative;
}

int gridColumns(double designWidth, bool wide) {
    if (!wide)
        return 2;
    // A width of 1000 gives 3.62, rounded up to 4 columns of 238 with three gaps of 16; a width of
    // 0 gives 0, raised to 1.
    return std::max(1, int(std::ceil(designWidth / 276.0)));
}

} // namespace category_rules
