#pragma once

#include <QByteArray>
#include <QImage>

// ESC/POS command bytes for an 80 mm printer (576 dots, 72 bytes a line): initialise, centred
// raster images, feed and cut.
class EscPosBuilder {
public:
    static constexpr int lineDots = 576;
    static constexpr int lineBytes = lineDots / 8;

    // ESC @; the printer forgets its alignment with it.
    EscPosBuilder &initialise();
    // One GS v 0 image of `rows` rows of `image` from `firstRow`, centred first when needed. Dots
    // whose grey level is below 128 print black; the image must be `lineDots` wide.
    EscPosBuilder &rasterBand(const QImage &image, int firstRow, int rows);
    // ESC d n.
    EscPosBuilder &feed(int lines);
    // Five line feeds, then GS V 0 (full cut).
    EscPosBuilder &cut();
    // Raw bytes (text-mode slips).
    EscPosBuilder &append(const QByteArray &bytes);

    const QByteArray &bytes() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
    bool m_centred = false;
};
