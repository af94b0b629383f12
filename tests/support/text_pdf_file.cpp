/*
 * Builds a complete PDF in memory from lines of text. The lines are cut into pages, each page
 * becomes a page object and a content stream, and the objects are then written out in number order
 * while their byte offsets are noted for the cross-reference table. Object numbers are fixed by
 * position in the list, so the references and the order of the push_back calls must agree.
 */
#include "support/text_pdf_file.h"

#include <vector>

namespace {

constexpr int pageWidth = 595;
constexpr int pageHeight = 842;
constexpr int margin = 56;
constexpr int leading = 16;
// Whole lines only: (842 - 112) / 16 gives 45.
constexpr int linesPerPage = (pageHeight - 2 * margin) / leading;

QByteArray pdfText(const QString &line) {
    QByteArray text;
    for (const QChar letter : line) {
        const char latin = letter.unicode() < 256 ? char(letter.unicode()) : '?';
        // Parentheses delimit a PDF string and the backslash escapes, so "a(b)" is written as
        // "a\(b\)".
        if (latin == '(' || latin == ')' || latin == '\\')
            text += '\\';
        text += latin;
    }
    return text;
}

QByteArray pageContent(const QStringList &lines) {
    // Starts at x 56, y 786, since PDF measures y from the bottom; TL sets the 16-point step that
    // each T* moves down.
    QByteArray content = "BT /F1 11 Tf " + QByteArray::number(leading) + " TL " + QByteArray::number(margin) +
                         ' ' + QByteArray::number(pageHeight - margin) + " Td\n";
    for (const QString &line : lines)
        content += '(' + pdfText(line) + ") Tj T*\n";
    return content + "ET\n";
}

} // namespace

QByteArray textPdfFile(const QStringList &lines) {
    std::vector<QStringList> pages;
    // The pages.empty() test gives empty input one blank page; 46 lines make two pages.
    for (qsizetype first = 0; first < lines.size() || pages.empty(); first += linesPerPage)
        pages.push_back(lines.mid(first, linesPerPage));

    // Objects 1 to 3: the catalogue, the page tree, the font; then each page and its content.
    std::vector<QByteArray> objects;
    QByteArray kids;
    // Page p, counted from 0, is object 4 + 2p and its content 5 + 2p, so two pages list "4 0 R 6
    // 0 R".
    for (std::size_t page = 0; page < pages.size(); ++page)
        kids += QByteArray::number(qulonglong(4 + 2 * page)) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " +
                      QByteArray::number(qulonglong(pages.size())) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const QByteArray content = pageContent(pages[page]);
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(pageWidth) +
                          ' ' + QByteArray::number(pageHeight) +
                          "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                          QByteArray::number(qulonglong(5 + 2 * page)) + " 0 R >>");
        objects.push_back("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                          "endstream");
    }

    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Must be taken before the object is appended; the first is 9, the length of the header
        // line.
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = pdf.size();
    // One more than the objects written, for the free entry 0 that heads the table.
    pdf += "xref\n0 " + QByteArray::number(qulonglong(objects.size() + 1)) + "\n0000000000 65535 f \n";
    // Entries must be exactly 20 bytes, hence the zero padding and the space before the newline.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(qulonglong(objects.size() + 1)) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}
