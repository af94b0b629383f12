/*
 * Builds a receipt as a one-page PDF exactly as tall as its content. generateInvoice gathers
 * fonts, settings, logo and time on the calling thread, then hands that bundle to a pool thread
 * and awaits the bytes. There the sections add measured blocks to a ReceiptLayout, the summed
 * height sets the page size, and the same blocks are painted. Measuring must be finished before
 * the page is opened. Font bytes are cached on the caller's side and font families on the worker's
 * side, the latter behind a mutex.
 */
#include "features/history/utils/invoice_pdf_generator.h"

#include "core/platform/app_settings.h"
#include "core/platform/error_text.h"
#include "core/printing/pdf_page_box.h"
#include "core/services/currency_service.h"
#include "core/widgets/app_utils.h"
#include "features/history/history_log.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QMutex>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QThreadPool>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// 80 mm in points, about 226.77. The writer runs at 72 dpi, so one layout unit is one point.
constexpr qreal pageWidth = 80.0 / 25.4 * 72.0;
constexpr qreal sideMargin = 5;
constexpr qreal topMargin = 6;
constexpr qreal bottomMargin = 6;
// About 216.77 points; cell offsets count from the left margin, not from the paper's edge.
constexpr qreal contentWidth = pageWidth - 2 * sideMargin;
// One label at each side leaves about 100.77 points for the value between them.
constexpr qreal labelCellWidth = 58;

const QString arabicFontFile = QStringLiteral("Amiri-Regular.ttf");
const QString latinRegularFontFile = QStringLiteral("LiberationSans-Regular.ttf");
const QString latinBoldFontFile = QStringLiteral("LiberationSans-Bold.ttf");

// ---- Caller side -----------------------------------------------------------------------------

const QString builtInFontFolder = QStringLiteral(":/Valdrin/History/assets/fonts");

// The font folder and the bytes read from it so far; an empty optional means not read yet.
struct FontFiles {
    QString folder = builtInFontFolder;
    std::optional<QByteArray> arabic;
    std::optional<QByteArray> latinRegular;
    std::optional<QByteArray> latinBold;
};

// Nothing locks this store. _prepareInput reads it before the work moves to a pool thread, and the
// worker gets its own copies of the byte arrays.
FontFiles &fontFiles() {
    static FontFiles files;
    return files;
}

// Returns a reference to the pointer so that setWorkerPool can replace it; null stands for Qt's
// global pool.
QThreadPool *&workerPool() {
    static QThreadPool *pool = nullptr;
    return pool;
}

// Read once per run; a missing file raises.
const QByteArray &fontBytes(std::optional<QByteArray> &cached, const QString &fileName) {
    // A failed open raises before anything is cached, so the next print tries the file again.
    if (!cached) {
        QFile file(fontFiles().folder + QLatin1Char('/') + fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("The receipt font " + fileName + " cannot be read").toStdString());
        cached = file.readAll();
    }
    return *cached;
}

std::optional<QByteArray> decodeLogo(const QString &logo) {
    if (logo.isEmpty())
        return std::nullopt;
    // Takes what follows the last comma, so "data:image/png;base64,AAAA" gives "AAAA". Without a
    // comma lastIndexOf gives -1 and the whole text is used.
    const QByteArray data = logo.mid(logo.lastIndexOf(QLatin1Char(',')) + 1).trimmed().toLatin1();
    // Strict decoding: a stray character means no logo instead of damaged picture bytes, and the
    // receipt is still built.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

// ---- Worker side -----------------------------------------------------------------------------

// Registers each distinct font once per run and answers its family.
QString fontFamily(const QByteArray &bytes) {
    // Receipts may be built on several pool threads at once, so lookup and registration happen
    // under one lock; otherwise two threads could register the same font twice.
    static QMutex mutex;
    static QHash<QByteArray, QString> families;
    // Keyed by content, so the same font read from another folder is not registered again. Hashing
    // is done before the lock to keep it short.
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    QMutexLocker locker(&mutex);
    if (const auto known = families.constFind(key); known != families.constEnd())
        return *known;
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    // A failure is not remembered, so a later call with the same bytes tries again.
    if (names.isEmpty())
        throw std::runtime_error("A receipt font cannot be loaded");
    families.insert(key, names.first());
    return names.first();
}

// Family names already registered by fontFamily, from which the fonts are made on demand. The
// Latin regular and bold faces share one family name and are told apart by weight.
struct Fonts {
    QString arabic;
    QString latin;

    // The Arabic face is the only one the bold Arabic texts have: they stay in its regular weight.
    QFont arabicFont(qreal size) const { return make(arabic, size, false); }
    QFont regular(qreal size) const { return make(latin, size, false); }
    QFont bold(qreal size) const { return make(latin, size, true); }

private:
    static QFont make(const QString &family, qreal size, bool bold) {
        QFont font(family);
        font.setPointSizeF(size);
        font.setBold(bold);
        // Hinting would fit the glyphs to the coarse 72 dpi grid and distort the widths that the
        // layout measures.
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }
};

// A stretch of text in one font; a paragraph mixes faces by joining several.
struct Run {
    QString text;
    QFont font;
};

// One paragraph of runs laid out for a width; laid out once, measured, then drawn.
class Paragraph {
public:
    // Joins the runs into one string with a font range for each, so line breaking and text
    // direction work across the whole paragraph. `device` supplies the resolution for the font
    // metrics.
    Paragraph(const QList<Run> &runs, qreal width, Qt::Alignment alignment, const QPaintDevice *device,
              Qt::LayoutDirection direction = Qt::LeftToRight) {
        QString text;
        QList<QTextLayout::FormatRange> formats;
        for (const Run &run : runs) {
            QTextLayout::FormatRange range;
            // Taken before the run's text is appended: after "Pay Type / " with its 11 characters,
            // the next range starts at 11.
            range.start = int(text.size());
            range.length = int(run.text.size());
            range.format.setFont(run.font);
            formats.append(range);
            text += run.text;
        }
        // QTextLayout breaks at a line separator, not at a newline. The swap is one character for
        // one, so the ranges above still fit.
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        m_layout = std::make_unique<QTextLayout>(text, runs.isEmpty() ? QFont() : runs.first().font, device);
        m_layout->setFormats(formats);
        // AlignAbsolute keeps left and right as given; without it a right-to-left paragraph would
        // mirror them, and the Arabic labels would leave the right edge.
        QTextOption option(alignment | Qt::AlignAbsolute);
        option.setTextDirection(direction);
        // Breaks between words where possible and inside a word otherwise, so a long id stays
        // within its width.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        m_layout->setCacheEnabled(true);
        m_layout->beginLayout();
        // Each line is placed below the ones before it. An empty text still yields one line, so it
        // keeps its height.
        for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, m_height));
            m_height += line.height();
            // The widest line counts; splitRow uses it to learn how much room a value takes.
            m_naturalWidth = std::max(m_naturalWidth, line.naturalTextWidth());
            if (m_layout->lineCount() == 1)
                m_firstAscent = line.ascent();
        }
        m_layout->endLayout();
    }

    qreal height() const { return m_height; }
    qreal naturalWidth() const { return m_naturalWidth; }
    qreal firstAscent() const { return m_firstAscent; }
    void draw(QPainter &painter, QPointF topLeft) const { m_layout->draw(&painter, topLeft); }

private:
    // Held by pointer because a QTextLayout cannot be copied; this makes a Paragraph move-only.
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_height = 0;
    qreal m_naturalWidth = 0;
    qreal m_firstAscent = 0;
};

using Painting = std::function<void(QPainter &, qreal top)>;

// A strip of the column with its full height, spacing included. `paint` receives the strip's top
// edge and is empty for a plain gap.
struct Block {
    qreal height;
    Painting paint;
};

// Builds the column of blocks (the measuring pass), then paints it onto one page that fits it.
class ReceiptLayout {
public:
    explicit ReceiptLayout(const QPaintDevice *device)
        : m_device(device) {}

    void gap(qreal height) { m_blocks.push_back({height, {}}); }

    // The spacing counts on both sides: rule(1, 5) takes 11 points, with the line starting 5 below
    // the top.
    void rule(qreal thickness, qreal spacing) {
        m_blocks.push_back({thickness + 2 * spacing, [thickness, spacing](QPainter &painter, qreal top) {
                                painter.fillRect(QRectF(sideMargin, top + spacing, contentWidth, thickness),
                                                 Qt::black);
                            }});
    }

    // A paragraph across the column (less `indent`), with space above and below.
    void paragraph(const QList<Run> &runs, Qt::Alignment alignment, qreal above, qreal below,
                   qreal indent = 0) {
        // Shared because std::function needs a copyable closure and a Paragraph is not. The object
        // measured here is also the one drawn, so both passes break lines alike.
        auto text = std::make_shared<Paragraph>(runs, contentWidth - indent, alignment, m_device);
        m_blocks.push_back(
            {above + text->height() + below, [text, above, indent](QPainter &painter, qreal top) {
                 text->draw(painter, QPointF(sideMargin + indent, top + above));
             }});
    }

    // Cells side by side, each with its start offset and width, their first lines on one baseline; the
    // row is as tall as its tallest cell.
    struct Cell {
        QList<Run> runs;
        qreal start;
        qreal width;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };
    void row(const QList<Cell> &cells, qreal above, qreal below) {
        QList<std::pair<std::shared_ptr<Paragraph>, QPointF>> laid;
        qreal ascent = 0;
        for (const Cell &cell : cells) {
            // The first loop lays out every cell to find the greatest first-line ascent; only then
            // can the offsets be set.
            auto text =
                std::make_shared<Paragraph>(cell.runs, cell.width, cell.alignment, m_device, cell.direction);
            ascent = std::max(ascent, text->firstAscent());
            laid.append({text, QPointF(cell.start, 0)});
        }
        qreal height = 0;
        for (auto &[text, offset] : laid) {
            // With first ascents of 8 and 10, the first cell moves down by 2. The shift counts
            // toward the row's height, so a lowered cell does not run into the next block.
            offset.setY(ascent - text->firstAscent());
            height = std::max(height, offset.y() + text->height());
        }
        m_blocks.push_back({above + height + below, [laid, above](QPainter &painter, qreal top) {
                                for (const auto &[text, offset] : laid)
                                    text->draw(painter, QPointF(sideMargin, top + above) + offset);
                            }});
    }

    // The text at the start, the value at the end in its natural width.
    void splitRow(const QList<Run> &start, const QList<Run> &end, qreal above, qreal below) {
        // Laid out just to be measured; row lays the value out again for drawing.
        const qreal valueWidth = Paragraph(end, contentWidth, Qt::AlignRight, m_device).naturalWidth();
        // Leaves 4 points between the two: a value 50 wide gives the label about 162.77. The label
        // keeps at least a third of the column, about 72.26, however wide the value is.
        const qreal labelWidth = std::max<qreal>(contentWidth - valueWidth - 4, contentWidth / 3);
        row({{start, 0, labelWidth, Qt::AlignLeft}, {end, 0, contentWidth, Qt::AlignRight}}, above, below);
    }

    void image(const QImage &picture, qreal boxHeight, qreal below) {
        // Fits the picture into the box without distorting it, enlarging a small one too. A 400 by
        // 100 logo in a box 35 high becomes 140 by 35, with its left edge at about 43.4.
        const QSizeF size =
            QSizeF(picture.size()).scaled(QSizeF(contentWidth, boxHeight), Qt::KeepAspectRatio);
        m_blocks.push_back({size.height() + below, [picture, size](QPainter &painter, qreal top) {
                                const qreal left = sideMargin + (contentWidth - size.width()) / 2;
                                painter.drawImage(QRectF(QPointF(left, top), size), picture);
                            }});
    }

    // The content alone; the page's top and bottom margins are added by _buildPdfIsolate.
    qreal height() const {
        qreal total = 0;
        for (const Block &block : m_blocks)
            total += block.height;
        return total;
    }

    // Walks the blocks in the order they were added, moving down by the same heights that height()
    // sums, so the drawing ends where the measuring did.
    void paint(QPainter &painter, qreal top) const {
        for (const Block &block : m_blocks) {
            // A gap has no painting, and calling an empty std::function would raise.
            if (block.paint)
                block.paint(painter, top);
            top += block.height;
        }
    }

private:
    // Not owned; it has to stay alive while blocks are being added.
    const QPaintDevice *m_device;
    std::vector<Block> m_blocks;
};

// Ends the right-to-left run of an Arabic label, so a number after it stays after it.
const QString leftToRight = QString(QChar(0x200E));

QString amount(double value) {
    return json_fields::fixed(value, 3);
}

// Drops carriage returns and trims the ends. A newline inside the text stays, and Paragraph turns
// it into a line break.
QString singleLine(const QString &text) {
    return QString(text).remove(QLatin1Char('\r')).trimmed();
}

QString paymentLabel(const OrderHistoryItem &order) {
    // Gateway "Visa" with type "card" gives "Visa card"; "CASH" with "cash" gives just "cash", so
    // the same word is not printed twice.
    const QString gateway = order.paymentGateway.trimmed();
    const QString type = order.paymentType.trimmed();
    if (gateway.isEmpty() || gateway.compare(type, Qt::CaseInsensitive) == 0)
        return type;
    return gateway + QLatin1Char(' ') + type;
}

double subtotalOf(const QList<OrderDetailsItemModel> &lines) {
    double sum = 0;
    for (const OrderDetailsItemModel &line : lines)
        sum += line.total;
    return sum;
}

// A name in the receipt's two faces: Arabic letters in the Arabic one, every other letter in the Latin
// one. Spaces, digits and marks keep the face of the letters before them.
QList<Run> nameRuns(const QString &name, const QFont &latin, const QFont &arabic) {
    QList<Run> runs;
    // Empty until the first run exists, which makes it differ from both true and false.
    std::optional<bool> arabicRun;
    // Advances by one or two units, because a character outside the basic plane takes two and must
    // not be split between runs.
    for (qsizetype i = 0; i < name.size();) {
        const char32_t codePoint = name.at(i).isHighSurrogate() && i + 1 < name.size()
                                       ? QChar::surrogateToUcs4(name.at(i), name.at(i + 1))
                                       : char32_t(name.at(i).unicode());
        const qsizetype units = codePoint > 0xFFFF ? 2 : 1;
        const QChar::Script script = QChar::script(codePoint);
        const bool neutral = script == QChar::Script_Common || script == QChar::Script_Inherited;
        // "Tea 2 شاي" becomes "Tea 2 " in the Latin face and "شاي" in the Arabic one. Digits at
        // the very start have no letters before them and go to the Latin face.
        const bool arabicLetter = neutral ? arabicRun.value_or(false) : script == QChar::Script_Arabic;
        if (runs.isEmpty() || arabicRun != arabicLetter) {
            runs.append({QString(), arabicLetter ? arabic : latin});
            arabicRun = arabicLetter;
        }
        runs.last().text += name.mid(i, units);
        i += units;
    }
    // An empty name keeps its line.
    if (runs.isEmpty())
        runs.append({QString(), latin});
    return runs;
}

qint64 totalQuantityOf(const QList<OrderDetailsItemModel> &lines) {
    qint64 sum = 0;
    for (const OrderDetailsItemModel &line : lines)
        sum += line.quantity;
    return sum;
}

// The receipt's sections from top to bottom, each writing its rows into the one layout.
class ReceiptSections {
public:
    // Keeps references only, so the layout, input and fonts must outlive this object; layOut uses
    // it within a single call.
    ReceiptSections(ReceiptLayout &receipt, const InvoicePdfGenerator::PdfInput &input, const Fonts &fonts)
        : receipt(receipt)
        , input(input)
        , order(input.order)
        , fonts(fonts) {}

    // 1-12: print time, title, logo, store, website, phone, order number and metadata.
    void head(const std::optional<QImage> &logo) {
        // A fixed English locale keeps the month order, digits and AM/PM the same whatever the
        // machine's settings.
        const QLocale locale(QLocale::English, QLocale::UnitedStates);
        // Both cells span the full width and are aligned to opposite edges, which puts time and
        // title on one line.
        receipt.row(
            {{{{locale.toString(input.printTime, QStringLiteral("dd/MM/yyyy, hh:mm AP")), fonts.regular(8)}},
              0,
              contentWidth,
              Qt::AlignLeft},
             {{{QStringLiteral("Invoice"), fonts.bold(8)}}, 0, contentWidth, Qt::AlignRight}},
            0, 0);
        receipt.gap(6);
        // Without a logo its space is dropped as well, and the store name moves up.
        if (logo)
            receipt.image(*logo, 35, 4);
        receipt.paragraph({{singleLine(input.header.name), fonts.bold(15)}}, Qt::AlignHCenter, 0, 0);
        receipt.gap(2);
        receipt.paragraph({{QStringLiteral("Website / "), fonts.bold(8)},
                           {QStringLiteral("الموقع : "), fonts.arabicFont(8)},
                           {leftToRight + input.website, fonts.regular(8)}},
                          Qt::AlignHCenter, 0, 0);
        const QString mobile = singleLine(input.header.mobile);
        // A blank phone number leaves out the whole line, label included; the website line has no
        // such test.
        if (!mobile.isEmpty())
            receipt.paragraph({{QStringLiteral("Phone / "), fonts.bold(8)},
                               {QStringLiteral("هاتف : "), fonts.arabicFont(8)},
                               {leftToRight + mobile, fonts.regular(8)}},
                              Qt::AlignHCenter, 1, 0);
        receipt.rule(1, 5);
        receipt.paragraph({{QStringLiteral("Order ID / "), fonts.bold(12)},
                           {QStringLiteral("رقم الطلب : "), fonts.arabicFont(12)},
                           {leftToRight + order.uniqueId, fonts.bold(12)}},
                          Qt::AlignHCenter, 2, 2);
        receipt.rule(1, 5);
        // The bill number is the row's numeric id, while the order number above is its uniqueId.
        metadataRow(QStringLiteral("Bill No."), QStringLiteral("رقم الفاتورة"), QString::number(order.id));
        // The newline puts the time on a second line under the date within the same cell.
        metadataRow(QStringLiteral("Sales Date"), QStringLiteral("تاريخ البيع"),
                    AppUtils::formatDateTime(order.createdAt, QStringLiteral("dd/MMM/yyyy")) +
                        QLatin1Char('\n') +
                        AppUtils::formatDateTime(order.createdAt, QStringLiteral("hh:mm:ss a")));
        metadataRow(QStringLiteral("Cashier"), QStringLiteral("أمين الصندوق"),
                    order.username.isEmpty() ? QStringLiteral("N/A") : order.username);
        metadataRow(QStringLiteral("Branch"), QStringLiteral("الفرع"),
                    input.header.name.isEmpty() ? QStringLiteral("Main") : input.header.name);
        receipt.rule(1, 5);
    }

    // 13-16: the lines.
    void lines() {
        // The headings use the same figuresRow as the figures below, so both keep the same
        // columns.
        figuresRow(
            {{QStringLiteral("Item / "), fonts.bold(8.5)}, {QStringLiteral("الصنف"), fonts.arabicFont(8.5)}},
            {{QStringLiteral("Rate"), fonts.bold(8.5)}}, {{QStringLiteral("Qty"), fonts.bold(8.5)}},
            {{QStringLiteral("Amt(") + input.currencyCode + QLatin1Char(')'), fonts.bold(8.5)}}, 0, 0);
        receipt.rule(1.5, 4);
        for (const OrderDetailsItemModel &line : input.lines) {
            receipt.gap(2);
            // The name takes the full width on its own lines, so a long one does not squeeze the
            // figures.
            receipt.paragraph(nameRuns(line.productName, fonts.bold(9), fonts.arabicFont(9)), Qt::AlignLeft,
                              0, 0);
            if (line.variationName && !line.variationName->isEmpty())
                receipt.paragraph(
                    {{QLatin1Char('(') + *line.variationName + QLatin1Char(')'), fonts.regular(8)}},
                    Qt::AlignLeft, 1, 0);
            const QStringList addons = AppUtils::parseAddonText(line.addonText);
            // Only the first add-on gets a point of space above; the list is indented by 4 points.
            for (qsizetype i = 0; i < addons.size(); ++i)
                receipt.paragraph({{QStringLiteral("+ ") + addons[i], fonts.regular(7.5)}}, Qt::AlignLeft,
                                  i == 0 ? 1 : 0, 0, 4);
            receipt.gap(2);
            // The item column stays empty here because the name is already printed above.
            figuresRow({}, {{amount(line.price), fonts.regular(8.5)}},
                       {{QString::number(line.quantity), fonts.regular(8.5)}},
                       {{amount(line.total), fonts.regular(8.5)}}, 0, 0);
            receipt.rule(0.5, 3);
            receipt.gap(2);
        }
        receipt.rule(1.5, 3);
    }

    // 17-25: totals and payment.
    void totals() {
        // Summed from the lines passed in, while discount, delivery and total below come from the
        // order record.
        totalRow(QStringLiteral("Subtotal"), QStringLiteral("المجموع الفرعي"), 9.5,
                 amount(subtotalOf(input.lines)));
        // A discount of zero gets no row, and neither does a negative one; the minus sign is added
        // as text to a positive amount.
        if (order.discount > 0)
            totalRow(QStringLiteral("Discount"), QStringLiteral("خصم"), 9.5,
                     QStringLiteral("- ") + amount(order.discount));
        if (order.deliveryAmount > 0)
            totalRow(QStringLiteral("Delivery"), QStringLiteral("رسوم التوصيل"), 9.5,
                     amount(order.deliveryAmount));
        receipt.rule(1.5, 4);
        // Printed as recorded, not worked out from the rows above.
        totalRow(QStringLiteral("Total(") + input.currencyCode + QLatin1Char(')'), QStringLiteral("المجموع"),
                 11, amount(order.total));
        receipt.rule(1.5, 4);
        QList<Run> payment{{QStringLiteral("Pay Type / "), fonts.bold(8.5)},
                           {QStringLiteral("نوع الدفع : "), fonts.arabicFont(8.5)}};
        // With split payments the label stands alone and the methods follow indented below it;
        // otherwise the single payment goes on the label's own line.
        if (order.splitPayments.isEmpty())
            payment.append({leftToRight + paymentLabel(order), fonts.regular(8.5)});
        receipt.paragraph(payment, Qt::AlignLeft, 0, 0);
        for (qsizetype i = 0; i < order.splitPayments.size(); ++i) {
            const PaymentDetail &split = order.splitPayments[i];
            receipt.paragraph({{split.method + QStringLiteral(": ") + leftToRight + amount(split.amount),
                                fonts.regular(8.5)}},
                              Qt::AlignLeft, i == 0 ? 2 : 0, 0, 8);
        }
        receipt.rule(1, 4);
    }

    // 26-36: order details, quantities and the closing lines.
    void closing() {
        // The order type falls back to "N/A", while staff, table and address are left out when
        // empty.
        detailLine(QStringLiteral("الطلب بواسطة"), QStringLiteral("Order By"),
                   order.orderType.isEmpty() ? QStringLiteral("N/A") : order.orderType);
        if (!order.staffName.isEmpty())
            detailLine(QStringLiteral("اسم الموظف"), QStringLiteral("Staff Name"), order.staffName);
        if (!order.tableNo.isEmpty())
            detailLine(QStringLiteral("رقم الطاولة"), QStringLiteral("Table No."), order.tableNo);
        if (!order.deliveryAddress.isEmpty())
            detailLine(QStringLiteral("عنوان التوصيل"), QStringLiteral("Address"), order.deliveryAddress);
        receipt.rule(1, 4);
        // Two lines with quantities 2 and 3 give a total quantity of 5 here and 2 items in the
        // next row.
        detailLine(QStringLiteral("الكمية الإجمالية"), QStringLiteral("Total Quantity"),
                   QString::number(totalQuantityOf(input.lines)));
        detailLine(QStringLiteral("مجموع المنتجات"), QStringLiteral("Total Items"),
                   QString::number(input.lines.size()));
        receipt.rule(1, 5);
        receipt.gap(6);
        const QString thanks = input.header.thankyou.trimmed();
        // The store's own closing words are optional; the bilingual thanks below are printed
        // either way.
        if (!thanks.isEmpty())
            receipt.paragraph({{thanks, fonts.regular(9.5)}}, Qt::AlignHCenter, 0, 0);
        receipt.gap(2);
        receipt.paragraph({{QStringLiteral("Thank you  /  "), fonts.bold(10)},
                           {QStringLiteral("شكراً"), fonts.arabicFont(10)}},
                          Qt::AlignHCenter, 0, 0);
        // Together with the bottom margin this leaves at least 18 points blank below the last
        // line.
        receipt.gap(12);
    }

private:
    // English label at the left, value centred, Arabic label at the right edge. The Arabic cell is
    // laid out right to left so that a wrapped label reads properly.
    void metadataRow(const QString &english, const QString &arabic, const QString &value) {
        receipt.row({{{{english, fonts.bold(8.5)}}, 0, labelCellWidth, Qt::AlignLeft},
                     {{{value, fonts.regular(8.5)}},
                      labelCellWidth,
                      contentWidth - 2 * labelCellWidth,
                      Qt::AlignHCenter},
                     {{{arabic, fonts.arabicFont(8.5)}},
                      contentWidth - labelCellWidth,
                      labelCellWidth,
                      Qt::AlignRight,
                      Qt::RightToLeft}},
                    1.5, 1.5);
    }
    // Takes the Arabic label first, the reverse of metadataRow and totalRow; both are strings, so
    // a swap would still compile.
    void detailLine(const QString &arabic, const QString &english, const QString &value) {
        receipt.paragraph({{english + QStringLiteral(" / "), fonts.bold(8.5)},
                           {arabic + QStringLiteral(" : "), fonts.arabicFont(8.5)},
                           {leftToRight + value, fonts.regular(8.5)}},
                          Qt::AlignLeft, 1, 1);
    }
    void totalRow(const QString &english, const QString &arabic, double size, const QString &value) {
        receipt.splitRow(
            {{english + QStringLiteral(" / "), fonts.bold(size)}, {arabic, fonts.arabicFont(size)}},
            {{value, fonts.bold(size)}}, 2, 2);
    }
    // Item, rate, quantity and amount in columns of 4, 2, 1 and 2 ninths.
    void figuresRow(const QList<Run> &item, const QList<Run> &rate, const QList<Run> &qty,
                    const QList<Run> &amt, qreal above, qreal below) {
        // One ninth is about 24.09 points, so the columns start near 0, 96.3, 144.5 and 168.6.
        const qreal unit = contentWidth / 9;
        receipt.row({{item, 0, 4 * unit, Qt::AlignLeft},
                     {rate, 4 * unit, 2 * unit, Qt::AlignHCenter},
                     {qty, 6 * unit, unit, Qt::AlignHCenter},
                     {amt, 7 * unit, 2 * unit, Qt::AlignRight}},
                    above, below);
    }

    ReceiptLayout &receipt;
    const InvoicePdfGenerator::PdfInput &input;
    const OrderHistoryItem &order;
    const Fonts &fonts;
};

// The call order is the order on paper. The blocks own their laid-out text, so they can be painted
// after `sections` is gone.
void layOut(ReceiptLayout &receipt, const InvoicePdfGenerator::PdfInput &input, const Fonts &fonts,
            const std::optional<QImage> &logo) {
    ReceiptSections sections(receipt, input, fonts);
    sections.head(logo);
    sections.lines();
    sections.totals();
    sections.closing();
}

} // namespace

// Runs on the caller's thread and collects everything the worker needs, so the worker does not
// read settings, currency or font files. An unreadable font raises here, before any work is
// queued.
InvoicePdfGenerator::PdfInput InvoicePdfGenerator::_prepareInput(QList<OrderDetailsItemModel> lines,
                                                                 OrderHistoryItem order,
                                                                 ReportHeadModel header) {
    FontFiles &files = fontFiles();
    PdfInput input;
    input.currencyCode = CurrencyService::current();
    input.arabicFont = fontBytes(files.arabic, arabicFontFile);
    input.latinRegularFont = fontBytes(files.latinRegular, latinRegularFontFile);
    input.latinBoldFont = fontBytes(files.latinBold, latinBoldFontFile);
    // Must come before the header is moved away below, which would empty its logo text.
    input.logo = decodeLogo(header.logo);
    input.order = std::move(order);
    input.lines = std::move(lines);
    input.header = std::move(header);
    input.website = AppSettings::receiptWebsite();
    // The time of the request, not of the moment a pool thread gets to it.
    input.printTime = QDateTime::currentDateTime();
    return input;
}

QCoro::Task<QByteArray> InvoicePdfGenerator::generateInvoice(QList<OrderDetailsItemModel> lines,
                                                             OrderHistoryItem order, ReportHeadModel header) {
    // Carries a failure back as text. Thrown inside QtConcurrent, a standard exception would reach
    // the awaiting side wrapped in a QUnhandledException.
    struct Outcome {
        QByteArray pdf;
        std::optional<QString> error;
    };
    PdfInput input = _prepareInput(std::move(lines), std::move(order), std::move(header));
    QThreadPool *pool = workerPool() ? workerPool() : QThreadPool::globalInstance();
    // The closure owns the input by move, so the worker holds no reference into this coroutine.
    QFuture<Outcome> building = QtConcurrent::run(pool, [input = std::move(input)]() -> Outcome {
        try {
            return {_buildPdfIsolate(input), std::nullopt};
        } catch (const std::exception &error) {
            return {{}, errorText(error)};
        }
    });
    // The calling thread is not blocked meanwhile; the coroutine resumes when the future finishes.
    Outcome outcome = co_await building;
    // Raised again on the awaiting side as a runtime_error, with the original text but not the
    // original type.
    if (outcome.error)
        throw std::runtime_error(outcome.error->toStdString());
    co_return outcome.pdf;
}

// Runs on a pool thread and depends on `input` alone, apart from the registered font families.
QByteArray InvoicePdfGenerator::_buildPdfIsolate(const PdfInput &input) {
    Fonts fonts;
    fonts.arabic = fontFamily(input.arabicFont);
    fonts.latin = fontFamily(input.latinRegularFont);
    // The bold font is requested as the Latin family with a bold weight, so a bold file of another
    // family would be registered but not used.
    if (fontFamily(input.latinBoldFont) != fonts.latin)
        throw std::runtime_error("The receipt's bold face is not of its regular family");
    std::optional<QImage> logo;
    if (input.logo) {
        // Bytes that decode from base64 but are no picture give a null image, and the receipt goes
        // without a logo.
        QImage picture = QImage::fromData(*input.logo);
        if (!picture.isNull())
            logo = std::move(picture);
    }

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Must be set before the layout is measured, because text heights follow the writer's
    // resolution.
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Valdrin POS"));
    writer.setTitle(QStringLiteral("receipt_") + input.order.uniqueId);
    // No writer margins, so the painter's origin is the paper's corner; the layout applies its
    // own.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));

    // First pass: measure against the writer's own resolution.
    ReceiptLayout receipt(&writer);
    layOut(receipt, input, fonts, logo);
    // Rounded up so nothing is cut off: content of 400.3 points gives 412.3 with the margins and a
    // page of 413.
    const qreal pageHeight = std::ceil(topMargin + receipt.height() + bottomMargin);

    // Second pass: one page as tall as the content.
    writer.setPageSize(
        QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point, QString(), QPageSize::ExactMatch));
    QPainter painter;
    // Beginning opens the first page, so the page size has to be set by now.
    if (!painter.begin(&writer))
        throw std::runtime_error("The receipt PDF cannot be written");
    // One unit over on both sides, so the fractional width leaves no unpainted strip at the edge.
    painter.fillRect(QRectF(0, 0, pageWidth + 1, pageHeight + 1), Qt::white);
    painter.setPen(Qt::black);
    receipt.paint(painter, topMargin);
    // Ending completes the document in `pdf`; the page box can be adjusted only after that.
    if (!painter.end())
        throw std::runtime_error("The receipt PDF cannot be written");
    // The height is whole points already; the width is the paper's.
    if (!PdfPageBox::setExactSize(pdf, QSizeF(pageWidth, pageHeight)))
        qCWarning(lcHistory).noquote() << "InvoicePdfGenerator: the page keeps its width in whole points";
    // A page size that could not be made exact is logged, and the receipt is still returned.
    return pdf;
}

// Replacing the whole record also drops the cached bytes, so the next receipt reads from the new
// folder. Families already registered stay registered. An empty folder restores the built-in one.
void InvoicePdfGenerator::setFontFolder(const QString &folder) {
    FontFiles &files = fontFiles();
    files = FontFiles{};
    files.folder = folder.isEmpty() ? builtInFontFolder : folder;
}

// The pool is not owned and must outlive the receipts running on it. It is looked up when a
// receipt starts, so a change does not move one already queued.
void InvoicePdfGenerator::setWorkerPool(QThreadPool *pool) {
    workerPool() = pool;
}
