/*
 * Splits a summary into lower-case values, with names where given, and checks each attribute
 * against them. The number of values must equal the number of attributes before any is compared.
 * Names decide only when there is a distinct one for every attribute.
 */
#include "features/order/models/variation_summary.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// Drops every "s", not just a final one, so that singular and plural names meet: "sizes" and
// "size" both become "ize".
QString withoutLetterS(QString text) {
    return text.remove(QLatin1Char('s'));
}

} // namespace

bool summaryDescribesAttributes(const std::optional<QString> &summary,
                                const QList<VariationAttributeModel> &attributes) {
    if (!summary || summary->trimmed().isEmpty() || attributes.isEmpty())
        return false;
    static const QRegularExpression separators(QStringLiteral("[·,\\r\\n]"));
    QStringList recordedNames;
    QHash<QString, QString> valueOfName;
    QStringList values;
    for (const QString &rawPart : summary->split(separators)) {
        const QString part = rawPart.trimmed();
        if (part.isEmpty())
            continue;
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            values.append(part.toLower());
            continue;
        }
        const QString name = part.left(colon).trimmed().toLower();
        const QString value = part.mid(colon + 1).trimmed().toLower();
        if (name.isEmpty() || value.isEmpty())
            continue;
        // A repeated name is listed once while both its values count, which leaves fewer names
        // than values and turns the comparison to values alone.
        if (!valueOfName.contains(name))
            recordedNames.append(name);
        valueOfName.insert(name, value);
        values.append(value);
    }
    if (values.isEmpty() || values.size() != attributes.size())
        return false;
    // "Red · Size: M" has two values but one name, so for two attributes the names are ignored.
    const bool byName = recordedNames.size() == attributes.size();
    return std::all_of(attributes.cbegin(), attributes.cend(), [&](const VariationAttributeModel &attribute) {
        const QString value = attribute.attributeValue.trimmed().toLower();
        if (!byName)
            return values.contains(value);
        const QString name = attribute.attributeName.trimmed().toLower();
        // The first recorded name that fits wins, in the summary's order; a prefix is enough, so
        // "color" fits "color name".
        const auto recorded =
            std::find_if(recordedNames.cbegin(), recordedNames.cend(), [&](const QString &candidate) {
                return candidate == name || withoutLetterS(candidate) == withoutLetterS(name) ||
                       candidate.startsWith(name) || name.startsWith(candidate);
            });
        if (recorded != recordedNames.cend())
            return valueOfName.value(*recorded) == value;
        // No recorded name fits this attribute, so its value may stand under any of them.
        return values.contains(value);
    });
}
