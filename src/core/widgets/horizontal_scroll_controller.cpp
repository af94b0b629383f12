/*
 * Drives a Flickable through its named properties and mirrors its contentX in m_offset. The view's
 * own change signal feeds that mirror, so a drag by the user, a scrollBy and the restoring move in
 * attach all arrive through followView. m_offset outlives the view, which lets attach put a
 * rebuilt strip back where the last one stood. The helpers that read or move the view dereference
 * it unchecked, so a caller makes sure there is one first.
 */
#include "core/widgets/horizontal_scroll_controller.h"
#include "core/widgets/widgets_log.h"

#include <QMetaProperty>

#include <algorithm>

// Null detaches: the offset and m_hadView stay, so the next view is still moved to the kept
// position. An item of another type is refused before anything changes, and the current view stays
// attached.
void HorizontalScrollController::attach(QQuickItem *flickable) {
    if (flickable == m_view)
        return;
    if (flickable && !flickable->inherits("QQuickFlickable")) {
        qCWarning(lcWidgets) << "HorizontalScrollController: cannot drive" << flickable
                             << "- it is no Flickable";
        return;
    }
    if (m_view) {
        disconnect(m_following);
        disconnect(m_losing);
    }
    m_view = flickable;
    if (m_view) {
        const QMetaObject *meta = m_view->metaObject();
        // The Flickable's C++ class is not public API, so its change signal is found by property
        // name and joined to the slot through meta-methods.
        const QMetaMethod notify = meta->property(meta->indexOfProperty("contentX")).notifySignal();
        m_following =
            connect(m_view, notify, this, metaObject()->method(metaObject()->indexOfSlot("followView()")));
        m_losing = connect(m_view, &QObject::destroyed, this, &HorizontalScrollController::viewChanged);
        // The very first view keeps the position it came with, since there is no earlier one to
        // restore.
        if (m_hadView)
            moveTo(std::clamp(m_offset, minimumOffset(), maximumOffset()));
        // A move that leaves contentX as it was gives no signal. With 300 kept and a new strip too
        // short to scroll, contentX stays 0, and only this call brings m_offset down to 0.
        followView();
        m_hadView = true;
    }
    emit viewChanged();
}

bool HorizontalScrollController::scrollBy(qreal delta) {
    if (!m_view)
        return false;
    const qreal current = viewNumber("contentX");
    // At 100 with a maximum of 120, a delta of 30 stops at 120 and gives true; the same call again
    // finds nothing to move and gives false.
    const qreal target =
        std::clamp(current + (reversed() ? -delta : delta), minimumOffset(), maximumOffset());
    if (target == current)
        return false;
    moveTo(target);
    return true;
}

void HorizontalScrollController::followView() {
    const qreal contentX = viewNumber("contentX");
    if (contentX == m_offset)
        return;
    m_offset = contentX;
    emit offsetChanged();
}

qreal HorizontalScrollController::viewNumber(const char *name) const {
    return m_view->property(name).toReal();
}

qreal HorizontalScrollController::minimumOffset() const {
    return viewNumber("originX") - viewNumber("leftMargin");
}

qreal HorizontalScrollController::maximumOffset() const {
    const qreal end =
        viewNumber("originX") + viewNumber("contentWidth") + viewNumber("rightMargin") - viewNumber("width");
    // Content 1000 wide in a view of 400 with origin 0 and margins of 10 runs from -10 to 610.
    // Content of 200 would end at -190, below the minimum, and std::clamp needs its bounds in
    // order, so the strip then stays at -10.
    return std::max(minimumOffset(), end);
}

// A mirrored horizontal list starts at its right edge, so its end lies towards smaller contentX.
bool HorizontalScrollController::reversed() const {
    // A plain Flickable has no such property; the invalid value then counts as left to right.
    const QVariant direction = m_view->property("effectiveLayoutDirection");
    return direction.isValid() && direction.toInt() == Qt::RightToLeft;
}

void HorizontalScrollController::moveTo(qreal contentX) {
    m_view->setProperty("contentX", contentX);
}
