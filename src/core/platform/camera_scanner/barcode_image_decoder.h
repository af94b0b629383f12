#pragma once

#include <QImage>
#include <QStringList>

// Reads the barcodes of one picture with zxing-cpp (the module "valdrin_media"): every format it knows,
// dark codes on light ground only. Gives their texts in the order found; none when the module cannot
// be opened.
class BarcodeImageDecoder {
public:
    static QStringList decode(const QImage &image);
};
