/*
 * Turns one rendered page into raster bands on a shared EscPosBuilder. appendPage runs the chain:
 * the page is flattened and scaled, the lowest ink row is found, the height is trimmed and the
 * grey image is sliced. Ink is searched for after scaling, so the minimum and the margin count
 * printer dots, not page pixels. Nothing is kept between pages except what the builder collects.
 */
#include "core/printing/thermal_raster.h"

#include "core/printing/esc_pos_builder.h"
#include "core/printing/printing_log.h"

#include <QPainter>

#include <cmath>

QImage ThermalRaster::flatten(const QImage &page) {
    QImage flat(page.size(), QImage::Format_RGB32);
    // A new QImage starts with undefined pixels, so the fill has to come before the page is drawn
    // over it.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, page);
    painter.end();
    return flat;
}

QImage ThermalRaster::scaleToLine(const QImage &image) {
    // A 640 x 1600 page becomes 1600 * 576 / 640 = 1440 rows. The floor of 1 below keeps a very
    // flat page from rounding to a null image.
    const int height =
        static_cast<int>(std::lround(double(image.height()) * EscPosBuilder::lineDots / image.width()));
    return image.scaled(EscPosBuilder::lineDots, std::max(1, height), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

int ThermalRaster::lastInkRow(const QImage &image) {
    // The scan reads each line as QRgb, so the pixels must be 32-bit.
    const QImage rgb =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); x += 4) {
            const QRgb dot = line[x];
            if (qRed(dot) < 240 || qGreen(dot) < 240 || qBlue(dot) < 240)
                return y;
        }
    }
    return rgb.height() - 1;
}

int ThermalRaster::trimmedHeight(int lastInkRow, int height) {
    // With 1440 rows, last ink at 500 gives 520 and at 10 gives 50. A blank page reports its
    // bottom row, so it keeps its full height.
    return std::min(height, std::max(minimumRows, lastInkRow + inkMargin));
}

int ThermalRaster::appendPage(EscPosBuilder &builder, const QImage &page, int pageNumber) {
    qCDebug(lcPrinting).noquote() << "ThermalInvoicePrinter: Page " + QString::number(pageNumber) +
                                         " size: " + QString::number(page.width()) + "x" +
                                         QString::number(page.height());
    QImage image = scaleToLine(flatten(page));
    const int height = trimmedHeight(lastInkRow(image), image.height());
    if (height < image.height()) {
        qCDebug(lcPrinting).noquote() << "ThermalInvoicePrinter: Trimming bottom whitespace from " +
                                             QString::number(image.height()) + "px to " +
                                             QString::number(height) + "px";
        image = image.copy(0, 0, EscPosBuilder::lineDots, height);
    }
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // Rounds up: 530 rows make 14 bands, the last holding 10 rows.
    const int bands = (height + bandRows - 1) / bandRows;
    qCDebug(lcPrinting).noquote() << "ThermalInvoicePrinter: Slicing image (" + QString::number(height) +
                                         " px) into " + QString::number(bands) + " chunks of " +
                                         QString::number(bandRows) + " px...";
    for (int band = 0; band < bands; ++band) {
        const int first = band * bandRows;
        builder.rasterBand(grey, first, std::min(bandRows, height - first));
    }
    return bands;
}
