/*
 * Lets the user pick an image, checks that it can be read as a picture, has it cropped and stores
 * the resulting path for the product or the category. Both go through the same pickImage,
 * cropImage and cropInto; an ImageTarget carries what differs, namely the getter, the setter, the
 * crop title and the log texts. The picker and the cropper are replaceable objects that must be in
 * place before a pick or a crop starts.
 */
#include "core/platform/error_text.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/inventory/controller/inventory_notice.h"
#include "features/inventory/inventory_log.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <exception>

namespace {

// Only letters and digits of the picked name's extension reach the temporary file's name, so it
// cannot lead the file out of the temporary folder.
QString safeExtension(const QString &extension) {
    // isLetterOrNumber accepts letters of every script, so the limit of 128 narrows it to ASCII:
    // "../png" becomes "png".
    QString kept;
    for (const QChar c : extension) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            kept.append(c);
    }
    return kept;
}

// Read by its content, whatever its name says.
bool isPicture(const QString &path) {
    // Neither call decodes the pixels, which keeps the check cheap for large files. A format that
    // cannot tell its size beforehand counts as no picture.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && reader.size().isValid();
}

void showNotAPicture(const QString &path) {
    const kit::Translator &translator = kit::Translator::instance();
    inventory_notice::showFailure(translator.text(QStringLiteral("error")),
                                  translator.text(QStringLiteral("not_a_picture"),
                                                  {{QStringLiteral("name"), QFileInfo(path).fileName()}}));
}

} // namespace

// The getter and setter are member pointers, so a target holds no controller and is applied with
// `this->*`.
InventoryController::ImageTarget InventoryController::productImage() const {
    return {&InventoryController::productImagePath, &InventoryController::setProductImagePath,
            QStringLiteral("Crop Product Image"), QStringLiteral("Error picking product image: "),
            QStringLiteral("Error cropping current product image: ")};
}

InventoryController::ImageTarget InventoryController::categoryImage() const {
    return {&InventoryController::categoryImagePath, &InventoryController::setCategoryImagePath,
            QStringLiteral("Crop Category Image"), QStringLiteral("Error picking category image: "),
            QStringLiteral("Error cropping current category image: ")};
}

// Not a coroutine itself, it hands on the task of pickImage. That one takes its target by value,
// so the temporary made here may end while the task still runs.
QCoro::Task<void> InventoryController::pickProductImage() {
    return pickImage(productImage());
}

QCoro::Task<void> InventoryController::pickCategoryImage() {
    return pickImage(categoryImage());
}

QCoro::Task<void> InventoryController::cropCurrentProductImage() {
    return cropImage(productImage());
}

QCoro::Task<void> InventoryController::cropCurrentCategoryImage() {
    return cropImage(categoryImage());
}

// The controller takes over the new picker and lets go of the former one, so exchange it while no
// pick is running.
void InventoryController::setImageFilePicker(std::unique_ptr<ImageFilePicker> picker) {
    m_filePicker = std::move(picker);
}

void InventoryController::setImageCropper(std::unique_ptr<ImageCropper> cropper) {
    m_cropper = std::move(cropper);
}

// A cancelled pick or an empty path ends quietly, and the image chosen before stays.
QCoro::Task<void> InventoryController::pickImage(ImageTarget target) {
    kit::Liveness alive(this);
    try {
        auto picking = m_filePicker->pickImage();
        const std::optional<PickedFile> picked = co_await std::move(picking);
        if (!alive || !picked)
            co_return;
        auto resolving = _resolvePickedFile(*picked);
        const std::optional<QString> path = co_await std::move(resolving);
        if (!alive || !path || path->isEmpty())
            co_return;
        // Neither cropped nor kept for the upload.
        if (!isPicture(*path)) {
            qCWarning(lcInventory).noquote()
                << target.pickError + *path + QStringLiteral(" is not a picture");
            showNotAPicture(*path);
            co_return;
        }
        auto cropping = cropInto(target, *path);
        co_await std::move(cropping);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote() << target.pickError + errorText(error);
    }
}

// Crops the stored image again. It needs no Liveness of its own: after the await it uses only
// `target`, which lives in this frame, and cropInto tests the controller before writing.
QCoro::Task<void> InventoryController::cropImage(ImageTarget target) {
    const std::optional<QString> current = (this->*target.read)();
    if (!current || current->isEmpty())
        co_return;
    try {
        auto cropping = cropInto(target, *current);
        co_await std::move(cropping);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote() << target.cropError + errorText(error);
    }
}

// A cancelled crop, seen as nullopt or an empty path, keeps the former image. Exceptions pass to
// the caller, which logs them with its own text.
QCoro::Task<void> InventoryController::cropInto(ImageTarget target, QString path) {
    kit::Liveness alive(this);
    auto cropping = m_cropper->crop(path, target.title);
    const std::optional<QString> cropped = co_await std::move(cropping);
    if (alive && cropped && !cropped->isEmpty())
        (this->*target.write)(*cropped);
}

// Prefers a file that exists at the given path, and otherwise writes the picked bytes to a
// temporary file whose path it returns.
QCoro::Task<std::optional<QString>> InventoryController::_resolvePickedFile(PickedFile file) {
    std::optional<QString> path = file.path;
    const QString uriScheme = QStringLiteral("file://");
    if (path && path->startsWith(uriScheme)) {
        const QString local = QUrl(*path).toLocalFile();
        path = local.isEmpty() ? QString(*path).remove(path->indexOf(uriScheme), uriScheme.size()) : local;
    }
    if (path && !path->isEmpty() && QFile::exists(*path))
        co_return path;
    if (file.bytes && !file.bytes->isEmpty()) {
        const QString written = QDir::tempPath() + QStringLiteral("/picked_") +
                                QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('.') +
                                safeExtension(file.extension);
        QFile out(written);
        // An incomplete write counts as a failure as well. The exception ends in pickImage's
        // catch, so a partly written file does not reach the cropper.
        if (!out.open(QIODevice::WriteOnly) || out.write(*file.bytes) != file.bytes->size())
            throw std::runtime_error(("cannot write " + written + ": " + out.errorString()).toStdString());
        co_return written;
    }
    // Here the path is missing, empty or names no existing file. pickImage drops the first two,
    // and isPicture refuses the third.
    co_return path;
}
