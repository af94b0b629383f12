/*
 * Passes an image to the media module for barcode reading; a null image or an absent module gives
 * an empty list.
 */
#include "core/platform/camera_scanner/barcode_image_decoder.h"

#include "core/platform/media/media_module.h"
#include "core/platform/modules/platform_modules.h"

QStringList BarcodeImageDecoder::decode(const QImage &image) {
    if (image.isNull())
        return {};
    auto *media = PlatformModules::find<MediaModule>("valdrin_media");
    return media ? media->decodeBarcodes(image) : QStringList();
}
