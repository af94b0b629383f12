#include "kit/notice_placement.h"

#include <optional>

namespace kit {

namespace {

std::optional<qreal> clearTopFrom(const QRectF &area, const QRectF &bar, bool fromBottom,
                                  const QList<QRectF> &keepClear, qreal gap) {
    qreal top = fromBottom ? area.bottom() - bar.height() : area.top();
    // Each move passes the farthest of the rectangles the bar covers, and every place short of it
    // still covers that one: no clear place is skipped, and there is at most one move a rectangle.
    for (qsizetype moves = 0; moves <= keepClear.size(); ++moves) {
        if (top < area.top() || top + bar.height() > area.bottom())
            return std::nullopt;
        const QRectF placed =
            QRectF(bar.left(), top, bar.width(), bar.height()).adjusted(-gap, -gap, gap, gap);
        std::optional<qreal> next;
        for (const QRectF &kept : keepClear) {
            if (kept.isEmpty() || !placed.intersects(kept))
                continue;
            const qreal past = fromBottom ? kept.top() - gap - bar.height() : kept.bottom() + gap;
            next = !next ? past : fromBottom ? qMin(*next, past) : qMax(*next, past);
        }
        if (!next)
            return top;
        top = *next;
    }
    return std::nullopt;
}

} // namespace

qreal noticeBarTop(const QRectF &area, const QRectF &bar, bool atBottom, const QList<QRectF> &keepClear,
                   qreal gap) {
    if (const auto top = clearTopFrom(area, bar, atBottom, keepClear, gap))
        return *top;
    return atBottom ? area.bottom() - bar.height() : area.top();
}

} // namespace kit
