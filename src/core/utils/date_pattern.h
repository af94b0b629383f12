#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Date patterns in the usual letters ("dd/MMM/yyyy hh:mm:ss a") turned into Qt's own format strings.
// Letters outside the pattern alphabet (G y M L d E c a h H K k m s S D Q v z Z) are literal text,
// text in single quotes is literal and '' is a quote. Qt's format letters differ ("a" is Qt's lower-case
// am/pm, "hh" is 24-hour there unless the format has an am/pm), so every field is translated and every
// literal is quoted.
namespace date_pattern {

// The Qt format that reads texts written in `pattern`. Numeric fields take one or two digits. None for
// fields Qt cannot read (a 12-hour hour without an am/pm among them), for a quote in the literal text
// and for an unclosed quote.
std::optional<QString> readingFormat(const QString &pattern);

// The Qt format that writes `moment` in `pattern` with English (United States) names. Numbers Qt has no
// letter for (12-hour and 0-based hours, fractions, padded or bare years) are written into the format
// as quoted text. None for fields this client never writes (era, quarter, day of year, zones) and for
// an unclosed quote.
std::optional<QString> writingFormat(const QString &pattern, const QDateTime &moment);

} // namespace date_pattern
