/*
 * Builds receipts from small hand-made orders and judges the finished PDF from outside, through
 * command-line PDF tools that report its page size, fonts, text and images. The builder functions
 * supply a plain order, its lines and a store header; a test changes the few fields it cares
 * about, waits for the generator's task and hands the bytes to a helper that writes them to a
 * temporary folder and runs the tools on that file. The font folder, the worker pool and the
 * website setting outlive a single call, so they are put back after each test. The tools must be
 * installed: one that fails ends the whole test program.
 */
#include "features/history/utils/invoice_pdf_generator.h"
#include "support/await_task.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using testing_support::awaitTask;

// Qt Test keeps table cells in QVariant, so the order, line and header types must be known to the
// meta-type system before addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(OrderHistoryItem)
Q_DECLARE_METATYPE(QList<OrderDetailsItemModel>)
Q_DECLARE_METATYPE(ReportHeadModel)

namespace {

// Makes one order line whose total is derived from price and quantity, so 1.25 with quantity 2
// gives 2.5. A variation left out is nullopt, while a null QString passed in is a variation that
// is present but empty; the add-ons test depends on that difference.
OrderDetailsItemModel line(const QString &name, double price, qint64 quantity, const QString &addons = {},
                           std::optional<QString> variation = std::nullopt) {
    OrderDetailsItemModel item;
    item.productName = name;
    item.price = price;
    item.quantity = quantity;
    item.total = price * double(quantity);
    item.addonText = addons;
    item.variationName = std::move(variation);
    return item;
}

// The number and the unique id differ on purpose in form, so a pattern can tell the "Bill No." row
// (26031) from the "Order ID" row (ORD-26031).
OrderHistoryItem baseOrder() {
    OrderHistoryItem order;
    order.id = 26031;
    order.uniqueId = QStringLiteral("ORD-26031");
    // The subtotal must come from the lines, never from here.
    order.orderTotal = 99;
    // Equals the two-line order used below: 1.25 x 1 + 1.25 x 2 = 3.75. A test with other lines
    // keeps this total unless it sets its own, so the printed total and subtotal need not agree
    // there.
    order.total = 3.75;
    order.createdAt = QStringLiteral("2026-03-01 10:15:00");
    order.paymentType = QStringLiteral("Cash");
    return order;
}

// The mobile number carries spaces and a carriage return, so the tests that expect a phone row
// also cover untidy stored text, and the accented name shows whether non-ASCII Latin letters
// survive into the PDF's text.
ReportHeadModel baseHeader() {
    ReportHeadModel header;
    header.name = QStringLiteral("Café Rose");
    header.mobile = QStringLiteral(" 96551234\r ");
    header.thankyou = QStringLiteral("Come again soon");
    return header;
}

// Encodes a 40 x 20 picture to PNG in memory and wraps it as a data URL. The part after the first
// comma is the bare Base64, which the logo test cuts out for its second row.
QString pngLogo() {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Runs a tool to its end and returns its standard output as UTF-8, which the Arabic and accented
// text needs. A tool that cannot start, takes longer than 60 seconds or exits with a nonzero code
// stops the program through qFatal, so callers never have to check for an error or mistake an
// empty result for a failed run.
QString run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Lets a test start a receipt without waiting for it. Both pointers refer to the caller's
// variables, which must stay alive until the coroutine ends. The flag is set after the bytes are
// stored, so once it is true the PDF can be read.
QCoro::Task<void> buildInto(QByteArray *pdf, bool *finished) {
    QList<OrderDetailsItemModel> lines{line(QStringLiteral("Tea"), 1, 1)};
    *pdf = co_await InvoicePdfGenerator::generateInvoice(std::move(lines), baseOrder(), baseHeader());
    *finished = true;
}

// What each of the four tools printed about the same PDF, kept raw so that a failing check can
// show it in full.
struct Examined {
    QString info;
    QString fonts;
    QString text;
    QString images;
};

} // namespace

class TestInvoicePdfGenerator : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The file is closed, and so flushed, when the QFile goes out of scope on return, before a
    // tool opens the path. A name used twice overwrites the earlier file, as happens for the rows
    // of the logo test.
    QString write(const QByteArray &pdf, const QString &name) {
        const QString path = m_dir.filePath(name + QStringLiteral(".pdf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    Examined examine(const QByteArray &pdf, const QString &name) {
        const QString path = write(pdf, name);
        // The -layout option keeps cells that stand side by side on one text line, which patterns
        // such as rate, quantity and amount in a row rely on. The final "-" sends the text to
        // standard output, where run picks it up.
        return {run(QStringLiteral("pdfinfo"), {path}), run(QStringLiteral("pdffonts"), {path}),
                run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}),
                run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})};
    }

    // The page as a receipt printer sees it (203 dpi), kept for a person to look at.
    QImage keepScreenshot(const QByteArray &pdf, const QString &name) {
        const QString path = write(pdf, name);
        // Without the environment variable the picture lands in the temporary folder and goes away
        // with it; set the variable to keep the picture after the run.
        const QString folder = qEnvironmentVariable("VALDRIN_SCREENSHOT_DIR", m_dir.path());
        QDir().mkpath(folder);
        const QString stem = folder + QStringLiteral("/local_receipt_") + name;
        // With -singlefile the tool writes exactly the stem plus ".png" and adds no page number,
        // so the path loaded below is known beforehand.
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("203"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), path, stem});
        return QImage(stem + QStringLiteral(".png"));
    }

    // Reads the page size in points (1/72 inch) out of the pdfinfo text. When the line is not
    // found the result is an invalid size of -1 x -1, which cannot pass the 80 mm width check.
    static QSizeF pageSizePoints(const QString &info) {
        const auto match =
            QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")).match(info);
        return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble())
                                : QSizeF();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { testing_support::resetKit(); }
    // Runs after each test and each data row, also when one has failed. Without it the font test's
    // temporary folder, the worker test's local pool or the changed website would still be set
    // when the next receipt is built.
    void cleanup() {
        InvoicePdfGenerator::setFontFolder({});
        InvoicePdfGenerator::setWorkerPool(nullptr);
        qunsetenv("VALDRIN_RECEIPT_WEBSITE");
    }

    // Each row gives an order, its lines, a header, and two lists of patterns: those that must
    // match the extracted text and those that must not. They are matched in multiline mode, so ^
    // and $ stand for the ends of a text line, and since "." does not cross a line break, label
    // and value must share a line.
    void receiptsShowWhatTheirOrderHolds_data() {
        QTest::addColumn<OrderHistoryItem>("order");
        QTest::addColumn<QList<OrderDetailsItemModel>>("lines");
        QTest::addColumn<ReportHeadModel>("header");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        const QList<OrderDetailsItemModel> twoLines{line(QStringLiteral("Tea"), 1.25, 1),
                                                    line(QStringLiteral("Cake"), 1.25, 2)};
        // Gateway and type say the same thing apart from spaces and case. The row expects the
        // type's spelling at the end of the "Pay Type" line, and the pattern (?i)card.*card checks
        // that the word is not printed twice on one line.
        OrderHistoryItem card = baseOrder();
        card.paymentGateway = QStringLiteral(" Card ");
        card.paymentType = QStringLiteral("card");
        // With no store name the "Branch" row has to fall back to "Main"; the next row shows the
        // name in that place when there is one.
        ReportHeadModel nameless = baseHeader();
        nameless.name.clear();
        // The sums come from the two lines: the quantities 1 + 2 give 3, the number of lines gives
        // 2 items, and 1.250 + 2.500 gives the subtotal 3.750. The absent 99.000 shows that the
        // order's own orderTotal was not printed.
        QTest::newRow("plain order, nameless store")
            << card << twoLines << nameless
            << QStringList{R"(^\s*\d\d/\d\d/\d{4}, \d\d:\d\d [AP]M\s+Invoice\s*$)",
                           R"(Website /.*valdrin\.app)",
                           R"(Phone /.*96551234)",
                           R"(Order ID /.*ORD-26031)",
                           R"(Bill No\.\s+26031)",
                           R"(Sales Date\s+01/Mar/2026)",
                           R"(^\s+10:15:00 AM)",
                           R"(Cashier\s+N/A)",
                           R"(Branch\s+Main)",
                           R"(Rate\s+Qty\s+Amt\(KWD\))",
                           R"(1\.250\s+2\s+2\.500)",
                           R"(Subtotal /.*3\.750)",
                           R"(Total\(KWD\) /.*3\.750)",
                           R"(Pay Type /.*card\s*$)",
                           R"(Order By /.*N/A)",
                           R"(Total Quantity /.*\b3\s*$)",
                           R"(Total Items /.*\b2\s*$)",
                           R"(Come again soon)",
                           R"(Thank you\s+/)"}
            << QStringList{R"((?i)card.*card)", R"(Discount)",  R"(Delivery /)", R"(Staff Name)",
                           R"(Table No)",       R"(Address /)", R"(99\.000)"};

        // The amounts fit together: 3.75 for the lines, less 0.5 discount, plus 1 for delivery, is
        // 4.25, and the two payments of 2 and 2.25 add up to the same.
        OrderHistoryItem split = baseOrder();
        split.discount = 0.5;
        split.deliveryAmount = 1;
        split.total = 4.25;
        split.username = QStringLiteral("Mona");
        split.paymentType = QStringLiteral("split");
        split.orderType = QStringLiteral("Dine In");
        split.staffName = QStringLiteral("Omar");
        split.tableNo = QStringLiteral("T4");
        split.deliveryAddress = QStringLiteral("Block 4, Street 2");
        // Each part is expected on a line of its own, and neither "split" nor "Cash" may stand on
        // the "Pay Type" line.
        split.splitPayments = {{QStringLiteral("Cash"), 2}, {QStringLiteral("Knet"), 2.25}};
        // Mobile and closing words hold nothing but white space, so they count as empty: the phone
        // row must be left out, not printed with a blank value.
        ReportHeadModel noPhone = baseHeader();
        noPhone.mobile = QStringLiteral(" \r ");
        noPhone.thankyou = QStringLiteral("   ");
        QTest::newRow("discount, delivery and split payments")
            << split << twoLines << noPhone << QStringList{R"(Cashier\s+Mona)",
                                                           R"(Branch\s+Café Rose)",
                                                           R"(Discount /.*- 0\.500)",
                                                           R"(Delivery /.*1\.000)",
                                                           R"(Total\(KWD\) /.*4\.250)",
                                                           R"(^\s*Cash: 2\.000\s*$)",
                                                           R"(^\s*Knet: 2\.250\s*$)",
                                                           R"(Order By /.*Dine In)",
                                                           R"(Staff Name /.*Omar)",
                                                           R"(Table No\. /.*T4)",
                                                           R"(Address /.*Block 4, Street 2)"}
            << QStringList{R"(Pay Type /.*(split|Cash))", R"(Phone /)", R"(Come again)"};

        // Add-on text may be a JSON list with price and quantity, a JSON object of name and value,
        // or plain text with <br> and HTML entities, and each must end up as "+" lines. The
        // subtotal is 1.5 + 1 + 0.25 = 2.75, so the milk at 0.100 x 2 is shown but not added. The
        // last line's variation is present but empty and must not leave a bare "()" behind.
        const QList<OrderDetailsItemModel> addons{
            line(QStringLiteral("Latte"), 1.5, 1, QStringLiteral(R"([{"name":"Milk","price":0.1,"qty":2}])"),
                 QStringLiteral("Large")),
            line(QStringLiteral("Juice"), 1, 1, QStringLiteral(R"({"Sugar":"Extra"})")),
            line(QStringLiteral("Water"), 0.25, 1, QStringLiteral("Ice<br>Lemon &amp; mint"), QString())};
        QTest::newRow("add-ons in three forms")
            << baseOrder() << addons << baseHeader()
            << QStringList{R"(^\s*\(Large\)\s*$)",       R"(^\s*\+ Milk \(0\.100 X 2\)\s*$)",
                           R"(^\s*\+ Sugar: Extra\s*$)", R"(^\s*\+ Ice\s*$)",
                           R"(^\s*\+ Lemon & mint\s*$)", R"(Subtotal /.*2\.750)"}
            << QStringList{R"(\(\))"};
    }
    // One body serves all the rows. The row's name, with its spaces turned into underscores,
    // becomes the file name, and a failed pattern is reported together with the whole extracted
    // text.
    void receiptsShowWhatTheirOrderHolds() {
        QFETCH(OrderHistoryItem, order);
        QFETCH(QList<OrderDetailsItemModel>, lines);
        QFETCH(ReportHeadModel, header);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QByteArray pdf = awaitTask(InvoicePdfGenerator::generateInvoice(lines, order, header));
        const Examined examined =
            examine(pdf, QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        for (const QString &pattern : present)
            QVERIFY2(QRegularExpression(pattern, QRegularExpression::MultilineOption)
                         .match(examined.text)
                         .hasMatch(),
                     qPrintable(pattern + QStringLiteral(" not in:\n") + examined.text));
        for (const QString &pattern : absent)
            QVERIFY2(!QRegularExpression(pattern, QRegularExpression::MultilineOption)
                          .match(examined.text)
                          .hasMatch(),
                     qPrintable(pattern + QStringLiteral(" in:\n") + examined.text));
    }

    // Builds a receipt of 2 lines and one of 60. Both must stay on a single page of the same
    // width, so the extra lines have to show up as extra height and not as a second page.
    void aReceiptIsOneRollPageAsTallAsItsContent() {
        QList<OrderDetailsItemModel> many;
        for (int i = 1; i <= 60; ++i)
            many.append(line(QStringLiteral("شاي بالنعناع %1").arg(i), 0.5, 1));
        const QList<OrderDetailsItemModel> few{line(QStringLiteral("قهوة عربية"), 1.25, 1),
                                               line(QStringLiteral("Cake"), 1.25, 2)};
        QSizeF sizes[2];
        int index = 0;
        for (const auto &lines : {few, many}) {
            const QByteArray pdf =
                awaitTask(InvoicePdfGenerator::generateInvoice(lines, baseOrder(), baseHeader()));
            const Examined examined = examine(pdf, QStringLiteral("lines_%1").arg(lines.size()));
            QVERIFY2(examined.info.contains(QRegularExpression(QStringLiteral(R"(Pages:\s+1\n)"))),
                     qPrintable(examined.info));
            sizes[index] = pageSizePoints(examined.info);
            // Turns points into millimetres: 80 mm is about 226.77 points, and 226.77 x 25.4 / 72
            // comes back to 80 within the allowed 0.01.
            QVERIFY2(std::abs(sizes[index].width() * 25.4 / 72 - 80) < 0.01, qPrintable(examined.info));
            QVERIFY(examined.text.contains(QStringLiteral("Total Items")));
            ++index;
        }
        // The longer receipt has 58 more lines and must be over 59 x 30 = 1770 points taller, a
        // little more than 30 points for each added line. A page of fixed height, or one that
        // squeezes its lines, fails here.
        QVERIFY2(sizes[1].height() > sizes[0].height() + 59 * 30,
                 qPrintable(QStringLiteral("%1 vs %2").arg(sizes[0].height()).arg(sizes[1].height())));
    }

    // One Arabic item name together with the receipt's own labels is enough to bring in all three
    // faces. The exact list also fails when a fourth, substituted face appears.
    void everyFaceIsEmbedded() {
        const QByteArray pdf = awaitTask(InvoicePdfGenerator::generateInvoice(
            {line(QStringLiteral("شاي"), 1, 1)}, baseOrder(), baseHeader()));
        const QString fonts = examine(pdf, QStringLiteral("fonts")).fonts;
        // Two header lines, then one line per font: name, type, encoding, emb, sub, uni, object, generation.
        const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QStringList names;
        for (const QString &row : rows) {
            const QStringList columns = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The column is counted from the right because a type such as "CID TrueType" splits
            // into two words. In a row of nine words the fifth from the end is index 4, "emb",
            // whether or not the type has a space.
            QVERIFY2(columns.size() >= 7 && columns[columns.size() - 5] == QLatin1String("yes"),
                     qPrintable(fonts));
            // A subset's name may carry a six-letter tag and "+".
            names.append(columns.first().section(QLatin1Char('+'), -1));
        }
        // A face may be listed more than once, and the tool's order carries no meaning, so the
        // names are made unique and sorted before they are compared.
        names.removeDuplicates();
        names.sort();
        QCOMPARE(names, (QStringList{"Amiri-Regular", "LiberationSans", "LiberationSans-Bold"}));
    }

    // Item names are in the receipt's own faces: Latin letters in its sans face, as every other Latin
    // text, Arabic letters in its Arabic face, as every Arabic label.
    void itemNamesUseTheReceiptsFaces() {
        const QByteArray pdf = awaitTask(InvoicePdfGenerator::generateInvoice(
            {line(QStringLiteral("Iced Rose Latte"), 1.75, 1), line(QStringLiteral("قهوة عربية"), 1.25, 1),
             line(QStringLiteral("Latte لاتيه"), 1.5, 1)},
            baseOrder(), baseHeader()));
        const QString path = write(pdf, QStringLiteral("item_faces"));
        // Arabic letters in the Latin face would bring in a fallback face of the system's.
        QStringList names;
        for (const QString &row :
             run(QStringLiteral("pdffonts"), {path}).split('\n', Qt::SkipEmptyParts).mid(2))
            names.append(row.section(' ', 0, 0, QString::SectionSkipEmpty).section('+', -1));
        // Duplicates are kept here, unlike in the test above, so each face must be listed exactly
        // once even with Latin, Arabic and mixed item names on one receipt.
        names.sort();
        QCOMPARE(names, (QStringList{"Amiri-Regular", "LiberationSans", "LiberationSans-Bold"}));

        // Which face each piece of text is drawn in.
        const QString xml = run(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"),
                                                              QStringLiteral("-stdout"), path});
        // Maps the font ids of the XML to family names. The text elements carry only the id, so
        // this table has to be filled before they are read.
        QHash<QString, QString> families;
        auto fontLines =
            QRegularExpression(QStringLiteral("<fontspec id=\"(\\d+)\"[^>]* family=\"([^\"]+)\""))
                .globalMatch(xml);
        while (fontLines.hasNext()) {
            const auto fontLine = fontLines.next();
            families.insert(fontLine.captured(1), fontLine.captured(2));
        }
        // Maps each piece of text to its family. An optional <b> is skipped and the piece ends at
        // the next tag; trimming drops the space left where a mixed name is cut between two faces.
        // Equal texts share one entry, and the last one wins.
        QHash<QString, QString> faceOf;
        auto texts =
            QRegularExpression(QStringLiteral("<text [^>]*font=\"(\\d+)\">(?:<b>)?([^<]*)")).globalMatch(xml);
        while (texts.hasNext()) {
            const auto text = texts.next();
            faceOf.insert(text.captured(2).trimmed(), families.value(text.captured(1)));
        }
        // "Latte" has to turn up as a piece of its own, split from the Arabic half of the mixed
        // name. A text that was not found gives an empty family and fails the check as well.
        for (const QString &latin : {QStringLiteral("Iced Rose Latte"), QStringLiteral("Latte")})
            QVERIFY2(faceOf.value(latin) == QLatin1String("LiberationSans"), qPrintable(xml));
    }

    // Fills a page with a logo, Arabic names, a variation, an add-on and split payments. The
    // checks cover only that the page renders and is 80 / 25.4 x 203, about 639, pixels wide;
    // shaping and alignment are left to whoever looks at the kept picture.
    void theArabicPageAtPrinterResolution() {
        ReportHeadModel header = baseHeader();
        header.logo = pngLogo();
        OrderHistoryItem order = baseOrder();
        order.username = QStringLiteral("منى");
        order.splitPayments = {{QStringLiteral("نقدي"), 2}, {QStringLiteral("Knet"), 1.75}};
        const QImage page =
            keepScreenshot(awaitTask(InvoicePdfGenerator::generateInvoice(
                               {line(QStringLiteral("قهوة عربية"), 1.25, 1, {}, QStringLiteral("كبير")),
                                line(QStringLiteral("كعكة التمر"), 1.25, 2,
                                     QStringLiteral(R"([{"name":"حليب","price":0.1}])"))},
                               order, header)),
                           QStringLiteral("arabic"));
        QVERIFY(!page.isNull());
        // 80 mm at 203 dpi.
        QVERIFY2(std::abs(page.width() - 639) <= 2, qPrintable(QString::number(page.width())));
    }

    // The expected number of embedded images is 1 for a logo that decodes, with or without the
    // data URL prefix, and 0 otherwise. A bad logo must still give a complete receipt, since an
    // exception would fail the row before the images are counted.
    void aLogoIsDrawnOnlyWhenItDecodes_data() {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<int>("images");
        QTest::newRow("data URL") << pngLogo() << 1;
        QTest::newRow("bare Base64") << pngLogo().section(QLatin1Char(','), 1) << 1;
        QTest::newRow("not Base64") << QStringLiteral("data:image/png;base64,@@not*base64@@") << 0;
        QTest::newRow("Base64 of no image") << QStringLiteral("data:image/png;base64,aGVsbG8=") << 0;
        QTest::newRow("none") << QString() << 0;
    }
    void aLogoIsDrawnOnlyWhenItDecodes() {
        QFETCH(QString, logo);
        QFETCH(int, images);
        ReportHeadModel header = baseHeader();
        header.logo = logo;
        const QByteArray pdf = awaitTask(
            InvoicePdfGenerator::generateInvoice({line(QStringLiteral("Tea"), 1, 1)}, baseOrder(), header));
        const QString listing = examine(pdf, QStringLiteral("logo")).images;
        // Two header lines, then one line per image.
        QCOMPARE(listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() - 2, images);
    }

    // The variable is set after earlier tests have already built receipts with the default
    // address, so the value must not be remembered from the first receipt.
    void theWebsiteIsASetting() {
        qputenv("VALDRIN_RECEIPT_WEBSITE", "www.caferose.example");
        const QByteArray pdf = awaitTask(InvoicePdfGenerator::generateInvoice(
            {line(QStringLiteral("Tea"), 1, 1)}, baseOrder(), baseHeader()));
        QVERIFY(
            examine(pdf, QStringLiteral("website")).text.contains(QStringLiteral("www.caferose.example")));
    }

    // The first row points the generator at an empty folder; the second at files that exist under
    // the expected names but hold no font. Both must fail instead of quietly printing in another
    // face.
    void aMissingOrBrokenFontRaises_data() {
        QTest::addColumn<bool>("broken");
        QTest::newRow("missing") << false;
        QTest::newRow("not a font") << true;
    }
    void aMissingOrBrokenFontRaises() {
        QFETCH(bool, broken);
        QTemporaryDir folder;
        if (broken) {
            // These names have to be the ones the generator looks for, or this row would only
            // repeat the missing case. Each file is closed at the end of its turn, so its content
            // is on disk before the generator reads it.
            for (const char *name :
                 {"Amiri-Regular.ttf", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}) {
                QFile file(folder.filePath(QString::fromLatin1(name)));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("not a font at all");
            }
        }
        InvoicePdfGenerator::setFontFolder(folder.path());
        // The error has to travel through the awaited task and reach the caller as a
        // std::runtime_error.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 awaitTask(InvoicePdfGenerator::generateInvoice(
                                     {line(QStringLiteral("Tea"), 1, 1)}, baseOrder(), baseHeader())));
    }

    // Shows that the receipt is built on the given pool and not on the calling thread, by keeping
    // the pool busy and watching that the receipt does not finish.
    void theReceiptIsBuiltOnItsWorker() {
        QThreadPool pool;
        // With a single thread the waiting job takes up the whole pool; a second thread would let
        // the receipt overtake it and the check below would prove nothing.
        pool.setMaxThreadCount(1);
        InvoicePdfGenerator::setWorkerPool(&pool);
        QSemaphore gate;
        pool.start([&gate] { gate.acquire(); });

        bool finished = false;
        QByteArray pdf;
        auto building = buildInto(&pdf, &finished);
        // While the only worker is held, the UI thread runs on and the receipt waits for it.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QVERIFY(!finished);
        // Frees the worker to take up the receipt. The wait that follows keeps running the event
        // loop, so work posted back to this thread can complete the coroutine.
        gate.release();
        QTRY_VERIFY(finished);
        QVERIFY(pdf.startsWith("%PDF-"));
    }
};

QTEST_MAIN(TestInvoicePdfGenerator)
#include "test_invoice_pdf_generator.moc"
