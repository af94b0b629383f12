#pragma once

#include "core/platform/thermal_printer/thermal_printer_device.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class BleRadio;

// Bluetooth LE receipt printers over Qt Bluetooth (the module "valdrin_bluetooth", opened on the first
// discovery or connection): discovery, one connection per printer, and writes to the printer's first
// writable characteristic.
class BlePrinterLink : public QObject {
    Q_OBJECT
public:
    // Makes the radio on first use; raises when there is none to make.
    using RadioSource = std::function<std::unique_ptr<BleRadio>()>;

    // The radio of the module "valdrin_bluetooth".
    explicit BlePrinterLink(QObject *parent = nullptr);
    explicit BlePrinterLink(RadioSource radioSource, QObject *parent = nullptr);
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
    // The radio, made on first use; raises when it cannot be made.
    BleRadio &radio();

    RadioSource m_radioSource;
    std::unique_ptr<BleRadio> m_radio;
    QHash<QString, QString> m_names;
    QList<QString> m_order;
};
