/*
 * Loads a picture from whichever form its path takes, lets a crop controller edit it and settles
 * on one answer for the dialog. resolveImage comes first and fills in the bytes, the source path
 * or an error; until it clears m_isLoading, editing, exporting and skipping do nothing. applyCrop
 * then starts exportCrop, which falls back to the source when no file can be made. Each way out
 * ends in close, where the first answer wins. The coroutines can outlive the object, so after a
 * wait they test a QPointer before they touch a member.
 */
#include "core/widgets/image_cropper_dialog_state.h"

#include "core/platform/app_settings.h"
#include "core/services/api/plain_http.h"
#include "core/services/website_base_source.h"
#include "core/widgets/widgets_log.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotimer.h>

namespace {

// Ok gives an empty text; resolveImage asks only after decoding has failed.
QString base64Failure(QByteArray::Base64DecodingStatus status) {
    switch (status) {
    case QByteArray::Base64DecodingStatus::IllegalInputLength:
        return QStringLiteral("Invalid length of Base64 text");
    case QByteArray::Base64DecodingStatus::IllegalCharacter:
        return QStringLiteral("Invalid character in Base64 text");
    case QByteArray::Base64DecodingStatus::IllegalPadding:
        return QStringLiteral("Invalid padding in Base64 text");
    case QByteArray::Base64DecodingStatus::Ok:
        break;
    }
    return {};
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed or short write
// leaves no partial picture under `path`. `error` is touched only on failure.
bool writeWhole(const QString &path, const QByteArray &bytes, QString &error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// The store's website, from the cart engine when it is there and knows it.
QString websiteBase() {
    auto *source = kit::Registry::instance().findImplementation<WebsiteBaseSource>();
    if (!source) {
        qCInfo(lcWidgets).noquote() << "No website base source is registered; using the default website.";
        return AppSettings::defaultWebsiteUrl();
    }
    const QString base = source->baseWebsiteUrl();
    return base.isEmpty() ? AppSettings::defaultWebsiteUrl() : base;
}

} // namespace

// The controller starts with the same ratio of 1.0 that m_currentAspectRatio holds, so the
// dialog's ratio buttons and the crop frame agree from the start.
ImageCropperDialogState::ImageCropperDialogState(QString imagePath, QObject *parent)
    : QObject(parent)
    , m_imagePath(std::move(imagePath))
    , m_cropController(new ImageCropController(1.0, defaultCrop, this))
    , m_temporaryFolder(QStandardPaths::writableLocation(QStandardPaths::TempLocation)) {}

// An invalid variant stands for a free ratio; changeAspectRatio reads it back the same way.
QVariant ImageCropperDialogState::currentAspectRatioValue() const {
    return m_currentAspectRatio ? QVariant(*m_currentAspectRatio) : QVariant();
}

QString ImageCropperDialogState::newFilePath(const QString &prefix) const {
    return m_temporaryFolder + QLatin1Char('/') + prefix +
           QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".png");
}

// `error` refers to a local of the awaiting coroutine, which stays alive until this one finishes.
// A status other than 200 is returned without setting `error`, bytes or source path, so the caller
// words that message itself.
QCoro::Task<std::optional<int>> ImageCropperDialogState::download(QString url, QString &error) {
    const QPointer<ImageCropperDialogState> alive(this);
    const PlainHttp::Reply reply = co_await PlainHttp::get(QUrl(url), m_downloadTimeout);
    if (!alive)
        co_return std::nullopt;
    if (!reply.answered()) {
        error = reply.error;
        co_return std::nullopt;
    }
    if (reply.statusCode == 200) {
        m_imageBytes = reply.body;
        const QString path = newFilePath(QStringLiteral("download_crop_"));
        if (!writeWhole(path, reply.body, error))
            co_return std::nullopt;
        m_sourcePath = path;
    }
    co_return reply.statusCode;
}

QCoro::Task<void> ImageCropperDialogState::resolveImage() {
    const QPointer<ImageCropperDialogState> alive(this);
    QString p = m_imagePath.trimmed();
    if (p.startsWith(QLatin1String("file://"))) {
        const QUrl uri(p, QUrl::StrictMode);
        p = uri.isValid() && uri.isLocalFile() ? uri.toLocalFile() : p.mid(7);
    }

    if (p.startsWith(QLatin1String("data:"))) {
        // The payload is what follows the last comma. Without a comma the whole text is decoded,
        // and the colon of "data:" makes that fail. The abort option matters here: by default Qt
        // skips illegal characters and would return damaged bytes as a success.
        const auto decoded = QByteArray::fromBase64Encoding(
            p.mid(p.lastIndexOf(QLatin1Char(',')) + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) {
            m_imageBytes = *decoded;
            // The data URI itself serves as the source, so skipping the crop hands it back
            // unchanged.
            m_sourcePath = p;
        } else
            m_errorMessage =
                QStringLiteral("Failed to decode image data: ") + base64Failure(decoded.decodingStatus);
    } else if (p.startsWith(QLatin1String("http://")) || p.startsWith(QLatin1String("https://"))) {
        QString error;
        const auto status = co_await download(p, error);
        if (!alive)
            co_return;
        if (!status)
            m_errorMessage = QStringLiteral("Error loading image: ") + error;
        else if (*status != 200)
            m_errorMessage = QStringLiteral("Failed to load remote image (%1)").arg(*status);
    } else if (QFileInfo(p).isFile()) {
        QFile file(p);
        // Set before the file is opened: a file that exists but cannot be read still counts as a
        // source, and skip can return its path.
        m_sourcePath = p;
        if (file.open(QIODevice::ReadOnly))
            m_imageBytes = file.readAll();
        if (!file.isOpen() || file.error() != QFileDevice::NoError)
            m_errorMessage = QStringLiteral("Error loading image: ") + file.errorString();
    } else if (p.startsWith(QLatin1Char('/')) || p.contains(QLatin1Char('\\')) ||
               p.startsWith(QLatin1String("content:")) || QDir::isAbsolutePath(p)) {
        // Anything that looks like a device path stops here with an error; otherwise it would be
        // appended to the website's address and requested there.
        m_errorMessage = QStringLiteral("Image file not found on device: ") + p;
    } else {
        // What is left is taken as relative to the website: "uploads/a.png" is requested as the
        // base, a slash and that path.
        QString error;
        const auto status = co_await download(websiteBase() + QLatin1Char('/') + p, error);
        if (!alive)
            co_return;
        if (!status)
            m_errorMessage = QStringLiteral("Could not load image: ") + error;
        else if (*status != 200)
            m_errorMessage = QStringLiteral("Image file does not exist at: ") + p;
    }

    // The dialog was closed during the load, so nobody is left to show the picture to.
    if (m_closed)
        co_return;
    // The crop control gets the picture only when it is shown, that is without an error.
    if (!m_errorMessage && m_imageBytes && !m_cropController->setImageData(*m_imageBytes))
        qCWarning(lcWidgets).noquote() << "ImageCropperDialog: the image could not be decoded";
    // Cleared after a failure as well, which lets skip work when there is still a source.
    m_isLoading = false;
    emit changed();
}

// An invalid or null ratio, as QML's undefined and null arrive, frees the crop frame from any
// fixed ratio.
void ImageCropperDialogState::changeAspectRatio(const QVariant &ratio) {
    if (m_isLoading)
        return;
    m_currentAspectRatio =
        ratio.isValid() && !ratio.isNull() ? std::optional<qreal>(ratio.toDouble()) : std::nullopt;
    m_cropController->setAspectRatio(m_currentAspectRatio);
    emit changed();
}

void ImageCropperDialogState::rotateClockwise() {
    if (m_isLoading)
        return;
    m_cropController->rotateRight();
}

void ImageCropperDialogState::resetCrop() {
    if (m_isLoading)
        return;
    m_currentAspectRatio = 1.0;
    m_cropController->setAspectRatio(1.0);
    m_cropController->setRotation(ImageCropController::up);
    m_cropController->setCrop(defaultCrop);
    emit changed();
}

void ImageCropperDialogState::applyCrop() {
    if (!hasSource() || m_isCropping || m_isLoading || m_closed)
        return;
    // Set before the export is started, so a second tap during the wait is dropped. It is never
    // cleared, because each way through exportCrop ends with the state closed or gone.
    m_isCropping = true;
    emit changed();
    kit::spawn(exportCrop(), QStringLiteral("ImageCropperDialog export:"));
}

QCoro::Task<void> ImageCropperDialogState::exportCrop() {
    const QPointer<ImageCropperDialogState> alive(this);
    // One turn of the event loop, so that the busy button is drawn before the work starts.
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await turn;
    // dismiss works during an export, so the dialog may have been closed in this turn; no file is
    // written then.
    if (!alive || m_closed)
        co_return;

    const QImage bitmap = m_cropController->croppedBitmap(maxExportSide);
    QByteArray png;
    if (!bitmap.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!bitmap.save(&buffer, "PNG"))
            png.clear();
    }
    // A missing bitmap and a failed encoding both leave `png` empty and share this fallback. The
    // answer is none if there is no source path either.
    if (png.isEmpty()) {
        qCInfo(lcWidgets).noquote() << "Crop gave no data, using the source: " +
                                           m_sourcePath.value_or(QStringLiteral("none"));
        close(m_sourcePath);
        co_return;
    }
    const QString path = newFilePath(QStringLiteral("cropped_"));
    QString error;
    if (!writeWhole(path, png, error)) {
        qCWarning(lcWidgets).noquote() << "Crop export failed: " + error;
        close(m_sourcePath);
        co_return;
    }
    qCInfo(lcWidgets).noquote()
        << QStringLiteral("Cropped image saved: %1 (%2 bytes)").arg(path).arg(png.size());
    close(path);
}

// Bytes alone satisfy hasSource, but the answer given is m_sourcePath.
void ImageCropperDialogState::skip() {
    if (m_isCropping || m_isLoading || !hasSource())
        return;
    close(m_sourcePath);
}

// Unlike skip this works during loading, so a slow download does not hold the user.
void ImageCropperDialogState::cancel() {
    if (m_isCropping)
        return;
    close(std::nullopt);
}

// Also runs when the dialog object is destroyed, so it has no busy check: show must be resumed in
// that case too.
void ImageCropperDialogState::dismiss() {
    close(std::nullopt);
}

void ImageCropperDialogState::close(std::optional<QString> result) {
    if (m_closed)
        return;
    // The flag and the result are in place before the signal, since show reads them once it is
    // resumed. Later calls change nothing: when the dialog is destroyed after an export, the
    // dismiss that follows does not replace the path with none.
    m_closed = true;
    m_result = std::move(result);
    emit closed();
}
