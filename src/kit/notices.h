#pragma once

#include "kit/notice.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <optional>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace kit {

// The snackbar queue: one notice at a time, each for its own duration. The QML overlay shows
// `current*`; tests read `shown()`.
class Notices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool visible READ visible NOTIFY currentChanged)
    Q_PROPERTY(QString title READ title NOTIFY currentChanged)
    Q_PROPERTY(QString message READ message NOTIFY currentChanged)
    Q_PROPERTY(QColor background READ background NOTIFY currentChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY currentChanged)
    Q_PROPERTY(bool atBottom READ atBottom NOTIFY currentChanged)
public:
    static Notices &instance();
    static Notices *create(QQmlEngine *, QJSEngine *);

    void show(const Notice &notice);
    Q_INVOKABLE void showText(const QString &title, const QString &message);
    Q_INVOKABLE void dismiss();
    // The overlays that show notices announce themselves, so that a notice raised while none
    // exists can go to the log instead of waiting unseen.
    Q_INVOKABLE void overlayAttached() { ++m_overlays; }
    Q_INVOKABLE void overlayDetached() { m_overlays = m_overlays > 0 ? m_overlays - 1 : 0; }
    bool hasOverlay() const { return m_overlays > 0; }

    bool visible() const { return m_current.has_value(); }
    QString title() const { return m_current ? m_current->title : QString(); }
    QString message() const { return m_current ? m_current->message : QString(); }
    QColor background() const { return m_current ? m_current->background : QColor(); }
    QColor textColor() const { return m_current ? m_current->textColor : QColor(); }
    bool atBottom() const { return m_current && m_current->position == Notice::Position::Bottom; }
    // The top of the current notice's bar in `area` of the window `overlay` shows on: `bar` gives its
    // left, width and height; it stands at its edge, clear of the items marked there to keep clear
    // (NoticeClearance).
    Q_INVOKABLE qreal barTop(const QRectF &area, const QRectF &bar, QObject *overlay, qreal gap) const;

    // Every notice asked for since the last reset, in order.
    const std::vector<Notice> &shown() const { return m_shown; }
    void reset();

signals:
    void currentChanged();

private:
    explicit Notices(QObject *parent = nullptr);
    void showNext();

    std::deque<Notice> m_queue;
    std::optional<Notice> m_current;
    std::vector<Notice> m_shown;
    QTimer m_timer;
    int m_overlays = 0;
};

} // namespace kit
