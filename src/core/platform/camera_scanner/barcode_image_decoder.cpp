#include "core/platform/camera_scanner/barcode_image_decoder.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

QStringList BarcodeImageDecoder::decode(const QImage &image) {
    if (image.isNull())
        return {};
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormats{});
    QStringList values;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (result.isValid())
            values.append(QString::fromStdString(result.text()));
    }
    return values;
}
