#include "core/printing/pdf_page_renderer.h"

#include <QBuffer>
#include <QPdfDocument>

#include <cmath>

namespace {
QString reasonOf(QPdfDocument::Error error) {
    switch (error) {
    case QPdfDocument::Error::None:
        return QString();
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("file not found");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("invalid file format");
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("the document is password protected");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("unsupported security scheme");
    case QPdfDocument::Error::DataNotYetAvailable:
    case QPdfDocument::Error::Unknown:
        break;
    }
    return QStringLiteral("unknown error");
}
} // namespace

PdfPageRenderer::PdfPageRenderer()
    : m_buffer(std::make_unique<QBuffer>())
    , m_document(std::make_unique<QPdfDocument>()) {}

PdfPageRenderer::~PdfPageRenderer() {
    m_document->close();
}

QString PdfPageRenderer::open(const QByteArray &bytes) {
    m_document->close();
    m_buffer->close();
    m_buffer->setData(bytes);
    m_buffer->open(QIODevice::ReadOnly);
    m_document->load(m_buffer.get());
    if (m_document->status() != QPdfDocument::Status::Ready)
        return "Could not open the PDF document: " + reasonOf(m_document->error());
    if (m_document->pageCount() <= 0)
        return QStringLiteral("Could not open the PDF document: it has no pages");
    return QString();
}

int PdfPageRenderer::pageCount() const {
    return m_document->pageCount();
}

QImage PdfPageRenderer::renderPage(int page, int dpi) const {
    const QSizeF points = m_document->pagePointSize(page);
    const QSize pixels(static_cast<int>(std::lround(points.width() * dpi / 72.0)),
                       static_cast<int>(std::lround(points.height() * dpi / 72.0)));
    if (pixels.isEmpty())
        return QImage();
    return m_document->render(page, pixels);
}
