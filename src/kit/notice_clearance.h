#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace kit {

// Marks controls a notice must not cover, `NoticeClearance.keepClear: true` on the item: the action
// row under a cart, a form's buttons, a screen's top bar. The notice overlay stands clear of every
// marked item that shows on its window.
class NoticeClearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("NoticeClearance is an attached property")
    QML_ATTACHED(NoticeClearance)
    Q_PROPERTY(bool keepClear READ keepClear WRITE setKeepClear NOTIFY keepClearChanged)
public:
    explicit NoticeClearance(QObject *parent = nullptr);
    ~NoticeClearance() override;

    static NoticeClearance *qmlAttachedProperties(QObject *object);

    bool keepClear() const { return m_keepClear; }
    void setKeepClear(bool keepClear);

    // The window areas of the marked items now shown on `window`.
    static QList<QRectF> keptClearOn(const QQuickWindow *window);

signals:
    void keepClearChanged();

private:
    QQuickItem *item() const;

    bool m_keepClear = false;
};

} // namespace kit
