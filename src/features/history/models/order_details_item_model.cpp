/*
 * Turns one JSON order line into a record, filling defaults for what is absent and settling the
 * variation's name in the interface's language. Identity and quantity are read strictly, so a
 * malformed line raises instead of printing wrong figures, while a variation that cannot be read
 * is merely left out.
 */
#include "features/history/models/order_details_item_model.h"

#include "core/platform/app_settings.h"
#include "core/records/history_fields.h"
#include "kit/translator.h"

using json_fields::Json;
using namespace history_fields;

namespace {

QString trimmedName(const Json &names, const char *language) {
    const Json &name = json_fields::member(names, language);
    return name.is_null() ? QString() : json_fields::textForm(name).trimmed();
}

} // namespace

OrderDetailsItemModel OrderDetailsItemModel::fromJson(const Json &json) {
    OrderDetailsItemModel line;
    line.id = json_fields::strictInteger(json, "id").value_or(0);
    line.productName = textField(json, "product_name");
    line.price = real(json_fields::member(json, "price"));
    // A line without a quantity counts as one, not as zero.
    line.quantity = json_fields::strictInteger(json, "quantity").value_or(1);
    line.addonText = textField(json, "addon_text");
    line.total = real(json_fields::member(json, "total"));
    line.isRefunded = json_fields::strictInteger(json, "is_refunded").value_or(0);
    line.image = textField(json, "image", AppSettings::orderLinePlaceholderImage());
    line.variationName = _parseVariationName(json_fields::member(json, "variation_name"));
    // textForm takes a note that is not text as well, where the text fields would raise.
    const Json &request = first(json, {"special_request", "specialRequest", "notes", "note", "item_notes",
                                       "item_note", "instructions"});
    if (!request.is_null())
        line.specialRequest = json_fields::textForm(request);
    return line;
}

std::optional<QString> OrderDetailsItemModel::_parseVariationName(const Json &raw) {
    if (raw.is_null())
        return std::nullopt;
    // An object leaves this empty, as does a number or a list, and the last two then end as no
    // name.
    const QString trimmed =
        raw.is_string() ? json_fields::toQString(raw.get_ref<const std::string &>()).trimmed() : QString();
    std::optional<Json> names;
    if (raw.is_object())
        names = raw;
    else if (trimmed.startsWith(QLatin1Char('{')))
        names = json_fields::parse(trimmed);
    // With the interface in Arabic, {"en":"Large","ar":" "} gives "Large", since the Arabic name
    // is empty once trimmed.
    if (names && names->is_object()) {
        const QString arabic = trimmedName(*names, "ar");
        const QString english = trimmedName(*names, "en");
        const bool arabicFirst = kit::Translator::instance().languageCode() == QLatin1String("ar");
        const QString &preferred = arabicFirst ? arabic : english;
        const QString &other = arabicFirst ? english : arabic;
        if (!preferred.isEmpty())
            return preferred;
        if (!other.isEmpty())
            return other;
    }
    // Text that opens with a brace but gave no name ends as none, so raw JSON is not shown as a
    // variation.
    if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('{')))
        return trimmed;
    return std::nullopt;
}
