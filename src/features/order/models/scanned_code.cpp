/*
 * Reduces codes to a form that can be compared, in two stages: comparable() cleans the text, and
 * matches() ignores leading zeros only when the cleaned forms differ.
 */
#include "features/order/models/scanned_code.h"

#include <QRegularExpression>

namespace scanned_code {

namespace {

QString withoutLeadingZeros(const QString &text) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char('0'))
        ++start;
    return text.mid(start);
}

} // namespace

QString comparable(const QString &text) {
    static const QRegularExpression symbology(QStringLiteral("^\\][A-Za-z0-9]{2}"));
    QString normalised = text.trimmed().toLower();
    // Most codes carry no identifier: the expression runs only for one that may.
    if (!normalised.startsWith(QLatin1Char(']')))
        return normalised;
    // "]C10123" arrives here as "]c10123" and becomes "0123"; the second trim drops blanks that
    // stood between identifier and code.
    normalised.remove(symbology);
    return normalised.trimmed();
}

bool matches(const std::optional<QString> &field, const QString &normalisedCode) {
    if (!field)
        return false;
    const QString value = comparable(*field);
    if (value.isEmpty() || normalisedCode.isEmpty())
        return false;
    if (value == normalisedCode)
        return true;
    const QString bareValue = withoutLeadingZeros(value);
    // "00123" and "123" both come down to "123". A field of "000" comes down to nothing and is
    // stopped here, so it does not match "0".
    return !bareValue.isEmpty() && bareValue == withoutLeadingZeros(normalisedCode);
}

QString heldByEveryMatch(const QString &normalisedCode) {
    const QString bare = withoutLeadingZeros(normalisedCode);
    return bare.isEmpty() ? normalisedCode : bare;
}

} // namespace scanned_code
