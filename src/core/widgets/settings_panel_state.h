#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

// The state of one open settings panel (dialog or sheet): the auto-print switch and the way to the
// printer settings. Made by the panel and gone with it; a read that finishes after the panel closed
// changes nothing.
class SettingsPanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool autoPrintEnabled READ autoPrintEnabled NOTIFY autoPrintEnabledChanged)
public:
    using QObject::QObject;

    bool autoPrintEnabled() const { return m_autoPrintEnabled; }

    // Reads the stored switch ("IsAutoPrintInvoiceEnabled"; absent means on) without waiting.
    Q_INVOKABLE void loadSettings();
    // Shows the new position at once, then stores it.
    Q_INVOKABLE void toggleAutoPrint(bool value);
    // Opens the printer settings dialog; it outlives the panel, which closes first.
    Q_INVOKABLE void openPrinterSettings();

    QCoro::Task<void> _loadSettings();
    QCoro::Task<void> _toggleAutoPrint(bool value);

signals:
    void autoPrintEnabledChanged();

private:
    void setAutoPrintEnabled(bool value);

    bool m_autoPrintEnabled = true;
};
