#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class PdfPages;

// The print service's page rendering: a PDF opened from bytes, its pages drawn one at a time. The PDF
// reader is a module opened on the first document.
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
    std::unique_ptr<PdfPages> m_pages;
};
