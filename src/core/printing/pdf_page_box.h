#pragma once

#include <QByteArray>
#include <QSizeF>

// The PDF writer rounds every page box to whole points, so an 80 mm page comes out 80.08 mm wide and
// renders one dot wider than the paper. This writes the exact size back into a finished file.
class PdfPageBox {
public:
    static constexpr double pointsPerMm = 72.0 / 25.4;

    // Sets every page's MediaBox to `points` in place, padded to its old length, so the file's
    // cross-reference offsets stay right. False, and the bytes untouched, when a box is not of the
    // writer's form or the exact size would not fit in it.
    static bool setExactSize(QByteArray &pdf, QSizeF points);
};
