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

// The entries of a list as a line compares them: without surrounding spaces.
inline QStringList trimmedEntries(const QStringList &entries) {
    QStringList trimmed;
    trimmed.reserve(entries.size());
    for (const QString &entry : entries)
        trimmed.append(entry.trimmed());
    return trimmed;
}

} // namespace line_choices
