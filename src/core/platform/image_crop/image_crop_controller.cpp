/*
 * Keeps a picture, its quarter turns and a crop rectangle, and cuts out the chosen part. The crop
 * is stored as fractions of the turned picture and so does not depend on its resolution. An aspect
 * ratio holds in pixels, so fitToRatio and dragCorner convert to pixels and back. Each change of
 * the crop ends with geometryChanged, which views can follow.
 */
#include "core/platform/image_crop/image_crop_controller.h"

#include <QBuffer>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

const QRectF whole(0, 0, 1, 1);

// Shifts the rectangle back inside without resizing it: left 0.8 with width 0.4 becomes left 0.6.
// Sizes are cut to 1 first, since std::clamp needs an upper limit that is not below the lower one.
QRectF clampedInside(QRectF crop) {
    crop = crop.normalized();
    crop.setWidth(std::min(crop.width(), 1.0));
    crop.setHeight(std::min(crop.height(), 1.0));
    crop.moveLeft(std::clamp(crop.left(), 0.0, 1.0 - crop.width()));
    crop.moveTop(std::clamp(crop.top(), 0.0, 1.0 - crop.height()));
    return crop;
}

} // namespace

ImageCropController::ImageCropController(std::optional<qreal> aspectRatio, QRectF defaultCrop,
                                         QObject *parent)
    : QObject(parent)
    , m_aspectRatio(aspectRatio)
    , m_crop(clampedInside(defaultCrop)) {}

bool ImageCropController::setImageData(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file, such as a photo's EXIF turn, before any turn
    // made here.
    reader.setAutoTransform(true);
    QImage decoded = reader.read();
    // Bytes that cannot be decoded leave the former picture and crop in place, and no signal is
    // sent.
    if (decoded.isNull())
        return false;
    setImage(std::move(decoded));
    return true;
}

// The rotation is kept, so a new picture appears with the turns already made.
void ImageCropController::setImage(QImage image) {
    m_image = std::move(image);
    // The ratio takes shape only once the picture's pixels are known.
    m_crop = fitToRatio(m_crop);
    emit imageChanged();
    emit geometryChanged();
}

QImage ImageCropController::turnedImage() const {
    if (m_image.isNull() || m_rotation == up)
        return m_image;
    return m_image.transformed(QTransform().rotate(90.0 * static_cast<int>(m_rotation)));
}

QSize ImageCropController::imageSize() const {
    const QSize size = m_image.size();
    // An odd number of quarter turns swaps the sides: 400 x 300 becomes 300 x 400.
    return m_rotation % 2 == 0 ? size : size.transposed();
}

QSizeF ImageCropController::pixels() const {
    return QSizeF(imageSize());
}

// Shrinks one side about the centre, so the result stays within the rectangle given. For the whole
// of a 400 x 300 picture at ratio 1, 400 / 300 is too wide: the width becomes 300 / 400 = 0.75 and
// the left edge 0.125. Without a picture or a positive ratio nothing changes.
QRectF ImageCropController::fitToRatio(QRectF crop) const {
    if (!m_aspectRatio || *m_aspectRatio <= 0 || m_image.isNull())
        return crop;
    const QSizeF size = pixels();
    const qreal width = crop.width() * size.width();
    const qreal height = crop.height() * size.height();
    const QPointF centre = crop.center();
    QRectF fitted = crop;
    if (height > 0 && width / height > *m_aspectRatio)
        fitted.setWidth(height * *m_aspectRatio / size.width());
    else
        fitted.setHeight(width / *m_aspectRatio / size.height());
    fitted.moveCenter(centre);
    return fitted;
}

void ImageCropController::setAspectRatio(std::optional<qreal> ratio) {
    m_aspectRatio = ratio;
    m_crop = fitToRatio(m_crop);
    emit geometryChanged();
}

void ImageCropController::rotateRight() {
    m_rotation = Rotation((m_rotation + 1) % 4);
    // The rectangle turns with the picture: a point (x, y) goes to (1 - y, x).
    const QRectF before = m_crop;
    // The corners (0.1, 0.2) and (0.5, 0.6) give a rectangle from (0.4, 0.1) to (0.8, 0.5).
    m_crop = QRectF(QPointF(1 - before.bottom(), before.left()), QPointF(1 - before.top(), before.right()));
    // The turn has swapped width and height in pixels, so a ratio other than 1 has to be fitted
    // again.
    m_crop = fitToRatio(m_crop);
    emit geometryChanged();
}

// Goes through the quarter turns one by one so that the crop turns along, with one geometryChanged
// for each. The value has to be one of the four that rotateRight can reach.
void ImageCropController::setRotation(Rotation rotation) {
    while (m_rotation != rotation)
        rotateRight();
}

void ImageCropController::setCrop(QRectF crop) {
    // Clamped first: fitting only shrinks, so the result stays inside the picture.
    m_crop = fitToRatio(clampedInside(crop));
    emit geometryChanged();
}

void ImageCropController::moveCrop(qreal dx, qreal dy) {
    // Moving keeps the size, so the ratio needs no new fitting.
    m_crop = clampedInside(m_crop.translated(dx, dy));
    emit geometryChanged();
}

// Resizes from one corner while the opposite one stays fixed. The point and the minimum are
// fractions of the turned picture; without a picture nothing happens.
void ImageCropController::dragCorner(int corner, QPointF point, QSizeF minimum) {
    if (m_image.isNull())
        return;
    const QSizeF size = pixels();
    const bool towardsLeft = corner == topLeft || corner == bottomLeft;
    const bool towardsTop = corner == topLeft || corner == topRight;
    const QPointF fixed(towardsLeft ? m_crop.right() : m_crop.left(),
                        towardsTop ? m_crop.bottom() : m_crop.top());
    // Sizes in pixels, so that a ratio holds as the picture shows it.
    const qreal roomWidth = (towardsLeft ? fixed.x() : 1 - fixed.x()) * size.width();
    const qreal roomHeight = (towardsTop ? fixed.y() : 1 - fixed.y()) * size.height();
    const qreal minWidth = minimum.width() * size.width();
    const qreal minHeight = minimum.height() * size.height();
    // The distance is negative once the pointer has passed the fixed corner. The minimum then
    // takes over, so the rectangle does not flip.
    qreal width =
        std::max((towardsLeft ? fixed.x() - point.x() : point.x() - fixed.x()) * size.width(), minWidth);
    qreal height =
        std::max((towardsTop ? fixed.y() - point.y() : point.y() - fixed.y()) * size.height(), minHeight);
    if (m_aspectRatio && *m_aspectRatio > 0) {
        const qreal ratio = *m_aspectRatio;
        // The side that asks for more decides: a drag to 200 x 150 pixels at ratio 2 gives 300 x
        // 150.
        width = std::max({width, height * ratio, minHeight * ratio});
        height = width / ratio;
        // The room left goes before the minimum size. Each cut recomputes the other side to hold
        // the ratio, and the second can only reduce the width, so the first limit still holds.
        if (width > roomWidth) {
            width = roomWidth;
            height = width / ratio;
        }
        if (height > roomHeight) {
            height = roomHeight;
            width = height * ratio;
        }
    } else {
        width = std::min(width, roomWidth);
        height = std::min(height, roomHeight);
    }
    const qreal w = width / size.width();
    const qreal h = height / size.height();
    const QPointF moved(towardsLeft ? fixed.x() - w : fixed.x() + w,
                        towardsTop ? fixed.y() - h : fixed.y() + h);
    // The moved corner can lie left of or above the fixed one; normalizing puts the edges back in
    // order.
    m_crop = QRectF(fixed, moved).normalized();
    emit geometryChanged();
}

QImage ImageCropController::croppedBitmap(int maxSide) const {
    const QImage turned = turnedImage();
    if (turned.isNull())
        return {};
    const QRectF within = m_crop.intersected(whole);
    // The edges are rounded, not the size, so the part ends within the picture: 0.5 to 1 of 101
    // pixels runs from 51 to 101, which is 50 pixels.
    const int x0 = int(std::lround(within.left() * turned.width()));
    const int y0 = int(std::lround(within.top() * turned.height()));
    const int x1 = int(std::lround(within.right() * turned.width()));
    const int y1 = int(std::lround(within.bottom() * turned.height()));
    QImage part = turned.copy(QRect(QPoint(x0, y0), QSize(std::max(x1 - x0, 1), std::max(y1 - y0, 1))));
    const int longer = std::max(part.width(), part.height());
    // A part that is small enough is returned as it is, never enlarged.
    if (longer <= maxSide)
        return part;
    const qreal factor = qreal(maxSide) / longer;
    // A part of 4000 x 1000 with maxSide 1000 becomes 1000 x 250. The lower limit of 1 keeps a
    // very thin strip from rounding to nothing.
    const QSize scaled(std::max(1, int(std::lround(part.width() * factor))),
                       std::max(1, int(std::lround(part.height() * factor))));
    return part.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
