#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

// A camera that reads barcodes: started on a preview's video sink, it reports each detection as
// the decoded texts in the order found (a null text for a code without a text value), its torch
// state and why it cannot run. Stopped, it lets go of the camera.
class CameraScanner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by CameraScanner::create")
    Q_PROPERTY(bool torchOn READ torchOn NOTIFY torchOnChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
public:
    using Factory = std::function<std::unique_ptr<CameraScanner>()>;

    using QObject::QObject;

    // The back camera on `preview` (the preview's QVideoSink), torch off, a frame decoded at most every
    // `detectionInterval`, every format.
    virtual void start(QObject *preview) = 0;
    virtual void stop() = 0;
    Q_INVOKABLE virtual void toggleTorch() = 0;
    Q_INVOKABLE virtual void switchCamera() = 0;

    bool torchOn() const { return m_torchOn; }
    bool hasError() const { return !m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }

    // The camera of the run unless a test installed another factory.
    static std::unique_ptr<CameraScanner> create();
    // Tests: an empty factory goes back to the real camera.
    static void setFactory(Factory factory);

signals:
    void detected(const QStringList &values);
    void torchOnChanged();
    void errorChanged();

protected:
    void setTorchOn(bool on);
    void setErrorText(const QString &text);

private:
    bool m_torchOn = false;
    QString m_errorText;
};
