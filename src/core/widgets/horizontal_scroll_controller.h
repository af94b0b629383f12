#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The position of one horizontal strip: drives the strip's Flickable (a ListView, GridView or
// Flickable) and keeps its position when the strip is built again around a new Flickable.
class HorizontalScrollController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view NOTIFY viewChanged)
    Q_PROPERTY(qreal offset READ offset NOTIFY offsetChanged)
public:
    using QObject::QObject;

    QQuickItem *view() const { return m_view; }
    // The attached Flickable's contentX, kept after it is gone.
    qreal offset() const { return m_offset; }

    // Drives `flickable` from now on, in place of any earlier one. When an earlier one had been driven,
    // moves it to the kept position, held within its extent.
    Q_INVOKABLE void attach(QQuickItem *flickable);

    // Moves the view at once by `delta` towards its end (negative: towards its start), held within its
    // extent. False when there is no view or the position would not change.
    Q_INVOKABLE bool scrollBy(qreal delta);

signals:
    void viewChanged();
    void offsetChanged();

private slots:
    void followView();

private:
    qreal viewNumber(const char *name) const;
    qreal minimumOffset() const;
    qreal maximumOffset() const;
    bool reversed() const;
    void moveTo(qreal contentX);

    QPointer<QQuickItem> m_view;
    QMetaObject::Connection m_following;
    QMetaObject::Connection m_losing;
    qreal m_offset = 0;
    bool m_hadView = false;
};
