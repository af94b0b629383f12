/*
 * Holds the text, colours, edge and duration of one notice. Notices::showText fills it by
 * position, so title and message must stay the first two fields.
 */
#pragma once

#include <QColor>
#include <QString>

namespace kit {

// One snackbar.
struct Notice {
    enum class Position { Top, Bottom };
    QString title;
    QString message;
    QColor background = QColor(0x32, 0x32, 0x32);
    QColor textColor = Qt::white;
    Position position = Position::Top;
    int durationMs = 3000;
};

} // namespace kit
