#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A cart line holds no add-on list and no note rather than an empty one.
namespace line_choices {

inline std::optional<QStringList> unlessEmpty(const QStringList &list) {
    return list.isEmpty() ? std::nullopt : std::optional<QStringList>(list);
}

inline std::optional<QString> unlessEmpty(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace line_choices
