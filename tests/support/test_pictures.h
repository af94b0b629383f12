#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace testing_support {

// The PNG bytes of a picture of that size filled with `color`.
inline QByteArray pngBytes(QSize size, const QColor &color) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

} // namespace testing_support
