/*
 * Turns the bytes sent to a receipt printer back into commands, so that a test can look at what
 * would be printed. decode comes first, and the other three methods each read its list: outline as
 * one letter per command, bandRows as the heights of the image bands, pages as the bands joined
 * into one image per cut. Nothing is kept between calls.
 */
#include "support/esc_pos_decoder.h"

#include <QPainter>

// Each branch matches a whole sequence at `i` and moves past it. At unrecognised bytes or a band
// whose data is cut short, decoding stops: the last command then keeps its default kind and holds
// the byte offset in `value`.
QList<EscPosCommand> EscPosDecoder::decode(const QByteArray &bytes) {
    QList<EscPosCommand> commands;
    // Reads 0 past the end, so a sequence may be tested without checking the length first.
    const auto at = [&](qsizetype i) { return i < bytes.size() ? static_cast<uchar>(bytes.at(i)) : 0u; };
    qsizetype i = 0;
    while (i < bytes.size()) {
        EscPosCommand command;
        if (at(i) == 0x1b && at(i + 1) == 0x40) {
            command.kind = EscPosCommand::Kind::Initialise;
            i += 2;
        } else if (at(i) == 0x1b && at(i + 1) == 0x61 && at(i + 2) == 0x31) {
            command.kind = EscPosCommand::Kind::Centre;
            i += 3;
        } else if (at(i) == 0x1b && at(i + 1) == 0x64) {
            command.kind = EscPosCommand::Kind::Feed;
            command.value = static_cast<int>(at(i + 2));
            i += 3;
        } else if (at(i) == 0x1d && at(i + 1) == 0x56 && at(i + 2) == 0x30) {
            command.kind = EscPosCommand::Kind::Cut;
            i += 3;
        } else if (at(i) == 0x0a) {
            command.kind = EscPosCommand::Kind::LineFeed;
            i += 1;
        } else if (at(i) == 0x1c && at(i + 1) == 0x2e && at(i + 2) == 0x1d && at(i + 3) == 0x76 &&
                   at(i + 4) == 0x30 && at(i + 5) == 0x00) {
            // Width in bytes and height in rows, each low byte first. Width bytes 48 00 (hex) are
            // 72 bytes, or 576 dots; with 24 rows, 1728 data bytes follow the 10 header bytes.
            const int widthBytes = static_cast<int>(at(i + 6) | (at(i + 7) << 8));
            const int rows = static_cast<int>(at(i + 8) | (at(i + 9) << 8));
            const qsizetype dataStart = i + 10;
            // Multiplied as qsizetype because two 16-bit sizes can overflow an int.
            if (dataStart + qsizetype(widthBytes) * rows > bytes.size()) {
                command.value = static_cast<int>(i);
                commands.append(command);
                break;
            }
            QImage band(widthBytes * 8, rows, QImage::Format_Mono);
            // A set bit is a printed dot, so index 1 is black.
            band.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
            for (int y = 0; y < rows; ++y) {
                uchar *line = band.scanLine(y);
                // Copied row by row, since QImage pads its scan lines to four bytes and the data
                // has no padding.
                for (int b = 0; b < widthBytes; ++b)
                    line[b] = static_cast<uchar>(bytes.at(dataStart + qsizetype(y) * widthBytes + b));
            }
            command.kind = EscPosCommand::Kind::Band;
            command.band = band;
            command.value = rows;
            i = dataStart + qsizetype(widthBytes) * rows;
        } else {
            command.value = static_cast<int>(i);
            commands.append(command);
            break;
        }
        commands.append(command);
    }
    return commands;
}

// Line feeds are held back until the next command shows where they stand. Exactly five before a
// cut are left out, any other number is written: a band, five feeds and a cut give "BX", with
// three feeds "BLLLX".
QString EscPosDecoder::outline(const QList<EscPosCommand> &commands) {
    QString text;
    int pendingLineFeeds = 0;
    for (const EscPosCommand &command : commands) {
        if (command.kind == EscPosCommand::Kind::LineFeed) {
            ++pendingLineFeeds;
            continue;
        }
        if (command.kind != EscPosCommand::Kind::Cut)
            text += QString(pendingLineFeeds, QLatin1Char('L'));
        else if (pendingLineFeeds != 5)
            text += QString(pendingLineFeeds, QLatin1Char('L'));
        pendingLineFeeds = 0;
        switch (command.kind) {
        case EscPosCommand::Kind::Initialise:
            text += 'I';
            break;
        case EscPosCommand::Kind::Centre:
            text += 'C';
            break;
        case EscPosCommand::Kind::Band:
            text += 'B';
            break;
        case EscPosCommand::Kind::Feed:
            text += 'F';
            break;
        case EscPosCommand::Kind::Cut:
            text += 'X';
            break;
        default:
            text += '?';
        }
    }
    // Line feeds after the last command are still written.
    return text + QString(pendingLineFeeds, QLatin1Char('L'));
}

QList<int> EscPosDecoder::bandRows(const QList<EscPosCommand> &commands) {
    QList<int> rows;
    for (const EscPosCommand &command : commands) {
        if (command.kind == EscPosCommand::Kind::Band)
            rows.append(command.value);
    }
    return rows;
}

// A page is closed only by a cut, so bands after the last cut give no page.
QList<QImage> EscPosDecoder::pages(const QList<EscPosCommand> &commands) {
    QList<QImage> result;
    QList<QImage> bands;
    // Stacks the bands from the top at the left edge. The page is as wide as the widest band, and
    // narrower ones leave white to their right.
    const auto close = [&] {
        int height = 0, width = 0;
        for (const QImage &band : bands) {
            height += band.height();
            width = std::max(width, band.width());
        }
        // At least one pixel each way: a cut without bands gives a 1 by 1 white page, where a size
        // of 0 would make a null image that cannot be painted.
        QImage page(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        int y = 0;
        for (const QImage &band : bands) {
            painter.drawImage(0, y, band);
            y += band.height();
        }
        // Ended before the append, as copying a QImage that is still being painted makes a deep
        // copy.
        painter.end();
        result.append(page);
        bands.clear();
    };
    for (const EscPosCommand &command : commands) {
        if (command.kind == EscPosCommand::Kind::Band)
            bands.append(command.band);
        else if (command.kind == EscPosCommand::Kind::Cut)
            close();
    }
    return result;
}
