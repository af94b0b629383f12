/*
 * Turns the add-on dialog's typed text into numbers, checks it and builds the save body, and
 * formats stored numbers back into field text. The check and the body read price and limits
 * through the same two parsers, so what passed the check is what gets sent. Build the body after
 * the check has returned no failure, because unreadable numbers become 0 in it.
 */
#include "features/inventory/controller/addon_form_rules.h"

#include "core/utils/typed_number.h"
#include "kit/translator.h"

#include <cmath>

namespace addon_form {

namespace {

// The price as typed, to the currency's three decimals; 0 when it is not one number.
double priceOf(const QString &text) {
    return typed_number::toThreeDecimals(typed_number::decimal(text).value_or(0.0));
}

Failure translated(const char *title, const char *message) {
    const kit::Translator &translator = kit::Translator::instance();
    return Failure{translator.text(QLatin1String(title)), translator.text(QLatin1String(message))};
}

} // namespace

QString priceText(double amount) {
    // Written as a negation so that NaN also gives empty text.
    if (!(amount > 0))
        return {};
    if (amount == std::floor(amount))
        return QString::number(qint64(amount));
    // Fifteen significant digits without trailing zeros: 1.250 becomes "1.25", and 0.1 + 0.2
    // becomes "0.3".
    return QString::number(amount, 'g', 15);
}

QString limitText(qint64 limit) {
    return limit < 1 ? QString() : QString::number(limit);
}

std::optional<qint64> limitOf(const QString &text) {
    constexpr qint64 largestLimit = 999;
    // Empty and unreadable stay distinct: spaces give 0, while "-1" and "1000" give none.
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<qint64> limit = typed_number::whole(text);
    if (!limit || *limit < 0 || *limit > largestLimit)
        return std::nullopt;
    return limit;
}

std::optional<Failure> firstFailedCheck(const Values &values, const QString &currency) {
    if (values.name.trimmed().isEmpty())
        return Failure{QStringLiteral("Required"), QStringLiteral("Please enter Addon Name"), true};
    // Text that is not a number reads as 0 and fails here, as does 0.0004, which is 0 at three
    // decimals.
    if (!(priceOf(values.price) > 0))
        return Failure{QStringLiteral("Required"),
                       QStringLiteral("Addon price must be greater than 0.000 ") + currency};
    if (priceOf(values.price) > typed_number::largestPrice)
        return translated("invalid_price", "price_above_largest");
    const std::optional<qint64> max = limitOf(values.max);
    const std::optional<qint64> min = limitOf(values.min);
    if (!max || !min)
        return translated("invalid_limits", "limits_whole_numbers");
    // An empty maximum parses to 0, so it passes the check above and stops here; an empty minimum
    // goes through as 0.
    if (*max <= 0)
        return Failure{QStringLiteral("Required"),
                       QStringLiteral("Maximum selection limit must be at least 1")};
    if (*min > *max)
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
    // Sent as text with three decimals, 1.5 as "1.500", while the limits go as JSON numbers.
    body["addons_amount"] = QString::number(priceOf(values.price), 'f', 3).toStdString();
    body["addons_max"] = limitOf(values.max).value_or(0);
    body["addons_min"] = limitOf(values.min).value_or(0);
    body["addon_group_id"] = values.groupId;
    body["status"] = values.status;
    if (values.editing)
        body["addons_id"] = values.editing->id;
    return body;
}

} // namespace addon_form
