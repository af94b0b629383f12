#include "core/widgets/horizontal_wheel_area.h"

#include <QWheelEvent>

HorizontalWheelArea::HorizontalWheelArea(QQuickItem *parent)
    : QQuickItem(parent)
    , m_controller(new HorizontalScrollController(this)) {}

void HorizontalWheelArea::wheelEvent(QWheelEvent *event) {
    // Touchpads report pixels; a mouse wheel only angles, 120 to a notch, taken as pixels unscaled.
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() : event->pixelDelta();
    if (delta.y() == 0 || delta.x() != 0) {
        event->ignore();
        return;
    }
    // A wheel turned towards the user reports a negative delta and moves the strip towards its end.
    m_controller->scrollBy(-delta.y());
    event->accept();
}
