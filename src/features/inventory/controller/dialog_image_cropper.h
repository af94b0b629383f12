#pragma once

#include "features/inventory/controller/image_choice.h"

// The shell's crop dialog over the application's window.
class DialogImageCropper final : public ImageCropper {
public:
    QCoro::Task<std::optional<QString>> crop(QString path, QString title) override;
};
