#pragma once

#include "core/widgets/horizontal_scroll_controller.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Turns a plain vertical wheel turn over its children into horizontal scrolling of its controller.
// Items inside see the wheel first, so a list inside that can use it keeps it; horizontal and
// diagonal movements pass on untouched.
class HorizontalWheelArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HorizontalScrollController *controller READ controller CONSTANT)
public:
    explicit HorizontalWheelArea(QQuickItem *parent = nullptr);

    HorizontalScrollController *controller() const { return m_controller; }

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    HorizontalScrollController *m_controller;
};
