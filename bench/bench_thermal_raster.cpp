// Turning a 150 mm receipt PDF into its ESC/POS job (render at 203 dpi, flatten, scale, trim,
// band, encode), beside encoding a ready 576 x 1,199 one-bit picture into the same 40-row bands.
// The goal for the receipt is 50 ms a job; "ratio_to_bands" tells what the PDF steps cost on top.
#include "core/printing/esc_pos_builder.h"
#include "core/printing/thermal_invoice_printer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int receiptRows = 1199;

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
    painter.end();
    return bytes;
}

double &bandMsPerJob() {
    static double ms = 0;
    return ms;
}

void BM_EncodeOneBitBuffer(benchmark::State &state) {
    QImage picture(EscPosBuilder::lineDots, receiptRows, QImage::Format_Grayscale8);
    for (int y = 0; y < receiptRows; ++y) {
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < EscPosBuilder::lineDots; ++x)
            line[x] = ((x / 3 + y) % 7 == 0) ? 0 : 255;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        EscPosBuilder builder;
        builder.initialise();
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

void BM_ReceiptPdfToEscPos(benchmark::State &state) {
    const QByteArray pdf = receiptPdf();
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
BENCHMARK(BM_ReceiptPdfToEscPos)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
