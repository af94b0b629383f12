// Turning a 150 mm receipt PDF into its ESC/POS job (render at 203 dpi, flatten, scale, trim,
// band, encode), beside encoding a ready 576 x 1,199 one-bit picture into the same 40-row bands.
// The goal for the receipt is 50 ms a job; "ratio_to_bands" tells what the PDF steps cost on top.
// A store's receipt as the back office sends it is measured too: a photographic logo, 30 lines of
// Arabic item names with their prices, and the invoice's QR code, on a page as tall as its content.
#include "core/printing/esc_pos_builder.h"
#include "core/printing/thermal_invoice_printer.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Measures how long a PDF receipt takes to become printer bytes, using a plain text receipt and a
// store-style one with logo, Arabic text and QR code. The inputs are built in memory before the
// timed loops, so only the conversion is measured. The band benchmark stores its time per job in a
// shared static, which the two PDF benchmarks then divide by, so it has to be registered and run
// before them. The row count is the 150 mm page at 203 dpi: 150 / 25.4 × 203 ≈ 1,199.
constexpr int receiptRows = 1199;

// At 72 dpi one painter unit is one point, so the page is about 227 × 425 units and the last text
// baseline, 20 + 29 × 12 = 368, still fits. Resolution, page size and margins are set before the
// painter begins, because they shape the first page.
QByteArray receiptPdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(80, 150), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    for (int line = 0; line < 30; ++line) {
        painter.drawText(QPointF(10, 20 + line * 12),
                         QStringLiteral("Iced Rose Latte  x1   1.750 KWD  #%1").arg(line));
        if (line % 5 == 0)
            painter.drawLine(QPointF(10, 24 + line * 12), QPointF(216, 24 + line * 12));
    }
    // Ending the painter writes the closing parts of the PDF into the buffer. Left to the
    // destructor, that would happen only after the return value had been formed.
    painter.end();
    return bytes;
}

// Each channel wraps at 256 at its own pace, so neighbouring pixels differ and the picture has
// many shades to reduce to black and white, unlike flat artwork.
QImage storeLogo() {
    QImage logo(480, 200, QImage::Format_RGB32);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgb((x * 7 + y) % 256, (x + y * 5) % 256, (x * y) % 256));
    QPainter painter(&logo);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 40, QFont::Bold));
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Rose Café"));
    return logo;
}

// Size 0 × 0 asks ZXing for the symbol at its natural size, one pixel a module. A set module
// becomes 0 (black) and a clear one 255; the enlargement to 110 points is left to the PDF drawing.
QImage invoiceQrCode() {
    const auto matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
            .encode(std::string("https://store.example.com/invoice/26031?token=4f9c2a7e1b"), 0, 0);
    QImage code(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            code.scanLine(y)[x] = matrix.get(x, y) ? 0 : 255;
    return code;
}

QByteArray storeReceiptPdf() {
    constexpr qreal pageWidth = 80.0 / 25.4 * 72.0;
    constexpr qreal lineHeight = 13;
    constexpr int lines = 30;
    // Comes to 120 + 60 + 390 + 60 + 140 = 770 points. It grows with the number of lines just as
    // the drawing does: the item rows run from 130 to 520, and the QR code then fills 560 to 670.
    const qreal pageHeight = 120 + 60 + lines * lineHeight + 60 + 140;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.drawImage(QRectF(38, 8, 150, 62), storeLogo());
    const QFont arabic(QStringLiteral("Noto Naskh Arabic"), 9, QFont::Bold);
    const QFont latin(QStringLiteral("DejaVu Sans"), 8);
    painter.setFont(arabic);
    painter.drawText(QRectF(10, 80, pageWidth - 20, 16), Qt::AlignCenter,
                     QStringLiteral("مقهى الوردة — فاتورة ضريبية"));
    painter.drawText(QRectF(10, 98, pageWidth - 20, 16), Qt::AlignCenter, QStringLiteral("رقم الطلب ٢٦٠٣١"));
    const QStringList names{QStringLiteral("لاتيه الورد المثلج"), QStringLiteral("عصير ليمون بالنعناع"),
                            QStringLiteral("كرواسون بالزعتر"), QStringLiteral("قهوة عربية مع تمر"),
                            QStringLiteral("كعكة الزعفران والهيل")};
    // Keeps its value after the loop, where the rule, the total and the QR code are placed
    // relative to it. Anything added below the items should also be offset from it.
    qreal y = 130;
    for (int line = 0; line < lines; ++line, y += lineHeight) {
        painter.setFont(arabic);
        painter.drawText(QRectF(70, y, pageWidth - 80, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         names[line % names.size()] + QStringLiteral(" × %1").arg(line % 3 + 1));
        painter.setFont(latin);
        painter.drawText(QRectF(10, y, 60, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1 KWD").arg(1.25 + line * 0.25, 0, 'f', 3));
    }
    painter.drawLine(QPointF(10, y + 4), QPointF(pageWidth - 10, y + 4));
    painter.setFont(arabic);
    painter.drawText(QRectF(10, y + 10, pageWidth - 20, 16), Qt::AlignRight, QStringLiteral("الإجمالي"));
    painter.setFont(latin);
    painter.drawText(QRectF(10, y + 10, pageWidth - 20, 16), Qt::AlignLeft, QStringLiteral("63.750 KWD"));
    painter.drawImage(QRectF((pageWidth - 110) / 2, y + 40, 110, 110), invoiceQrCode());
    painter.end();
    return bytes;
}

// Zero means the band benchmark has not run, for instance because a filter left it out. The
// library may call a benchmark several times while choosing an iteration count, and each call
// overwrites the value, so the last one stands.
double &bandMsPerJob() {
    static double ms = 0;
    return ms;
}

void BM_EncodeOneBitBuffer(benchmark::State &state) {
    QImage picture(EscPosBuilder::lineDots, receiptRows, QImage::Format_Grayscale8);
    // Black runs of 3 dots repeat every 21 and move 3 dots left on each row: row 0 starts with
    // dots 0–2 black, row 1 has its first run at 18–20. The bands therefore hold mixed bytes, not
    // blank paper.
    for (int y = 0; y < receiptRows; ++y) {
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < EscPosBuilder::lineDots; ++x)
            line[x] = ((x / 3 + y) % 7 == 0) ? 0 : 255;
    }
    // A separate wall clock is kept because the result is needed inside this function, for the
    // ratio. It starts after the picture is drawn, so that work is not counted.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        EscPosBuilder builder;
        builder.initialise();
        // 1,199 rows make 29 bands of 40 and a last one of 39; the minimum keeps that last band
        // inside the picture.
        for (int first = 0; first < receiptRows; first += 40)
            builder.rasterBand(picture, first, std::min(40, receiptRows - first));
        builder.feed(3).cut();
        benchmark::DoNotOptimize(builder.bytes().constData());
    }
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    bandMsPerJob() = elapsed / double(state.iterations());
}
BENCHMARK(BM_EncodeOneBitBuffer)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The PDF arrives ready-made and is reused for every iteration. The goal is only reported next to
// the result, and nothing fails when it is exceeded. The ratio is left out when there is no band
// time to divide by.
void reportJobs(benchmark::State &state, const QByteArray &pdf) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(ThermalInvoicePrinter::escPosForPdf(pdf).constData());
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double msPerJob = elapsed / double(state.iterations());
    state.counters["ms_per_job"] = msPerJob;
    state.counters["goal_ms"] = 50;
    if (bandMsPerJob() > 0)
        state.counters["ratio_to_bands"] = msPerJob / bandMsPerJob();
}

void BM_ReceiptPdfToEscPos(benchmark::State &state) {
    reportJobs(state, receiptPdf());
}
BENCHMARK(BM_ReceiptPdfToEscPos)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_StoreReceiptPdfToEscPos(benchmark::State &state) {
    reportJobs(state, storeReceiptPdf());
}
BENCHMARK(BM_StoreReceiptPdfToEscPos)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // must be set first. A value already in the environment is kept. The application object itself
    // is needed for drawing text with fonts.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
