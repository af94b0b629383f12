/*
 * Reads one store of the account from JSON and writes it back as JSON or as a map for the
 * interface. Reading does the deciding: it builds a display name from the slug when the reply
 * gives none, and gathers plan names and one plan category from the nested active plans. The two
 * writers only copy the fields out.
 */
#include "features/login/model/store_model.h"

#include "core/json_fields/json_fields.h"

using json_fields::member;
using json_fields::optionalText;
using json_fields::orNull;

namespace {

StoreModel::Json numberOrNull(const std::optional<qint64> &number) {
    return number ? StoreModel::Json(*number) : StoreModel::Json();
}

} // namespace

QString StoreModel::_formatDisplayName(const QString &slug) {
    if (slug.isEmpty())
        return QStringLiteral("Store");
    // Separators become blanks first and empty pieces are dropped, so repeated or leading ones
    // leave no gaps: "-north__gate" gives "North Gate". Only the first letter of each piece is
    // raised; the rest keeps its case, so "myCAFE" gives "MyCAFE".
    QString spaced = slug;
    spaced.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    QStringList words;
    for (const QString &piece : spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words.append(piece.left(1).toUpper() + piece.mid(1));
    return words.join(QLatin1Char(' '));
}

StoreModel StoreModel::fromJson(const Json &map) {
    StoreModel store;
    store.subdomain_id = json_fields::truncatedWhole(member(map, "subdomain_id"));
    // The slug has to be read before the name, because the fallback name on the next line is built
    // from the trimmed slug.
    store.slug = optionalText(map, "slug").value_or(QString()).trimmed();
    store.name = optionalText(map, "name").value_or(_formatDisplayName(store.slug));
    store.type = optionalText(map, "type");
    store.home = optionalText(map, "home");
    store.status = json_fields::truncatedWhole(member(map, "status"));
    store.is_setup_done = json_fields::flag(member(map, "is_setup_done"));
    store.is_free = json_fields::flag(member(map, "is_free"));
    store.database = optionalText(map, "database");
    store.pos_url = optionalText(map, "pos_url");
    store.website_url = optionalText(map, "website_url");
    store.created_at = optionalText(map, "created_at");
    store.role = optionalText(map, "role");
    store.can_manage = json_fields::flag(member(map, "can_manage"));

    const Json &activePlans = member(member(map, "activePlan"), "plans");
    if (activePlans.is_array()) {
        for (const Json &plan : activePlans) {
            if (!plan.is_object())
                continue;
            if (auto planName = optionalText(plan, "name"))
                store.plans.append(*planName);
            // The first plan that has a category settles it, whether or not that plan has a name.
            // With plans "Basic" (no category) and "Pro" (category "cafe"), both names are listed
            // and the category is "cafe".
            if (!store.pos_plan_category)
                store.pos_plan_category = optionalText(plan, "pos_plan_category");
        }
    }
    // The store's own category counts only when no active plan supplied one.
    if (!store.pos_plan_category)
        store.pos_plan_category = optionalText(map, "pos_plan_category");
    return store;
}

StoreModel::Json StoreModel::toJson() const {
    // Starting from an explicit array makes a store without plans write [] and not null.
    Json plansJson = Json::array();
    for (const QString &plan : plans)
        plansJson.push_back(plan.toStdString());
    return Json{
        {"subdomain_id", numberOrNull(subdomain_id)},
        {"slug", slug.toStdString()},
        {"name", name.toStdString()},
        {"type", orNull(type)},
        {"home", orNull(home)},
        {"status", numberOrNull(status)},
        {"is_setup_done", is_setup_done},
        {"is_free", is_free},
        {"database", orNull(database)},
        {"pos_url", orNull(pos_url)},
        {"website_url", orNull(website_url)},
        {"created_at", orNull(created_at)},
        {"role", orNull(role)},
        {"can_manage", can_manage},
        {"pos_plan_category", orNull(pos_plan_category)},
        {"plans", plansJson},
    };
}

QVariantMap StoreModel::toVariantMap() const {
    return {
        {QStringLiteral("slug"), slug},
        {QStringLiteral("name"), name},
        {QStringLiteral("pos_plan_category"), pos_plan_category.value_or(QString())},
        {QStringLiteral("role"), role.value_or(QString())},
        {QStringLiteral("status"), status.value_or(0)},
        {QStringLiteral("plans"), plans},
    };
}
