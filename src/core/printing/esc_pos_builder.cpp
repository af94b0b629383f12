/*
 * Appends printer commands to one growing byte buffer and returns the builder, so calls chain. The
 * three flags mirror the alignment and style that the bytes so far leave the printer in, which
 * lets text lines and images send only the changes. A job starts with initialise(), so that
 * printer and flags agree.
 */
#include "core/printing/esc_pos_builder.h"

EscPosBuilder &EscPosBuilder::initialise() {
    m_bytes.append("\x1b\x40", 2);
    // The flags go back to the state ESC @ leaves the printer in; a stale `m_bold` would make the
    // next bold line print plain.
    m_centred = false;
    m_bold = false;
    m_doubleSize = false;
    return *this;
}

EscPosBuilder &EscPosBuilder::textLine(const QString &text, TextStyle style) {
    align(style.centred);
    if (style.bold != m_bold) {
        m_bytes.append(style.bold ? QByteArrayView("\x1b\x45\x01", 3) : QByteArrayView("\x1b\x45\x00", 3));
        m_bold = style.bold;
    }
    if (style.doubleSize != m_doubleSize) {
        m_bytes.append(style.doubleSize ? QByteArrayView("\x1d\x21\x11", 3)
                                        : QByteArrayView("\x1d\x21\x00", 3));
        m_doubleSize = style.doubleSize;
    }
    for (const uint codePoint : text.toUcs4())
        m_bytes.append(codePoint < 0x100 ? static_cast<char>(codePoint) : '?');
    m_bytes.append('\n');
    return *this;
}

EscPosBuilder &EscPosBuilder::textLine(const QString &text) {
    return textLine(text, TextStyle());
}

void EscPosBuilder::align(bool centred) {
    if (centred == m_centred)
        return;
    m_bytes.append(centred ? QByteArrayView("\x1b\x61\x31", 3) : QByteArrayView("\x1b\x61\x30", 3));
    m_centred = centred;
}

EscPosBuilder &EscPosBuilder::rasterBand(const QImage &image, int firstRow, int rows) {
    align(true);
    m_bytes.append("\x1c\x2e", 2);
    m_bytes.append("\x1d\x76\x30\x00", 4);
    // Width in bytes and height in rows go out low byte first: 72 bytes is 48 00 in hex, 300 rows
    // is 2C 01.
    m_bytes.append(static_cast<char>(lineBytes & 0xff));
    m_bytes.append(static_cast<char>(lineBytes >> 8));
    m_bytes.append(static_cast<char>(rows & 0xff));
    m_bytes.append(static_cast<char>((rows >> 8) & 0xff));
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    const qsizetype start = m_bytes.size();
    // Zero bits print white and the loop only sets bits, so the band must start zero-filled.
    m_bytes.resize(start + qsizetype(lineBytes) * rows, '\0');
    auto *out = reinterpret_cast<uchar *>(m_bytes.data()) + start;
    const int width = std::min(grey.width(), lineDots);
    for (int y = 0; y < rows; ++y) {
        // The caller keeps `firstRow + rows` within the image height; it is not checked here.
        const uchar *line = grey.constScanLine(firstRow + y);
        uchar *row = out + qsizetype(y) * lineBytes;
        // Eight dots share a byte, the leftmost in the top bit: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < width; ++x) {
            if (line[x] < 128)
                row[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
        }
    }
    return *this;
}

EscPosBuilder &EscPosBuilder::feed(int lines) {
    m_bytes.append("\x1b\x64", 2);
    m_bytes.append(static_cast<char>(lines));
    return *this;
}

EscPosBuilder &EscPosBuilder::cut() {
    m_bytes.append("\n\n\n\n\n", 5);
    m_bytes.append("\x1d\x56\x30", 3);
    return *this;
}

EscPosBuilder &EscPosBuilder::append(const QByteArray &bytes) {
    m_bytes.append(bytes);
    return *this;
}
