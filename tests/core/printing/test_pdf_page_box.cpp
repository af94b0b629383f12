#include "core/printing/pdf_page_box.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file as the PDF writer makes it, its pages 80 x 400 mm rounded to whole points.
QByteArray writtenPdf(int pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(80, 400), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(100, 100), QStringLiteral("Page %1").arg(page));
    }
    painter.end();
    return bytes;
}

const QSizeF paper(80 * PdfPageBox::pointsPerMm, 400 * PdfPageBox::pointsPerMm);

} // namespace

class TestPdfPageBox : public QObject {
    Q_OBJECT

private slots:
    // Every page gets the exact size, and the file still opens: its length, and so its
    // cross-reference offsets, are as written.
    void everyPageTakesTheExactSize() {
        QByteArray pdf = writtenPdf(3);
        const qsizetype length = pdf.size();
        QVERIFY(PdfPageBox::setExactSize(pdf, paper));
        QCOMPARE(pdf.size(), length);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pages.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        file.close();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                               QStringLiteral("-l"), QStringLiteral("3"), path});
        QVERIFY(info.waitForFinished(30000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(!info.readAllStandardError().contains("Error"), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("size:  226.772 x 1133.86 pts")), 3);
    }

    // What the writer did not make, or what the exact numbers would not fit in, is left as it is.
    void boxesItCannotRewriteAreLeftAlone_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::newRow("no page box") << QByteArray("%PDF-1.4\n1 0 obj << /Type /Page >>\n%%EOF\n");
        QTest::newRow("a box too short for the exact size")
            << QByteArray("%PDF-1.4\n1 0 obj << /MediaBox [0 0 227 1134] >>\n%%EOF\n");
        QTest::newRow("a box that is not numbers")
            << QByteArray("%PDF-1.4\n1 0 obj << /MediaBox [0 0 2 0 R 1134.000000000] >>\n%%EOF\n");
        QTest::newRow("a second box too short")
            << writtenPdf(1).replace("%%EOF", "/MediaBox [0 0 227 1134]\n%%EOF");
    }

    void boxesItCannotRewriteAreLeftAlone() {
        QFETCH(QByteArray, pdf);
        const QByteArray before = pdf;
        QVERIFY(!PdfPageBox::setExactSize(pdf, paper));
        QCOMPARE(pdf, before);
    }
};

QTEST_MAIN(TestPdfPageBox)
#include "test_pdf_page_box.moc"
