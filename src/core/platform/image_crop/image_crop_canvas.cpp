/*
 * Draws the turned picture with the crop rectangle over it and turns mouse drags into calls on the
 * controller. The controller's crop is in fractions of the turned picture; cropRect and toFraction
 * convert to and from item coordinates, both by way of imageRect. Controller signals lead to
 * refresh, which renews the cached pictures if needed and asks for a repaint, so a drag becomes
 * visible by that path. Press, move and release share the drag state, and a move counts only after
 * a press on the crop or one of its corners.
 */
#include "core/platform/image_crop/image_crop_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

ImageCropCanvas::ImageCropCanvas(QQuickItem *parent)
    : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    // A style value such as the inset also moves the picture, so both rectangles are announced as
    // changed.
    connect(this, &ImageCropCanvas::styleChanged, this, [this] {
        emit layoutChanged();
        update();
    });
}

void ImageCropCanvas::setController(ImageCropController *controller) {
    if (m_controller == controller)
        return;
    // Otherwise the former controller's signals would go on calling refresh.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller) {
        connect(m_controller, &ImageCropController::imageChanged, this, &ImageCropCanvas::refresh);
        connect(m_controller, &ImageCropController::geometryChanged, this, &ImageCropCanvas::refresh);
    }
    refresh();
    emit controllerChanged();
}

void ImageCropCanvas::refresh() {
    // QImage changes its cache key when its content changes, so a new picture is noticed without
    // comparing pixels.
    const qint64 key = m_controller ? m_controller->image().cacheKey() : 0;
    const int rotation = m_controller ? m_controller->rotation() : 0;
    // Turning a large picture is costly: done again only when the picture or its turn changed.
    if (key != m_sourceKey || rotation != m_turnedRotation) {
        m_turned = m_controller ? m_controller->turnedImage() : QImage();
        // Emptied so that paint scales again even if the new picture has the same size on screen.
        m_shown = QImage();
        m_sourceKey = key;
        m_turnedRotation = rotation;
    }
    emit layoutChanged();
    update();
}

void ImageCropCanvas::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    emit layoutChanged();
}

QRectF ImageCropCanvas::imageRect() const {
    if (m_turned.isNull())
        return {};
    const QRectF room = QRectF(0, 0, width(), height()).adjusted(m_inset, m_inset, -m_inset, -m_inset);
    if (room.width() <= 0 || room.height() <= 0)
        return {};
    // A 400 x 200 picture in a 136 x 136 item with an inset of 18 has 100 x 100 of room: it is
    // drawn 100 x 50 with its top left at (18, 43).
    QSizeF size = QSizeF(m_turned.size()).scaled(room.size(), Qt::KeepAspectRatio);
    QRectF placed(QPointF(), size);
    placed.moveCenter(room.center());
    return placed;
}

QRectF ImageCropCanvas::cropRect() const {
    const QRectF image = imageRect();
    if (!m_controller || image.isEmpty())
        return {};
    const QRectF crop = m_controller->crop();
    return QRectF(image.left() + crop.left() * image.width(), image.top() + crop.top() * image.height(),
                  crop.width() * image.width(), crop.height() * image.height());
}

void ImageCropCanvas::paint(QPainter *painter) {
    const QRectF image = imageRect();
    if (image.isEmpty())
        return;
    // Scaled once per size on screen rather than at every repaint of a drag.
    const QSize shownSize = image.size().toSize();
    if (m_shown.size() != shownSize)
        m_shown = m_turned.scaled(shownSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter->drawImage(image.topLeft(), m_shown);

    const QRectF crop = cropRect();
    // Painter paths fill by the odd-even rule by default. The crop lies in both rectangles and so
    // stays clear; only the part around it is dimmed.
    QPainterPath outside;
    outside.addRect(image);
    outside.addRect(crop);
    painter->fillPath(outside, m_scrimColor);

    painter->setPen(QPen(m_gridColor, m_thinLine));
    painter->drawRect(crop);
    // In a crop 90 wide the upright lines stand 30 and 60 from its left edge.
    for (int third = 1; third < 3; ++third) {
        const qreal x = crop.left() + crop.width() * third / 3;
        const qreal y = crop.top() + crop.height() * third / 3;
        painter->drawLine(QPointF(x, crop.top()), QPointF(x, crop.bottom()));
        painter->drawLine(QPointF(crop.left(), y), QPointF(crop.right(), y));
    }

    painter->setPen(QPen(m_handleColor, m_thickLine, Qt::SolidLine, Qt::SquareCap));
    const std::array<QPointF, 4> corners{crop.topLeft(), crop.topRight(), crop.bottomRight(),
                                         crop.bottomLeft()};
    // The signs that lead from each corner into the crop, in the same order as the corners: from
    // the top right, for example, the arms run left and down.
    const std::array<QPointF, 4> inward{QPointF(1, 1), QPointF(-1, 1), QPointF(-1, -1), QPointF(1, -1)};
    for (size_t i = 0; i < corners.size(); ++i) {
        const QPointF at = corners[i];
        painter->drawLine(at, at + QPointF(inward[i].x() * m_handleLength, 0));
        painter->drawLine(at, at + QPointF(0, inward[i].y() * m_handleLength));
    }
}

// Not limited to 0 to 1: a pointer outside the picture gives values beyond that range. It divides
// by the picture's size on screen, so imageRect must not be empty.
QPointF ImageCropCanvas::toFraction(QPointF point) const {
    const QRectF image = imageRect();
    return QPointF((point.x() - image.left()) / image.width(), (point.y() - image.top()) / image.height());
}

void ImageCropCanvas::mousePressEvent(QMouseEvent *event) {
    const QRectF crop = cropRect();
    if (!m_controller || crop.isEmpty()) {
        event->ignore();
        return;
    }
    const QPointF at = event->position();
    // The index in this list is passed to dragCorner as the corner number, so the order has to
    // agree with the controller's numbering.
    const std::array<QPointF, 4> corners{crop.topLeft(), crop.topRight(), crop.bottomRight(),
                                         crop.bottomLeft()};
    m_drag = Drag::none;
    // Corners are tried before the inside because their touch squares reach into the crop. Where
    // the squares of a small crop overlap, the first in the list wins.
    for (size_t i = 0; i < corners.size(); ++i) {
        QRectF touch(QPointF(), QSizeF(m_touchSize, m_touchSize));
        touch.moveCenter(corners[i]);
        if (touch.contains(at)) {
            m_drag = Drag::corner;
            m_corner = int(i);
            break;
        }
    }
    if (m_drag == Drag::none && crop.contains(at))
        m_drag = Drag::move;
    // An ignored press is offered to the items beneath this one.
    if (m_drag == Drag::none) {
        event->ignore();
        return;
    }
    m_lastFraction = toFraction(at);
    event->accept();
}

void ImageCropCanvas::mouseMoveEvent(QMouseEvent *event) {
    if (!m_controller || m_drag == Drag::none)
        return;
    const QPointF fraction = toFraction(event->position());
    if (m_drag == Drag::move) {
        // Passes on only the step since the last event, which is why m_lastFraction is renewed
        // after each move.
        m_controller->moveCrop(fraction.x() - m_lastFraction.x(), fraction.y() - m_lastFraction.y());
    } else {
        const QRectF image = imageRect();
        // The smallest rectangle is measured on screen, whatever the picture's own size.
        const QSizeF minimum(m_minimumCropSide / image.width(), m_minimumCropSide / image.height());
        m_controller->dragCorner(m_corner, fraction, minimum);
    }
    m_lastFraction = fraction;
}

void ImageCropCanvas::mouseReleaseEvent(QMouseEvent *) {
    m_drag = Drag::none;
}
