#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QtPlugin>

#include <memory>

// One PDF document read from bytes, its pages drawn one at a time.
class PdfPages {
public:
    virtual ~PdfPages() = default;
    // "" when the document opened, else why it did not.
    virtual QString open(const QByteArray &bytes) = 0;
    virtual int pageCount() const = 0;
    virtual QSizeF pagePointSize(int page) const = 0;
    virtual QImage render(int page, QSize pixels) const = 0;
};

// The module "valdrin_pdf_reader" over Qt PDF (see PlatformModules).
class PdfReaderModule {
public:
    virtual ~PdfReaderModule() = default;
    virtual std::unique_ptr<PdfPages> newDocument() = 0;
};

#define ValdrinPdfReaderModule_iid "com.valdrin.pos.PdfReaderModule/1"
Q_DECLARE_INTERFACE(PdfReaderModule, ValdrinPdfReaderModule_iid)
