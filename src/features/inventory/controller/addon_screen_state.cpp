/*
 * Holds the add-on list's filters and the add-on dialog's fields, with separate signals for
 * filters, form and translation. The form is filled from a given add-on or cleared, may then be
 * completed by details that arrive later, and is read out as one set of values. The group and
 * status written by the filling are remembered, so the later details can tell an untouched field
 * from one the user changed.
 */
#include "features/inventory/controller/addon_screen_state.h"

// The text holders must exist before the two pairs, which take their pointers; members are
// initialised in the order the header declares them, so that order matters too.
AddonScreenState::AddonScreenState(QObject *parent)
    : QObject(parent)
    , m_name(makeText())
    , m_nameAr(makeText())
    , m_description(makeText())
    , m_descriptionAr(makeText())
    , m_price(makeText())
    , m_min(makeText())
    , m_max(makeText())
    , m_titleTranslation(makePair(m_name, m_nameAr))
    , m_descTranslation(makePair(m_description, m_descriptionAr)) {}

TextHolder *AddonScreenState::makeText() {
    return new TextHolder(this);
}

TranslationPair *AddonScreenState::makePair(TextHolder *english, TextHolder *arabic) {
    auto *pair = new TranslationPair(english, arabic, this);
    connect(pair, &TranslationPair::isTranslatingChanged, this, &AddonScreenState::translatingChanged);
    return pair;
}

void AddonScreenState::setFilters(const QString &search, std::optional<qint64> status) {
    if (search == m_searchQuery && status == m_statusFilter)
        return;
    m_searchQuery = search;
    m_statusFilter = status;
    emit filtersChanged();
}

void AddonScreenState::setGroupId(int id) {
    assign(m_groupId, id);
}

void AddonScreenState::setStatus(int status) {
    assign(m_status, status);
}

void AddonScreenState::fill(std::optional<AddonModel> addon) {
    m_editing = std::move(addon);
    // Like the other forms: what was translated for the add-on shown before is forgotten.
    m_titleTranslation->cancel();
    m_descTranslation->cancel();
    if (!m_editing) {
        for (TextHolder *text : {m_name, m_nameAr, m_description, m_descriptionAr, m_price, m_min, m_max})
            text->clear();
        m_groupId = 1;
        m_status = 1;
    } else {
        const AddonModel &editing = *m_editing;
        m_name->setText(editing.title);
        m_nameAr->setText(editing.title_ar);
        m_description->setText(editing.description);
        m_descriptionAr->setText(editing.description_ar);
        // A stored 0 shows as an empty field here and in the limits, and limitOf reads an empty
        // limit back as 0.
        m_price->setText(addon_form::priceText(editing.price));
        m_min->setText(addon_form::limitText(editing.min));
        m_max->setText(addon_form::limitText(editing.max));
        // Written directly rather than through the setters, so listeners hear of the filling once,
        // at its end.
        m_groupId = int(editing.addon_group_id);
        m_status = int(editing.status);
    }
    m_preparedGroupId = m_groupId;
    m_preparedStatus = m_status;
    emit formChanged();
}

void AddonScreenState::complete(qint64 id, const AddonModel &fetched) {
    // An answer for an add-on shown earlier, or one that arrives after the form was cleared, is
    // dropped.
    if (!m_editing || m_editing->id != id)
        return;
    if (m_description->text().isEmpty() && !fetched.description.isEmpty())
        m_description->setText(fetched.description);
    if (m_descriptionAr->text().isEmpty() && !fetched.description_ar.isEmpty())
        m_descriptionAr->setText(fetched.description_ar);
    // Filled with group 1 and fetched as 2, the form takes 2; had the user picked 3 meanwhile, 3
    // differs from the remembered 1 and stays.
    if (m_groupId == m_preparedGroupId)
        m_groupId = m_preparedGroupId = int(fetched.addon_group_id);
    if (m_status == m_preparedStatus)
        m_status = m_preparedStatus = int(fetched.status);
    emit formChanged();
}

addon_form::Values AddonScreenState::values() const {
    addon_form::Values values;
    values.editing = m_editing;
    values.name = m_name->text();
    values.nameAr = m_nameAr->text();
    values.description = m_description->text();
    values.descriptionAr = m_descriptionAr->text();
    values.price = m_price->text();
    values.min = m_min->text();
    values.max = m_max->text();
    values.groupId = m_groupId;
    values.status = m_status;
    return values;
}
