#pragma once

#include "core/platform/thermal_printer/thermal_printer_device.h"

#include <QBluetoothDeviceInfo>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLowEnergyCharacteristic>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

class QBluetoothDeviceDiscoveryAgent;
class QLowEnergyController;
class QLowEnergyService;

// Bluetooth LE receipt printers over QtBluetooth: discovery, one connection per printer, and
// writes to the printer's first writable characteristic.
class BlePrinterLink : public QObject {
    Q_OBJECT
public:
    explicit BlePrinterLink(QObject *parent = nullptr);
    ~BlePrinterLink() override;

    // Raises when there is no usable adapter or discovery cannot start.
    void startDiscovery();
    void stopDiscovery();
    QList<ThermalPrinterDevice> devices() const;

    QCoro::Task<bool> connectDevice(QString address);
    QCoro::Task<void> disconnectDevice(QString address);
    // Raises when the device is not connected or refuses the write.
    QCoro::Task<void> write(QString address, QByteArray bytes, bool paced);

signals:
    void devicesChanged();

private:
    struct Link {
        QPointer<QLowEnergyController> controller;
        QPointer<QLowEnergyService> service;
        QLowEnergyCharacteristic characteristic;
    };

    static QString addressOf(const QBluetoothDeviceInfo &info);
    QCoro::Task<bool> findWritableCharacteristic(QString address, QPointer<QLowEnergyController> controller);

    QBluetoothDeviceDiscoveryAgent *m_agent = nullptr;
    QHash<QString, QBluetoothDeviceInfo> m_seen;
    QList<QString> m_order;
    QHash<QString, Link> m_links;
};
