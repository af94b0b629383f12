/*
 * Exposes the crop view to QML. Sizes and colours are member properties that share one change
 * signal, while the two rectangles are read-only, computed when read and announced by
 * layoutChanged. The item keeps no crop of its own: it reads the controller's and sends drags back
 * to it, and the images held here are caches made from the controller's picture.
 */
#pragma once

#include "core/platform/image_crop/image_crop_controller.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The crop control on screen: the turned picture fitted inside the item, the outside of the crop
// rectangle dimmed, its grid and corner handles, and dragging that moves or resizes the rectangle.
class ImageCropCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ImageCropController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(qreal inset MEMBER m_inset NOTIFY styleChanged)
    Q_PROPERTY(qreal handleLength MEMBER m_handleLength NOTIFY styleChanged)
    Q_PROPERTY(qreal touchSize MEMBER m_touchSize NOTIFY styleChanged)
    Q_PROPERTY(qreal thinLine MEMBER m_thinLine NOTIFY styleChanged)
    Q_PROPERTY(qreal thickLine MEMBER m_thickLine NOTIFY styleChanged)
    Q_PROPERTY(qreal minimumCropSide MEMBER m_minimumCropSide NOTIFY styleChanged)
    Q_PROPERTY(QColor gridColor MEMBER m_gridColor NOTIFY styleChanged)
    Q_PROPERTY(QColor handleColor MEMBER m_handleColor NOTIFY styleChanged)
    Q_PROPERTY(QColor scrimColor MEMBER m_scrimColor NOTIFY styleChanged)
    Q_PROPERTY(QRectF imageRect READ imageRect NOTIFY layoutChanged)
    Q_PROPERTY(QRectF cropRect READ cropRect NOTIFY layoutChanged)
public:
    explicit ImageCropCanvas(QQuickItem *parent = nullptr);

    ImageCropController *controller() const { return m_controller; }
    void setController(ImageCropController *controller);

    // Where the picture is drawn, and the crop rectangle, in the item's coordinates.
    QRectF imageRect() const;
    QRectF cropRect() const;

    void paint(QPainter *painter) override;

signals:
    void controllerChanged();
    void styleChanged();
    void layoutChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    enum class Drag { none, move, corner };

    void refresh();
    QPointF toFraction(QPointF point) const;

    // Not owned; QPointer becomes null when the controller is destroyed, so it is tested before
    // use.
    QPointer<ImageCropController> m_controller;
    // The picture at full size after its quarter turns; null when there is none.
    QImage m_turned;
    // m_turned scaled to its size on screen. refresh empties it and paint makes it again.
    QImage m_shown;
    // The picture's cache key and, below, the rotation that m_turned was made from.
    qint64 m_sourceKey = 0;
    int m_turnedRotation = 0;
    qreal m_inset = 18;
    qreal m_handleLength = 24;
    // The side of the square around a corner that takes a press: 32 reaches 16 each way.
    qreal m_touchSize = 32;
    qreal m_thinLine = 2;
    qreal m_thickLine = 5;
    // In the item's units, not in picture pixels.
    qreal m_minimumCropSide = 100;
    QColor m_gridColor{255, 255, 255, 153};
    QColor m_handleColor{0x25, 0x63, 0xEB};
    QColor m_scrimColor{0, 0, 0, 140};
    Drag m_drag = Drag::none;
    // Has a meaning only while m_drag is corner.
    int m_corner = 0;
    QPointF m_lastFraction;
};
