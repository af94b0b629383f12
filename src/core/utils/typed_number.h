#pragma once

#include <QString>

#include <optional>

// Numbers as people type them into the program's forms, and the bounds of a price and a stock.
namespace typed_number {

// The largest price the till shows and sells: seven whole digits and the currency's three decimals.
inline constexpr double largestPrice = 9'999'999.999;
// The largest stock quantity the back office keeps: a signed 32-bit whole number.
inline constexpr qint64 largestStock = 2'147'483'647;

// The text with Arabic-Indic and Eastern Arabic-Indic digits made ASCII and a comma or the Arabic
// decimal separator "٫" made a point; every other character stays, so a text that is no number is
// still seen as typed.
QString normalised(const QString &text);
// One number: optional blanks, an optional minus, digits with at most one decimal point (any of the
// forms `normalised` reads), optional blanks. None for anything else: an empty text, a second point,
// an exponent, letters, a thousands separator.
std::optional<double> decimal(const QString &text);
// One whole number in the same forms, without a point; none beyond the 64-bit range.
std::optional<qint64> whole(const QString &text);
// Rounded to the currency's three decimals, ties away from zero.
double toThreeDecimals(double amount);
// A price a product can be sold at: a finite number from 0 to `largestPrice`.
bool isSellablePrice(double price);

} // namespace typed_number
