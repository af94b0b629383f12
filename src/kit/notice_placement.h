#pragma once

#include <QList>
#include <QRectF>

namespace kit {

// Where a notice bar stands in `area`: at its own edge (the bottom when `atBottom`), unless it would
// cover one of the `keepClear` rectangles; then moved inward to the nearest place clear of them by
// `gap`. When no place is clear it keeps its own edge. `bar` gives the bar's left, width and height;
// the answer is its top.
qreal noticeBarTop(const QRectF &area, const QRectF &bar, bool atBottom, const QList<QRectF> &keepClear,
                   qreal gap);

} // namespace kit
