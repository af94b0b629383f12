#pragma once

#include <QByteArray>
#include <QImage>

#include <QString>

// ESC/POS command bytes for an 80 mm printer (576 dots, 72 bytes a line): initialise, text lines,
// centred raster images, feed and cut.
class EscPosBuilder {
public:
    static constexpr int lineDots = 576;
    static constexpr int lineBytes = lineDots / 8;

    struct TextStyle {
        bool bold = false;
        bool centred = false;
        // Double width and double height.
        bool doubleSize = false;
    };

    // ESC @; the printer forgets its alignment and text style with it.
    EscPosBuilder &initialise();
    // One Latin-1 line ending in a line feed (characters outside Latin-1 print as "?"). Only the
    // style settings that differ from the previous line's are sent.
    EscPosBuilder &textLine(const QString &text, TextStyle style);
    EscPosBuilder &textLine(const QString &text);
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
    void align(bool centred);

    QByteArray m_bytes;
    bool m_centred = false;
    bool m_bold = false;
    bool m_doubleSize = false;
};
