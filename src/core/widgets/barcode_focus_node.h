#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The page wrapper's own focus holder: it takes the keyboard focus whenever nothing else holds
// it, and hands the key events that reach it through the focus chain to the barcode scanner.
class BarcodeFocusNode : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit BarcodeFocusNode(QQuickItem *parent = nullptr);

    // Takes the focus when no item holds it.
    Q_INVOKABLE void ensureFocus();
    // The same right after the next frame.
    Q_INVOKABLE void ensureFocusAfterNextFrame();

protected:
    void componentComplete() override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void touchEvent(QTouchEvent *event) override;
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;

private:
    void forward(QKeyEvent *event);
    QMetaObject::Connection m_pendingFrame;
};
