/*
 * Finds the page boxes in the PDF text and overwrites their numbers with the exact size. It works
 * in two passes, checking all the boxes before changing one, so a failure leaves the bytes as they
 * were.
 */
#include "core/printing/pdf_page_box.h"

#include <QList>

namespace {
const QByteArray boxStart = QByteArrayLiteral("/MediaBox [0 0 ");

bool isNumbers(QByteArrayView text) {
    for (const char c : text) {
        if (!(c >= '0' && c <= '9') && c != '.' && c != ' ')
            return false;
    }
    return true;
}
} // namespace

bool PdfPageBox::setExactSize(QByteArray &pdf, QSizeF points) {
    if (points.isEmpty())
        return false;
    const QByteArray exact =
        QByteArray::number(points.width(), 'f', 6) + ' ' + QByteArray::number(points.height(), 'f', 6);
    QList<std::pair<qsizetype, qsizetype>> boxes;
    for (qsizetype at = pdf.indexOf(boxStart); at >= 0; at = pdf.indexOf(boxStart, at + 1)) {
        const qsizetype from = at + boxStart.size();
        const qsizetype end = pdf.indexOf(']', from);
        if (end < 0 || end - from < exact.size() || !isNumbers(QByteArrayView(pdf).sliced(from, end - from)))
            return false;
        boxes.append({from, end - from});
    }
    if (boxes.isEmpty())
        return false;
    // Padding keeps each replacement as long as the old text, so the offsets collected above stay
    // valid while boxes are replaced.
    for (const auto &[from, length] : boxes)
        pdf.replace(from, length, exact.leftJustified(length, ' '));
    return true;
}
