#pragma once

#include <QImage>

class EscPosBuilder;

// One rendered page made ready for the 576-dot line: flattened onto white, scaled, its blank
// paper trimmed from the bottom, and cut into bands of at most 40 rows.
class ThermalRaster {
public:
    static constexpr int bandRows = 40;
    static constexpr int minimumRows = 50;
    static constexpr int inkMargin = 20;

    // Transparent parts turn white.
    static QImage flatten(const QImage &page);
    // 576 dots wide, the height in proportion, linear interpolation.
    static QImage scaleToLine(const QImage &image);
    // The lowest row with a dot darker than 240 in any channel, sampling every fourth dot; the
    // bottom row when none has ink.
    static int lastInkRow(const QImage &image);
    // Last ink + 20, at least 50, never more than the page: a short page prints whole.
    static int trimmedHeight(int lastInkRow, int height);
    // The whole chain for one rendered page: appends its bands and answers how many.
    static int appendPage(EscPosBuilder &builder, const QImage &page, int pageNumber);
};
