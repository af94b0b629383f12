/*
 * Passes PDF work to a document object from the reader module and turns a resolution into a pixel
 * size. Without the module `m_pages` stays null: open() reports it, the page count is 0 and pages
 * render as null images.
 */
#include "core/printing/pdf_page_renderer.h"

#include "core/platform/modules/platform_modules.h"
#include "core/platform/pdf/pdf_reader_module.h"

#include <cmath>

PdfPageRenderer::PdfPageRenderer() {
    if (auto *reader = PlatformModules::find<PdfReaderModule>("valdrin_pdf_reader"))
        m_pages = reader->newDocument();
}

// Defined here because deleting `m_pages` needs the full PdfPages type, which the header only
// declares.
PdfPageRenderer::~PdfPageRenderer() = default;

QString PdfPageRenderer::open(const QByteArray &bytes) {
    if (!m_pages)
        return QStringLiteral("Could not open the PDF document: the PDF reader could not be loaded");
    return m_pages->open(bytes);
}

int PdfPageRenderer::pageCount() const {
    return m_pages ? m_pages->pageCount() : 0;
}

QImage PdfPageRenderer::renderPage(int page, int dpi) const {
    if (!m_pages)
        return QImage();
    const QSizeF points = m_pages->pagePointSize(page);
    // A point is 1/72 inch: 226.77 points at 300 dpi give 945 pixels.
    const QSize pixels(static_cast<int>(std::lround(points.width() * dpi / 72.0)),
                       static_cast<int>(std::lround(points.height() * dpi / 72.0)));
    if (pixels.isEmpty())
        return QImage();
    return m_pages->render(page, pixels);
}
