#pragma once

#include "core/records/addon_model.h"
#include "core/utils/text_holder.h"
#include "features/inventory/controller/addon_form_rules.h"
#include "features/inventory/controller/translation_pair.h"
#include "kit/assign_changed.h"

#include <QObject>
#include <QString>

#include <optional>

// The add-ons screen: its filters and the add-on dialog's form.
class AddonScreenState : public QObject {
    Q_OBJECT
public:
    explicit AddonScreenState(QObject *parent = nullptr);

    QString searchQuery() const { return m_searchQuery; }
    std::optional<qint64> statusFilter() const { return m_statusFilter; }
    void setFilters(const QString &search, std::optional<qint64> status);

    const std::optional<AddonModel> &editing() const { return m_editing; }
    TextHolder *name() const { return m_name; }
    TextHolder *nameAr() const { return m_nameAr; }
    TextHolder *description() const { return m_description; }
    TextHolder *descriptionAr() const { return m_descriptionAr; }
    TextHolder *price() const { return m_price; }
    TextHolder *min() const { return m_min; }
    TextHolder *max() const { return m_max; }
    int groupId() const { return m_groupId; }
    void setGroupId(int id);
    int status() const { return m_status; }
    void setStatus(int status);
    TranslationPair *titleTranslation() const { return m_titleTranslation; }
    TranslationPair *descTranslation() const { return m_descTranslation; }

    // Fills the form from `addon`, or clears it; starts no translation.
    void fill(std::optional<AddonModel> addon);
    // The back office's details of add-on `id`, when the form still shows it, complete it: empty
    // descriptions, and the group and status unless the user changed them since the form was filled.
    void complete(qint64 id, const AddonModel &fetched);
    addon_form::Values values() const;

signals:
    void filtersChanged();
    void formChanged();
    void translatingChanged();

private:
    TextHolder *makeText();
    TranslationPair *makePair(TextHolder *english, TextHolder *arabic);
    template <typename T> void assign(T &field, T value) {
        kit::assignChanged(*this, field, std::move(value), &AddonScreenState::formChanged);
    }

    QString m_searchQuery;
    std::optional<qint64> m_statusFilter;
    std::optional<AddonModel> m_editing;
    TextHolder *m_name;
    TextHolder *m_nameAr;
    TextHolder *m_description;
    TextHolder *m_descriptionAr;
    TextHolder *m_price;
    TextHolder *m_min;
    TextHolder *m_max;
    int m_groupId = 1;
    int m_status = 1;
    TranslationPair *m_titleTranslation;
    TranslationPair *m_descTranslation;
    // What the filling wrote, so a late details answer spares the user's own choice.
    int m_preparedGroupId = 1;
    int m_preparedStatus = 1;
};
