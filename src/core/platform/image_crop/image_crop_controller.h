#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The crop control's controller: the picture, its quarter turns, and the crop rectangle in fractions
// of the turned picture, optionally held to a ratio of width over height in pixels.
class ImageCropController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cropper dialog")
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY geometryChanged)
    Q_PROPERTY(QRectF crop READ crop NOTIFY geometryChanged)
    Q_PROPERTY(int rotation READ rotation NOTIFY geometryChanged)
    Q_PROPERTY(QVariant aspectRatio READ aspectRatioValue NOTIFY geometryChanged)
public:
    // Quarter turns clockwise from upright.
    enum Rotation { up = 0, right = 1, down = 2, left = 3 };
    Q_ENUM(Rotation)
    // Corners by which the rectangle is resized.
    enum Corner { topLeft, topRight, bottomRight, bottomLeft };
    Q_ENUM(Corner)

    ImageCropController(std::optional<qreal> aspectRatio, QRectF defaultCrop, QObject *parent = nullptr);

    // Decodes the picture (turned upright by its own orientation tag); false when it does not decode.
    bool setImageData(const QByteArray &bytes);
    void setImage(QImage image);
    bool hasImage() const { return !m_image.isNull(); }
    const QImage &image() const { return m_image; }
    // The picture as shown, after the quarter turns.
    QImage turnedImage() const;
    QSize imageSize() const;

    std::optional<qreal> aspectRatio() const { return m_aspectRatio; }
    void setAspectRatio(std::optional<qreal> ratio);
    Rotation rotation() const { return m_rotation; }
    void setRotation(Rotation rotation);
    void rotateRight();
    QRectF crop() const { return m_crop; }
    void setCrop(QRectF crop);

    // Dragging: moves the whole rectangle, or one corner with the opposite one fixed. The minimum is a
    // size in fractions of the turned picture.
    Q_INVOKABLE void moveCrop(qreal dx, qreal dy);
    Q_INVOKABLE void dragCorner(int corner, QPointF point, QSizeF minimum);

    // The part inside the rectangle, turned, with its longer side brought down to maxSide (never
    // enlarged), smoothly filtered. Null without a picture.
    QImage croppedBitmap(int maxSide) const;

signals:
    void imageChanged();
    void geometryChanged();

private:
    QVariant aspectRatioValue() const { return m_aspectRatio ? QVariant(*m_aspectRatio) : QVariant(); }
    // The largest rectangle of the ratio inside `crop`, about its centre.
    QRectF fitToRatio(QRectF crop) const;
    QSizeF pixels() const;

    QImage m_image;
    std::optional<qreal> m_aspectRatio;
    Rotation m_rotation = up;
    QRectF m_crop;
};
