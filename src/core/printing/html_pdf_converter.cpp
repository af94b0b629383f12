/*
 * Lays the HTML out at 300 dots per inch, derives the page height from the result when none is
 * given, then paints the text slice by slice onto PDF pages held in memory. The layout must be
 * measured before the page size is set, and the exact size is written into the finished bytes
 * last.
 */
#include "core/printing/html_pdf_converter.h"

#include "core/printing/pdf_page_box.h"
#include "core/printing/printing_log.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cmath>

namespace {
constexpr int resolution = 300;
double pixelsOf(double mm) {
    return mm / 25.4 * resolution;
}
} // namespace

QByteArray HtmlPdfConverter::convert(const QString &html, const PageFormat &format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(resolution);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    QTextDocument document;
    // The layout must measure fonts at the writer's resolution, since the widths below are in its
    // pixels.
    document.documentLayout()->setPaintDevice(&writer);
    document.setDocumentMargin(0);
    document.setHtml(html);
    const double contentWidth = pixelsOf(format.widthMm - 2 * format.marginMm);
    document.setTextWidth(contentWidth);
    const double contentHeight = document.size().height();

    const double margin = pixelsOf(format.marginMm);
    // Content of 600 pixels is 50.8 mm, so with 5 mm margins the page is 61.3 mm. The extra 0.5 mm
    // keeps rounding from pushing the end onto a second page.
    const double pageHeightMm =
        format.heightMm.value_or(format.marginMm * 2 + contentHeight / resolution * 25.4 + 0.5);
    writer.setPageSize(QPageSize(QSizeF(format.widthMm, pageHeightMm), QPageSize::Millimeter));
    const QSizeF exactPoints(format.widthMm * PdfPageBox::pointsPerMm,
                             pageHeightMm * PdfPageBox::pointsPerMm);
    // The writer's page is the exact one rounded to whole points, and its top edge is where drawing
    // starts: the content is moved to the exact page's top edge.
    const double drop =
        (writer.pageLayout().fullRectPoints().height() - exactPoints.height()) / 72 * resolution;
    const double pageContentHeight = pixelsOf(pageHeightMm) - 2 * margin;
    const int pages = std::max(1, static_cast<int>(std::ceil(contentHeight / pageContentHeight)));

    QPainter painter;
    if (!painter.begin(&writer))
        return QByteArray();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        // Slice `page` starts `page * pageContentHeight` down the document, so it is shifted up by
        // that much to begin at the top margin.
        painter.translate(margin, drop + margin - page * pageContentHeight);
        document.drawContents(&painter, QRectF(0, page * pageContentHeight, contentWidth, pageContentHeight));
        painter.restore();
    }
    // Ending the painter completes the PDF in `bytes`; the page boxes can be patched only after
    // that.
    painter.end();
    if (!PdfPageBox::setExactSize(bytes, exactPoints))
        qCWarning(lcPrinting).noquote() << "HtmlPdfConverter: the page keeps its size in whole points";
    return bytes;
}
