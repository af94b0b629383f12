/*
 * Builds an .xlsx in memory: sheetOf turns the rows into XML, spreadsheetFile adds the four fixed
 * parts that lead a reader to that sheet, and zipOf packs the five into one archive. Nothing is
 * compressed or time-stamped with the clock, so equal input gives equal bytes.
 */
#include "support/spreadsheet_file.h"

#include <QDataStream>
#include <QIODevice>

#include <array>

namespace {

// The checksum zip readers verify for each entry, taken a byte at a time through a table. The
// table is made on the first call and kept. Empty input gives 0, as the opening and closing
// inversions cancel.
quint32 crc32Of(const QByteArray &bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> made{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// A zip archive of stored (uncompressed) entries, which every spreadsheet reader opens.
QByteArray zipOf(const std::vector<std::pair<QByteArray, QByteArray>> &entries) {
    QByteArray archive;
    QByteArray directory;
    // Both streams write straight into their arrays, so archive.size() is the current write
    // position. Zip fields are little-endian, while QDataStream defaults to big-endian.
    QDataStream out(&archive, QIODevice::WriteOnly);
    QDataStream listed(&directory, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    listed.setByteOrder(QDataStream::LittleEndian);
    // 1 January 1980, 00:00: a fixed stamp, so the same orders give the same bytes.
    const quint16 time = 0;
    // The year since 1980 sits above bit 9, the month above bit 5 and the day below, which makes
    // 33 here.
    const quint16 date = (0 << 9) | (1 << 5) | 1;
    for (const auto &[name, data] : entries) {
        // Taken before the entry's header is written, because the directory must point at the
        // header's first byte.
        const quint32 offset = quint32(archive.size());
        const quint32 crc = crc32Of(data);
        const auto size = quint32(data.size());
        // The size goes in twice, as compressed and as uncompressed length, which are equal for a
        // stored entry.
        out << quint32(0x04034b50) << quint16(20) << quint16(0) << quint16(0) << time << date << crc << size
            << size << quint16(name.size()) << quint16(0);
        // Raw writes, since streaming a QByteArray with << would put a length prefix before its
        // bytes.
        out.writeRawData(name.constData(), int(name.size()));
        out.writeRawData(data.constData(), int(data.size()));
        listed << quint32(0x02014b50) << quint16(20) << quint16(20) << quint16(0) << quint16(0) << time
               << date << crc << size << size << quint16(name.size()) << quint16(0) << quint16(0)
               << quint16(0) << quint16(0) << quint32(0) << offset;
        listed.writeRawData(name.constData(), int(name.size()));
    }
    // The directory follows the last entry; its start is noted before it is appended, for the
    // closing record that readers look up first.
    const auto directoryAt = quint32(archive.size());
    out.writeRawData(directory.constData(), int(directory.size()));
    out << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(entries.size())
        << quint16(entries.size()) << quint32(directory.size()) << directoryAt << quint16(0);
    return archive;
}

// Escapes the double quote as well as the angle brackets and the ampersand, so the result fits
// both element text and a quoted attribute such as the sheet's name.
QByteArray escaped(const QString &text) {
    return text.toHtmlEscaped().toUtf8();
}

// "A", "B", ... "Z", "AA": the sheet's name of a column.
QByteArray columnName(int column) {
    QByteArray name;
    // There is no zero digit, hence the 1 taken off before each division. Column 27 starts as 28:
    // 27 % 26 gives B, 27 / 26 leaves 1, which gives A, so the name is "AB".
    for (int left = column + 1; left > 0; left = (left - 1) / 26)
        name.prepend(char('A' + (left - 1) % 26));
    return name;
}

QByteArray sheetOf(const std::vector<SpreadsheetRow> &rows) {
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                       "<sheetData>";
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Sheet rows count from 1, so the first cell is A1.
        const QByteArray number = QByteArray::number(qulonglong(row + 1));
        sheet += "<row r=\"" + number + "\">";
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            const QVariant &value = rows[row][column];
            const QByteArray cell = columnName(int(column)) + number;
            const auto type = value.metaType().id();
            // Only these three types become numeric cells; others, an unsigned integer included,
            // are written as text. Text stands inline in its cell, which spares the file a shared
            // string table.
            if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
                sheet += "<c r=\"" + cell + "\"><v>" + value.toString().toUtf8() + "</v></c>";
            else
                sheet += "<c r=\"" + cell + "\" t=\"inlineStr\"><is><t>" + escaped(value.toString()) +
                         "</t></is></c>";
        }
        sheet += "</row>";
    }
    return sheet + "</sheetData></worksheet>";
}

} // namespace

QByteArray spreadsheetFile(const QString &sheetName, const std::vector<SpreadsheetRow> &rows) {
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const QByteArray relations = "http://schemas.openxmlformats.org/package/2006/relationships";
    const QByteArray documents = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // A reader goes from _rels/.rels to the workbook, and from the sheet's r:id through the
    // workbook's own relations to sheet1.xml. Both relation files may use rId1, as ids count only
    // within their file. Paths and ids must stay in step across the parts.
    return zipOf({
        {"[Content_Types].xml",
         head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/xl/workbook.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                "</Types>"},
        {"_rels/.rels", head + "<Relationships xmlns=\"" + relations +
                            "\"><Relationship Id=\"rId1\" Type=\"" + documents +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         head + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
             documents + "\"><sheets><sheet name=\"" + escaped(sheetName) +
             "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", head + "<Relationships xmlns=\"" + relations +
                                           "\"><Relationship Id=\"rId1\" Type=\"" + documents +
                                           "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheetOf(rows)},
    });
}
