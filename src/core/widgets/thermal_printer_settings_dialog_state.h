#pragma once

#include "core/platform/thermal_printer/thermal_printer_device.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

// What the open printer dialog holds of its own: the IP and port fields, the tab shown and the busy
// overlay of a test print. Everything else is the printer manager's state, passed through so the
// dialog redraws when it changes; the actions go to the manager.
class ThermalPrinterSettingsDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ThermalPrinterSettingsDialog::show")
    Q_PROPERTY(QString ipText READ ipText WRITE setIpText NOTIFY ipTextChanged)
    Q_PROPERTY(QString portText READ portText WRITE setPortText NOTIFY portTextChanged)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool connecting READ connecting NOTIFY connectingChanged)
    Q_PROPERTY(bool serverDoublePrinting READ serverDoublePrinting NOTIFY serverDoublePrintingChanged)
    Q_PROPERTY(bool hasPrinter READ hasPrinter NOTIFY printerChanged)
    Q_PROPERTY(QString printerType READ printerType NOTIFY printerChanged)
    Q_PROPERTY(QString printerLine READ printerLine NOTIFY printerChanged)
    Q_PROPERTY(bool networkPrinterSelected READ networkPrinterSelected NOTIFY printerChanged)
    Q_PROPERTY(LanButton lanButton READ lanButton NOTIFY lanButtonChanged)
    Q_PROPERTY(QString lanButtonLabel READ lanButtonLabel NOTIFY lanButtonChanged)
    Q_PROPERTY(QVariantList printerRows READ printerRows NOTIFY printerRowsChanged)
public:
    static constexpr int lanTab = 0;
    static constexpr int usbBleTab = 1;
    static inline const QString defaultIp = QStringLiteral("192.168.1.78");

    enum class LanButton { Connect, Connecting, Connected };
    Q_ENUM(LanButton)

    // Takes the registered manager (made and registered when there is none) and fills the fields
    // and the tab from what it has saved.
    explicit ThermalPrinterSettingsDialogState(QObject *parent = nullptr);
    ~ThermalPrinterSettingsDialogState() override;

    // The port a LAN connect uses for the port field's text: a whole number from 1 to 65535, else 9100.
    static int portFromText(const QString &text);

    // The dialog has drawn its first frame: the USB / Bluetooth tab starts discovery.
    Q_INVOKABLE void onFirstFrame();
    Q_INVOKABLE void selectLanTab();
    Q_INVOKABLE void selectUsbBleTab();
    Q_INVOKABLE void startScan();
    Q_INVOKABLE void stopScan();
    // The discovered printer at `index` of `printerRows`.
    Q_INVOKABLE void connectPrinter(int index);
    Q_INVOKABLE void connectLanPrinter();
    Q_INVOKABLE void disconnectPrinter();
    Q_INVOKABLE void toggleServerDoublePrinting(bool value);
    // The test prints on the selected printer, under the busy overlay.
    Q_INVOKABLE void printRawTest();
    Q_INVOKABLE void printTestPage();
    // The close button and the backdrop.
    Q_INVOKABLE void dismiss();
    // The dialog is going away: discovery stops. What it started runs on to its end.
    Q_INVOKABLE void dispose();

    QCoro::Task<void> _printRawTest(ThermalPrinterDevice printer);
    QCoro::Task<void> _printTestPage(ThermalPrinterDevice printer);

    ThermalPrinterManager *manager() const { return m_manager; }
    QString ipText() const { return m_ipText; }
    void setIpText(const QString &text);
    QString portText() const { return m_portText; }
    void setPortText(const QString &text);
    int selectedTab() const { return m_selectedTab; }
    bool busy() const { return m_busy; }
    bool scanning() const;
    bool connecting() const;
    bool serverDoublePrinting() const;
    bool hasPrinter() const;
    QString printerType() const;
    QString printerLine() const;
    bool networkPrinterSelected() const;
    LanButton lanButton() const { return m_lanButton; }
    QString lanButtonLabel() const { return m_lanButtonLabel; }
    QVariantList printerRows() const;
    bool isClosed() const { return m_closed; }
    bool isDisposed() const { return m_disposed; }

signals:
    void ipTextChanged();
    void portTextChanged();
    void selectedTabChanged();
    void busyChanged();
    void scanningChanged();
    void connectingChanged();
    void serverDoublePrintingChanged();
    void printerChanged();
    void lanButtonChanged();
    void printerRowsChanged();
    void closed();

private:
    void setSelectedTab(int tab);
    void setBusy(bool value);
    // Worked out when the manager's state changes, never while the IP is typed.
    void refreshLanButton();
    std::optional<ThermalPrinterDevice> selected() const;
    bool isSelectedRow(const ThermalPrinterDevice &device) const;

    QPointer<ThermalPrinterManager> m_manager;
    QString m_ipText;
    QString m_portText;
    int m_selectedTab = lanTab;
    bool m_busy = false;
    LanButton m_lanButton = LanButton::Connect;
    QString m_lanButtonLabel;
    bool m_closed = false;
    bool m_disposed = false;
};
