/*
 * Keeps one list of all marks switched on, across every window, and turns those showing on a given
 * window into rectangles. setKeepClear adds and removes marks.
 */
#include "kit/notice_clearance.h"

#include <QQuickItem>

namespace kit {

namespace {

QList<NoticeClearance *> &marked() {
    static QList<NoticeClearance *> all;
    return all;
}

} // namespace

NoticeClearance::NoticeClearance(QObject *parent)
    : QObject(parent) {}

NoticeClearance::~NoticeClearance() {
    // The list holds plain pointers, so a mark must leave it before it is destroyed; one never
    // switched on is simply not found.
    marked().removeAll(this);
}

NoticeClearance *NoticeClearance::qmlAttachedProperties(QObject *object) {
    return new NoticeClearance(object);
}

void NoticeClearance::setKeepClear(bool keepClear) {
    if (m_keepClear == keepClear)
        return;
    m_keepClear = keepClear;
    if (keepClear)
        marked().append(this);
    else
        marked().removeAll(this);
    emit keepClearChanged();
}

QQuickItem *NoticeClearance::item() const {
    // The parent is the object the mark is attached to; when that is not an item this is null, and
    // keptClearOn skips it.
    return qobject_cast<QQuickItem *>(parent());
}

QList<QRectF> NoticeClearance::keptClearOn(const QQuickWindow *window) {
    QList<QRectF> areas;
    for (const NoticeClearance *mark : marked()) {
        const QQuickItem *shown = mark->item();
        // isVisible() is false when any item above it is hidden.
        if (shown && window && shown->window() == window && shown->isVisible() && shown->opacity() > 0)
            areas.append(shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height())));
    }
    return areas;
}

} // namespace kit
