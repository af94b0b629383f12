/*
 * Reduces camera detections, typed codes and dismissal to one answer. They meet in close(), which
 * keeps the first result and emits closed() once. Stopping the camera is separate: dispose() gives
 * no answer, may be called repeatedly, and also runs from the destructor.
 */
#include "core/widgets/camera_barcode_scanner_dialog_state.h"

CameraBarcodeScannerDialogState::CameraBarcodeScannerDialogState(QObject *parent)
    : QObject(parent)
    , m_scanner(CameraScanner::create()) {
    connect(m_scanner.get(), &CameraScanner::detected, this, &CameraBarcodeScannerDialogState::onDetect);
}

CameraBarcodeScannerDialogState::~CameraBarcodeScannerDialogState() {
    dispose();
}

void CameraBarcodeScannerDialogState::startCamera(QObject *preview) {
    if (!m_isDisposed)
        m_scanner->start(preview);
}

void CameraBarcodeScannerDialogState::onDetect(const QStringList &values) {
    if (m_hasReturned || m_isDisposed)
        return;
    // One detection can carry several values; the first that is not blank after trimming wins.
    for (const QString &value : values) {
        const QString code = value.trimmed();
        if (!code.isEmpty()) {
            m_hasReturned = true;
            close(code);
            return;
        }
    }
}

void CameraBarcodeScannerDialogState::submitManualCode(const QString &text) {
    const QString code = text.trimmed();
    if (code.isEmpty() || m_closed)
        return;
    // Set before close(), because hasReturned announces its change through closed().
    m_hasReturned = true;
    close(code);
}

void CameraBarcodeScannerDialogState::dismiss() {
    close(std::nullopt);
}

void CameraBarcodeScannerDialogState::dispose() {
    if (m_isDisposed)
        return;
    // Set before the camera stops, so a detection arriving during the stop is ignored.
    m_isDisposed = true;
    m_scanner->stop();
}

void CameraBarcodeScannerDialogState::close(std::optional<QString> result) {
    // Whatever comes first closes the dialog; what follows must not close the page under it.
    if (m_closed)
        return;
    m_closed = true;
    m_result = std::move(result);
    emit closed();
}
