/*
 * Turns text typed with Western or Arabic digits into numbers, and rounds and checks prices.
 * decimal and whole share one path: normalised rewrites digits and separators one for one,
 * numberText checks the shape, and Qt converts what is left. A shape or conversion that fails
 * gives an empty optional, so a caller must test the result before using it.
 */
#include "core/utils/typed_number.h"

#include <cmath>

namespace typed_number {

namespace {

// 0 for U+0660..U+0669 (Arabic-Indic) and U+06F0..U+06F9 (Eastern Arabic-Indic), as ASCII digits.
std::optional<QChar> asciiDigit(QChar c) {
    // The offset within the block is the digit: U+0663 lies 3 above U+0660 and gives '3'.
    const char16_t code = c.unicode();
    if (code >= u'\u0660' && code <= u'\u0669')
        return QChar(u'0' + (code - u'\u0660'));
    if (code >= u'\u06F0' && code <= u'\u06F9')
        return QChar(u'0' + (code - u'\u06F0'));
    return std::nullopt;
}

bool isDecimalSeparator(QChar c) {
    return c == u',' || c == u'\u066B';
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The trimmed, normalised text when it is an optional minus and digits with at most one point
// (`allowPoint`), at least one digit in all.
std::optional<QString> numberText(const QString &text, bool allowPoint) {
    // Normalising first means the loop below has only ASCII forms to accept: "-٣٫٥" is checked as
    // "-3.5".
    const QString trimmed = normalised(text).trimmed();
    qsizetype at = trimmed.startsWith(u'-') ? 1 : 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; at < trimmed.size(); ++at) {
        const QChar c = trimmed.at(at);
        if (isAsciiDigit(c)) {
            seenDigit = true;
        } else if (c == u'.' && allowPoint && !seenPoint) {
            seenPoint = true;
        } else {
            return std::nullopt;
        }
    }
    // A lone "-" or "." gets through the loop and is stopped here.
    if (!seenDigit)
        return std::nullopt;
    return trimmed;
}

} // namespace

QString normalised(const QString &text) {
    QString result = text;
    for (QChar &c : result) {
        if (const std::optional<QChar> digit = asciiDigit(c))
            c = *digit;
        else if (isDecimalSeparator(c))
            c = u'.';
    }
    return result;
}

std::optional<double> decimal(const QString &text) {
    const std::optional<QString> number = numberText(text, true);
    if (!number)
        return std::nullopt;
    bool ok = false;
    const double value = number->toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> whole(const QString &text) {
    const std::optional<QString> number = numberText(text, false);
    if (!number)
        return std::nullopt;
    bool ok = false;
    const qint64 value = number->toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

double toThreeDecimals(double amount) {
    // 1.23456 becomes 1234.56, rounds to 1235 and returns as 1.235.
    return std::round(amount * 1000.0) / 1000.0;
}

bool isSellablePrice(double price) {
    // Nothing is rounded here: 9999999.9994 is refused unless toThreeDecimals ran first.
    return std::isfinite(price) && price >= 0 && price <= largestPrice;
}

} // namespace typed_number
