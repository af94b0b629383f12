#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class QBuffer;
class QPdfDocument;

// The print service's page rendering: a PDF opened from bytes, its pages drawn one at a time.
class PdfPageRenderer {
public:
    PdfPageRenderer();
    ~PdfPageRenderer();
    PdfPageRenderer(const PdfPageRenderer &) = delete;
    PdfPageRenderer &operator=(const PdfPageRenderer &) = delete;

    // "" when the document opened, else why it did not.
    QString open(const QByteArray &bytes);
    int pageCount() const;
    // The page at `dpi` over a transparent background; a null image when it renders to nothing.
    QImage renderPage(int page, int dpi) const;

private:
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfDocument> m_document;
};
