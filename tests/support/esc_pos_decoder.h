#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Reads back the ESC/POS jobs the client sends: initialise, centre, raster bands, feeds and cuts.
// Anything else is reported as unknown with its offset, so a test sees exactly what went out.
struct EscPosCommand {
    enum class Kind { Initialise, Centre, Band, Feed, Cut, LineFeed, Unknown };
    Kind kind = Kind::Unknown;
    // Band: its rows, 576 dots wide, black where the printer prints. Feed: lines. Unknown: offset.
    QImage band;
    int value = 0;
};

class EscPosDecoder {
public:
    static QList<EscPosCommand> decode(const QByteArray &bytes);
    // The kinds in order, one letter each: I initialise, C centre, B band, F feed, X cut,
    // L line feed, ? unknown. Line feeds before a cut are folded into it.
    static QString outline(const QList<EscPosCommand> &commands);
    // Row counts of the bands, in order.
    static QList<int> bandRows(const QList<EscPosCommand> &commands);
    // The bands stacked into one picture per page (pages end with a cut).
    static QList<QImage> pages(const QList<EscPosCommand> &commands);
};
