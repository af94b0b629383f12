/*
 * Holds one add-on row's texts and status while it is edited and turns them into the JSON row of
 * the save request. Values are written into text holders at construction and read back only in
 * toJson(), which replaces what it cannot read with defaults, so the form's row check has to run
 * first.
 */
#include "features/inventory/controller/product_addon_form_item.h"

#include "core/utils/typed_number.h"
#include "features/inventory/controller/product_form_rules.h"
#include "kit/task.h"

// The translation pair is built on the two name holders, so they must exist before it.
ProductAddonFormItem::ProductAddonFormItem(const Values &values, QObject *parent)
    : QObject(parent)
    , m_name(new TextHolder(this))
    , m_nameAr(new TextHolder(this))
    , m_price(new TextHolder(this))
    , m_min(new TextHolder(this))
    , m_max(new TextHolder(this))
    , m_status(values.status)
    , m_translation(new TranslationPair(m_name, m_nameAr, this)) {
    m_name->setText(values.name);
    m_nameAr->setText(values.nameAr);
    // A price of 0 or less is shown as "0", not as a blank field.
    m_price->setText(product_form::amountText(values.price, QStringLiteral("0")));
    m_min->setText(QString::number(values.min));
    m_max->setText(QString::number(values.max));
    // isTranslating() reads the pair's state, so the pair's signal is passed on to refresh the
    // property.
    connect(m_translation, &TranslationPair::isTranslatingChanged, this,
            &ProductAddonFormItem::isTranslatingChanged);
}

void ProductAddonFormItem::setStatus(const QString &status) {
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

json_fields::Json ProductAddonFormItem::toJson() const {
    using json_fields::toStd;
    const QString title = m_name->text().trimmed();
    const QString titleAr = m_nameAr->text().trimmed();
    const QString status = m_status.toLower();
    json_fields::Json row = json_fields::Json::object();
    row["title"] = toStd(title);
    // A row without an Arabic name is sent with the English one in both fields.
    row["title_ar"] = toStd(titleAr.isEmpty() ? title : titleAr);
    // As the save's row check read them; an empty limit keeps its default.
    row["price"] = typed_number::toThreeDecimals(typed_number::decimal(m_price->text()).value_or(0.0));
    row["min"] = typed_number::whole(m_min->text()).value_or(0);
    row["max"] = typed_number::whole(m_max->text()).value_or(1);
    // The form's "Active" and a plain "yes" both count, in any case; every other status is sent as
    // "no".
    row["is_active"] = status == QLatin1String("active") || status == QLatin1String("yes") ? "yes" : "no";
    return row;
}

void ProductAddonFormItem::translateNameNow() {
    kit::spawn(translateName(true), QStringLiteral("Translation:"));
}

void ProductAddonFormItem::dispose() {
    m_translation->cancel();
}
