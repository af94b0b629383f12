#pragma once

#include <QByteArray>
#include <QString>
#include <QtPlugin>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

// The machine's Bluetooth LE radio as receipt printers need it: discovery, one connection per printer
// to its first writable characteristic, and writes of one piece.
class BleRadio {
public:
    virtual ~BleRadio() = default;

    // "" when discovery runs, else why not (no adapter, the adapter's error). `seen` gets the address
    // (or device id) and name of each LE device as it is found or updated.
    virtual QString startDiscovery(std::function<void(const QString &, const QString &)> seen) = 0;
    virtual void stopDiscovery() = 0;
    // Connects to a device discovery saw and finds its writable characteristic; each step of it
    // gives up after `stepLimit`. Raises when discovery never saw the device.
    virtual QCoro::Task<bool> connectDevice(QString address, std::chrono::milliseconds stepLimit) = 0;
    virtual void disconnectDevice(const QString &address) = 0;
    // Connected with its services known.
    virtual bool isConnected(const QString &address) const = 0;
    // Connected with a characteristic to write to.
    virtual bool canWrite(const QString &address) const = 0;
    // "" when the piece went to the device, else why not.
    virtual QString writePiece(const QString &address, const QByteArray &piece) = 0;
};

// The module "valdrin_bluetooth" over Qt Bluetooth (see PlatformModules).
class BluetoothModule {
public:
    virtual ~BluetoothModule() = default;
    virtual std::unique_ptr<BleRadio> newRadio() = 0;
};

#define ValdrinBluetoothModule_iid "com.valdrin.pos.BluetoothModule/1"
Q_DECLARE_INTERFACE(BluetoothModule, ValdrinBluetoothModule_iid)
