#pragma once

#include "core/platform/image_crop/image_crop_controller.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

// What the open cropper dialog knows: where its picture came from, whether it is still loading or
// exporting, why loading failed, and the answer the dialog closes with.
class ImageCropperDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ImageCropperDialog::show")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isCropping READ isCropping NOTIFY changed)
    Q_PROPERTY(QString sourcePath READ sourcePathText NOTIFY changed)
    Q_PROPERTY(bool hasSourcePath READ hasSourcePath NOTIFY changed)
    Q_PROPERTY(bool hasSource READ hasSource NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QVariant currentAspectRatio READ currentAspectRatioValue NOTIFY changed)
    Q_PROPERTY(ImageCropController *cropController READ cropController CONSTANT)
public:
    static constexpr int maxExportSide = 1200;
    static constexpr std::chrono::milliseconds defaultDownloadTimeout{15000};
    static inline const QRectF defaultCrop{QPointF(0.05, 0.05), QPointF(0.95, 0.95)};

    explicit ImageCropperDialogState(QString imagePath, QObject *parent = nullptr);

    // Turns the image path into bytes to show, once, when the dialog opens.
    QCoro::Task<void> resolveImage();

    Q_INVOKABLE void changeAspectRatio(const QVariant &ratio);
    Q_INVOKABLE void rotateClockwise();
    Q_INVOKABLE void resetCrop();
    // "Crop & Use": exports and closes with the new file, or with the source when that fails.
    Q_INVOKABLE void applyCrop();
    // "Skip Crop" / "Skip": closes with the source.
    Q_INVOKABLE void skip();
    // "Cancel": closes with none, except while exporting.
    Q_INVOKABLE void cancel();
    // The header's close button: closes with none, always.
    Q_INVOKABLE void dismiss();

    bool isLoading() const { return m_isLoading; }
    bool isCropping() const { return m_isCropping; }
    const std::optional<QString> &sourcePath() const { return m_sourcePath; }
    bool hasSourcePath() const { return m_sourcePath.has_value(); }
    bool hasSource() const { return m_sourcePath || m_imageBytes; }
    const std::optional<QByteArray> &imageBytes() const { return m_imageBytes; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool hasError() const { return m_errorMessage.has_value(); }
    std::optional<qreal> currentAspectRatio() const { return m_currentAspectRatio; }
    ImageCropController *cropController() const { return m_cropController; }

    bool isClosed() const { return m_closed; }
    const std::optional<QString> &result() const { return m_result; }

    // The user's temporary folder unless a test sets another.
    void setTemporaryFolder(QString folder) { m_temporaryFolder = std::move(folder); }
    void setDownloadTimeout(std::chrono::milliseconds timeout) { m_downloadTimeout = timeout; }

signals:
    void changed();
    void closed();

private:
    QString sourcePathText() const { return m_sourcePath.value_or(QString()); }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    QVariant currentAspectRatioValue() const;
    QString newFilePath(const QString &prefix) const;
    // Downloads `url`; on 200 keeps the bytes and their copy in a new file. Gives the status, or none
    // with `error` set when no answer came or the copy failed.
    QCoro::Task<std::optional<int>> download(QString url, QString &error);
    QCoro::Task<void> exportCrop();
    void close(std::optional<QString> result);

    QString m_imagePath;
    QPointer<ImageCropController> m_cropController;
    std::optional<qreal> m_currentAspectRatio = 1.0;
    bool m_isLoading = true;
    bool m_isCropping = false;
    std::optional<QString> m_sourcePath;
    std::optional<QByteArray> m_imageBytes;
    std::optional<QString> m_errorMessage;
    bool m_closed = false;
    std::optional<QString> m_result;
    QString m_temporaryFolder;
    std::chrono::milliseconds m_downloadTimeout = defaultDownloadTimeout;
};
