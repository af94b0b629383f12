#pragma once

#include "core/platform/camera_scanner/camera_scanner.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// What the open camera dialog knows: its camera and the one answer it closes with, the first
// non-blank code read or typed, or none.
class CameraBarcodeScannerDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by CameraBarcodeScannerDialog::show")
    Q_PROPERTY(CameraScanner *scanner READ scanner CONSTANT)
    Q_PROPERTY(bool hasReturned READ hasReturned NOTIFY closed)
public:
    explicit CameraBarcodeScannerDialogState(QObject *parent = nullptr);
    ~CameraBarcodeScannerDialogState() override;

    // The preview is shown: the camera starts on its video sink.
    Q_INVOKABLE void startCamera(QObject *preview);
    Q_INVOKABLE void onDetect(const QStringList &values);
    Q_INVOKABLE void submitManualCode(const QString &text);
    // The close button and the backdrop: no answer.
    Q_INVOKABLE void dismiss();
    // The dialog is going away: the camera stops.
    Q_INVOKABLE void dispose();

    CameraScanner *scanner() const { return m_scanner.get(); }
    bool hasReturned() const { return m_hasReturned; }
    bool isClosed() const { return m_closed; }
    bool isDisposed() const { return m_isDisposed; }
    const std::optional<QString> &result() const { return m_result; }

signals:
    void closed();

private:
    void close(std::optional<QString> result);

    std::unique_ptr<CameraScanner> m_scanner;
    bool m_isDisposed = false;
    bool m_hasReturned = false;
    bool m_closed = false;
    std::optional<QString> m_result;
};
