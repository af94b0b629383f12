#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>
#include <QStringView>

// An extra a customer can have with a product: a catalogue add-on, or one chosen on a cart line with
// its quantity. The back office names the fields differently in the two roles; the reader knows both
// shapes and the writer writes both key sets.
struct AddonModel {
    qint64 id = 0;
    QString title;
    QString title_ar;
    QString description;
    QString description_ar;
    qint64 min = 0;
    qint64 max = 0;
    double price = 0.0;
    qint64 addon_group_id = 1;
    qint64 status = 1;
    qint64 qty = 1;

    // Raises json_fields::ReadError when the price is neither text nor a number.
    static AddonModel fromJson(const json_fields::Json &json);
    // 19 entries: every field under both key sets, the price also as text with three decimals.
    json_fields::Json toJson() const;
    // The Arabic title for the language code "ar" when there is one, else the title.
    QString localizedTitle(QStringView languageCode) const;

    bool operator==(const AddonModel &) const = default;
};
