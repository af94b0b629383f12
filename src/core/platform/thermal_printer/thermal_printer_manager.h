#pragma once

#include "core/platform/thermal_printer/thermal_printer_device.h"
#include "core/platform/thermal_printer/thermal_printer_platform.h"
#include "kit/controller.h"

#include <QList>
#include <QMetaObject>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

// The one receipt printer of this terminal: chosen, saved in the key-value box, restored at start,
// reconnected when it is a USB or Bluetooth printer, and the discovery behind the printer dialog.
class ThermalPrinterManager : public kit::Controller {
    Q_OBJECT
    Q_PROPERTY(QVariantList discoveredPrinters READ discoveredPrinterList NOTIFY discoveredPrintersChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY isConnectingChanged)
    Q_PROPERTY(QVariant selectedPrinter READ selectedPrinterValue NOTIFY selectedPrinterChanged)
    Q_PROPERTY(bool hasSelectedPrinter READ hasSelectedPrinter NOTIFY selectedPrinterChanged)
    Q_PROPERTY(bool serverDoublePrinting READ serverDoublePrinting NOTIFY serverDoublePrintingChanged)
public:
    static constexpr int defaultPort = 9100;

    using kit::Controller::Controller;
    ~ThermalPrinterManager() override;

    // The registered manager, or null.
    static ThermalPrinterManager *to();
    // The registered manager, made and registered for the rest of the run when there is none.
    static ThermalPrinterManager &findOrCreate();

    void onInit() override;

    // The chosen printer, else the one restored from the box (which becomes the chosen one); none
    // when no address is saved. Synchronous; makes no connection.
    std::optional<ThermalPrinterDevice> activePrinter();
    bool isNetworkPrinter();
    // The stored LAN address ("" when none) and port (9100 when none); they only read the box.
    static QString savedIp();
    static int savedPort();

    QCoro::Task<void> autoConnectSavedPrinter();
    QCoro::Task<void> startScan();
    Q_INVOKABLE void stopScan();
    QCoro::Task<bool> connect(ThermalPrinterDevice device);
    QCoro::Task<bool> connectNetworkPrinter(QString ip, QString name, int port);
    QCoro::Task<void> disconnect();

    static bool useServerDoublePrinting();
    static void setUseServerDoublePrinting(bool value);
    Q_INVOKABLE void toggleServerDoublePrinting(bool value);

    const QList<ThermalPrinterDevice> &discoveredPrinters() const { return m_discovered; }
    bool isScanning() const { return m_isScanning; }
    bool isConnecting() const { return m_isConnecting; }
    const std::optional<ThermalPrinterDevice> &selectedPrinter() const { return m_selected; }
    bool hasSelectedPrinter() const { return m_selected.has_value(); }
    bool serverDoublePrinting() const { return m_serverDoublePrinting; }

signals:
    void discoveredPrintersChanged();
    void isScanningChanged();
    void isConnectingChanged();
    void selectedPrinterChanged();
    void serverDoublePrintingChanged();

private:
    QVariantList discoveredPrinterList() const;
    QVariant selectedPrinterValue() const;
    void setScanning(bool value);
    void setConnecting(bool value);
    void setSelected(std::optional<ThermalPrinterDevice> printer);
    void setDiscovered(const QList<ThermalPrinterDevice> &devices);

    ThermalPrinterPlatform &m_platform = ThermalPrinterPlatform::instance();
    QList<ThermalPrinterDevice> m_discovered;
    bool m_isScanning = false;
    bool m_isConnecting = false;
    std::optional<ThermalPrinterDevice> m_selected;
    bool m_serverDoublePrinting = false;
    QMetaObject::Connection m_scanSubscription;
};
