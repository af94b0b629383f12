/*
 * Hands a crop request straight to the shell's dialog and returns its task unchanged.
 */
#include "features/inventory/controller/dialog_image_cropper.h"

#include "core/widgets/image_cropper_dialog.h"

QCoro::Task<std::optional<QString>> DialogImageCropper::crop(QString path, QString title) {
    return ImageCropperDialog::show(std::move(path), std::move(title));
}
