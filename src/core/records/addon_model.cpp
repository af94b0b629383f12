/*
 * Reads an add-on from either back-office JSON shape and writes it back under both key sets.
 * fromJson first decides whether the object is a cart line or a catalogue entry, which affects
 * only where the id comes from; the other fields go through shared alias lists in which the
 * earlier key wins. Missing or unparsable numbers fall back to defaults, while a price of the
 * wrong kind raises.
 */
#include "core/records/addon_model.h"

#include <initializer_list>
#include <string_view>

namespace {

using json_fields::Json;

// The first of `keys` whose value is there and not null.
const Json &firstPresent(const Json &json, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const Json &value = json_fields::member(json, key);
        if (!value.is_null())
            return value;
    }
    // Static because a reference is returned: the shared null must outlive the call.
    static const Json none;
    return none;
}

QString firstText(const Json &json, std::initializer_list<const char *> keys) {
    const Json &value = firstPresent(json, keys);
    return value.is_null() ? QString() : json_fields::textForm(value);
}

// Both a null and a text that does not parse end in the fallback, so this never tells the two
// apart.
qint64 parsedOr(const Json &value, qint64 fallback) {
    if (value.is_null())
        return fallback;
    return json_fields::parseWhole(json_fields::textForm(value)).value_or(fallback);
}

// A JSON integer as it is; any other value by its text form.
qint64 limit(const Json &json, std::initializer_list<const char *> keys, qint64 fallback) {
    const Json &value = firstPresent(json, keys);
    if (value.is_number_integer())
        return json_fields::wholeNumber(value).value_or(fallback);
    return parsedOr(value, fallback);
}

double readPrice(const Json &json) {
    const Json &value = firstPresent(json, {"addons_amount", "price", "amount"});
    // No price, or text that is not a decimal, counts as 0.0; a boolean, list or object raises.
    if (value.is_null())
        return 0.0;
    if (value.is_number() || value.is_string())
        return json_fields::decimal(value).value_or(0.0);
    throw json_fields::ReadError("The add-on price is neither text nor a number");
}

// True even when the value is null, unlike firstPresent, which skips nulls.
bool has(const Json &json, const char *key) {
    return json.is_object() && json.contains(std::string_view(key));
}

} // namespace

AddonModel AddonModel::fromJson(const Json &json) {
    // An object with "quantity" 2 and no "min" is a cart line; adding "min" makes it a catalogue
    // entry, unless "total" is there too. toJson writes neither "total" nor "quantity", so its
    // output reads as a catalogue entry.
    const bool cartLine = has(json, "total") || (has(json, "quantity") && !has(json, "min"));
    AddonModel addon;
    // For {"id": 7, "product_id": 12, "quantity": 2} the id is 12, since a cart line's "id" is
    // only the last resort; a catalogue entry with the same two ids gives 7.
    addon.id = parsedOr(
        cartLine ? firstPresent(json, {"product_id", "addon_id", "addons_id", "product_addon_id", "id"})
                 : firstPresent(json, {"addons_id", "id", "addon_id"}),
        0);
    addon.title = firstText(json, {"addons_name", "title", "name"});
    addon.title_ar = firstText(json, {"addons_name_ar", "title_ar", "name_ar"});
    addon.description = firstText(json, {"addons_description", "description"});
    addon.description_ar = firstText(json, {"addons_description_ar", "description_ar"});
    addon.price = readPrice(json);
    addon.min = limit(json, {"addons_min", "min"}, 0);
    addon.max = limit(json, {"addons_max", "max"}, 0);
    addon.addon_group_id = limit(json, {"addon_group_id", "group_id"}, 1);
    addon.status = limit(json, {"status"}, 1);
    // "qty" is the key the writer uses, so a written add-on reads back with its quantity.
    addon.qty = parsedOr(firstPresent(json, {"quantity", "qty"}), 1);
    return addon;
}

Json AddonModel::toJson() const {
    const std::string name = title.toStdString();
    const std::string nameAr = title_ar.toStdString();
    const std::string text = description.toStdString();
    const std::string textAr = description_ar.toStdString();
    // Appended in place: a catalogue writes thousands, and a list of pairs would be built, copied and
    // checked key by key first.
    Json json = Json::object();
    auto &fields = json.get_ref<Json::object_t &>();
    fields.reserve(19);
    const auto add = [&fields](const char *key, Json value) {
        // Calling the underlying container skips the map's duplicate check, so each key below may
        // be added only once. Keep the reserved 19 in step with the calls.
        fields.Container::emplace_back(key, std::move(value));
    };
    add("id", id);
    add("addons_id", id);
    add("title", name);
    add("addons_name", name);
    add("title_ar", nameAr);
    add("addons_name_ar", nameAr);
    add("description", text);
    add("addons_description", text);
    add("description_ar", textAr);
    add("addons_description_ar", textAr);
    add("price", price);
    // readPrice looks at this text before "price", so a record read back has its price rounded to
    // three decimals.
    add("addons_amount", json_fields::fixed(price, 3).toStdString());
    add("min", min);
    add("addons_min", min);
    add("max", max);
    add("addons_max", max);
    add("addon_group_id", addon_group_id);
    add("status", status);
    add("qty", qty);
    return json;
}

QString AddonModel::localizedTitle(QStringView languageCode) const {
    // Only the exact code "ar" matches; a regional form such as "ar-EG" gets the plain title.
    if (languageCode == QLatin1String("ar") && !title_ar.isEmpty())
        return title_ar;
    return title;
}
