/*
 * Shows queued notices one after another. show appends to the queue and starts it when idle; the
 * timer's end and a dismissal by hand both run dismiss, which moves on to the next notice or
 * clears the current one. barTop combines the marked areas with the current notice's edge.
 */
#include "kit/notices.h"

#include "kit/notice_clearance.h"
#include "kit/notice_placement.h"

#include <QJSEngine>
#include <QQuickItem>

namespace kit {

Notices::Notices(QObject *parent)
    : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Notices::dismiss);
}

Notices &Notices::instance() {
    static auto *notices = new Notices;
    return *notices;
}

Notices *Notices::create(QQmlEngine *, QJSEngine *) {
    auto *notices = &instance();
    QJSEngine::setObjectOwnership(notices, QJSEngine::CppOwnership);
    return notices;
}

void Notices::show(const Notice &notice) {
    m_shown.push_back(notice);
    m_queue.push_back(notice);
    if (!m_current)
        showNext();
}

void Notices::showText(const QString &title, const QString &message) {
    show(Notice{title, message});
}

void Notices::dismiss() {
    // Stopped first, so the old notice's timeout cannot cut short the next one.
    m_timer.stop();
    m_current.reset();
    if (m_queue.empty()) {
        emit currentChanged();
        return;
    }
    showNext();
}

void Notices::showNext() {
    // Needs a non-empty queue; show and dismiss both see to that.
    m_current = m_queue.front();
    m_queue.pop_front();
    m_timer.start(m_current->durationMs);
    emit currentChanged();
}

qreal Notices::barTop(const QRectF &area, const QRectF &bar, QObject *overlay, qreal gap) const {
    const auto *shown = qobject_cast<QQuickItem *>(overlay);
    const QList<QRectF> keepClear = shown ? NoticeClearance::keptClearOn(shown->window()) : QList<QRectF>();
    return noticeBarTop(area, bar, atBottom(), keepClear, gap);
}

void Notices::reset() {
    // The overlay count stays, since the overlays themselves are still there.
    m_timer.stop();
    m_queue.clear();
    m_current.reset();
    m_shown.clear();
    emit currentChanged();
}

} // namespace kit
