#pragma once

#include <QString>

// The product form screen's rules apart from its state.
namespace product_form_screen {

// The screens and rows take their wide form above this many units, as the dashboard does.
constexpr double wideFormAbove = 600;
// The two columns stand side by side above this width.
constexpr double twoColumnsAbove = 800;

enum class AddonRowBand { OneLine, TwoLines, Stacked };
// More than 700 one line, more than 420 two, the rest stacked.
AddonRowBand addonRowBand(double width);

// A number field's text as typed or pasted: its digits and decimal point made ASCII, nothing dropped,
// so that a text that is no number reaches the save's check as it was typed.
QString numberInput(const QString &typed);

// What the preview loads for an image path: a web address as it is, a data address whose Base64
// decodes as it is, an existing local file as its file address, anything else completed with the
// store's website (`base`, else the default website) as product pictures are.
QString previewSource(const QString &path, const QString &base);

} // namespace product_form_screen
