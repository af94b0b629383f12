#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The print service's HTML to PDF conversion (QTextDocument laid out on a QPdfWriter).
class HtmlPdfConverter {
public:
    struct PageFormat {
        double widthMm = 80;
        // None: one page as long as the content, like a receipt roll.
        std::optional<double> heightMm;
        double marginMm = 0;
    };
    // 80 mm roll, 5 mm margins.
    static PageFormat desktopFormat() { return {80, std::nullopt, 5}; }
    // 80 x 400 mm pages, no margins.
    static PageFormat thermalFormat() { return {80, 400, 0}; }

    // The PDF bytes; empty when nothing could be written.
    static QByteArray convert(const QString &html, const PageFormat &format);
};
