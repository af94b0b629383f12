#include "features/inventory/controller/addon_form_rules.h"

#include <cmath>

namespace addon_form {

namespace {

double priceOf(const QString &text) {
    bool ok = false;
    const double price = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(price) ? price : 0.0;
}

} // namespace

QString priceText(double amount) {
    if (!(amount > 0))
        return {};
    if (amount == std::floor(amount))
        return QString::number(qint64(amount));
    return QString::number(amount, 'g', 15);
}

QString limitText(qint64 limit) {
    return limit < 1 ? QString() : QString::number(limit);
}

qint64 limitOf(const QString &text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok)
        return whole;
    const double number = trimmed.toDouble(&ok);
    return ok && std::isfinite(number) ? qint64(std::trunc(number)) : 0;
}

std::optional<Failure> firstFailedCheck(const Values &values, const QString &currency) {
    if (values.name.trimmed().isEmpty())
        return Failure{QStringLiteral("Required"), QStringLiteral("Please enter Addon Name"), true};
    if (!(priceOf(values.price) > 0))
        return Failure{QStringLiteral("Required"),
                       QStringLiteral("Addon price must be greater than 0.000 ") + currency};
    const qint64 max = limitOf(values.max);
    if (max <= 0)
        return Failure{QStringLiteral("Required"),
                       QStringLiteral("Maximum selection limit must be at least 1")};
    if (limitOf(values.min) > max)
        return Failure{QStringLiteral("Invalid Limits"),
                       QStringLiteral("Minimum limit cannot be greater than maximum limit")};
    return std::nullopt;
}

Json saveBody(const Values &values) {
    const QString name = values.name.trimmed();
    const QString nameAr = values.nameAr.trimmed();
    Json body = Json::object();
    body["addons_name"] = name.toStdString();
    body["addons_name_ar"] = (nameAr.isEmpty() ? name : nameAr).toStdString();
    body["addons_description"] = values.description.trimmed().toStdString();
    body["addons_description_ar"] = values.descriptionAr.trimmed().toStdString();
    body["addons_amount"] = QString::number(priceOf(values.price), 'f', 3).toStdString();
    body["addons_max"] = limitOf(values.max);
    body["addons_min"] = limitOf(values.min);
    body["addon_group_id"] = values.groupId;
    body["status"] = values.status;
    if (values.editing)
        body["addons_id"] = values.editing->id;
    return body;
}

} // namespace addon_form
