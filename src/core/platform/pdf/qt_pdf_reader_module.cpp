// The module "valdrin_pdf_reader": PDF pages through Qt PDF, which the program maps only once it
// renders a receipt.
#include "core/platform/pdf/pdf_reader_module.h"

#include <QBuffer>
#include <QObject>
#include <QPdfDocument>

namespace {

// Turns the library's error into the words that open() appends to its message. Without a default
// label, the compiler can warn when the enum gains a value.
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

// Keeps the bytes and the document that reads them together, because QPdfDocument reads from the
// buffer for as long as it is open. One object can open several documents in turn, each replacing
// the last.
class QtPdfPages final : public PdfPages {
public:
    ~QtPdfPages() override { m_document.close(); }

    QString open(const QByteArray &bytes) override {
        // The document is closed first, while its buffer is still readable. The buffer must be
        // closed too, as QBuffer ignores setData while it is open.
        m_document.close();
        m_buffer.close();
        m_buffer.setData(bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
        // All the bytes are already in the buffer, so the load has settled by now and the status
        // can be read straight away.
        if (m_document.status() != QPdfDocument::Status::Ready)
            return "Could not open the PDF document: " + reasonOf(m_document.error());
        // A document can load properly and still have nothing to draw, so that counts as a failure
        // as well.
        if (m_document.pageCount() <= 0)
            return QStringLiteral("Could not open the PDF document: it has no pages");
        return QString();
    }

    int pageCount() const override { return m_document.pageCount(); }
    QSizeF pagePointSize(int page) const override { return m_document.pagePointSize(page); }
    // Pages count from 0, and `pixels` is the size of the resulting image, not a resolution.
    QImage render(int page, QSize pixels) const override { return m_document.render(page, pixels); }

private:
    // Declared before the document so that it is destroyed after it.
    QBuffer m_buffer;
    // Drawing a page changes nothing a reader of the document sees.
    mutable QPdfDocument m_document;
};

class QtPdfReaderModule final : public QObject, public PdfReaderModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ValdrinPdfReaderModule_iid)
    Q_INTERFACES(PdfReaderModule)
public:
    std::unique_ptr<PdfPages> newDocument() override { return std::make_unique<QtPdfPages>(); }
};

} // namespace

#include "qt_pdf_reader_module.moc"
